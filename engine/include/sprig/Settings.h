// The persistent key-value settings store (int, bool and text values by key, each read with a default).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>
#include <map>

namespace sprig {

// A stored value keeps the type it was written with (the runner's `get` shows it so).
using SettingValue = std::variant<int, bool, std::string>;

// Reading a key as another type than it was written: int and bool convert numerically (non-zero = true), text
// that is a whole decimal int reads as that int (as a bool: "true"/"false" too); anything else gives the default.
int settingAsInt(const SettingValue& value, int fallback);
bool settingAsBool(const SettingValue& value, bool fallback);
std::string settingAsString(const SettingValue& value);

// Several keys that change together (a purchase: the coins and what they bought). A store that keeps a file
// commits them as one transaction, so a crash or a kill leaves either all of them or none.
class SettingsChange {
public:
    // Setting a key twice keeps the later value.
    SettingsChange& set(const std::string& key, SettingValue value);
    SettingsChange& setInt(const std::string& key, int value) { return set(key, value); }
    SettingsChange& setBool(const std::string& key, bool value) { return set(key, value); }
    SettingsChange& setString(const std::string& key, const std::string& value) { return set(key, value); }

    const std::vector<std::pair<std::string, SettingValue>>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }

private:
    std::vector<std::pair<std::string, SettingValue>> entries_;
};

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The value written under key, or nullopt if it was never written. Keys are views so that a frame polling a
    // key by a literal builds no string.
    virtual std::optional<SettingValue> lookup(std::string_view key) const = 0;
    virtual void store(const std::string& key, const SettingValue& value) = 0;
    // Writes every key of the change at once. Stores without a file just store each key.
    virtual void commit(const SettingsChange& change);
    // Makes sure everything written so far survives the process (no-op where writes are immediate).
    virtual void flush() {}

    int getInt(std::string_view key, int fallback = 0) const;
    bool getBool(std::string_view key, bool fallback = false) const;
    std::string getString(std::string_view key, const std::string& fallback = "") const;
    void setInt(const std::string& key, int value) { store(key, value); }
    void setBool(const std::string& key, bool value) { store(key, value); }
    void setString(const std::string& key, const std::string& value) { store(key, value); }
};

// Lives as long as the process (tests, and the fallback when the file store cannot be opened).
class MemorySettingsStore : public SettingsStore {
public:
    std::optional<SettingValue> lookup(std::string_view key) const override;
    void store(const std::string& key, const SettingValue& value) override;
    void clear() { values_.clear(); }

private:
    std::map<std::string, SettingValue, std::less<>> values_;
};

// The process-wide store (a MemorySettingsStore until a backend installs another).
SettingsStore& settings();
void setSettingsStore(std::unique_ptr<SettingsStore> store);

}  // namespace sprig
