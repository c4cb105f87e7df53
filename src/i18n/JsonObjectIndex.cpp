/*
 * Indexes the top-level members of a JSON object held as text. Each key, with its escapes undone,
 * maps to the offset and length of its raw value text, so a value can be parsed on its own later.
 * One pass of a scanner over a string_view checks the whole text against the JSON grammar, with
 * nesting limited to maxDepth, and accepts only an object followed by whitespace. On any failure
 * the map is emptied and false is returned.
 */
#include "i18n/JsonObjectIndex.h"

#include <cstdint>

namespace {

class Scanner {
public:
    Scanner(std::string_view text, int maxDepth) : m_text(text), m_maxDepth(maxDepth) {}

    // Top-level member values are at depth 1; anything other than an object at the top fails.
    bool Document(std::unordered_map<std::string, JsonSpan>* members) {
        SkipSpace();
        if (!Take('{')) {
            return false;
        }
        SkipSpace();
        if (Take('}')) {
            return AtEndAfterSpace();
        }
        for (;;) {
            std::string key;
            if (!String(&key)) {
                return false;
            }
            SkipSpace();
            if (!Take(':')) {
                return false;
            }
            SkipSpace();
            // The span starts after the space and ends after the value: in {"a": [1, 2] } key "a"
            // gets offset 6, length 6, the text "[1, 2]".
            const std::size_t start = m_pos;
            if (!Value(1)) {
                return false;
            }
            (*members)[std::move(key)] = JsonSpan{start, m_pos - start};
            SkipSpace();
            if (Take('}')) {
                return AtEndAfterSpace();
            }
            if (!Take(',')) {
                return false;
            }
            SkipSpace();
        }
    }

private:
    bool AtEnd() const { return m_pos >= m_text.size(); }
    // At the end, Peek yields '\0', which Value passes to Number, where it fails.
    char Peek() const { return AtEnd() ? '\0' : m_text[m_pos]; }
    bool Take(char c) {
        if (AtEnd() || m_text[m_pos] != c) {
            return false;
        }
        ++m_pos;
        return true;
    }
    void SkipSpace() {
        while (!AtEnd()) {
            const char c = m_text[m_pos];
            // Only the four JSON whitespace characters are skipped.
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                return;
            }
            ++m_pos;
        }
    }
    bool AtEndAfterSpace() {
        SkipSpace();
        return AtEnd();
    }

    bool Value(int depth) {
        // With maxDepth 1, a member value can be a scalar or an empty container; an element inside
        // a container is at depth 2 and fails.
        if (depth > m_maxDepth) {
            return false;
        }
        switch (Peek()) {
            case '{':
                return Container(depth, '}', true);
            case '[':
                return Container(depth, ']', false);
            case '"':
                return String(nullptr);
            case 't':
                return Literal("true");
            case 'f':
                return Literal("false");
            case 'n':
                return Literal("null");
            default:
                return Number();
        }
    }

    // An object (members: keys before the values) or an array, up to its closing bracket.
    bool Container(int depth, char close, bool members) {
        // Value has already seen the opening bracket with Peek, so it is skipped without a check.
        ++m_pos;  // the opening bracket
        SkipSpace();
        if (Take(close)) {
            return true;
        }
        for (;;) {
            if (members) {
                if (!String(nullptr)) {
                    return false;
                }
                SkipSpace();
                if (!Take(':')) {
                    return false;
                }
                SkipSpace();
            }
            if (!Value(depth + 1)) {
                return false;
            }
            SkipSpace();
            if (Take(close)) {
                return true;
            }
            if (!Take(',')) {
                return false;
            }
            SkipSpace();
        }
    }

    bool Literal(std::string_view word) {
        // substr stops at the end of the text, so a truncated "tru" compares unequal and fails.
        if (m_text.substr(m_pos, word.size()) != word) {
            return false;
        }
        m_pos += word.size();
        return true;
    }

    bool Digits() {
        const std::size_t start = m_pos;
        while (!AtEnd() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            ++m_pos;
        }
        return m_pos > start;
    }

    bool Number() {
        Take('-');
        // A leading 0 takes no more digits: "01" reads 0, and the '1' then fails the caller's
        // check for a separator.
        if (Take('0')) {
            // no leading zeros
        } else if (!Digits()) {
            return false;
        }
        // A dot must be followed by digits: "1." and "1.e5" fail, "-0.5e+3" passes.
        if (Take('.') && !Digits()) {
            return false;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++m_pos;
            if (!Take('+')) {
                Take('-');
            }
            if (!Digits()) {
                return false;
            }
        }
        return true;
    }

    bool Hex4(std::uint32_t* value) {
        // m_pos never passes the size, so this subtraction cannot wrap.
        if (m_text.size() - m_pos < 4) {
            return false;
        }
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_pos++];
            // Each digit shifts in four bits: "004A" gives 0x4A.
            v <<= 4;
            if (c >= '0' && c <= '9') {
                v |= static_cast<std::uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                v |= static_cast<std::uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                v |= static_cast<std::uint32_t>(c - 'A' + 10);
            } else {
                return false;
            }
        }
        *value = v;
        return true;
    }

    static void AppendUtf8(std::uint32_t code, std::string* out) {
        // 0xE9 is below 0x800, so it becomes two bytes, 0xC3 and 0xA9.
        if (code < 0x80) {
            out->push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out->push_back(static_cast<char>(0xC0 | (code >> 6)));
            out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out->push_back(static_cast<char>(0xE0 | (code >> 12)));
            out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out->push_back(static_cast<char>(0xF0 | (code >> 18)));
            out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }

    // A string; its text with the escapes undone goes to `out` when given.
    bool String(std::string* out) {
        if (!Take('"')) {
            return false;
        }
        for (;;) {
            if (AtEnd()) {
                return false;
            }
            const char c = m_text[m_pos++];
            if (c == '"') {
                return true;
            }
            // Raw bytes from 0x80 up are copied unchecked; only those below 0x20 fail.
            if (static_cast<unsigned char>(c) < 0x20) {
                return false;  // control characters must be escaped
            }
            if (c != '\\') {
                if (out != nullptr) {
                    out->push_back(c);
                }
                continue;
            }
            if (AtEnd()) {
                return false;
            }
            const char e = m_text[m_pos++];
            char plain = 0;
            switch (e) {
                case '"': plain = '"'; break;
                case '\\': plain = '\\'; break;
                case '/': plain = '/'; break;
                case 'b': plain = '\b'; break;
                case 'f': plain = '\f'; break;
                case 'n': plain = '\n'; break;
                case 'r': plain = '\r'; break;
                case 't': plain = '\t'; break;
                case 'u': {
                    std::uint32_t code = 0;
                    if (!Hex4(&code)) {
                        return false;
                    }
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        // A high surrogate needs its low half.
                        std::uint32_t low = 0;
                        if (!Take('\\') || !Take('u') || !Hex4(&low) || low < 0xDC00 ||
                            low > 0xDFFF) {
                            return false;
                        }
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    } else if (code >= 0xDC00 && code <= 0xDFFF) {
                        // A low surrogate with no high half before it fails.
                        return false;
                    }
                    if (out != nullptr) {
                        AppendUtf8(code, out);
                    }
                    continue;
                }
                default:
                    return false;
            }
            if (out != nullptr) {
                out->push_back(plain);
            }
        }
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_maxDepth;
};

}  // namespace

bool IndexJsonObject(std::string_view text, std::unordered_map<std::string, JsonSpan>* members,
                     int maxDepth) {
    members->clear();
    Scanner scanner(text, maxDepth);
    if (!scanner.Document(members)) {
        // The map is emptied on failure as well as at the start, so members parsed before an error
        // never remain.
        members->clear();
        return false;
    }
    return true;
}
