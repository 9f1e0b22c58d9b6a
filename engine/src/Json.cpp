// The streaming JSON writer.
#include "sprig/Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace sprig {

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
    first_.push_back(true);
    return *this;
}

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

std::string JsonWriter::quote(std::string_view text) {
    std::string q = "\"";
    for (unsigned char ch : text) {
        switch (ch) {
            case '"': q += "\\\""; break;
            case '\\': q += "\\\\"; break;
            case '\n': q += "\\n"; break;
            case '\r': q += "\\r"; break;
            case '\t': q += "\\t"; break;
            default:
                if (ch < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", ch);
                    q += buf;
                } else {
                    q += static_cast<char>(ch);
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
    if (!std::isfinite(n)) {
        out += "null";
        return;
    }
    if (n == 0) n = 0;  // no "-0"
    char buf[64];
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

JsonWriter& JsonWriter::raw(std::string_view json) {
    separate();
    out_ += json;
    return *this;
}

}  // namespace sprig
