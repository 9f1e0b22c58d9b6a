// The streaming JSON writer.
#include "sprig/Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace sprig {

// Builds JSON text in out_ piece by piece, with commas placed by this function, which runs before
// every key, value and opening bracket. first_ holds one flag per open container, true until its
// first element is written, and afterKey_ marks that the next value belongs to a key and takes no
// comma. For {"a": 1, "b": 2} the key "a" clears the flag, 1 uses up afterKey_, and the key "b"
// finds the flag cleared and writes the comma. Nesting and key order are up to the caller.
void JsonWriter::separate() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back()) out_ += ", ";
        first_.back() = false;
    }
}

JsonWriter& JsonWriter::beginObject() {
    separate();
    out_ += '{';
    // Pushed after separate(), which has to treat the new object as an element of the container
    // around it.
    first_.push_back(true);
    return *this;
}

// Does not compare the bracket with the one that was opened, so calls must be paired by the
// caller. The outer container's flag was cleared at the opening, so its next element gets a comma.
JsonWriter& JsonWriter::endObject() {
    out_ += '}';
    if (!first_.empty()) first_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    separate();
    out_ += '[';
    first_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    out_ += ']';
    if (!first_.empty()) first_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    separate();
    out_ += quote(name);
    out_ += ": ";
    afterKey_ = true;
    return *this;
}

namespace {
// Length of the well-formed UTF-8 sequence that starts at text[i], or 0 when the bytes there are not one
// (stray continuation bytes, overlong forms, surrogates, code points past U+10FFFF, cut-off sequences).
std::size_t utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xbf;  // the range allowed for the second byte
    if (lead >= 0xc2 && lead <= 0xdf) {
        n = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        n = 3;
        // The second byte alone rules out the bad ranges: after E0 a byte below A0 would be
        // overlong, and after ED one above 9F would be a surrogate.
        if (lead == 0xe0) lo = 0xa0;
        if (lead == 0xed) hi = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        n = 4;
        // F0 90 starts at U+10000, and F4 8F ends at U+10FFFF.
        if (lead == 0xf0) lo = 0x90;
        if (lead == 0xf4) hi = 0x8f;
    } else {
        return 0;
    }
    // The length test comes first, so byte(i + 1) is read only when it exists.
    if (i + n > text.size() || byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xbf) return 0;
    return n;
}
}  // namespace

std::string JsonWriter::quote(std::string_view text) {
    // Text from files, the store or a script may hold any bytes; a byte that is not part of well-formed UTF-8
    // becomes U+FFFD, so that every answer line stays valid JSON.
    std::string q = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        switch (ch) {
        case '"':
            q += "\\\"";
            break;
        case '\\':
            q += "\\\\";
            break;
        case '\n':
            q += "\\n";
            break;
        case '\r':
            q += "\\r";
            break;
        case '\t':
            q += "\\t";
            break;
        default:
            if (ch < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", ch);
                q += buf;
            } else if (ch < 0x80) {
                q += static_cast<char>(ch);
            } else if (const std::size_t n = utf8SequenceLength(text, i)) {
                q.append(text.substr(i, n));
                // The loop's own ++i accounts for the remaining byte of the sequence.
                i += n - 1;
            } else {
                // Replaces one byte only; the bytes after it are tested afresh.
                q += "\\ufffd";
            }
        }
    }
    q += '"';
    return q;
}

JsonWriter& JsonWriter::value(std::string_view text) {
    separate();
    out_ += quote(text);
    return *this;
}

JsonWriter& JsonWriter::value(bool b) {
    separate();
    out_ += b ? "true" : "false";
    return *this;
}

// The narrower integers are widened and forwarded without calling separate(), which the receiving
// overload does once.
JsonWriter& JsonWriter::value(int n) { return value(static_cast<long long>(n)); }
JsonWriter& JsonWriter::value(long n) { return value(static_cast<long long>(n)); }
JsonWriter& JsonWriter::value(unsigned n) { return value(static_cast<unsigned long long>(n)); }
JsonWriter& JsonWriter::value(unsigned long n) { return value(static_cast<unsigned long long>(n)); }

JsonWriter& JsonWriter::value(long long n) {
    separate();
    out_ += std::to_string(n);
    return *this;
}

JsonWriter& JsonWriter::value(unsigned long long n) {
    separate();
    out_ += std::to_string(n);
    return *this;
}

namespace {
template <class F>
void appendNumber(std::string& out, F n) {
    // JSON has no notation for infinity or NaN.
    if (!std::isfinite(n)) {
        out += "null";
        return;
    }
    if (n == 0) n = 0;  // no "-0"
    char buf[64];
    // Writes the shortest text that reads back as the same value, whatever the locale. Keeping the
    // type F matters: 0.1f gives 0.1, whereas widened to double it would give 0.10000000149011612.
    auto res = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, res.ptr);
}
}  // namespace

JsonWriter& JsonWriter::value(float n) {
    separate();
    appendNumber(out_, n);
    return *this;
}

JsonWriter& JsonWriter::value(double n) {
    separate();
    appendNumber(out_, n);
    return *this;
}

JsonWriter& JsonWriter::null() {
    separate();
    out_ += "null";
    return *this;
}

// The text is inserted unchecked and unescaped, so it must be exactly one complete JSON value.
JsonWriter& JsonWriter::raw(std::string_view json) {
    separate();
    out_ += json;
    return *this;
}

}  // namespace sprig
