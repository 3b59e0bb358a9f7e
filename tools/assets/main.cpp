// gunstand-assets: writes every generated sprite and sound into the build's asset folder, laid
// out by resource path (<out>/Texture/FireButtonOn.png, <out>/Sound/Shot_Pistol.wav), and a
// contact sheet of all sprites, and the application icon at each desktop size
// (<out>/Icon/Gunstand64.png), and every gun's mesh (<out>/Mesh/Gun01.glb, built by the mesh
// kit from content/guns/parts/). Run by the build; the lists of what to make are data files in
// tools/ (controls.txt, sprites.txt, sounds.txt), which the build also reads for its outputs.
//
// Usage: gunstand-assets --out DIR --controls FILE --sprites FILE --sounds FILE [--sheet PNG]
//        [--content DIR]   (the game's content: the guns' meshes, which the weapon buttons show)
#include "tools/assets/button_art.h"
#include "tools/assets/effect_art.h"
#include "tools/assets/house_ad_art.h"
#include "tools/assets/icon_art.h"
#include "tools/assets/model_icon.h"
#include "tools/assets/raster.h"
#include "tools/assets/sound_recipes.h"
#include "tools/audio/sound_list.h"
#include "tools/meshkit/gun_parts.h"

#include <stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using tools::Canvas;

// The gun pictures on the wide weapon buttons (512 × 160, the body 488 × 128).
constexpr int kModelIconWidth = 420;
constexpr int kModelIconHeight = 118;
// What a gun's mesh may take: the phone draws every gun at full detail.
constexpr std::size_t kMaxGunTriangles = 20000;

// Paths as typed on the command line. An empty string means the flag was absent: without `sheet`
// no contact sheet is made, without `content` no gun is built; the other four are required.
struct Args {
    std::string out, controls, sprites, sounds, sheet, content;
};

// Reads flag and value in pairs, so the argument after a flag is taken as its value whatever it
// looks like. An unknown flag fails at once; a repeated one keeps its last value.
bool ParseArgs(int argc, char** argv, Args& a) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--out")
            a.out = value;
        else if (key == "--controls")
            a.controls = value;
        else if (key == "--sprites")
            a.sprites = value;
        else if (key == "--sounds")
            a.sounds = value;
        else if (key == "--sheet")
            a.sheet = value;
        else if (key == "--content")
            a.content = value;
        else
            return false;
    }
    // argc counts the program name, so whole pairs leave it odd: the four required flags give 1 +
    // 8 = 9. A last flag without a value is skipped by the loop above and makes argc even, which
    // is refused here.
    return argc % 2 == 1 && !a.out.empty() && !a.controls.empty() && !a.sprites.empty() &&
           !a.sounds.empty();
}

// Resource paths, one a line; `#` starts a comment.
bool ReadNames(const std::string& path, std::vector<std::string>& out) {
    // Names are appended to `out` in file order, duplicates included; that order later decides
    // each sprite's place on the contact sheet.
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "gunstand-assets: cannot read \"%s\"\n", path.c_str());
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (const auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        // On a line of blanks the search returns npos and the erase empties the line. Counting \r
        // as a blank lets files with CRLF endings give the same names.
        line.erase(0, line.find_first_not_of(" \t\r"));
        // With nothing left to find, npos + 1 wraps to 0, so erasing an already empty line is
        // harmless.
        line.erase(line.find_last_not_of(" \t\r") + 1);
        if (!line.empty())
            out.push_back(line);
    }
    return true;
}

// A box-filtered copy that fits in a cell × cell square, for the contact sheet.
Canvas Thumbnail(const Canvas& src, int cell) {
    // The longer side decides, and the cap at 1 means small sprites are never enlarged. A 512 ×
    // 160 source with a cell of 128 gives 0.25, so the copy is 128 × 40.
    const float scale = std::min(1.0f, static_cast<float>(cell) /
                                           static_cast<float>(std::max(src.width(), src.height())));
    // A long, thin source could round down to nothing: 512 × 2 at 0.25 gives a height of 0, which
    // is raised to 1.
    const int w = std::max(1, static_cast<int>(static_cast<float>(src.width()) * scale));
    const int h = std::max(1, static_cast<int>(static_cast<float>(src.height()) * scale));
    Canvas out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The block of source pixels behind one output pixel, end excluded. From 512 to 128
            // wide, x = 1 covers columns 4 to 7; the next block starts where this one ends, so no
            // column is skipped or counted twice.
            const int x0 = x * src.width() / w, x1 = std::max(x0 + 1, (x + 1) * src.width() / w);
            const int y0 = y * src.height() / h, y1 = std::max(y0 + 1, (y + 1) * src.height() / h);
            tools::vec4 sum(0.0f);
            for (int j = y0; j < y1; ++j)
                for (int i = x0; i < x1; ++i)
                    sum += src.At(i, j);
            out.At(x, y) = sum / static_cast<float>((x1 - x0) * (y1 - y0));
        }
    return out;
}

struct SheetCell {
    std::string name;
    // A one-pixel placeholder, so that the cells can all exist before the jobs run; a sprite's job
    // replaces it.
    Canvas thumb{1, 1};
};

// All sprites tiled on a checkerboard (so transparency and white art both show).
bool WriteSheet(std::vector<SheetCell>& cells, const std::string& path) {
    // Thumbnails are made to fit 128 pixels, so a cell of 136 leaves at least 4 free on each side.
    // Keep the cell at least as large as the thumbnails, or neighbours would overlap.
    const int cell = 136, columns = 12;
    // Rounds up, so a part-filled last row still counts: 25 cells give (25 + 11) / 12 = 3 rows.
    // With no cells the sheet below is still one row high.
    const int rows = (static_cast<int>(cells.size()) + columns - 1) / columns;
    Canvas sheet(columns * cell, std::max(1, rows) * cell);
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x) {
            const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
            sheet.Blend(x, y, dark ? tools::Rgb(70, 70, 78) : tools::Rgb(96, 96, 104), 1.0f);
        }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Canvas& t = cells[i].thumb;
        // Left to right, row by row: cell 14 is column 2 of row 1, so its corner is at (272, 136).
        const int cx = static_cast<int>(i) % columns * cell,
                  cy = static_cast<int>(i) / columns * cell;
        sheet.Paste(t, cx + (cell - t.width()) / 2, cy + (cell - t.height()) / 2, 1.0f);
    }
    return tools::WritePng(sheet, path);
}

} // namespace

// Reads the lists, builds the guns, queues a job per output file, runs the queue on several
// threads and last writes the sheet. Returns 2 for bad arguments, 1 for any failure it detects,
// otherwise 0.
int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    Args args;
    if (!ParseArgs(argc, argv, args)) {
        std::fprintf(stderr, "usage: gunstand-assets --out DIR --controls FILE --sprites FILE "
                             "--sounds FILE [--sheet PNG]\n");
        return 2;
    }
    std::vector<tools::ControlEntry> controls;
    std::string error;
    if (!tools::ReadControls(args.controls, controls, error)) {
        std::fprintf(stderr, "gunstand-assets: %s\n", error.c_str());
        return 1;
    }
    std::vector<std::string> sprites;
    std::vector<tools::SoundEntry> sounds;
    if (!ReadNames(args.sprites, sprites))
        return 1;
    if (!tools::ReadSoundList(args.sounds, sounds, error)) {
        std::fprintf(stderr, "gunstand-assets: %s\n", error.c_str());
        return 1;
    }

    namespace fs = std::filesystem;
    const fs::path out(args.out);
    std::error_code ec;
    fs::create_directories(out / "Texture", ec);
    fs::create_directories(out / "Sound", ec);
    fs::create_directories(out / "Icon", ec);
    if (ec) {
        std::fprintf(stderr, "gunstand-assets: cannot make \"%s\": %s\n", args.out.c_str(),
                     ec.message().c_str());
        return 1;
    }

    // One job per file; sprites also hand a thumbnail to the sheet, in list order.
    std::vector<SheetCell> cells(controls.size() * 2 + sprites.size());
    // The jobs run only after the queue is complete, and hold references to main's locals. Those
    // lists must therefore not grow or shrink once jobs refer to them, and must outlive the joins
    // below.
    std::vector<std::function<bool()>> jobs;
    const bool wantSheet = !args.sheet.empty();
    auto sprite = [&](std::size_t cellIndex, std::string path,
                      std::function<std::optional<Canvas>()> draw) {
        // The parameters are copied because they are gone once this call returns, long before the
        // job runs; the rest are main's locals and can be held by reference.
        jobs.push_back([&, cellIndex, path, draw] {
            const std::optional<Canvas> drawn = draw();
            if (!drawn) {
                std::fprintf(stderr, "gunstand-assets: no drawing for the sprite \"%s\"\n",
                             path.c_str());
                return false;
            }
            const Canvas& c = *drawn;
            // Needs no lock: the vector already has its full size and each sprite job writes only
            // its own cell.
            if (wantSheet)
                cells[cellIndex] = {path, Thumbnail(c, 128)};
            return tools::WritePng(c, (out / (path + ".png")).string());
        });
    };
    // Every gun's mesh, built once: written as Mesh/<gun>.glb and drawn on its buttons.
    std::map<std::string, meshkit::KitModel> guns;
    // Without content `guns` stays empty: no mesh is written, and controls that name a model are
    // drawn from their entry as read.
    if (!args.content.empty()) {
        fs::create_directories(out / "Mesh", ec);
        std::vector<fs::path> partFiles;
        for (const auto& entry :
             fs::directory_iterator(fs::path(args.content) / "guns" / "parts", ec))
            if (entry.path().extension() == ".json")
                partFiles.push_back(entry.path());
        if (ec) {
            std::fprintf(stderr, "gunstand-assets: cannot list the gun parts: %s\n",
                         ec.message().c_str());
            return 1;
        }
        // Directory order is unspecified; sorting makes the guns build, and the first error
        // appear, in the same order on each run.
        std::sort(partFiles.begin(), partFiles.end());
        for (const fs::path& file : partFiles) {
            // The file's stem ties everything together: Gun01.json is the key Gun01, which finds
            // the template guns/Gun01.json, names Mesh/Gun01.glb and is what a control's `model`
            // must match.
            const std::string gun = file.stem().string();
            // Filled in place. Later insertions into a std::map do not move its elements, so
            // references to a model stay good.
            meshkit::KitModel& model = guns[gun];
            const std::string template_ =
                (fs::path(args.content) / "guns" / (gun + ".json")).string();
            // Guns are built here rather than in jobs because both the mesh jobs and the button
            // jobs read them; a bad gun ends the run before any job starts.
            if (!meshkit::BuildGunModel(file.string(), template_, model, error)) {
                std::fprintf(stderr, "gunstand-assets: %s\n", error.c_str());
                return 1;
            }
            if (model.TriangleCount() > kMaxGunTriangles) {
                std::fprintf(stderr,
                             "gunstand-assets: %s: %zu triangles, more than the %zu a gun "
                             "may take (fewer sides, or smaller bevels)\n",
                             file.string().c_str(), model.TriangleCount(), kMaxGunTriangles);
                return 1;
            }
        }
        // The init-captures copy the name but refer to the model inside the map, which avoids
        // copying the mesh.
        for (const auto& [gun, model] : guns)
            jobs.push_back([&out, gun = gun, &model = model] {
                std::string why;
                if (meshkit::WriteGlb(model, (out / "Mesh" / (gun + ".glb")).string(), why))
                    return true;
                std::fprintf(stderr, "gunstand-assets: the mesh of %s: %s\n", gun.c_str(),
                             why.c_str());
                return false;
            });
    }
    // A control drawn from a gun's mesh renders it in its own job (twice: On and Off each).
    auto withIcon = [&guns](const tools::ControlEntry& c) -> std::optional<tools::ControlEntry> {
        // Works on a copy, since the On and Off jobs share one entry and may run at the same time.
        tools::ControlEntry drawn = c;
        if (c.model.empty() || guns.empty())
            return drawn;
        const auto gun = guns.find(c.model);
        if (gun == guns.end()) {
            std::fprintf(stderr, "gunstand-assets: the icon of \"%s\": no parts file for %s\n",
                         c.name.c_str(), c.model.c_str());
            return std::nullopt;
        }
        // A string of its own, hiding main's `error`, which concurrent jobs would otherwise write
        // together.
        std::string error;
        std::optional<Canvas> icon =
            tools::RenderModelIcon(gun->second, kModelIconWidth, kModelIconHeight, error);
        if (!icon) {
            std::fprintf(stderr, "gunstand-assets: the icon of \"%s\": %s\n", c.name.c_str(),
                         error.c_str());
            return std::nullopt;
        }
        drawn.icon = std::make_shared<const Canvas>(std::move(*icon));
        return drawn;
    };
    for (std::size_t i = 0; i < controls.size(); ++i) {
        // A reference to the list's element, not to a loop copy, so the job's capture of `c` still
        // holds after this iteration. Off takes the even cell and On the odd one: control 3 has
        // cells 6 and 7, side by side because a row holds an even number.
        const tools::ControlEntry& c = controls[i];
        for (const bool on : {false, true})
            sprite(i * 2 + (on ? 1 : 0), "Texture/" + c.name + (on ? "On" : "Off"),
                   [&c, on, withIcon]() -> std::optional<Canvas> {
                       const std::optional<tools::ControlEntry> drawn = withIcon(c);
                       if (!drawn)
                           return std::nullopt;
                       return tools::DrawButton(*drawn, on);
                   });
    }
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const std::string& path = sprites[i];
        // Effect art is tried first and the house ads only when it has none; if neither knows the
        // path, the job reports it and fails.
        sprite(controls.size() * 2 + i, path, [&path] {
            std::optional<tools::Canvas> art = tools::DrawEffectSprite(path);
            return art ? art : tools::DrawHouseAdSprite(path);
        });
    }
    for (const int size : tools::kIconSizes)
        jobs.push_back([&out, size] {
            return tools::WritePng(
                tools::DrawIcon(size),
                (out / ("Icon/Gunstand" + std::to_string(size) + ".png")).string());
        });
    // `entry` refers into `sounds`, so the job can hold it by reference; the icon sizes above are
    // captured by value.
    for (const tools::SoundEntry& entry : sounds) {
        jobs.push_back([&out, &entry] {
            std::optional<tools::Sound> s = tools::MakeSound(entry.path);
            if (!s) {
                std::fprintf(stderr, "gunstand-assets: no recipe for the sound \"%s\"\n",
                             entry.path.c_str());
                return false;
            }
            // Has to come before the write, as the result is left in `*s`. A Loop passes true and
            // true, a Lead false and false, any other kind false and true.
            tools::Master(*s, entry.targetLufs, entry.kind == tools::SoundClass::Loop,
                          entry.kind != tools::SoundClass::Lead);
            return tools::WriteWav(*s, (out / (entry.path + ".wav")).string());
        });
    }

    // Fast PNG settings (one filter, light deflate): the files grow a little, but writing them
    // no longer dominates the run.
    stbi_write_png_compression_level = 3;
    // These two settings are globals of stb_image_write, so they are set before the threads start
    // rather than inside a job.
    stbi_write_force_png_filter = 4;
    // The shared place in the queue. The atomic increment hands each index to one worker only; a
    // worker that draws an index past the end stops.
    std::atomic<std::size_t> next{0};
    std::atomic<bool> ok{true};
    // A failed job only clears `ok` and the worker carries on, so one run can report several
    // missing drawings or recipes.
    auto worker = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++)
            if (!jobs[i]())
                ok = false;
    };
    // hardware_concurrency may return 0 when unknown, which becomes 1; 64 cores are capped at 16.
    const unsigned threads = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    // Starts at 1 because the main thread works too: 8 threads means 7 in the pool plus this one.
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    // Everything after this relies on the joins: `ok` is final and the thumbnails are complete
    // only once the workers have ended.
    for (std::thread& t : pool)
        t.join();
    if (!ok)
        return 1;
    // Reached only when the jobs all succeeded, so a failed run leaves no new sheet.
    if (wantSheet && !WriteSheet(cells, args.sheet))
        return 1;

    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    // The two maxima are taken separately and may come from different guns; both stay 0 when no
    // gun was built.
    std::size_t triangles = 0, draws = 0;
    for (const auto& [gun, model] : guns) {
        triangles = std::max(triangles, model.TriangleCount());
        draws = std::max(draws, model.DrawCount());
    }
    std::printf("gunstand-assets: %zu sprites, %zu sounds, %zu gun meshes (at most %zu triangles "
                "and %zu draws a gun) in %.0f ms\n",
                controls.size() * 2 + sprites.size(), sounds.size(), guns.size(), triangles, draws,
                ms);
    return 0;
}
