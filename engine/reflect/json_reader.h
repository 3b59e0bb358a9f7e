// JSON reader for scene, template and config files: JSON with `//` and `/* */` comments, parsed
// into nlohmann::json while recording where each value and each member key stands, so that
// syntax errors and the loader's own checks can name file, line and column.
//   SourcePos, JsonDocument: a parsed file and its positions, asked for by JSON pointer
//   AppendPointerToken, ParseJsonWithComments, FormatFileError
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A place in a text file: 1-based line and column (columns count characters, a tab is one).
struct SourcePos {
    int line = 0;
    int column = 0;
};

/// A parsed file: its value and the position of every value and member key, asked for by JSON
/// pointer ("" for the root, "/objects/0/name").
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

private:
    friend class JsonPositions;

    // One value, in the order the text gives them (depth first). Pointers are resolved by
    // walking these, so reading records no text per value: the path is only ever built by
    // whoever asks.
    struct Node {
        SourcePos pos;
        SourcePos keyPos;        // line 0 when the value is not an object member
        std::uint32_t keyAt = 0; // the member's key in keys_
        std::uint32_t keySize = 0;
        std::uint32_t kidsAt = 0; // its items (in order) or members (by key) in kids_
        std::uint32_t kidsCount = 0;
    };
    // The node `pointer` names, or the deepest node on its way; `exact` says which.
    std::uint32_t Resolve(std::string_view pointer, bool& exact) const;
    std::string_view KeyOf(const Node& n) const { return {keys_.data() + n.keyAt, n.keySize}; }

    std::vector<Node> nodes_;
    std::vector<std::uint32_t> kids_;
    std::string keys_;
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
