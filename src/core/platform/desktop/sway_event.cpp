/*
 * Reads a sway window event in one recursive pass over its JSON, without building a tree. Value
 * dispatches on the next character and calls Object and Array, which call it back for their
 * members. They keep m_path equal to the keys leading to the current value, and Found compares
 * that path with the few it wants and fills the event. Any syntax error returns false up through
 * all levels, and ParseSwayWindowEvent then drops the partly filled event.
 */
#include "core/platform/desktop/sway_event.h"

#include "core/platform/files/text_chars.h"

#include <cstdint>
#include <vector>

namespace {

// Bounds the recursion of Value, Object and Array, so deeply nested text is refused before it can
// exhaust the stack.
constexpr size_t MAX_DEPTH = 64;

// A JSON reader that walks the whole text and hands each string or number value to `found`
// with the keys of the objects it sits in.
class Reader {
public:
    // Keeps only a view, so the text must outlive the reader. The position is not reset, so one
    // reader serves one Document call.
    explicit Reader(std::string_view text) : m_text(text) {}

    // Succeeds only if the text is a single object with nothing but blanks around it. The event
    // may already hold some values when this returns false.
    bool Document(SwayWindowEvent& event)
    {
        m_event = &event;
        Blanks();
        if (Peek() != '{' || !Value(0))
            return false;
        Blanks();
        return m_at == m_text.size();
    }

private:
    // Gives '\0' at the end of the text. No token starts with it, so callers can compare the
    // result without checking for the end first.
    char Peek() const { return m_at < m_text.size() ? m_text[m_at] : '\0'; }
    void Blanks()
    {
        while (m_at < m_text.size() &&
               (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r'))
            ++m_at;
    }
    // Moves forward only on a full match, which lets Value try several words in turn from the same
    // position.
    bool Literal(std::string_view word)
    {
        if (m_text.substr(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        return true;
    }

    bool Hex4(uint32_t& value)
    {
        if (m_text.size() - m_at < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_at++];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= static_cast<uint32_t>(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    // Appends the decoded text to out and leaves the position after the closing quote. Bytes
    // outside ASCII are copied unchanged; text that ends before the closing quote fails.
    bool String(std::string& out)
    {
        if (Peek() != '"')
            return false;
        ++m_at;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            if (c == '"')
                return true;
            // Without the cast, bytes from 0x80 up would be negative where char is signed and
            // would be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_at >= m_text.size())
                return false;
            const char e = m_text[m_at++];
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
                uint32_t c1 = 0;
                if (!Hex4(c1))
                    return false;
                if (c1 >= 0xD800 && c1 < 0xDC00 && Literal("\\u")) {
                    uint32_t c2 = 0;
                    if (!Hex4(c2))
                        return false;
                    c1 = (c2 >= 0xDC00 && c2 < 0xE000)
                             ? 0x10000 + ((c1 - 0xD800) << 10) + (c2 - 0xDC00)
                             : 0xFFFD;
                } else if (c1 >= 0xD800 && c1 < 0xE000) {
                    c1 = 0xFFFD;
                }
                AppendUtf8(out, static_cast<char32_t>(c1));
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }

    // Only collects characters that can occur in a number and does not check their order; ParsePid
    // judges the text of the one number that is used.
    bool Number(std::string& out)
    {
        const size_t start = m_at;
        while (m_at < m_text.size() &&
               (std::string_view("+-.eE0123456789").find(Peek()) != std::string_view::npos))
            ++m_at;
        out.assign(m_text.substr(start, m_at - start));
        return m_at > start;
    }

    // The whole path must match in length and keys, so a "change" nested deeper is not taken for
    // the top-level one. If a member is repeated, the last value of the expected type stays.
    void Found(const std::string& value, bool isString)
    {
        auto at = [&](std::initializer_list<std::string_view> path) {
            if (path.size() != m_path.size())
                return false;
            size_t i = 0;
            for (std::string_view key : path)
                if (m_path[i++] != key)
                    return false;
            return true;
        };
        if (isString && at({"change"}))
            m_event->change = value;
        else if (isString && at({"container", "app_id"}))
            m_event->appId = value;
        else if (isString && at({"container", "window_properties", "class"}))
            m_event->windowClass = value;
        else if (isString && at({"container", "window_properties", "instance"}))
            m_event->instance = value;
        else if (!isString && at({"container", "pid"}))
            m_event->pid = ParsePid(value);
    }

    // Returns 0, the same as an absent pid, for a sign, a fraction, an exponent or too large a
    // number.
    static long long ParsePid(const std::string& text)
    {
        long long pid = 0;
        for (char c : text) {
            // The limit is tested before multiplying, so pid can reach at most 1000000009 and
            // cannot overflow.
            if (c < '0' || c > '9' || pid > 100000000)
                return 0;
            pid = pid * 10 + (c - '0');
        }
        return pid;
    }

    bool Value(size_t depth)
    {
        if (depth > MAX_DEPTH)
            return false;
        Blanks();
        const char c = Peek();
        if (c == '{')
            return Object(depth);
        if (c == '[')
            return Array(depth);
        std::string scalar;
        if (c == '"') {
            if (!String(scalar))
                return false;
            Found(scalar, true);
            return true;
        }
        // These words are not passed to Found, so "app_id": null leaves appId empty.
        if (Literal("true") || Literal("false") || Literal("null"))
            return true;
        if (!Number(scalar))
            return false;
        Found(scalar, false);
        return true;
    }

    bool Object(size_t depth)
    {
        ++m_at; // '{'
        Blanks();
        if (Peek() == '}') {
            ++m_at;
            return true;
        }
        // After a comma the loop demands another key, so a trailing comma as in {"a":1,} fails in
        // String.
        for (;;) {
            Blanks();
            std::string key;
            if (!String(key))
                return false;
            Blanks();
            if (Peek() != ':')
                return false;
            ++m_at;
            m_path.push_back(std::move(key));
            const bool ok = Value(depth + 1);
            // The key is removed before the result is checked, so m_path is balanced on failure
            // too.
            m_path.pop_back();
            if (!ok)
                return false;
            Blanks();
            if (Peek() == ',') {
                ++m_at;
                continue;
            }
            if (Peek() != '}')
                return false;
            ++m_at;
            return true;
        }
    }

    bool Array(size_t depth)
    {
        ++m_at; // '['
        // Values inside an array belong to no key the event is read for.
        m_path.push_back("[]");
        Blanks();
        bool ok = true;
        if (Peek() == ']') {
            ++m_at;
        } else {
            for (;;) {
                if (!Value(depth + 1)) {
                    ok = false;
                    break;
                }
                Blanks();
                if (Peek() == ',') {
                    ++m_at;
                    continue;
                }
                // Anything but ']' fails here. The position moves on regardless, which does no
                // harm because a false result ends the parse.
                ok = Peek() == ']';
                ++m_at;
                break;
            }
        }
        m_path.pop_back();
        return ok;
    }

    std::string_view m_text;
    size_t m_at = 0;
    std::vector<std::string> m_path;
    SwayWindowEvent* m_event = nullptr;
};

} // namespace

// Members that the JSON lacks keep their defaults, so a successful result can still have empty
// strings and a pid of 0.
std::optional<SwayWindowEvent> ParseSwayWindowEvent(std::string_view json)
{
    SwayWindowEvent event;
    if (!Reader(json).Document(event))
        return std::nullopt;
    return event;
}
