// JSON-with-comments parser: a small recursive descent over the text that builds
// nlohmann::json directly and records each value's position in text order as it goes.
//   JsonPositions: the parser's recorder of positions, keys and members
//   Parser: the recursive descent
//   JsonDocument: pointers resolved over the recorded values
#include "engine/reflect/json_reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

// Fills a document's nodes as the parser meets values: a value's members or items are known
// when its container closes, so they wait on one shared stack until then.
class JsonPositions {
public:
    // Holds a reference to the document and fills its private node, child and key stores directly,
    // so the document must outlive the recorder.
    explicit JsonPositions(JsonDocument& doc) : doc_(doc) {}

    // The key of the member whose value comes next.
    void Key(std::string_view key, SourcePos pos) {
        // The key is kept as an offset and a size into the shared `keys_` buffer, because a
        // pointer into it would dangle once an append moves the buffer.
        keyAt_ = static_cast<std::uint32_t>(doc_.keys_.size());
        keySize_ = static_cast<std::uint32_t>(key.size());
        keyPos_ = pos;
        doc_.keys_.append(key);
    }

    // A value starts at `pos`; returns its node.
    std::uint32_t Value(SourcePos pos) {
        // Nodes are named by index, not by pointer, since `nodes_` may move as it grows. A
        // container takes its index before its children do, so the root is node 0.
        const auto index = static_cast<std::uint32_t>(doc_.nodes_.size());
        JsonDocument::Node& n = doc_.nodes_.emplace_back();
        n.pos = pos;
        // A waiting key belongs to the next value alone. Clearing it here keeps the items of a
        // list from inheriting the key: in {"a":[1]} the list takes "a" and the 1 gets no key.
        if (keyPos_.line != 0) {
            n.keyPos = keyPos_;
            n.keyAt = keyAt_;
            n.keySize = keySize_;
            keyPos_ = {};
        }
        // With no container open the value is the root, which has no parent to be listed under.
        if (!bases_.empty())
            pending_.push_back(index);
        return index;
    }

    // Call this after `Value` has recorded the container itself, so that its own index lies below
    // the base and stays on the stack for its parent.
    void Open() { bases_.push_back(static_cast<std::uint32_t>(pending_.size())); }

    // The container at `node` is complete: its children move to the document, an object's
    // sorted by key so that lookups can bisect.
    void Close(std::uint32_t node, bool object) {
        // For {"a":[1,2]} the nodes are 0 the object, 1 the list, 2 and 3 the numbers. Before the
        // list closes, the stack is 1,2,3 with bases 0,1. Closing it moves 2,3 to `kids_` (start
        // 0, count 2) and leaves 1; closing the object then appends 1 (start 2, count 1).
        const std::uint32_t base = bases_.back();
        bases_.pop_back();
        auto& kids = doc_.kids_;
        JsonDocument::Node& n = doc_.nodes_[node];
        n.kidsAt = static_cast<std::uint32_t>(kids.size());
        n.kidsCount = static_cast<std::uint32_t>(pending_.size() - base);
        kids.insert(kids.end(), pending_.begin() + base, pending_.end());
        pending_.resize(base);
        // A list keeps its text order because `Resolve` uses the index in a pointer as an offset
        // into this range. The sort may run to the end of `kids_`, as this container's children
        // were the last ones appended.
        if (object)
            std::sort(kids.begin() + n.kidsAt, kids.end(), [&](std::uint32_t a, std::uint32_t b) {
                // This must stay the same ordering as the bisection in `Resolve`, or lookups would
                // miss members that exist.
                return doc_.KeyOf(doc_.nodes_[a]) < doc_.KeyOf(doc_.nodes_[b]);
            });
    }

private:
    JsonDocument& doc_;
    std::vector<std::uint32_t> pending_; // children of the open containers, innermost last
    std::vector<std::uint32_t> bases_;   // where each open container's children start
    SourcePos keyPos_;
    std::uint32_t keyAt_ = 0;
    std::uint32_t keySize_ = 0;
};

namespace {

// Deep enough for any hand-written file, shallow enough that recursion cannot exhaust the stack.
constexpr int kMaxDepth = 200;

using Json = nlohmann::json;

// The parse methods share one cursor, `pos_`, and one convention: false means `Fail` or `FailAt`
// has stored the error, and callers return at once so that nothing overwrites it. `Literal` and
// `Closes` differ, since false there just means "not this".
class Parser {
public:
    Parser(std::string_view text, JsonDocument& doc) : text_(text), doc_(doc), positions_(doc) {}

    // Accepts exactly one value with optional space and comments around it. Errors are stored
    // during the descent and turned into a message here, in one place.
    bool Run(std::string& error) {
        // A byte order mark is harmless; skip it rather than report it.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF")
            pos_ = lineStart_ = colPos_ = 3;
        if (!SkipSpace())
            return Report(error);
        // `SkipSpace` also succeeds at the end of the text, so a file holding nothing but comments
        // is reported here as empty.
        if (pos_ >= text_.size()) {
            Fail("the file is empty; expected a JSON value");
            return Report(error);
        }
        if (!ParseValue(doc_.root))
            return Report(error);
        if (!SkipSpace())
            return Report(error);
        // This catches a second value, and also what a number leaves behind: "12abc" parses as 12
        // and stops at the 'a'.
        if (pos_ < text_.size()) {
            Fail("unexpected text after the end of the document");
            return Report(error);
        }
        return true;
    }

private:
    // Returns false so that `Run` can format the stored error and leave in one statement.
    bool Report(std::string& error) {
        error = FormatFileError(doc_.file, errorPos_, errorText_);
        return false;
    }

    // Reports at the cursor, so move `pos_` to the offending character first. Use `FailAt` when
    // the error belongs to an earlier place, such as an opening quote.
    bool Fail(std::string reason) { return FailAt(Here(), std::move(reason)); }
    bool FailAt(SourcePos at, std::string reason) {
        errorPos_ = at;
        errorText_ = std::move(reason);
        return false;
    }

    // Columns count characters, not bytes: skip UTF-8 continuation bytes. Calls come in
    // increasing order, so counting on from the last call keeps long lines linear.
    SourcePos Here() {
        // The cached column is of use only if it lies on the current line and not past the cursor;
        // otherwise the count restarts at the line's first byte.
        if (colPos_ < lineStart_ || colPos_ > pos_) {
            colPos_ = lineStart_;
            col_ = 1;
        }
        // The column goes up for each byte that begins a character. In "é":1 the 'é' takes two
        // bytes, so the ':' at byte offset 4 is column 5 - 1 = 4.
        for (; colPos_ < pos_; ++colPos_)
            if ((static_cast<unsigned char>(text_[colPos_]) & 0xC0) != 0x80)
                ++col_;
        return {line_, col_};
    }

    // `next` is the offset just after the '\n'. Code that steps over a newline has to call this,
    // or later positions name the wrong line.
    void NewLineAt(std::size_t next) {
        ++line_;
        lineStart_ = next;
        colPos_ = next;
        col_ = 1;
    }

    // Leaves the cursor on the next significant character or at the end of the text. Both return
    // true, so callers check `pos_` before reading; false means a malformed comment.
    bool SkipSpace() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n') {
                ++pos_;
                NewLineAt(pos_);
            } else if (c == ' ' || c == '\t' || c == '\r') {
                // A '\r' is plain space and does not advance the line, so a CRLF line end counts
                // once, at its '\n'.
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
                // Taken before the comment is read, because newlines inside it move `line_` on and
                // an unclosed comment is reported where it opens.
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

    bool ParseValue(Json& out) {
        // The node is recorded before the value is parsed, which puts a parent ahead of its
        // children and attaches the waiting key to this value rather than to a nested one.
        const std::uint32_t node = positions_.Value(Here());
        if (pos_ >= text_.size())
            return Fail("unexpected end of file; expected a value");
        const char c = text_[pos_];
        if (c == '{')
            return ParseObject(out, node);
        if (c == '[')
            return ParseArray(out, node);
        if (c == '"') {
            std::string s;
            if (!ParseString(s))
                return false;
            out = std::move(s);
            return true;
        }
        if (c == '-' || (c >= '0' && c <= '9'))
            return ParseNumber(out);
        // Words are tried after the kinds that one character decides. If none matches, the checks
        // below pick the most helpful message for what stands here.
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

    // Matches a whole word and moves the cursor only on success. "true," matches, while "trueish"
    // and "true_1" do not, because a letter, digit or '_' follows.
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
        // The outermost container has depth 1, so 200 nested levels pass and the 201st fails.
        // `Closes` takes the level back when the container ends.
        if (++depth_ > kMaxDepth) {
            Fail("values are nested too deeply");
            return After::Failed;
        }
        ++pos_;
        if (!SkipSpace())
            return After::Failed;
        // An empty container ends here, before the element loop, which is why a closing bracket
        // met inside that loop must follow a comma.
        return Closes(close) ? After::End : After::Next;
    }

    // Steps past `close` and leaves the container when it stands next.
    bool Closes(char close) {
        // False leaves the cursor and the depth as they were, and stores no error, so the caller
        // decides what the other character means.
        if (pos_ >= text_.size() || text_[pos_] != close)
            return false;
        ++pos_;
        --depth_;
        return true;
    }

    // What follows a member or an item: ',' and more to come, or the container's `close`;
    // anything else is the error, naming `what` came before it.
    After AfterElement(char close, const char* what) {
        if (!SkipSpace())
            return After::Failed;
        if (pos_ < text_.size() && text_[pos_] == ',') {
            // The closing bracket is not tried after a comma. The element loops see it next and
            // report a trailing comma instead of accepting it.
            ++pos_;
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

    // Expects the cursor on '{' and leaves it after the matching '}'. `node` is the index
    // `ParseValue` recorded for this object, needed again when its children are stored.
    bool ParseObject(Json& out, std::uint32_t node) {
        out = Json::object();
        positions_.Open();
        // On `End` the call to `Closed` stores the children and gives true; on `Failed` the &&
        // stops short, so a broken container is not recorded as complete.
        if (const After opened = Enter('}'); opened != After::Next)
            return opened == After::End && Closed(node, true);
        for (;;) {
            if (pos_ >= text_.size())
                return Fail("unexpected end of file inside an object");
            if (text_[pos_] != '"') {
                if (text_[pos_] == '}')
                    return Fail("a trailing comma before '}' is not allowed");
                return Fail("expected a key in double quotes");
            }
            const SourcePos keyPos = Here();
            std::string key;
            if (!ParseString(key))
                return false;
            // Checked before the key is recorded, and reported at the second occurrence. Unique
            // keys also mean that a bisection in `Resolve` finds one possible match.
            if (out.contains(key))
                return FailAt(keyPos, fmt::format("duplicate key \"{}\"", key));
            // Must come before `ParseValue`, whose call to `Value` picks the key up.
            positions_.Key(key, keyPos);
            if (!SkipSpace())
                return false;
            if (pos_ >= text_.size() || text_[pos_] != ':')
                return Fail(fmt::format("expected ':' after the key \"{}\"", key));
            ++pos_;
            if (!SkipSpace())
                return false;
            // Indexing creates the member as null, and the value is then parsed in place rather
            // than built and copied. No other member is added to this object while `slot` is in
            // use.
            Json& slot = out[key];
            if (!ParseValue(slot))
                return false;
            if (const After after = AfterElement('}', "an object member"); after != After::Next)
                return after == After::End && Closed(node, true);
        }
    }

    bool ParseArray(Json& out, std::uint32_t node) {
        out = Json::array();
        positions_.Open();
        if (const After opened = Enter(']'); opened != After::Next)
            return opened == After::End && Closed(node, false);
        for (;;) {
            if (pos_ < text_.size() && text_[pos_] == ']')
                return Fail("a trailing comma before ']' is not allowed");
            // A null placeholder is added first so the item can be parsed in place. The reference
            // from `back()` is used before the next `push_back`, which could move the items.
            out.push_back(nullptr);
            if (!ParseValue(out.back()))
                return false;
            if (const After after = AfterElement(']', "a list item"); after != After::Next)
                return after == After::End && Closed(node, false);
        }
    }

    // Gives true so that it can end the return expressions of `ParseObject` and `ParseArray`.
    bool Closed(std::uint32_t node, bool object) {
        positions_.Close(node, object);
        return true;
    }

    bool ParseNumber(Json& out) {
        const std::size_t start = pos_;
        // Range and leading-zero errors point at the start of the number, so its position is taken
        // before the cursor moves.
        const SourcePos at = Here();
        // Steps over a run of digits and returns how many there were; 0 lets the caller report a
        // missing part.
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
        // `intStart` lies after the sign, so "-07" is refused like "07", while "0" and "0.5" pass.
        if (intDigits > 1 && text_[intStart] == '0')
            return FailAt(at, "numbers do not start with 0 (write 7, not 07)");
        // A fraction or an exponent makes the value a double even when it is whole: 1.0 and 1e3
        // are stored as floating point, and `JsonToInteger` refuses them.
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
            // Signed is tried first, so whole numbers up to 9223372036854775807 are stored as
            // signed. 9223372036854775808 goes on to the unsigned try, and 18446744073709551616
            // fits neither and becomes a double, losing exactness.
            std::int64_t i = 0;
            if (auto r = std::from_chars(first, last, i); r.ec == std::errc() && r.ptr == last)
                return out = i, true;
            std::uint64_t u = 0;
            if (auto r = std::from_chars(first, last, u); r.ec == std::errc() && r.ptr == last)
                return out = u, true;
        }
        double d = 0.0;
        auto r = std::from_chars(first, last, d);
        // 1e999 has no finite double and ends here as an error, not as infinity.
        if (r.ec != std::errc() || r.ptr != last || !std::isfinite(d))
            return FailAt(at, "number out of range");
        out = d;
        return true;
    }

    // Splits a code point into groups of six bits behind a lead byte that tells the length. U+00E9
    // gives 0xC0|3 and 0x80|0x29, the bytes C3 A9. Callers must have ruled out lone surrogates,
    // which this would encode without complaint.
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

    // Reads exactly four digits of either case and leaves the cursor after the last, or on the
    // character that is not a digit. "00e9" builds up as 0, 0, 0xE, 0xE9.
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
        // Reads past the end of the text give 0, which is no continuation byte, so a sequence cut
        // off by the end fails without a separate length check.
        const auto b = [&](std::size_t i) {
            return pos_ + i < text_.size() ? static_cast<unsigned char>(text_[pos_ + i]) : 0u;
        };
        const unsigned c = b(0);
        const auto cont = [&](std::size_t i) { return (b(i) & 0xC0u) == 0x80u; };
        // Starting at C2 leaves out stray continuation bytes (80 to BF) as well as C0 and C1,
        // which could only begin overlong forms of ASCII.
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
            // F0 followed by less than 90 would be an overlong form of a code point below U+10000.
            if (c == 0xF0 && b(1) < 0x90)
                return 0;
            // F4 followed by 90 or more would lie beyond U+10FFFF, the last code point.
            if (c == 0xF4 && b(1) >= 0x90)
                return 0;
            return 4;
        }
        return 0;
    }

    // Expects the cursor on the opening quote and leaves it after the closing one. Decoded text is
    // appended to `out`, so callers pass an empty string; it serves both keys and values.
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
                // A raw newline most likely means a forgotten quote, so the error points at the
                // opening quote instead of the line's end.
                if (c == '\n')
                    return FailAt(start, "a text is never closed with '\"' on its line");
                return Fail("control character in a text (write it as an escape, like \\t)");
            }
            if (u >= 0x80) {
                const std::size_t n = Utf8Length();
                if (n == 0)
                    return Fail("invalid UTF-8 in a text");
                // The sequence is copied whole once checked, so the result holds valid UTF-8.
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
                // Code points above U+FFFF are written as two escapes, a high half followed
                // directly by a low one. Any other order is an error, since a single half is not a
                // character.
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
                // `Hex4` has already moved past the last digit, so this skips the shared step
                // below, which passes the one letter of a short escape.
                continue;
            }
            default:
                return Fail(fmt::format("unknown escape \\{} in a text", e));
            }
            ++pos_;
        }
    }

    // A view, not a copy: the caller's text must stay alive while the parser runs. The document
    // copies what it keeps.
    std::string_view text_;
    JsonDocument& doc_;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::size_t lineStart_ = 0;
    // Byte offset up to which `col_` has been counted; the two change together.
    std::size_t colPos_ = 0;
    int col_ = 1;
    int depth_ = 0;
    JsonPositions positions_;
    SourcePos errorPos_;
    std::string errorText_;
};

} // namespace

namespace {

// Returned by `Resolve` when no value has been recorded at all, so it must be checked before it is
// used as an index.
constexpr std::uint32_t kNoNode = std::numeric_limits<std::uint32_t>::max();

// A pointer token as a key: "~0" is '~' and "~1" is '/'; false for any other '~'.
bool UnescapeToken(std::string_view token, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < token.size(); ++i) {
        if (token[i] != '~') {
            out += token[i];
            continue;
        }
        // A '~' at the end of the token has nothing to complete it and is refused too.
        if (i + 1 >= token.size() || (token[i + 1] != '0' && token[i + 1] != '1'))
            return false;
        // One pass from left to right, so a decoded '~' is not read again: "~01" becomes "~1", not
        // '/'.
        out += token[++i] == '0' ? '~' : '/';
    }
    return true;
}

} // namespace

// Walks down from the root one token at a time. When a token leads nowhere it returns the node
// reached so far with `exact` false, so a message about a missing member can still point at its
// container.
std::uint32_t JsonDocument::Resolve(std::string_view pointer, bool& exact) const {
    exact = false;
    if (nodes_.empty())
        return kNoNode;
    if (pointer.empty()) {
        exact = true;
        return 0;
    }
    // A pointer that is neither empty nor begins with '/' is malformed and falls back to the root,
    // not exact.
    if (pointer.front() != '/')
        return 0;
    std::uint32_t at = 0;
    std::string unescaped;
    for (std::size_t from = 1;;) {
        const std::size_t slash = pointer.find('/', from);
        const std::string_view token =
            pointer.substr(from, slash == std::string_view::npos ? slash : slash - from);
        const Node& n = nodes_[at];
        // A scalar or an empty container cannot be entered; this also keeps the read of the first
        // child below within bounds.
        if (n.kidsCount == 0)
            return at;
        const auto first = kids_.begin() + n.kidsAt;
        const auto last = first + n.kidsCount;
        // Nodes do not store their kind. Members have a key position and list items do not, so the
        // first child tells which container this is.
        if (nodes_[*first].keyPos.line == 0) {
            // A list: the token is an index written as the reader would, without leading zeros.
            std::uint64_t index = 0;
            const char* end = token.data() + token.size();
            const auto r = std::from_chars(token.data(), end, index);
            // For a list of three, "2" is taken, while "3", "-1", "02", "1x" and an empty token
            // all stop at the list.
            if (token.empty() || r.ec != std::errc() || r.ptr != end ||
                (token.size() > 1 && token.front() == '0') || index >= n.kidsCount)
                return at;
            at = first[static_cast<std::ptrdiff_t>(index)];
        } else {
            std::string_view key = token;
            if (token.find('~') != std::string_view::npos) {
                if (!UnescapeToken(token, unescaped))
                    return at;
                // The view points into `unescaped`, which lives outside the loop and is not
                // rewritten until a later token.
                key = unescaped;
            }
            const auto it =
                std::lower_bound(first, last, key, [&](std::uint32_t k, std::string_view v) {
                    return KeyOf(nodes_[k]) < v;
                });
            // `lower_bound` gives the first key not less than the one sought, so equality still
            // has to be checked.
            if (it == last || KeyOf(nodes_[*it]) != key)
                return at;
            at = *it;
        }
        if (slash == std::string_view::npos) {
            exact = true;
            return at;
        }
        from = slash + 1;
    }
}

// In {"a":[1,2]} the pointer "/a/1" gives column 9, and "/a/5" gives column 6, where the list
// starts. A document without values gives 0:0.
SourcePos JsonDocument::PosOf(std::string_view pointer) const {
    bool exact = false;
    const std::uint32_t at = Resolve(pointer, exact);
    return at == kNoNode ? SourcePos{} : nodes_[at].pos;
}

SourcePos JsonDocument::KeyPosOf(std::string_view pointer) const {
    bool exact = false;
    const std::uint32_t at = Resolve(pointer, exact);
    if (at == kNoNode)
        return {};
    const Node& n = nodes_[at];
    // The key counts only on an exact match. For a missing "/a/5" the key of "a" would mislead, so
    // the position of the list itself is returned.
    return exact && n.keyPos.line != 0 ? n.keyPos : n.pos;
}

std::string JsonDocument::Where(std::string_view pointer, bool atKey) const {
    const SourcePos p = atKey ? KeyPosOf(pointer) : PosOf(pointer);
    return fmt::format("{}:{}:{}", file, p.line, p.column);
}

// The inverse of `UnescapeToken`: "a/b~" is appended as "/a~1b~0". An empty token still adds its
// '/', which names a member with an empty key.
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
    // Starting from a fresh document keeps the nodes and keys of an earlier parse out, as the
    // recorder only appends. The name is set before the parser runs because error messages read it
    // from the document.
    out = JsonDocument{};
    out.file = std::string(file);
    Parser parser(text, out);
    return parser.Run(error);
}

std::string FormatFileError(std::string_view file, SourcePos pos, std::string_view reason) {
    return fmt::format("{}:{}:{}: {}", file, pos.line, pos.column, reason);
}

} // namespace engine
