// The settings store interface, its value conversions and the in-memory store.
#include "sprig/Settings.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace sprig {

namespace {
// Converts setting values between int, bool and text, and resolves changes into the values to
// store. The typed getters look a key up and convert what they find, using the fallback when the
// key is missing. Writes gather in a SettingsChange, one entry per key; the base update runs the
// rule against the store first, then resolves and stores entry by entry. One process-wide store
// stands behind settings(), held in memory until setSettingsStore installs another.
std::optional<int> parseInt(const std::string& s) {
    if (s.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    // strtol stops at the first character it cannot use, so "12px" leaves end at 'p' and is
    // refused. A long may be wider than an int, hence the separate range test.
    const long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX) return std::nullopt;
    return static_cast<int>(v);
}
}  // namespace

int settingAsInt(const SettingValue& value, int fallback) {
    if (auto* i = std::get_if<int>(&value)) return *i;
    if (auto* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
    return parseInt(std::get<std::string>(value)).value_or(fallback);
}

bool settingAsBool(const SettingValue& value, bool fallback) {
    if (auto* b = std::get_if<bool>(&value)) return *b;
    if (auto* i = std::get_if<int>(&value)) return *i != 0;
    const std::string& s = std::get<std::string>(value);
    if (s == "true") return true;
    if (s == "false") return false;
    // Text other than the two exact words counts as a number: "2" is true and "0" false, while
    // "True" gives the fallback.
    if (auto i = parseInt(s)) return *i != 0;
    return fallback;
}

std::string settingAsString(const SettingValue& value) {
    if (auto* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    return std::get<std::string>(value);
}

SettingValue resolveSetting(const SettingsEntry& entry, const std::optional<SettingValue>& stored) {
    if (entry.op == SettingOp::Set) return entry.value;
    // Add and Raise count from the stored value; a missing key, or text that is no number, counts
    // as entry.absent.
    const int now = stored ? settingAsInt(*stored, entry.absent) : entry.absent;
    const int operand = settingAsInt(entry.value, 0);
    if (entry.op == SettingOp::Raise) return std::max(now, operand);
    int sum = 0;
    // An overflowing sum stays at the end it was heading for, so INT_MAX plus 1 is INT_MAX. The
    // floor comes last: 3 plus -5 with floor 0 stores 0.
    if (__builtin_add_overflow(now, operand, &sum)) sum = operand > 0 ? INT_MAX : INT_MIN;
    return std::max(sum, entry.floor);
}

SettingsChange& SettingsChange::put(SettingsEntry entry) {
    for (auto& e : entries_) {
        if (e.key == entry.key) {
            // A later entry for a key replaces the earlier one, they are not combined: adding 5
            // and then 3 in one change adds only 3.
            e = std::move(entry);
            return *this;
        }
    }
    entries_.push_back(std::move(entry));
    return *this;
}

SettingsChange& SettingsChange::set(const std::string& key, SettingValue value) {
    return put({key, SettingOp::Set, std::move(value), 0, 0});
}

SettingsChange& SettingsChange::add(const std::string& key, int delta, int absent, int floor) {
    return put({key, SettingOp::Add, delta, absent, floor});
}

SettingsChange& SettingsChange::raise(const std::string& key, int value, int absent) {
    return put({key, SettingOp::Raise, value, absent, 0});
}

bool SettingsStore::update(const SettingsRule& rule) {
    const SettingsChange change = rule(*this);
    for (const SettingsEntry& entry : change.entries()) store(entry.key, resolveSetting(entry, lookup(entry.key)));
    return true;
}

bool SettingsStore::commit(const SettingsChange& change) {
    return update([&](const SettingsStore&) { return change; });
}

int SettingsStore::getInt(std::string_view key, int fallback) const {
    auto v = lookup(key);
    return v ? settingAsInt(*v, fallback) : fallback;
}

bool SettingsStore::getBool(std::string_view key, bool fallback) const {
    auto v = lookup(key);
    return v ? settingAsBool(*v, fallback) : fallback;
}

std::string SettingsStore::getString(std::string_view key, const std::string& fallback) const {
    auto v = lookup(key);
    return v ? settingAsString(*v) : fallback;
}

std::optional<SettingValue> MemorySettingsStore::lookup(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void MemorySettingsStore::store(const std::string& key, const SettingValue& value) { values_[key] = value; }

namespace {
std::unique_ptr<SettingsStore>& storeSlot() {
    // Built on first use, so settings() also works while other static objects are still being
    // initialised.
    static std::unique_ptr<SettingsStore> store = std::make_unique<MemorySettingsStore>();
    return store;
}
}  // namespace

SettingsStore& settings() { return *storeSlot(); }

void setSettingsStore(std::unique_ptr<SettingsStore> store) {
    // The outgoing store is flushed before the assignment destroys it, which also ends references
    // taken from settings() earlier. Null brings back an empty memory store, so the slot stays
    // filled.
    if (storeSlot()) storeSlot()->flush();
    storeSlot() = store ? std::move(store) : std::make_unique<MemorySettingsStore>();
}

}  // namespace sprig
