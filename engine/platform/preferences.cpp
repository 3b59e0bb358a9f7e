#include "engine/platform/preferences.h"

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/platform_services.h"

#include <cerrno>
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

// The reason without nlohmann's "[json.exception.parse_error.101] parse error at line…" prefix.
std::string ReasonOf(const std::string& what) {
    const auto colon = what.find(": ");
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

} // namespace

Preferences::Preferences(std::string folder, std::string fileName)
    : folder_(std::move(folder)), filePath_(PathCombine(folder_, fileName)) {
    std::error_code ec;
    if (!folder_.empty())
        std::filesystem::create_directories(folder_, ec);
    if (ec)
        Log::Error("Preferences: could not create folder '{}': {}", folder_, ec.message());
    Load();
}

void Preferences::Load() {
    // A leftover temporary file is a save that never completed: the main file is the truth.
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
        KeepDamagedAside();
        return;
    }
    if (const std::size_t deep = TooDeepAt(text); deep != std::string::npos) {
        std::size_t line, column;
        LineColumnOf(text, deep + 1, line, column);
        Log::Error("{}:{}:{}: damaged preferences (nested deeper than {} levels); kept aside, "
                   "starting empty",
                   filePath_, line, column, kMaxDepth);
        KeepDamagedAside();
        return;
    }
    try {
        nlohmann::json parsed = nlohmann::json::parse(text, nullptr, true, true);
        if (!parsed.is_object()) {
            Log::Error("{}:1:1: preferences are not a JSON object (found {}); kept aside, "
                       "starting empty",
                       filePath_, parsed.type_name());
            KeepDamagedAside();
            return;
        }
        values_ = std::move(parsed);
    } catch (const nlohmann::json::parse_error& e) {
        std::size_t line, column;
        LineColumnOf(text, e.byte, line, column);
        Log::Error("{}:{}:{}: damaged preferences ({}); kept aside, starting empty", filePath_,
                   line, column, ReasonOf(e.what()));
        KeepDamagedAside();
    } catch (const nlohmann::json::exception& e) {
        Log::Error("{}:1:1: damaged preferences ({}); kept aside, starting empty", filePath_,
                   ReasonOf(e.what()));
        KeepDamagedAside();
    }
}

void Preferences::RemoveLeftoverTemps() {
    // A leftover temporary file is a save that never completed: the main file is the truth.
    const std::string temp = TempPathFor(filePath_);
    std::error_code ec;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(temp, ec)))
        std::filesystem::remove(temp, ec);
    // Fresh names used when the usual one was blocked ("<file>.tmp.XXXXXX").
    const std::string prefix = std::filesystem::path(temp).filename().string() + ".";
    const std::filesystem::path folder = std::filesystem::path(filePath_).parent_path();
    for (auto it = std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() == prefix.size() + 6 && name.rfind(prefix, 0) == 0 &&
            it->is_regular_file(ec))
            std::filesystem::remove(it->path(), ec);
    }
}

void Preferences::KeepDamagedAside() {
    values_ = nlohmann::json::object();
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

void Preferences::SetInt(std::string_view key, int value) {
    values_[std::string(key)] = value;
    ++revision_;
    Save();
}

void Preferences::SetFloat(std::string_view key, float value) {
    values_[std::string(key)] = value;
    ++revision_;
    Save();
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    values_[std::string(key)] = std::string(value);
    ++revision_;
    Save();
}

void Preferences::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end())
        return;
    values_.erase(it);
    ++revision_;
    Save();
}

void Preferences::DeleteAll() {
    values_ = nlohmann::json::object();
    ++revision_;
    Save();
}

bool Preferences::Save() {
    // The failing step has logged its line; the values stay in memory for the next save.
    // Replace rather than throw on strings that are not UTF-8 (dump's default throws).
    const std::string text =
        values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::string error;
    if (saveFailing_ && !folder_.empty()) {
        // The folder may have become writable, or been removed, since the last try.
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
    }
    if (!WriteFileAtomically(filePath_, text, &error)) {
        // A full or read-only folder fails every save alike: say so once, not once a tap.
        if (!saveFailing_)
            Log::Error("Preferences: {}; settings are kept in memory and saved again once the "
                       "folder can be written",
                       error);
        saveFailing_ = true;
        return false;
    }
    if (saveFailing_)
        Log::Info("Preferences: saved to '{}' again", filePath_);
    saveFailing_ = false;
    return true;
}

} // namespace engine
