// A tiny streaming JSON writer (commas and escaping handled) used by the runner's dump and get answers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sprig {

class JsonWriter {
public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    // Inside an object: the name of the next value.
    JsonWriter& key(std::string_view name);

    JsonWriter& value(std::string_view text);
    JsonWriter& value(const char* text) { return text ? value(std::string_view(text)) : null(); }
    JsonWriter& value(const std::string& text) { return value(std::string_view(text)); }
    JsonWriter& value(bool b);
    JsonWriter& value(int n);
    JsonWriter& value(long n);
    JsonWriter& value(long long n);
    JsonWriter& value(unsigned n);
    JsonWriter& value(unsigned long n);
    JsonWriter& value(unsigned long long n);
    // Shortest text that reads back to the same number; NaN and infinities are written as null.
    JsonWriter& value(float n);
    JsonWriter& value(double n);
    JsonWriter& null();
    // Inserts already formed JSON text as one value.
    JsonWriter& raw(std::string_view json);

    // Shorthand for key(name).value(v).
    template <class T>
    JsonWriter& field(std::string_view name, const T& v) {
        key(name);
        return value(v);
    }
    JsonWriter& nullField(std::string_view name) {
        key(name);
        return null();
    }

    const std::string& str() const { return out_; }

    static std::string quote(std::string_view text);

private:
    void separate();
    std::string out_;
    std::vector<bool> first_;  // one per open container: no value written yet
    bool afterKey_ = false;
};

}  // namespace sprig
