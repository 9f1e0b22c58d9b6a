// The persistent key-value settings store (int, bool and text values by key, each read with a default).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>
#include <climits>
#include <functional>
#include <map>

namespace sprig {

// A stored value keeps the type it was written with (the runner's `get` shows it so).
using SettingValue = std::variant<int, bool, std::string>;

// Reading a key as another type than it was written: int and bool convert numerically (non-zero = true), text
// that is a whole decimal int reads as that int (as a bool: "true"/"false" too); anything else gives the default.
int settingAsInt(const SettingValue& value, int fallback);
bool settingAsBool(const SettingValue& value, bool fallback);
std::string settingAsString(const SettingValue& value);

// How an entry of a change meets the value the store holds when the change is committed: `Set` replaces it,
// `Add` adds to the int stored (an absent key counts as the entry's `absent`; the sum is held at the int range and
// at the entry's `floor`), `Raise` keeps the higher of the two. A count changed by `Add` stays right when another
// process changed it since this one read it, and when the change is written later (a refused commit, a launch
// applying what the last run could not write).
enum class SettingOp { Set, Add, Raise };

struct SettingsEntry {
    std::string key;
    SettingOp op = SettingOp::Set;
    SettingValue value;  // Add: the int delta; Raise: the int floor value
    int absent = 0;      // Add, Raise: what a key never written counts as
    int floor = 0;       // Add: the least the sum may become
};

// The value `entry` leaves under its key, given what is stored there now.
SettingValue resolveSetting(const SettingsEntry& entry, const std::optional<SettingValue>& stored);

// Several keys that change together (a purchase: the coins and what they bought). A store that keeps a file
// commits them as one transaction, so a crash or a kill leaves either all of them or none.
class SettingsChange {
public:
    // Naming a key twice keeps the later entry.
    SettingsChange& set(const std::string& key, SettingValue value);
    SettingsChange& setInt(const std::string& key, int value) { return set(key, value); }
    SettingsChange& setBool(const std::string& key, bool value) { return set(key, value); }
    SettingsChange& setString(const std::string& key, const std::string& value) { return set(key, value); }
    SettingsChange& add(const std::string& key, int delta, int absent = 0, int floor = INT_MIN);
    SettingsChange& raise(const std::string& key, int value, int absent = 0);
    SettingsChange& put(SettingsEntry entry);

    const std::vector<SettingsEntry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }

private:
    std::vector<SettingsEntry> entries_;
};

class SettingsStore;
// Computes a change from the values stored: a store that keeps a file calls it inside the write transaction,
// with the values just read back from the file, so what another process committed meanwhile is counted.
using SettingsRule = std::function<SettingsChange(const SettingsStore& stored)>;

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The value written under key, or nullopt if it was never written. Keys are views so that a frame polling a
    // key by a literal builds no string.
    virtual std::optional<SettingValue> lookup(std::string_view key) const = 0;
    virtual void store(const std::string& key, const SettingValue& value) = 0;
    // Runs `rule` on the stored values and writes the change it yields at once. True when the change is saved
    // (stores without a file: always); false when it is kept in memory only, to be written later. Stores without
    // a file just store each key.
    virtual bool update(const SettingsRule& rule);
    bool commit(const SettingsChange& change);
    // Makes sure everything written so far survives the process (no-op where writes are immediate). False when
    // something is still kept in memory only.
    virtual bool flush() { return true; }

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
