// JSON-with-comments parser: a small recursive descent over the text that builds
// nlohmann::json directly and records positions by JSON pointer as it goes.
#include "engine/reflect/json_reader.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

// Deep enough for any hand-written file, shallow enough that recursion cannot exhaust the stack.
constexpr int kMaxDepth = 200;

using Json = nlohmann::json;

// Parses one document in a single pass. `pos_` only moves forward, and every method returns false
// as soon as something fails, so the first error is the one reported. `pointer_` names the value
// being read, and each position is recorded under it in `doc_`. An instance serves for one Run, as
// nothing resets its state.
class Parser {
public:
    Parser(std::string_view text, JsonDocument& doc) : text_(text), doc_(doc) {}

    // Reads exactly one value with blanks and comments allowed on either side. After a byte order
    // mark the line start moves to byte 3 as well, so the first visible character is still column
    // 1.
    bool Run(std::string& error) {
        // A byte order mark is harmless; skip it rather than report it.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF")
            pos_ = lineStart_ = colPos_ = 3;
        if (!SkipSpace())
            return Report(error);
        // A file holding only blanks and comments ends up here too and counts as empty.
        if (pos_ >= text_.size()) {
            Fail("the file is empty; expected a JSON value");
            return Report(error);
        }
        if (!ParseValue(doc_.root))
            return Report(error);
        if (!SkipSpace())
            return Report(error);
        // ParseValue stops right behind the root value, so a second value, as in `{} {}`, is only
        // noticed here.
        if (pos_ < text_.size()) {
            Fail("unexpected text after the end of the document");
            return Report(error);
        }
        return true;
    }

private:
    // Turns the error stored by Fail or FailAt into the caller's message, so one of them must have
    // run first. The false it returns lets Run pass it straight on.
    bool Report(std::string& error) {
        error = FormatFileError(doc_.file, errorPos_, errorText_);
        return false;
    }

    // Reports at `pos_`, so callers leave `pos_` on the offending character. The result is always
    // false, which lets a bool method fail with a single return.
    bool Fail(std::string reason) { return FailAt(Here(), std::move(reason)); }
    // For errors that belong to an earlier place, such as the opening quote of an unclosed text.
    // The caller must have taken `at` with Here() before moving on.
    bool FailAt(SourcePos at, std::string reason) {
        errorPos_ = at;
        errorText_ = std::move(reason);
        return false;
    }

    // Columns count characters, not bytes: skip UTF-8 continuation bytes. Calls come in
    // increasing order, so counting on from the last call keeps long lines linear.
    SourcePos Here() {
        // The cached column is usable only when it lies on the current line and not past `pos_`;
        // otherwise counting restarts at the line start.
        if (colPos_ < lineStart_ || colPos_ > pos_) {
            colPos_ = lineStart_;
            col_ = 1;
        }
        // Adds one for each byte that begins a character. With `"é": 1` the colon is byte 4 of the
        // line, but é takes two bytes, so its column is 4 and not 5.
        for (; colPos_ < pos_; ++colPos_)
            if ((static_cast<unsigned char>(text_[colPos_]) & 0xC0) != 0x80)
                ++col_;
        return {line_, col_};
    }

    // `next` is the index just past the '\n'. Every newline that is consumed must come through
    // here, or later positions name the wrong line.
    void NewLineAt(std::size_t next) {
        ++line_;
        lineStart_ = next;
        colPos_ = next;
        col_ = 1;
    }

    // Skips blanks and comments, and stops without error at the end of the text or at the first
    // other character. False means a malformed comment, with the error already set, so callers
    // must check it before looking at `text_[pos_]`.
    bool SkipSpace() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            // Only '\n' advances the line count; the '\r' of a CRLF is skipped as a blank, so the
            // pair counts as one line.
            if (c == '\n') {
                ++pos_;
                NewLineAt(pos_);
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++pos_;
            } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
                // A bare CR (old Mac line ends) ends the comment too, as nlohmann reads it.
                while (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '\r') {
                    // nlohmann stops reading at a NUL; refusing it keeps the two readers agreed.
                    if (text_[pos_] == '\0')
                        return Fail("a NUL byte in a comment (is this a text file?)");
                    ++pos_;
                }
            } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
                // Taken before the body is read, because newlines inside the comment change the
                // line and an unclosed comment is reported where it opens.
                const SourcePos start = Here();
                pos_ += 2;
                bool closed = false;
                while (pos_ < text_.size()) {
                    if (text_[pos_] == '*' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
                        pos_ += 2;
                        closed = true;
                        break;
                    }
                    if (text_[pos_] == '\0')
                        return Fail("a NUL byte in a comment (is this a text file?)");
                    if (text_[pos_++] == '\n')
                        NewLineAt(pos_);
                }
                if (!closed)
                    return FailAt(start, "a /* comment is never closed with */");
            } else if (c == '/') {
                return Fail("unexpected '/'; comments start with // or /*");
            } else {
                break;
            }
        }
        return true;
    }

    // Chooses the reader from the first character and fills `out` in place. Blanks must already be
    // skipped, since the position recorded here is taken as the start of the value. Objects and
    // arrays call back into this method for their contents, with `pointer_` extended to name the
    // child.
    bool ParseValue(Json& out) {
        doc_.RecordValue(pointer_, Here());
        if (pos_ >= text_.size())
            return Fail("unexpected end of file; expected a value");
        const char c = text_[pos_];
        if (c == '{')
            return ParseObject(out);
        if (c == '[')
            return ParseArray(out);
        if (c == '"') {
            std::string s;
            if (!ParseString(s))
                return false;
            out = std::move(s);
            return true;
        }
        if (c == '-' || (c >= '0' && c <= '9'))
            return ParseNumber(out);
        if (Literal("true"))
            return out = true, true;
        if (Literal("false"))
            return out = false, true;
        if (Literal("null"))
            return out = nullptr, true;
        if (c == '\'')
            return Fail("texts are written in double quotes");
        if (c == '}' || c == ']' || c == ',')
            return Fail(fmt::format("expected a value before '{}'", c));
        return Fail("expected a value (an object, list, text, number, true, false or null)");
    }

    // Matches a whole word only: `true` followed by a comma is accepted, while `trueish` or
    // `true1` is not. `pos_` moves only on a match, so the next word can be tried from the same
    // place.
    bool Literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word)
            return false;
        const std::size_t end = pos_ + word.size();
        if (end < text_.size() &&
            (std::isalnum(static_cast<unsigned char>(text_[end])) || text_[end] == '_'))
            return false;
        pos_ = end;
        return true;
    }

    // Where a container stands, spaces skipped: items to come (Next), or its `close` reached
    // and the container left (End), or the error.
    enum class After { Next, End, Failed };

    // Steps past the opening bracket of a container that ends with `close`.
    After Enter(char close) {
        // The root container is depth 1, so 200 nested containers are accepted and the 201st is
        // refused before its contents are read.
        if (++depth_ > kMaxDepth) {
            Fail("values are nested too deeply");
            return After::Failed;
        }
        ++pos_;
        if (!SkipSpace())
            return After::Failed;
        return Closes(close) ? After::End : After::Next;
    }

    // Steps past `close` and leaves the container when it stands next.
    bool Closes(char close) {
        if (pos_ >= text_.size() || text_[pos_] != close)
            return false;
        ++pos_;
        // Undoes the increment made in Enter, so `depth_` measures nesting and not the number of
        // containers: `[[],[],[]]` never goes beyond 2.
        --depth_;
        return true;
    }

    // What follows a member or an item: ',' and more to come, or the container's `close`;
    // anything else is the error, naming `what` came before it.
    After AfterElement(char close, const char* what) {
        if (!SkipSpace())
            return After::Failed;
        if (pos_ < text_.size() && text_[pos_] == ',') {
            ++pos_;
            // Next only says that a comma was read. Whether an element really follows is for the
            // loops in ParseObject and ParseArray to check, and that is where a trailing comma is
            // caught.
            return SkipSpace() ? After::Next : After::Failed;
        }
        if (Closes(close))
            return After::End;
        if (pos_ >= text_.size())
            Fail(fmt::format("unexpected end of file; expected ',' or '{}'", close));
        else
            Fail(fmt::format("expected ',' or '{}' after {}", close, what));
        return After::Failed;
    }

    bool ParseObject(Json& out) {
        out = Json::object();
        // End here means an empty `{}`, which is a success; Failed makes the same comparison yield
        // false.
        if (const After opened = Enter('}'); opened != After::Next)
            return opened == After::End;
        // Length of this object's own pointer. Cutting back to it after each member turns
        // "/objects/0/name" into "/objects/0" again, ready for the next key.
        const std::size_t base = pointer_.size();
        for (;;) {
            if (pos_ >= text_.size())
                return Fail("unexpected end of file inside an object");
            if (text_[pos_] != '"') {
                // An empty object has already returned above, so a closing brace at this point can
                // only follow a comma.
                if (text_[pos_] == '}')
                    return Fail("a trailing comma before '}' is not allowed");
                return Fail("expected a key in double quotes");
            }
            const SourcePos keyPos = Here();
            std::string key;
            if (!ParseString(key))
                return false;
            if (out.contains(key))
                return FailAt(keyPos, fmt::format("duplicate key \"{}\"", key));
            // From here until the resize below, `pointer_` names the member, so its key and its
            // value are recorded under the same pointer in two separate maps.
            AppendPointerToken(pointer_, key);
            doc_.RecordKey(pointer_, keyPos);
            if (!SkipSpace())
                return false;
            if (pos_ >= text_.size() || text_[pos_] != ':')
                return Fail(fmt::format("expected ':' after the key \"{}\"", key));
            ++pos_;
            if (!SkipSpace())
                return false;
            // Creates the member as null and parses straight into it, which saves a copy. The
            // reference holds because nested values change only what is inside the slot.
            Json& slot = out[key];
            if (!ParseValue(slot))
                return false;
            pointer_.resize(base);
            if (const After after = AfterElement('}', "an object member"); after != After::Next)
                return after == After::End;
        }
    }

    bool ParseArray(Json& out) {
        out = Json::array();
        if (const After opened = Enter(']'); opened != After::Next)
            return opened == After::End;
        const std::size_t base = pointer_.size();
        for (std::size_t index = 0;; ++index) {
            // Reached only after a comma, since Enter deals with `[]`. When the text ends here
            // instead, ParseValue reports it.
            if (pos_ < text_.size() && text_[pos_] == ']')
                return Fail("a trailing comma before ']' is not allowed");
            pointer_ += '/';
            pointer_ += std::to_string(index);
            // A null placeholder gives ParseValue a slot to fill. The reference from `back()`
            // stays valid because this array does not grow again until the item is finished.
            out.push_back(nullptr);
            if (!ParseValue(out.back()))
                return false;
            pointer_.resize(base);
            if (const After after = AfterElement(']', "a list item"); after != After::Next)
                return after == After::End;
        }
    }

    // Checks the JSON grammar by hand first, then converts the exact span from `start` to `pos_`.
    // The caller guarantees that a '-' or a digit stands at `pos_`.
    bool ParseNumber(Json& out) {
        const std::size_t start = pos_;
        const SourcePos at = Here();
        auto digits = [&] {
            const std::size_t from = pos_;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9')
                ++pos_;
            return pos_ - from;
        };
        if (text_[pos_] == '-')
            ++pos_;
        const std::size_t intStart = pos_;
        const std::size_t intDigits = digits();
        if (intDigits == 0)
            return FailAt(at, "expected digits after '-'");
        // Looks past the sign, so `-07` is refused like `07`, while `0` and `0.5` pass.
        if (intDigits > 1 && text_[intStart] == '0')
            return FailAt(at, "numbers do not start with 0 (write 7, not 07)");
        // Cleared by a decimal point or an exponent, so `1.0` and `1e3` are stored as doubles and
        // JsonToInteger refuses them as not whole.
        bool integral = true;
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            integral = false;
            if (digits() == 0)
                return Fail("expected digits after the decimal point");
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            integral = false;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-'))
                ++pos_;
            if (digits() == 0)
                return Fail("expected digits in the exponent");
        }
        const char* first = text_.data() + start;
        const char* last = text_.data() + pos_;
        if (integral) {
            // Tries the narrowest exact type first: 9223372036854775807 fits the signed type,
            // 9223372036854775808 needs the unsigned one, and 18446744073709551616 fits neither
            // and falls through to a double, which may round. A negative number too low for the
            // signed type goes to double as well.
            std::int64_t i = 0;
            if (auto r = std::from_chars(first, last, i); r.ec == std::errc() && r.ptr == last)
                return out = i, true;
            std::uint64_t u = 0;
            if (auto r = std::from_chars(first, last, u); r.ec == std::errc() && r.ptr == last)
                return out = u, true;
        }
        double d = 0.0;
        auto r = std::from_chars(first, last, d);
        if (r.ec != std::errc() || r.ptr != last || !std::isfinite(d))
            return FailAt(at, "number out of range");
        out = d;
        return true;
    }

    // Appends `cp` as one to four UTF-8 bytes, six bits to each continuation byte. For example
    // 0xE9 becomes C3 A9: 0xC0 | 3, then 0x80 | 0x29. It does not check for surrogates;
    // ParseString has refused or combined them before the call.
    static void PutUtf8(std::string& s, std::uint32_t cp) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Expects `pos_` on the first digit and leaves it just past the fourth. On a bad digit `pos_`
    // stays there, so the error points at it.
    bool Hex4(std::uint32_t& out) {
        out = 0;
        for (int i = 0; i < 4; ++i, ++pos_) {
            if (pos_ >= text_.size())
                return Fail("unexpected end of file in a \\u escape");
            const char h = text_[pos_];
            out <<= 4;
            if (h >= '0' && h <= '9')
                out |= static_cast<std::uint32_t>(h - '0');
            else if (h >= 'a' && h <= 'f')
                out |= static_cast<std::uint32_t>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                out |= static_cast<std::uint32_t>(h - 'A' + 10);
            else
                return Fail("expected four hex digits after \\u");
        }
        return true;
    }

    // Length of the valid UTF-8 sequence at pos_, or 0.
    std::size_t Utf8Length() const {
        const auto b = [&](std::size_t i) {
            // Past the end this yields 0, which is not a continuation byte, so a sequence cut off
            // by the end of the text counts as invalid.
            return pos_ + i < text_.size() ? static_cast<unsigned char>(text_[pos_ + i]) : 0u;
        };
        const unsigned c = b(0);
        const auto cont = [&](std::size_t i) { return (b(i) & 0xC0u) == 0x80u; };
        // Starts at C2 because C0 and C1 could only encode ASCII in an overlong form.
        if (c >= 0xC2 && c <= 0xDF)
            return cont(1) ? 2 : 0;
        if (c >= 0xE0 && c <= 0xEF) {
            if (!cont(1) || !cont(2))
                return 0;
            if (c == 0xE0 && b(1) < 0xA0)
                return 0; // overlong
            if (c == 0xED && b(1) >= 0xA0)
                return 0; // surrogate
            return 3;
        }
        if (c >= 0xF0 && c <= 0xF4) {
            if (!cont(1) || !cont(2) || !cont(3))
                return 0;
            // Below 0x90 the sequence would be an overlong form of a character under U+10000.
            if (c == 0xF0 && b(1) < 0x90)
                return 0;
            // From 0x90 on, the value would exceed U+10FFFF, the last Unicode character.
            if (c == 0xF4 && b(1) >= 0x90)
                return 0;
            return 4;
        }
        return 0;
    }

    // Reads a text from its opening quote to just past the closing one, decoding escapes. It
    // appends to `out` without clearing it, so callers pass an empty string.
    bool ParseString(std::string& out) {
        const SourcePos start = Here();
        ++pos_;
        for (;;) {
            if (pos_ >= text_.size())
                return FailAt(start, "a text is never closed with '\"'");
            const char c = text_[pos_];
            if (c == '"') {
                ++pos_;
                return true;
            }
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20) {
                // Points at the opening quote, since a missing closing quote is the likely cause
                // and the end of the line says little about it.
                if (c == '\n')
                    return FailAt(start, "a text is never closed with '\"' on its line");
                return Fail("control character in a text (write it as an escape, like \\t)");
            }
            if (u >= 0x80) {
                const std::size_t n = Utf8Length();
                if (n == 0)
                    return Fail("invalid UTF-8 in a text");
                // The whole sequence is copied at once, so its continuation bytes are never
                // examined as characters of their own.
                out.append(text_.substr(pos_, n));
                pos_ += n;
                continue;
            }
            if (c != '\\') {
                out += c;
                ++pos_;
                continue;
            }
            ++pos_;
            if (pos_ >= text_.size())
                return FailAt(start, "a text is never closed with '\"'");
            const char e = text_[pos_];
            switch (e) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                ++pos_;
                std::uint32_t cp = 0;
                if (!Hex4(cp))
                    return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    std::uint32_t low = 0;
                    if (text_.substr(pos_, 2) != "\\u")
                        return Fail("unpaired surrogate in \\u");
                    pos_ += 2;
                    if (!Hex4(low))
                        return false;
                    if (low < 0xDC00 || low > 0xDFFF)
                        return Fail("unpaired surrogate in \\u");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    return Fail("unpaired surrogate in \\u");
                }
                PutUtf8(out, cp);
                // Hex4 has already moved past the last digit; falling through to the `++pos_`
                // below would drop the next character.
                continue;
            }
            default:
                return Fail(fmt::format("unknown escape \\{} in a text", e));
            }
            ++pos_;
        }
    }

    // A view, not a copy: the text must outlive the parser.
    std::string_view text_;
    JsonDocument& doc_;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::size_t lineStart_ = 0;
    // `col_` is the column of the byte at `colPos_`; the two change together, and Here() brings
    // them up to `pos_` on demand.
    std::size_t colPos_ = 0;
    int col_ = 1;
    int depth_ = 0;
    // JSON pointer of the value being read, "" at the root. After an error it keeps its last
    // content, as parsing does not resume.
    std::string pointer_;
    SourcePos errorPos_;
    std::string errorText_;
};

} // namespace

SourcePos JsonDocument::PosOf(std::string_view pointer) const {
    std::string p(pointer);
    for (;;) {
        if (auto it = values_.find(p); it != values_.end())
            return it->second;
        if (p.empty())
            return {};
        const std::size_t slash = p.rfind('/');
        p.resize(slash == std::string::npos ? 0 : slash);
    }
}

// Only object members have an entry in `keys_`, so list items and the root take the value's
// position.
SourcePos JsonDocument::KeyPosOf(std::string_view pointer) const {
    if (auto it = keys_.find(std::string(pointer)); it != keys_.end())
        return it->second;
    return PosOf(pointer);
}

std::string JsonDocument::Where(std::string_view pointer, bool atKey) const {
    const SourcePos p = atKey ? KeyPosOf(pointer) : PosOf(pointer);
    return fmt::format("{}:{}:{}", file, p.line, p.column);
}

// Escapes in one pass over the characters, so the '~' written for a '/' is not escaped again:
// `a/b~c` becomes "/a~1b~0c". Lookups must build pointers with the same escaping to find what the
// parser recorded.
void AppendPointerToken(std::string& pointer, std::string_view token) {
    pointer += '/';
    for (char c : token) {
        if (c == '~')
            pointer += "~0";
        else if (c == '/')
            pointer += "~1";
        else
            pointer += c;
    }
}

bool ParseJsonWithComments(std::string_view text, std::string_view file, JsonDocument& out,
                           std::string& error) {
    // Clears positions left from an earlier parse, which PosOf could otherwise return. The file
    // name is set before parsing because error messages read it from the document. Neither `text`
    // nor `file` may point into `out`.
    out = JsonDocument{};
    out.file = std::string(file);
    Parser parser(text, out);
    return parser.Run(error);
}

std::string FormatFileError(std::string_view file, SourcePos pos, std::string_view reason) {
    return fmt::format("{}:{}:{}: {}", file, pos.line, pos.column, reason);
}

} // namespace engine
