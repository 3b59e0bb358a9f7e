#include "engine/platform/preferences.h"

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/platform_services.h"

#include <filesystem>
#include <limits>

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
    std::error_code ec;
    std::filesystem::remove(TempPathFor(filePath_), ec);

    std::string text;
    if (!ReadWholeFile(filePath_, text))
        return; // no file yet: an empty store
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

void Preferences::KeepDamagedAside() {
    values_ = nlohmann::json::object();
    std::string aside = filePath_ + ".damaged";
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(aside, ec) && n < 1000; ++n)
        aside = filePath_ + ".damaged." + std::to_string(n);
    std::filesystem::rename(filePath_, aside, ec);
    if (ec)
        Log::Error("Preferences: could not move the damaged '{}' aside to '{}': {}", filePath_,
                   aside, ec.message());
}

bool Preferences::HasKey(std::string_view key) const {
    return values_.contains(key);
}

int Preferences::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_number_integer())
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

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_string())
        return std::string(fallback);
    return it->get<std::string>();
}

void Preferences::SetInt(std::string_view key, int value) {
    values_[std::string(key)] = value;
    Save();
}

void Preferences::SetFloat(std::string_view key, float value) {
    values_[std::string(key)] = value;
    Save();
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    values_[std::string(key)] = std::string(value);
    Save();
}

void Preferences::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end())
        return;
    values_.erase(it);
    Save();
}

void Preferences::DeleteAll() {
    values_ = nlohmann::json::object();
    Save();
}

bool Preferences::Save() {
    // The failing step has logged its line; the values stay in memory for the next save.
    // Replace rather than throw on strings that are not UTF-8 (dump's default throws).
    const std::string text =
        values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    return WriteFileAtomically(filePath_, text);
}

} // namespace engine
