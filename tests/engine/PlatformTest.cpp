// Platform pieces: device language from the environment, the pinned wall clock, settings conversions, JSON text.
#include <cstdlib>

#include "EngineFixture.h"
#include "sprig/Json.h"
#include "sprig/Settings.h"

namespace sprig::test {
namespace {

TEST(Language, EnvironmentInGettextOrder) {
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "zh_CN.UTF-8", "zh"},
        {nullptr, nullptr, "de_DE@euro", "en_US", "de"},
        {nullptr, "fr_FR", "de_DE", "en_US", "fr"},
        {"ja:en", nullptr, nullptr, "en_US.UTF-8", "ja"},
        {":pt_BR", nullptr, nullptr, "en_US", "pt"},  // empty entries skipped
        {"ja", "C", nullptr, "en_US", "en"},          // LANGUAGE ignored under the C locale
        {"ja", nullptr, nullptr, nullptr, "en"},      // no locale at all is C too
        {nullptr, "", "", "", "en"},                  // empty values skipped
        {nullptr, nullptr, nullptr, "POSIX", "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        auto set = [](const char* name, const char* value) {
            if (value) {
                setenv(name, value, 1);
            } else {
                unsetenv(name);
            }
        };
        set("LANGUAGE", c.language);
        set("LC_ALL", c.lcAll);
        set("LC_MESSAGES", c.lcMessages);
        set("LANG", c.lang);
        EXPECT_EQ(deviceLanguage(), c.expected);
    }
    setLanguageOverride("zh");
    EXPECT_EQ(deviceLanguage(), "zh");
    setLanguageOverride("");
}

TEST(WallClock, PinnedClockAdvancesWithGameAndIdleTime) {
    Clock c;
    c.setFixedStep(1.0 / 60);
    c.setWallClock(*parseLocalDate("2026-12-31T23:59:59"));
    EXPECT_EQ(c.localDate(), (LocalDate{2026, 12, 31, 23, 59, 59}));
    for (int i = 0; i < 59; ++i) c.advanceFrame(1.0 / 60);
    EXPECT_EQ(c.localDate().sec, 59);
    c.advanceFrame(1.0 / 60);
    EXPECT_EQ(c.localDate(), (LocalDate{2027, 1, 1, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(c.gameTime(), 1.0);
    c.advanceIdle(86400);  // a day in the background: the date moves, game time does not
    EXPECT_EQ(c.localDate().day, 2);
    EXPECT_DOUBLE_EQ(c.gameTime(), 1.0);
    for (const char* bad : {"2026-02-29T00:00:00", "2026-13-01T00:00:00", "2026-01-01 00:00:00", "2026-01-01T24:00:00",
                            "2026-1-01T00:00:00", "", "2026-01-01T00:00:00Z"})
        EXPECT_FALSE(parseLocalDate(bad)) << bad;
    EXPECT_TRUE(parseLocalDate("2024-02-29T12:00:00"));
}

TEST(SettingsStore, ReadsWithDefaultsAndConvertsBetweenTypes) {
    MemorySettingsStore s;
    EXPECT_EQ(s.getInt("missing", 7), 7);
    EXPECT_FALSE(s.lookup("missing"));
    s.setBool("b", true);
    s.setString("n", "42");
    s.setString("junk", "4x");
    s.setInt("i", 0);
    EXPECT_EQ(s.getInt("b"), 1);
    EXPECT_EQ(s.getInt("n"), 42);
    EXPECT_EQ(s.getInt("junk", -1), -1);
    EXPECT_FALSE(s.getBool("i", true));
    EXPECT_EQ(s.getString("b"), "true");
    EXPECT_EQ(std::get<bool>(*s.lookup("b")), true);
}

TEST(Json, WriterEscapesAndSeparates) {
    JsonWriter w;
    w.beginObject().field("s", "a\"b\\c\n\x01").field("f", 0.1f).field("d", 2.5).field("n", -3);
    w.key("list").beginArray().value(true).null().beginObject().endObject().endArray();
    w.field("nan", 0.0 / 0.0).endObject();
    EXPECT_EQ(w.str(),
              R"({"s": "a\"b\\c\n\u0001", "f": 0.1, "d": 2.5, "n": -3, "list": [true, null, {}], "nan": null})");
}

// Well-formed UTF-8 passes through; any other byte (a stray continuation, an overlong form, a surrogate, a cut
// sequence) becomes U+FFFD, so an answer line stays valid JSON whatever a script or a file put in a text.
TEST(Json, TextThatIsNotUtf8BecomesReplacementCharacters) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"caf\xc3\xa9 \xe6\xb0\xb4 \xf0\x9f\x8d\xac", "\"caf\xc3\xa9 \xe6\xb0\xb4 \xf0\x9f\x8d\xac\""},
        {"a\xff"
         "b",
         R"("a\ufffdb")"},
        {"\x80", R"("\ufffd")"},
        {"\xc0\xaf", R"("\ufffd\ufffd")"},
        {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},
        {"\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
        {"end\xe6\xb0", R"("end\ufffd\ufffd")"},
    };
    for (const auto& c : cases) EXPECT_EQ(JsonWriter::quote(c.in), c.out) << c.out;
}

}  // namespace
}  // namespace sprig::test

#include <filesystem>
#include <fstream>

#include "sprig/FileUtils.h"

namespace sprig::test {
namespace {

// The --assets directory is searched first; anything not there comes from the next directory.
TEST(Files, OverrideDirectoryWinsAndMissingFilesAreNullopt) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(::testing::TempDir()) / "sprig-files";
    fs::create_directories(root / "over/images");
    fs::create_directories(root / "base/images");
    std::ofstream(root / "over/images/a.png") << "over";
    std::ofstream(root / "base/images/a.png") << "base";
    std::ofstream(root / "base/images/b.png") << "base-b";
    FileUtils& f = FileUtils::instance();
    f.setSearchPaths({(root / "base").string()});
    f.addSearchPathFront((root / "over").string());
    EXPECT_EQ(f.readText("images/a.png"), "over");
    EXPECT_EQ(f.readText("images/b.png"), "base-b");
    EXPECT_FALSE(f.readFile("images/c.png"));
    EXPECT_FALSE(f.readFile("images"));  // a directory is no file
    EXPECT_FALSE(f.readFile(""));
    EXPECT_EQ(f.readText((root / "base/images/a.png").string()), "base");  // absolute paths as they are
    f.resetSearchPaths();
    EXPECT_FALSE(f.exists("images"));
    fs::remove_all(root);
}

}  // namespace
}  // namespace sprig::test
