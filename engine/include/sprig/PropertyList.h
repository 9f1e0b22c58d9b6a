// Reader for XML property lists (the format particle-designer effects are saved in).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sprig {

class PlistValue;
using PlistArray = std::vector<PlistValue>;
using PlistDict = std::map<std::string, PlistValue, std::less<>>;

// One value of a property list. Dates are kept as their ISO text; data as decoded bytes.
class PlistValue {
public:
    enum class Kind { String, Real, Integer, Bool, Date, Data, Array, Dict };

    PlistValue() : kind_(Kind::String) {}

    static PlistValue makeString(std::string s) { return PlistValue(Kind::String, std::move(s)); }
    static PlistValue makeDate(std::string s) { return PlistValue(Kind::Date, std::move(s)); }
    static PlistValue makeReal(double v) {
        PlistValue p(Kind::Real);
        p.number_ = v;
        return p;
    }
    static PlistValue makeInteger(long long v) {
        PlistValue p(Kind::Integer);
        p.integer_ = v;
        p.number_ = static_cast<double>(v);
        return p;
    }
    static PlistValue makeBool(bool v) {
        PlistValue p(Kind::Bool);
        p.integer_ = v ? 1 : 0;
        p.number_ = v ? 1.0 : 0.0;
        return p;
    }
    static PlistValue makeData(std::vector<std::uint8_t> bytes) {
        PlistValue p(Kind::Data);
        p.data_ = std::move(bytes);
        return p;
    }
    static PlistValue makeArray(PlistArray a) {
        PlistValue p(Kind::Array);
        p.array_ = std::make_shared<PlistArray>(std::move(a));
        return p;
    }
    static PlistValue makeDict(PlistDict d) {
        PlistValue p(Kind::Dict);
        p.dict_ = std::make_shared<PlistDict>(std::move(d));
        return p;
    }

    Kind kind() const { return kind_; }
    bool isNumber() const { return kind_ == Kind::Real || kind_ == Kind::Integer || kind_ == Kind::Bool; }

    // Numbers may be written as real or integer; both read either way. Non-numbers give `fallback`.
    double asDouble(double fallback = 0.0) const { return isNumber() ? number_ : fallback; }
    long long asInteger(long long fallback = 0) const {
        return kind_ == Kind::Real ? static_cast<long long>(number_) : (isNumber() ? integer_ : fallback);
    }
    const std::string& asString() const { return text_; }  // empty unless a string or a date
    const std::vector<std::uint8_t>& asData() const { return data_; }
    const PlistArray& asArray() const;
    const PlistDict& asDict() const;

    // For dictionaries: the value under `key`, or null.
    const PlistValue* find(std::string_view key) const;

private:
    explicit PlistValue(Kind k) : kind_(k) {}
    PlistValue(Kind k, std::string s) : kind_(k), text_(std::move(s)) {}

    Kind kind_;
    double number_ = 0.0;
    long long integer_ = 0;
    std::string text_;
    std::vector<std::uint8_t> data_;
    std::shared_ptr<const PlistArray> array_;
    std::shared_ptr<const PlistDict> dict_;
};

// Parses a property-list document held in memory. The root must be one value inside <plist> (or the bare
// value). On failure returns nullopt and says why in `error`; deep nesting and malformed values are refused.
std::optional<PlistValue> parsePropertyList(std::string_view document, std::string& error);

}  // namespace sprig
