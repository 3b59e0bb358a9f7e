// The scene checker. Every file gets a world of its own (the standard systems), so one file's
// objects, kept objects or registry changes cannot hide or cause another's faults. Faults come
// from two places: the loader's own error lines, captured while the file loads (only lines that
// name this file; the Resources system's echo of a missing resource is left out), and a walk
// of the built objects for what the loader does not check (binding targets, implied sprites).
#include "tools/check/scene_checker.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/image/sprite.h"
#include "engine/platform/resources.h"
#include "engine/reflect/json_reader.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_template.h"
#include "engine/scene/template_library.h"
#include "engine/scene/world_setup.h"
#include "engine/ui/button.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <unistd.h>

namespace tools {

namespace {

namespace fs = std::filesystem;

// Looks in the folder itself, not in subfolders. Directory order is unspecified, so the sort keeps
// reports the same from run to run. A missing or unreadable folder gives an empty list, not an
// error.
std::vector<fs::path> JsonFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json")
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

bool ReadText(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Where each object of a scene or template file starts, with its path of names, depth first.
struct ObjectStart {
    engine::SourcePos pos;
    std::string path;
};

// Walks the tree parent first, building the JSON pointer alongside the path of names: the pointer
// "/objects/0/children/2" finds the position, while "Canvas/HudPanel" is what the report shows. An
// object without a text name appears as "?".
void CollectObjects(const engine::JsonDocument& doc, const nlohmann::json& object,
                    const std::string& pointer, const std::string& parentPath,
                    std::vector<ObjectStart>& out) {
    if (!object.is_object())
        return;
    const auto name = object.find("name");
    const std::string own =
        name != object.end() && name->is_string() ? name->get<std::string>() : std::string("?");
    const std::string path = parentPath.empty() ? own : parentPath + "/" + own;
    out.push_back({doc.PosOf(pointer), path});
    const auto children = object.find("children");
    if (children == object.end() || !children->is_array())
        return;
    // The index counts elements that are not objects too, so the pointer still matches the
    // document.
    for (std::size_t i = 0; i < children->size(); ++i)
        CollectObjects(doc, (*children)[i], pointer + "/children/" + std::to_string(i), path, out);
}

// The object a compile error at `pos` falls in: the last object that starts before it. An error
// after an object's children is put on its last descendant; near enough to find it.
std::string ObjectAt(const std::string& text, const std::string& file, engine::SourcePos pos) {
    // The text is parsed again because the error line carries only a position. Text that does not
    // parse has no objects to search, so a syntax error gets no path.
    engine::JsonDocument doc;
    std::string err;
    if (!engine::ParseJsonWithComments(text, file, doc, err))
        return {};
    // Scenes hold an "objects" array, templates a single "object"; both feed the same list.
    std::vector<ObjectStart> starts;
    if (auto objects = doc.root.find("objects"); objects != doc.root.end() && objects->is_array())
        for (std::size_t i = 0; i < objects->size(); ++i)
            CollectObjects(doc, (*objects)[i], "/objects/" + std::to_string(i), "", starts);
    if (auto object = doc.root.find("object"); object != doc.root.end())
        CollectObjects(doc, *object, "/object", "", starts);
    std::string best;
    for (const ObjectStart& s : starts)
        if (s.pos.line < pos.line || (s.pos.line == pos.line && s.pos.column <= pos.column))
            best = s.path;
    return best;
}

// Captures the error lines logged while one file is checked.
class Capture {
public:
    // The log and this object share the sink, which is taken out again on each way out of a check.
    // A copy would remove the same sink twice, hence no copying.
    Capture() : sink_(std::make_shared<engine::MemorySink>()) { engine::Log::AddSink(sink_); }
    ~Capture() { engine::Log::RemoveSink(sink_); }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto& e : sink_->Entries())
            if (e.level == engine::LogLevel::Error)
                out.push_back(e.text);
        return out;
    }

private:
    std::shared_ptr<engine::MemorySink> sink_;
};

// Takes a number off the front of `s`: "12:5: bad" returns 12 and leaves ":5: bad". If no number
// is there, or it does not fit an int, the result is 0 and `s` is unchanged.
int ReadInt(std::string_view& s) {
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc())
        return 0;
    s.remove_prefix(static_cast<std::size_t>(end - s.data()));
    return v;
}

// The loader's "file:line:column: reason" lines for `file`, as problems.
void AddLoaderErrors(const std::vector<std::string>& lines, const std::string& file,
                     const std::string& text, std::vector<ContentProblem>& out) {
    // The match is on text, so `file` must be spelled just as the loader prints it. Lines about
    // other files are dropped here.
    const std::string prefix = file + ":";
    for (const std::string& line : lines) {
        if (line.rfind(prefix, 0) != 0)
            continue;
        ContentProblem p;
        p.file = file;
        std::string_view rest = std::string_view(line).substr(prefix.size());
        p.line = ReadInt(rest);
        if (!rest.empty() && rest.front() == ':') {
            rest.remove_prefix(1);
            p.column = ReadInt(rest);
        }
        if (rest.starts_with(": "))
            rest.remove_prefix(2);
        p.reason = std::string(rest);
        // Reference errors name their object: `Type.field on "Path": reason`.
        const std::size_t on = p.reason.find(" on \"");
        // The 5 is the length of ` on "`. From `Button.onClick on "Canvas/Fire": not found` the
        // path is Canvas/Fire, and the reason keeps the whole text. A line without this form is
        // placed by its position instead.
        const std::size_t close =
            on == std::string::npos ? std::string::npos : p.reason.find("\": ", on + 5);
        if (close != std::string::npos)
            p.path = p.reason.substr(on + 5, close - on - 5);
        else if (p.line > 0)
            p.path = ObjectAt(text, file, {p.line, p.column});
        out.push_back(std::move(p));
    }
}

// Types are compared by address, going up the chain of bases, so a derived component satisfies a
// binding to its base.
bool IsA(const engine::TypeInfo* t, const engine::TypeInfo* wanted) {
    for (; t; t = t->base)
        if (t == wanted)
            return true;
    return false;
}

// A component already being destroyed does not count, as it would not be there to receive the
// event.
bool HasComponent(const engine::SceneObject& o, const engine::TypeInfo* type) {
    for (const auto& c : o.components())
        if (!c->IsDestroying() && IsA(c->type(), type))
            return true;
    return false;
}

// The search goes on behind the inserted text, so an argument that itself contains `from` is not
// expanded again, which could run forever. `from` must not be empty, or the loop would not end.
std::string Replace(std::string s, std::string_view from, std::string_view to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// Binding targets and the sprites bindings imply, for every button under `o`.
void CheckBindings(engine::World& world, const engine::SceneObject& o, const std::string& file,
                   const CheckOptions& options, std::vector<ContentProblem>& out) {
    for (const auto& c : o.components()) {
        const auto* button = dynamic_cast<const engine::Button*>(c.get());
        if (!button)
            continue;
        // Pairs each event with its field name, so that the message can say which one is at fault.
        const std::pair<const char*, const engine::UiEvent*> events[] = {
            {"onClick", &button->onClick},
            {"onPointerDown", &button->onPointerDown},
            {"onPointerUp", &button->onPointerUp}};
        for (const auto& [eventName, event] : events)
            for (const engine::UiBinding& b : event->bindings) {
                const engine::SceneObject* target = b.target.get();
                if (!target || !b.type)
                    continue; // the loader already reported it
                if (!HasComponent(*target, b.type))
                    out.push_back({file, 0, 0, engine::ObjectPath(o),
                                   fmt::format("Button.{}: target \"{}\" has no {} component for "
                                               "{} — add it, or bind another object",
                                               eventName, b.targetPath, b.component, b.method)});
                // Runs even when the component is missing, so one binding can yield both kinds of
                // problem. With the argument "Fire", the pattern "Texture/{arg}On" asks for
                // "Texture/FireOn".
                for (const BindingSpriteRule& rule : options.bindingRules) {
                    if (rule.component != b.component || rule.method != b.method ||
                        b.arg.kind != engine::ArgKind::Text)
                        continue;
                    auto* resources = world.GetSystem<engine::Resources>();
                    for (const std::string& pattern : rule.spritePatterns) {
                        const std::string path = Replace(pattern, "{arg}", b.arg.text);
                        // A failed load may log a line of its own; AddLoaderErrors passes over it
                        // unless it starts with this file's name. Built objects carry no source
                        // position, hence line and column 0.
                        if (!resources || !resources->Load<engine::Sprite>(path))
                            out.push_back(
                                {file, 0, 0, engine::ObjectPath(o),
                                 fmt::format("Button.{}: {}.{}(\"{}\") shows the sprite \"{}\", "
                                             "which no asset folder holds — is \"{}\" in "
                                             "tools/controls.txt?",
                                             eventName, b.component, b.method, b.arg.text, path,
                                             b.arg.text)});
                    }
                }
            }
    }
    for (int i = 0; i < o.childCount(); ++i)
        CheckBindings(world, *o.GetChild(i), file, options, out);
}

// A world with the standard systems, reading templates from the content folder.
struct CheckWorld {
    // Order matters: `current` refers to `world`, so it must be declared after it, which also
    // makes it go first.
    engine::World world;
    engine::CurrentWorldScope current{world};
    std::string prefsDir;

    explicit CheckWorld(const CheckOptions& options) {
        // Statics outlive a world, so they are reset before the new systems are set up, or the
        // previous file's state would carry over.
        engine::TypeRegistry::Instance().ResetStatics();
        // The process id and the counter give each world its own prefs folder, even with two
        // checkers running at once. The counter has no lock, as checks run on one thread.
        static int counter = 0;
        std::error_code ec;
        prefsDir = (fs::temp_directory_path(ec) /
                    fmt::format("gunstand-check-{}-{}", ::getpid(), counter++))
                       .string();
        engine::WorldSetup setup =
            engine::WorldSetup::ForContent(options.contentDir, options.assetFolders, prefsDir);
        engine::AddStandardSystems(world, std::move(setup));
    }
    ~CheckWorld() {
        // Members are destroyed after this body, so the objects go while `current` is still in
        // force and the prefs folder still exists. Failing to delete the folder is ignored and
        // does not affect the report.
        world.Clear();
        std::error_code ec;
        fs::remove_all(prefsDir, ec);
    }
    CheckWorld(const CheckWorld&) = delete;
    CheckWorld& operator=(const CheckWorld&) = delete;
};

void CheckTemplate(const fs::path& path, const CheckOptions& options, CheckReport& report) {
    const std::string file = path.string();
    std::string text;
    if (!ReadText(path, text)) {
        report.problems.push_back({file, 0, 0, "", "cannot read the file"});
        return;
    }
    // Declared before the world so that errors logged during its setup are caught; it is also
    // destroyed after the world.
    Capture capture;
    CheckWorld cw(options);
    auto* scenes = cw.world.GetSystem<engine::SceneManager>();
    // The library compiled the file (its errors are captured above); build it once so that
    // its references resolve.
    const engine::SceneTemplate* t =
        scenes ? scenes->templates().Find(path.stem().string()) : nullptr;
    // Kept apart so that the loader's errors come first in the report, although the walk runs
    // before they are collected.
    std::vector<ContentProblem> found;
    if (t) {
        if (engine::SceneObject* root = t->Build(cw.world, nullptr))
            CheckBindings(cw.world, *root, file, options, found);
    }
    // Read only after Build, because unresolved references are logged while the objects are built.
    AddLoaderErrors(capture.Errors(), file, text, report.problems);
    if (!t && report.problems.empty())
        report.problems.push_back({file, 0, 0, "", "the template did not load"});
    report.problems.insert(report.problems.end(), found.begin(), found.end());
}

void CheckScene(const fs::path& path, const CheckOptions& options, CheckReport& report) {
    const std::string file = path.string();
    std::string text;
    if (!ReadText(path, text)) {
        report.problems.push_back({file, 0, 0, "", "cannot read the file"});
        return;
    }
    Capture capture;
    CheckWorld cw(options);
    auto* scenes = cw.world.GetSystem<engine::SceneManager>();
    // Lets the check below tell whether this scene added a problem: if the load fails and the
    // loader said nothing about this file, a general line is added.
    const std::size_t before = report.problems.size();
    std::vector<ContentProblem> found;
    const bool loaded = scenes && scenes->LoadSceneNow(path.stem().string());
    // Roots with another scene id did not come from this file, so their bindings are not charged
    // to it.
    if (loaded)
        for (const auto& root : cw.world.roots())
            if (root->sceneId() == scenes->activeSceneId())
                CheckBindings(cw.world, *root, file, options, found);
    AddLoaderErrors(capture.Errors(), file, text, report.problems);
    if (!loaded && report.problems.size() == before)
        report.problems.push_back({file, 0, 0, "", "the scene did not load"});
    report.problems.insert(report.problems.end(), found.begin(), found.end());
}

} // namespace

std::string ContentProblem::ToString() const {
    std::string s = file;
    if (line > 0)
        s += fmt::format(":{}:{}", line, column);
    s += ": ";
    if (!path.empty())
        s += "\"" + path + "\": ";
    return s + reason;
}

// Both names are compared as exact strings with those in the binding, so renaming the component or
// method without changing this rule would silently end the sprite check.
std::vector<BindingSpriteRule> DefaultBindingRules() {
    return {{"DynamicButtonClick", "Click", {"Texture/{arg}On", "Texture/{arg}Off"}}};
}

CheckReport CheckContent(const CheckOptions& options) {
    CheckReport report;
    // Serves only to list the folders, so the prefs folder is left empty. CheckWorld calls the
    // same ForContent with the same folders, which keeps the files listed here in step with those
    // its worlds are set up to use.
    const engine::WorldSetup layout =
        engine::WorldSetup::ForContent(options.contentDir, options.assetFolders, {});
    for (const std::string& folder : layout.templateFolders)
        for (const fs::path& t : JsonFiles(folder)) {
            ++report.templates;
            CheckTemplate(t, options, report);
        }
    for (const std::string& folder : layout.sceneFolders)
        for (const fs::path& s : JsonFiles(folder)) {
            ++report.scenes;
            CheckScene(s, options, report);
        }
    return report;
}

} // namespace tools
