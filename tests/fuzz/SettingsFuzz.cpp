// Fuzz target: the settings store's values as a file may hold them. The input is written into the store's table
// as a row of any SQLite type with any type tag (as a hand edit or another program could leave it), then the
// store is opened and the key read as every type; the conversions get the raw text too.
#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sprig/Settings.h"
#include "sprig/SqliteSettings.h"

namespace {

const std::string& storeFile() {
    static const std::string path = [] {
        char dir[] = "/tmp/kelvo-fuzz-store-XXXXXX";
        if (::mkdtemp(dir) == nullptr) std::abort();
        const std::string file = std::string(dir) + "/settings.db";
        sprig::SqliteSettings::open(file)->setInt("made", 1);  // the store makes its own table
        return file;
    }();
    return path;
}

void writeRow(const std::string& file, int type, int sqlType, const std::uint8_t* data, std::size_t size) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) std::abort();
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings (key, type, value) VALUES ('k', ?1, ?2)", -1, &put,
                       nullptr);
    if (put == nullptr) std::abort();
    sqlite3_bind_int(put, 1, type);
    const std::string text(reinterpret_cast<const char*>(data), size);
    long long number = 0;
    for (std::size_t i = 0; i < size && i < 8; ++i) number = (number << 8) | data[i];
    switch (sqlType) {
    case 0:
        sqlite3_bind_int64(put, 2, number);
        break;
    case 1:
        sqlite3_bind_double(put, 2, static_cast<double>(number) / 7.0);
        break;
    case 2:
        sqlite3_bind_text(put, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
    case 3:
        sqlite3_bind_blob(put, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
    default:
        sqlite3_bind_null(put, 2);
    }
    sqlite3_step(put);
    sqlite3_finalize(put);
    sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || size > 4096) return 0;
    const int type = static_cast<int>(static_cast<std::int8_t>(data[0])) % 5;  // the store's tags and others
    const int sqlType = data[1] % 5;
    data += 2;
    size -= 2;
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)sprig::settingAsInt(sprig::SettingValue(text), 7);
    (void)sprig::settingAsBool(sprig::SettingValue(text), true);

    writeRow(storeFile(), type, sqlType, data, size);
    const auto store = sprig::SqliteSettings::open(storeFile());
    if (const std::optional<sprig::SettingValue> v = store->lookup("k")) {
        (void)sprig::settingAsString(*v);
    }
    const int asInt = store->getInt("k", 3);
    const bool asBool = store->getBool("k", false);
    const std::string asText = store->getString("k", "none");
    (void)asInt;
    (void)asBool;
    // What was read reads back the same once written through the store.
    store->setString("k", asText);
    if (store->getString("k") != asText) std::abort();
    return 0;
}
