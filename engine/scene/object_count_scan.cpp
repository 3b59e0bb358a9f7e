/*
 * Walks JSON text once, counting the objects that sit directly in arrays keyed "objects" or
 * "children", and stops at the first one past the cap. Strings and comments are jumped over whole,
 * so brackets inside them cannot disturb the two parallel stacks of open containers. The error's
 * line and column are worked out only on failure, by rereading the text from its start.
 */
#include "engine/scene/object_count_scan.h"

#include "engine/reflect/json_reader.h"

#include <fmt/format.h>

#include <vector>

namespace engine {

namespace {

// Where byte `offset` of `text` is, counted as the reader counts (characters, not bytes).
SourcePos PositionOf(std::string_view text, std::size_t offset) {
    SourcePos pos{1, 1};
    for (std::size_t i = 0; i < offset; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++pos.line;
            pos.column = 1;
        } else if ((c & 0xC0) != 0x80) {
            // Bytes of the form 10xxxxxx continue a UTF-8 character, so a two-byte é adds one
            // column.
            ++pos.column;
        }
    }
    return pos;
}

// Skips the string whose opening quote is at `i`; returns the index after its closing quote,
// or npos when it never closes.
std::size_t SkipString(std::string_view text, std::size_t i) {
    for (++i; i < text.size(); ++i) {
        // Steps over the escaped byte too, so \" does not end the string.
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
    }
    return std::string_view::npos;
}

} // namespace

bool ObjectCountWithin(std::string_view text, std::string_view file, std::uint64_t cap,
                       std::string& error) {
    // One entry per open container: true for an array whose elements are objects to count.
    std::vector<bool> counting;
    std::vector<bool> isArray;
    counting.reserve(64);
    isArray.reserve(64);
    std::string_view lastString;
    std::string_view key;
    std::uint64_t count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            const std::size_t end = SkipString(text, i);
            if (end == std::string_view::npos)
                return true;
            // `end` is one past the closing quote: for "ab" at i = 0 it is 4, giving length 2.
            // Escapes stay undecoded.
            lastString = text.substr(i + 1, end - i - 2);
            i = end;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            const std::size_t end = text.find('\n', i);
            i = end == std::string_view::npos ? text.size() : end;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            if (end == std::string_view::npos)
                return true;
            i = end + 2;
            continue;
        }
        switch (c) {
        case ':':
            // A string becomes a key only once a colon follows it.
            key = lastString;
            break;
        case ',':
            key = {};
            break;
        case '[':
            // The array must be a keyed value inside an object, so a root array or one nested
            // directly in another array is not counted.
            counting.push_back(!isArray.empty() && !isArray.back() &&
                               (key == "objects" || key == "children"));
            isArray.push_back(true);
            key = {};
            break;
        case '{':
            // The increment comes last, so only objects in counted arrays reach it; with a cap of
            // 2, the third fails.
            if (!isArray.empty() && isArray.back() && counting.back() && ++count > cap) {
                error = FormatFileError(
                    file, PositionOf(text, i),
                    fmt::format("more than {} objects in one file; nothing is built", cap));
                return false;
            }
            counting.push_back(false);
            isArray.push_back(false);
            key = {};
            break;
        case ']':
        case '}':
            if (isArray.empty())
                return true;
            counting.pop_back();
            isArray.pop_back();
            break;
        default:
            break;
        }
        ++i;
    }
    return true;
}

} // namespace engine
