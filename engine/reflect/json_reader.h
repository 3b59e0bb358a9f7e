// JSON reader for scene, template and config files: JSON with `//` and `/* */` comments, parsed
// into nlohmann::json while recording where each value and each member key stands, so that
// syntax errors and the loader's own checks can name file, line and column.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

/// A place in a text file: 1-based line and column (columns count characters, a tab is one).
struct SourcePos {
    int line = 0;
    int column = 0;
};

/// A parsed file: its value and the position of every value and member key, by JSON pointer
/// ("" for the root, "/objects/0/name").
class JsonDocument {
public:
    /// The parsed value.
    nlohmann::json root;
    /// The file name used in messages.
    std::string file;

    /// Where the value at `pointer` starts; the nearest recorded ancestor when it has none.
    SourcePos PosOf(std::string_view pointer) const;
    /// Where the key of the member at `pointer` starts; the value's position when not a member.
    SourcePos KeyPosOf(std::string_view pointer) const;
    /// "file:line:column" of the value (or, with `atKey`, of the member key) at `pointer`.
    std::string Where(std::string_view pointer, bool atKey = false) const;

    /// Called by the parser for each value and member key.
    void RecordValue(const std::string& pointer, SourcePos pos) { values_[pointer] = pos; }
    void RecordKey(const std::string& pointer, SourcePos pos) { keys_[pointer] = pos; }

private:
    std::unordered_map<std::string, SourcePos> values_;
    std::unordered_map<std::string, SourcePos> keys_;
};

/// Appends one reference token to a JSON pointer (escaping '~' and '/').
void AppendPointerToken(std::string& pointer, std::string_view token);

/// Parses `text` (named `file` in messages) into `out`. On a syntax error returns false with
/// `error` set to one line "file:line:column: reason" and leaves `out` unspecified. Duplicate
/// keys, trailing commas and invalid UTF-8 in texts are errors.
bool ParseJsonWithComments(std::string_view text, std::string_view file, JsonDocument& out,
                           std::string& error);

/// "file:line:column: reason", the one form every file error takes.
std::string FormatFileError(std::string_view file, SourcePos pos, std::string_view reason);

} // namespace engine
