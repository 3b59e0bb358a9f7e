#include "engine/platform/preferences.h"

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/platform_services.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <limits>
#include <unistd.h>

namespace engine {

namespace {

// nlohmann reports a byte offset; people want line and column (both from 1).
void LineColumnOf(const std::string& text, std::size_t byte, std::size_t& line,
                  std::size_t& column) {
    line = 1;
    column = 1;
    const std::size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

// Preferences are flat; anything nested deeper is damage, and writing it back would recurse.
constexpr int kMaxDepth = 64;
// Far beyond any real store; a bigger file is damage, not settings.
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

// The byte offset of the first `[` or `{` nested deeper than kMaxDepth, or npos. Skips strings
// and comments; malformed text is left to the parser to report.
std::size_t TooDeepAt(const std::string& text) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\')
                    ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 1;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth)
                return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string::npos;
}

// How long a save waits for another instance's save to finish: far longer than one takes, even
// on a slow disk. Only a game stuck mid-save makes anyone wait this long.
constexpr std::chrono::milliseconds kLockWait{1000};

// The reason without nlohmann's "[json.exception.parse_error.101] parse error at line…" prefix.
std::string ReasonOf(const std::string& what) {
    const auto colon = what.find(": ");
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

// The store in `text` when it is one (an object, not too large, not too deep), else null.
nlohmann::json StoreIn(const std::string& text) {
    if (text.size() > kMaxFileBytes || TooDeepAt(text) != std::string::npos)
        return nullptr;
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false, true);
    return parsed.is_object() ? parsed : nullptr;
}

// Lets go of the lock however the scope ends.
struct Unlocker {
    FolderLock& lock;
    ~Unlocker() { lock.Release(); }
};

} // namespace

Preferences::Preferences(std::string folder, std::string fileName)
    : folder_(std::move(folder)), filePath_(PathCombine(folder_, fileName)),
      lock_(filePath_ + ".lock") {
    std::error_code ec;
    if (!folder_.empty())
        std::filesystem::create_directories(folder_, ec);
    if (ec)
        Log::Error("Preferences: could not create folder '{}': {}", folder_, ec.message());
    Load();
}

Preferences::~Preferences() {
    if (!changed_.empty() || clearedAll_)
        SaveWaiting(kLockWait);
}

void Preferences::Load() {
    // Renames are atomic, so the file can be read without the lock, and the start never waits
    // for it. Only clearing leftovers needs it (while it is held no other save is half done);
    // when another game is saving, a later start clears them.
    const Unlocker unlocker{lock_};
    const bool held = lock_.Take(std::chrono::milliseconds(0)) == FolderLock::Result::Held;
    if (held)
        RemoveLeftoverTemps();

    if (const std::string problem = ReadFileProblem(filePath_); !problem.empty()) {
        // A folder, FIFO or device where the file should be: nothing to read, nothing to move.
        Log::Error("Preferences: '{}' {}; starting with default settings", filePath_, problem);
        return;
    }
    std::string text;
    if (!ReadWholeFile(filePath_, text, std::numeric_limits<std::size_t>::max()))
        return; // no file yet: an empty store
    if (text.size() > kMaxFileBytes) {
        Log::Error("{}:1:1: damaged preferences (larger than {} bytes); kept aside, starting "
                   "empty",
                   filePath_, kMaxFileBytes);
        KeepDamagedAside(text, held);
        return;
    }
    if (const std::size_t deep = TooDeepAt(text); deep != std::string::npos) {
        std::size_t line, column;
        LineColumnOf(text, deep + 1, line, column);
        Log::Error("{}:{}:{}: damaged preferences (nested deeper than {} levels); kept aside, "
                   "starting empty",
                   filePath_, line, column, kMaxDepth);
        KeepDamagedAside(text, held);
        return;
    }
    try {
        nlohmann::json parsed = nlohmann::json::parse(text, nullptr, true, true);
        if (!parsed.is_object()) {
            Log::Error("{}:1:1: preferences are not a JSON object (found {}); kept aside, "
                       "starting empty",
                       filePath_, parsed.type_name());
            KeepDamagedAside(text, held);
            return;
        }
        values_ = std::move(parsed);
    } catch (const nlohmann::json::parse_error& e) {
        std::size_t line, column;
        LineColumnOf(text, e.byte, line, column);
        Log::Error("{}:{}:{}: damaged preferences ({}); kept aside, starting empty", filePath_,
                   line, column, ReasonOf(e.what()));
        KeepDamagedAside(text, held);
    } catch (const nlohmann::json::exception& e) {
        Log::Error("{}:1:1: damaged preferences ({}); kept aside, starting empty", filePath_,
                   ReasonOf(e.what()));
        KeepDamagedAside(text, held);
    }
}

void Preferences::RemoveLeftoverTemps() {
    // A leftover temporary file is a save that never completed: the main file is the truth.
    // Links and folders at such names are left alone (saves skip them).
    const std::filesystem::path folder = std::filesystem::path(filePath_).parent_path();
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::error_code fileEc;
        if (IsTempNameOf(filePath_, it->path().filename().string()) &&
            it->symlink_status(fileEc).type() == std::filesystem::file_type::regular)
            std::filesystem::remove(it->path(), fileEc);
    }
}

void Preferences::KeepDamagedAside(const std::string& damaged, bool held) {
    values_ = nlohmann::json::object();
    // Moved only under the lock and only while it is still what was read: another game may
    // have saved a good file over it since, and that one must not go aside.
    if (!held)
        (void)lock_.Take(kLockWait);
    std::string now;
    if (!ReadWholeFile(filePath_, now, std::numeric_limits<std::size_t>::max()) || now != damaged) {
        Log::Warning("Preferences: '{}' was replaced by another game meanwhile; it stays, and "
                     "the next save keeps what it holds",
                     filePath_);
        return;
    }
    // link() never replaces an existing name, so no earlier copy is overwritten even by a
    // second game starting at the same moment; the first free number wins.
    std::string aside = filePath_ + ".damaged";
    for (std::uint64_t n = 1;; ++n) {
        if (::link(filePath_.c_str(), aside.c_str()) == 0) {
            ::unlink(filePath_.c_str());
            return;
        }
        if (errno != EEXIST)
            break;
        aside = filePath_ + ".damaged." + std::to_string(n);
    }
    // No hard links here (some file systems): rename, after checking the name is free.
    const int linkErrno = errno;
    std::error_code ec;
    if (!std::filesystem::exists(aside, ec) && !ec) {
        std::filesystem::rename(filePath_, aside, ec);
        if (!ec)
            return;
    }
    Log::Error("Preferences: could not move the damaged '{}' aside to '{}': {}", filePath_, aside,
               ec ? ec.message() : std::strerror(linkErrno));
}

bool Preferences::HasKey(std::string_view key) const {
    return values_.contains(key);
}

int Preferences::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_number_integer())
        return fallback;
    // Beyond int64 (read as unsigned) would wrap when read as signed.
    if (it->is_number_unsigned() &&
        it->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        return fallback;
    const auto v = it->get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return fallback;
    return static_cast<int>(v);
}

float Preferences::GetFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_number())
        return fallback;
    return it->get<float>();
}

bool Preferences::HasString(std::string_view key) const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_string();
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_string())
        return std::string(fallback);
    return it->get<std::string>();
}

void Preferences::Changed(std::string_view key) {
    if (changed_.find(key) == changed_.end())
        changed_.emplace(key);
    ++revision_;
    Save();
}

void Preferences::SetInt(std::string_view key, int value) {
    values_[std::string(key)] = value;
    Changed(key);
}

void Preferences::SetFloat(std::string_view key, float value) {
    values_[std::string(key)] = value;
    Changed(key);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    values_[std::string(key)] = std::string(value);
    Changed(key);
}

void Preferences::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end())
        return;
    values_.erase(it);
    Changed(key);
}

void Preferences::DeleteAll() {
    values_ = nlohmann::json::object();
    changed_.clear();
    clearedAll_ = true;
    ++revision_;
    Save();
}

bool Preferences::Save() {
    // Once the lock was found held past the wait, later saves do not wait again: a game that
    // holds it that long is stuck, and every tap would stall.
    return SaveWaiting(lockBusy_ ? std::chrono::milliseconds(0) : kLockWait);
}

void Preferences::MergeWithFile() {
    // The file as it is now, else (missing) nothing, else (unreadable, damaged: not ours to
    // fix mid-run) this store's own view.
    nlohmann::json base;
    std::string text;
    if (!ReadFileProblem(filePath_, kMaxFileBytes).empty())
        base = values_;
    else if (!ReadWholeFile(filePath_, text, kMaxFileBytes))
        base = nlohmann::json::object();
    else if (base = StoreIn(text); base.is_null())
        base = values_;
    if (clearedAll_)
        base = nlohmann::json::object();
    for (const std::string& key : changed_) {
        if (const auto it = values_.find(key); it != values_.end())
            base[key] = *it;
        else
            base.erase(key);
    }
    // Another instance's changes arrived: readers that keep a value should read it again.
    if (base != values_)
        ++revision_;
    values_ = std::move(base);
}

bool Preferences::SaveWaiting(std::chrono::milliseconds lockWait) {
    if (saveFailing_ && !folder_.empty()) {
        // The folder may have become writable, or been removed, since the last try.
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
    }
    const Unlocker unlocker{lock_};
    switch (lock_.Take(lockWait)) {
    case FolderLock::Result::Busy:
        if (!lockBusy_)
            Log::Warning("Preferences: '{}' is held by another running game; settings are kept "
                         "in memory and saved with the next change",
                         lock_.path());
        lockBusy_ = true;
        return false;
    case FolderLock::Result::Unavailable:
        // Saves stay whole without it (each has a temporary file of its own); only two games
        // saving at once may then drop one's change.
        if (!lockUnusable_)
            Log::Warning("Preferences: cannot lock '{}' ({}); saving without the lock",
                         lock_.path(), lock_.problem());
        lockUnusable_ = true;
        break;
    case FolderLock::Result::NoFolder: // the write below fails and says why
    case FolderLock::Result::Held:
        break;
    }
    MergeWithFile();
    // The failing step has logged its line; the values stay in memory for the next save.
    // Replace rather than throw on strings that are not UTF-8 (dump's default throws).
    const std::string text =
        values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::string error;
    if (!WriteFileAtomically(filePath_, text, &error)) {
        // A full or read-only folder fails every save alike: say so once, not once a tap.
        if (!saveFailing_)
            Log::Error("Preferences: {}; settings are kept in memory and saved again once the "
                       "folder can be written",
                       error);
        saveFailing_ = true;
        return false;
    }
    if (saveFailing_ || lockBusy_)
        Log::Info("Preferences: saved to '{}' again", filePath_);
    saveFailing_ = false;
    lockBusy_ = false;
    changed_.clear();
    clearedAll_ = false;
    return true;
}

} // namespace engine
