// Checks a parsed document's positions against its text: every value's position must stand on
// the value's first character, every member key's on its opening quote, and a pointer that runs
// past the document must land on the nearest value it passes through.
//   LineStarts, ByteAt: line and column back to a byte offset
//   FirstBadPosition: the walk over every value by pointer
#pragma once

#include "engine/reflect/json_reader.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine::test {

// Where each line starts (a byte order mark is not part of the first).
inline std::vector<std::size_t> LineStarts(std::string_view text) {
    std::vector<std::size_t> starts{text.substr(0, 3) == "\xEF\xBB\xBF" ? 3u : 0u};
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n')
            starts.push_back(i + 1);
    return starts;
}

// The byte offset of a 1-based line and column (columns count characters), or npos.
inline std::size_t ByteAt(std::string_view text, const std::vector<std::size_t>& lines,
                          SourcePos p) {
    if (p.line < 1 || static_cast<std::size_t>(p.line) > lines.size())
        return std::string_view::npos;
    std::size_t at = lines[static_cast<std::size_t>(p.line) - 1];
    for (int col = 1; col < p.column; ++col) {
        if (at >= text.size())
            return std::string_view::npos;
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return at;
}

inline bool StartsValue(const nlohmann::json& v, char c) {
    switch (v.type()) {
    case nlohmann::json::value_t::object:
        return c == '{';
    case nlohmann::json::value_t::array:
        return c == '[';
    case nlohmann::json::value_t::string:
        return c == '"';
    case nlohmann::json::value_t::boolean:
        return c == (v.get<bool>() ? 't' : 'f');
    case nlohmann::json::value_t::null:
        return c == 'n';
    default:
        return c == '-' || (c >= '0' && c <= '9');
    }
}

// The pointer of the first value or key whose recorded position is wrong, or "" with `ok` set.
inline std::string FirstBadPosition(const JsonDocument& doc, std::string_view text, bool& ok) {
    ok = true;
    std::string bad;
    const std::vector<std::size_t> lines = LineStarts(text);
    auto charAt = [&](SourcePos p) {
        const std::size_t at = ByteAt(text, lines, p);
        return at < text.size() ? text[at] : '\0';
    };
    auto walk = [&](auto& self, const nlohmann::json& v, std::string& ptr) -> void {
        if (!ok)
            return;
        const SourcePos at = doc.PosOf(ptr);
        if (!StartsValue(v, charAt(at)) || doc.PosOf(ptr + "/~2/x").line != at.line ||
            doc.PosOf(ptr + "/~2/x").column != at.column) {
            ok = false;
            bad = ptr;
            return;
        }
        const std::size_t base = ptr.size();
        if (v.is_object()) {
            for (auto it = v.begin(); it != v.end() && ok; ++it) {
                AppendPointerToken(ptr, it.key());
                const SourcePos key = doc.KeyPosOf(ptr);
                const SourcePos value = doc.PosOf(ptr);
                const bool before =
                    key.line < value.line || (key.line == value.line && key.column < value.column);
                if (charAt(key) != '"' || !before) {
                    ok = false;
                    bad = ptr;
                    return;
                }
                self(self, it.value(), ptr);
                ptr.resize(base);
            }
        } else if (v.is_array()) {
            for (std::size_t i = 0; i < v.size() && ok; ++i) {
                ptr += '/';
                ptr += std::to_string(i);
                const SourcePos key = doc.KeyPosOf(ptr);
                const SourcePos value = doc.PosOf(ptr);
                // An item has no key: asking for one gives the item's own place.
                if (key.line != value.line || key.column != value.column) {
                    ok = false;
                    bad = ptr;
                    return;
                }
                self(self, v[i], ptr);
                ptr.resize(base);
            }
        }
    };
    std::string ptr;
    walk(walk, doc.root, ptr);
    return bad;
}

} // namespace engine::test
