// A small recursive-descent JSON reader, enough for the runner's output.
#include "Json.h"

#include <cstdlib>

namespace fe {

namespace {

// One immutable null shared by both operator[] overloads. It is static because they return
// references, which must stay valid after the call.
const Json& nullJson()
{
    static const Json j;
    return j;
}

// The cursor i moves over t, which is held by reference, so the text must outlive the parser. Once
// ok turns false nothing sets it back, so the caller can check it once at the end.
struct Parser {
    const std::string& t;
    std::size_t i = 0;
    bool ok = true;

    void ws()
    {
        while (i < t.size() && (t[i] == ' ' || t[i] == '\n' || t[i] == '\r' || t[i] == '\t')) ++i;
    }
    bool eat(char c)
    {
        ws();
        if (i < t.size() && t[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    // Leaves i where it was on a mismatch, so value() can try one word after another and then fall
    // through to a number.
    bool lit(const char* w)
    {
        std::string s(w);
        if (t.compare(i, s.size(), s) == 0) {
            i += s.size();
            return true;
        }
        return false;
    }
    // Writes one to three bytes, enough for the four hex digits of an escape: 0xE9 becomes 0xC3
    // 0xA9.
    static void utf8(std::string& out, unsigned cp)
    {
        if (cp < 0x80) out += static_cast<char>(cp);
        else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    std::string str()
    {
        std::string out;
        if (!eat('"')) {
            ok = false;
            return out;
        }
        while (i < t.size() && t[i] != '"') {
            char c = t[i++];
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the very last character ends the loop, and the length check below
            // then reports the string as unterminated.
            if (i >= t.size()) break;
            char e = t[i++];
            switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u': {
                if (i + 4 > t.size()) {
                    ok = false;
                    return out;
                }
                utf8(out, static_cast<unsigned>(std::strtoul(t.substr(i, 4).c_str(), nullptr, 16)));
                i += 4;
                break;
            }
            // A quote, a backslash and a slash stand for themselves after a backslash.
            default: out += e;
            }
        }
        if (i >= t.size()) ok = false;
        else ++i;
        return out;
    }
    Json value(int depth)
    {
        Json j;
        ws();
        // The depth limit bounds the recursion, so deeply nested input fails to parse instead of
        // exhausting the stack.
        if (depth > 200 || i >= t.size()) {
            ok = false;
            return j;
        }
        char c = t[i];
        if (c == '{') {
            ++i;
            j.kind = Json::Object;
            // The empty object returns here because the loop below demands a member. A comma
            // before the closing brace therefore fails: str() finds no quote.
            if (eat('}')) return j;
            do {
                ws();
                std::string k = str();
                if (!eat(':')) {
                    ok = false;
                    return j;
                }
                // A repeated key overwrites the earlier value.
                j.o[k] = value(depth + 1);
            } while (ok && eat(','));
            if (!eat('}')) ok = false;
        } else if (c == '[') {
            ++i;
            j.kind = Json::Array;
            if (eat(']')) return j;
            do {
                j.a.push_back(value(depth + 1));
            } while (ok && eat(','));
            if (!eat(']')) ok = false;
        } else if (c == '"') {
            j.kind = Json::String;
            j.s = str();
        } else if (lit("true")) {
            j.kind = Json::Bool;
            j.b = true;
        } else if (lit("false")) {
            // The flag b is false by default, so only the kind is set.
            j.kind = Json::Bool;
        } else if (lit("null")) {
        } else {
            char* end = nullptr;
            j.n = std::strtod(t.c_str() + i, &end);
            // strtod leaves end at the start when it reads no number, which is how an unknown word
            // is rejected. For "12," it stops at the comma.
            if (end == t.c_str() + i) ok = false;
            i = static_cast<std::size_t>(end - t.c_str());
            j.kind = Json::Number;
        }
        return j;
    }
};

} // namespace

const Json& Json::operator[](const std::string& key) const
{
    if (kind != Object) return nullJson();
    auto it = o.find(key);
    return it == o.end() ? nullJson() : it->second;
}

const Json& Json::operator[](std::size_t idx) const
{
    if (kind != Array || idx >= a.size()) return nullJson();
    return a[idx];
}

std::optional<Json> parseJson(const std::string& text)
{
    Parser p{text};
    Json j = p.value(0);
    p.ws();
    // The whole text must be used up: "1 2" reads the 1, stops at the 2 and gives nullopt.
    if (!p.ok || p.i != text.size()) return std::nullopt;
    return j;
}

} // namespace fe
