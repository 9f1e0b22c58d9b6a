// `kelvo levels check [PATH]` checks level maps against the game's rules; `kelvo levels show N [DIR]` draws a board.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CommandLine.h"
#include "level/LevelMapReader.h"
#include "rules/LevelTable.h"
#include "LevelsCommand.h"
#include "Subcommand.h"
#include "sprig/FileUtils.h"
#include "sprig/Log.h"
#include "sprig/TmxMap.h"

namespace fs = std::filesystem;

namespace kelvo {

namespace {

// Sets how many maps the game's own set and a numbered folder must have, and the highest level
// `show` accepts.
constexpr int kLevelCount = 100;

// Goes to stderr with status 2 after a bad command line, and to stdout as the head of the general
// help.
const char* kUsage =
    "usage: kelvo levels check [DIR | FILE.tmx]   check the game's maps (default), a folder of maps or one map\n"
    "       kelvo levels show N [DIR]             draw level N's board as text";

const char* kHelp = "Reads level maps exactly as the level screen does and reports what it finds.\n"
                    "\n"
                    "subcommands (kelvo levels SUBCOMMAND --help says more):\n"
                    "  check    checks maps against the game's rules; status 1 on any error\n"
                    "  show     draws one level's board as text\n"
                    "\n"
                    "options:\n"
                    "  -h, --help   prints this help\n"
                    "  --           ends the options (a path that starts with -: kelvo levels check -- -maps)";

const char* kCheckHelp =
    "usage: kelvo levels check [DIR | FILE.tmx]\n"
    "\n"
    "Checks the game's own map/1.tmx ... map/100.tmx (no argument), every .tmx of a folder (a folder of numbered\n"
    "maps must hold all 100), or one map: it parses, its \"title\" layer is at most 9 x 9, a \"candy\" layer has\n"
    "the same size, every candy is a known one, none sits on a hole, no three colour bombs stand in a line, and\n"
    "every cell lies inside the board's touch rectangle. One line a map (size, playable cells, holes, pre-placed\n"
    "candies) and one a fault; status 0 when all is good, 1 on any error, 2 on a bad command line.\n"
    "\n"
    "options:\n"
    "  -h, --help   prints this help\n"
    "  --           ends the options";

const char* kShowHelp =
    "usage: kelvo levels show N [DIR]\n"
    "\n"
    "Draws level N's board (1 to 100) as text, from the game's own maps or from DIR/N.tmx, with a line saying\n"
    "what the map holds and a key to the marks. Status 1 when the map has faults, 2 on a bad command line.\n"
    "\n"
    "options:\n"
    "  -h, --help   prints this help\n"
    "  --           ends the options";

// The words of a command line with --help / -h taken out (before "--"), and "--" itself dropped: every word
// after it is an operand, whatever it looks like. An unknown option before "--" is named in `unknown`.
struct Operands {
    std::vector<std::string> words;
    bool help = false;
    // Holds the first unknown option only; empty means there was none.
    std::string unknown;
};

// Never fails by itself: callers look at `help` first, then `unknown`, so `check --bad --help`
// prints the help and returns 0.
Operands operandsOf(const std::vector<std::string>& args) {
    Operands out;
    bool ended = false;
    for (const std::string& a : args) {
        // Tested before everything else, so that after the first "--" even "--help" or a second
        // "--" is kept as a word. `-- -maps` gives the single word "-maps".
        if (ended) {
            out.words.push_back(a);
        } else if (a == "--") {
            ended = true;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a.size() > 1 && a[0] == '-') {
            if (out.unknown.empty()) out.unknown = a;
        } else {
            out.words.push_back(a);
        }
    }
    return out;
}

// A file read as the game reads one of its kind: a regular file within the kind's size limit.
std::optional<std::string> readWhole(const fs::path& path, sprig::FileKind kind, std::string& why) {
    const auto bytes = sprig::readRegularFile(path.string(), sprig::maxFileBytes(kind), why);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// External tile sets are read relative to the map's own folder, and only where the game would read them: the
// game's maps sit one folder below the assets' root, and a tile set path leaving that root is refused.
sprig::TmxMap::TilesetLoader loaderBeside(const fs::path& mapFile) {
    // The folder is captured by value because the returned loader is called after this function
    // has ended. For a bare file name it is empty, and tile sets are then looked up from the
    // working directory.
    const fs::path dir = mapFile.parent_path();
    return [dir](const std::string& source, std::string& why) -> std::optional<std::string> {
        // The test uses the fixed "map/" wherever the map really lies, while the read below uses
        // the real folder. A map in another folder is thus judged as if it were already installed
        // in the game.
        if (!sprig::TmxMap::tilesetPathBeside("map/", source)) {
            why = "lies outside the assets folders";
            return std::nullopt;
        }
        return readWhole(dir / source, sprig::FileKind::TileSet, why);
    };
}

// One report line, `label: text`, both made printable.
void printLine(const std::string& label, const std::string& text) {
    std::printf("%s: %s\n", sprig::printableText(label).c_str(), sprig::printableText(text).c_str());
}

// Something stands at the path, be it only a link that leads nowhere readable (a loop); reading it says what.
bool isThere(const fs::path& path) {
    // The error_code overloads keep file system failures from throwing. `exists` follows links and
    // is false for a dangling one, which is why the link itself is asked about too.
    std::error_code ec;
    return fs::exists(path, ec) || fs::is_symlink(path, ec);
}

struct MapFile {
    std::string label;             // what the report lines start with
    std::optional<fs::path> path;  // empty when the map could not be found
};

// The game's own maps, found through the resource search paths exactly as a level loads "map/%d.tmx".
std::vector<MapFile> gameMaps() {
    std::vector<MapFile> files;
    // A map that is not found still gets an entry, with no path, so it is reported in its place
    // and counted among the maps checked.
    for (int n = 1; n <= kLevelCount; ++n) {
        const std::string resource = "map/" + std::to_string(n) + ".tmx";
        const auto full = sprig::FileUtils::instance().fullPathFor(resource);
        files.push_back({resource, full ? std::optional<fs::path>(*full) : std::nullopt});
    }
    return files;
}

// Gives a number for a stem of one to three ASCII digits, else nullopt. The range is not limited
// to real levels: "0" and "999" count as numbers too. The length limit means the conversion cannot
// overflow an int.
std::optional<int> levelNumberOf(const fs::path& file) {
    const std::string stem = file.stem().string();
    if (stem.empty() || stem.size() > 3 ||
        !std::all_of(stem.begin(), stem.end(), [](unsigned char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int n = 0;
    std::from_chars(stem.data(), stem.data() + stem.size(), n);
    return n;
}

// Every .tmx of a folder: numbered maps in level order, then the others by name. A folder of numbered maps must
// hold all of 1.tmx to 100.tmx, as the game asks for each of them.
std::vector<MapFile> folderMaps(const fs::path& dir) {
    std::vector<fs::path> found;
    std::error_code ec;
    // Errors from opening the folder or stepping through it land in `ec` and end the loop instead
    // of throwing.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".tmx") found.push_back(it->path());
    }
    // Directory order is unspecified, so sorting makes the report repeatable. Comparing numbers
    // puts 2.tmx before 10.tmx, which comparing names would not.
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
        const auto na = levelNumberOf(a), nb = levelNumberOf(b);
        if (na && nb) return *na < *nb;
        if (na || nb) return na.has_value();
        return a.filename() < b.filename();
    });
    std::vector<MapFile> files;
    // A single numbered map is enough to make the whole set required. A folder with just 5.tmx and
    // notes.tmx yields 99 missing entries followed by the two files, 101 in all.
    const bool numbered =
        std::any_of(found.begin(), found.end(), [](const fs::path& p) { return levelNumberOf(p).has_value(); });
    if (numbered) {
        for (int n = 1; n <= kLevelCount; ++n) {
            const fs::path expected = dir / (std::to_string(n) + ".tmx");
            // Plain path comparison works because the directory iterator builds its paths as `dir`
            // / name, just as `expected` is built. The name must match exactly, so 007.tmx does
            // not stand in for 7.tmx.
            if (std::find(found.begin(), found.end(), expected) == found.end()) {
                files.push_back({expected.string(), std::nullopt});
            }
        }
    }
    for (const auto& p : found) files.push_back({p.string(), p});
    return files;
}

// What the game makes of a map, through the level layer's own reader; a map that does not parse is one problem.
LevelMapBoard checkLevelMap(std::string_view document, const sprig::TmxMap::TilesetLoader& loader) {
    std::string error;
    const auto map = sprig::TmxMap::parse(document, error, loader);
    if (!map) {
        LevelMapBoard refused;
        refused.problems.push_back("does not parse: " + error);
        return refused;
    }
    // Every map is read with the first level's candy GID base, whatever number its file name
    // carries.
    return readLevelMap(*map, LevelTable::firstCandyGid(LevelTable::kFirstLevel));
}

// A board with both kinds reads "9x9, 77 playable, 4 holes, 3 pre-placed specials (1 colour bomb),
// 2 pre-placed plain candies". The specials are named even at 0 when there are plain candies; the
// other two parts are left out at 0.
std::string summary(const LevelMapBoard& r) {
    using cmdline::countOf;
    std::string line = std::to_string(r.width) + "x" + std::to_string(r.height) + ", " + std::to_string(r.playable) +
                       " playable, " + countOf(r.holes, "hole") + ", ";
    if (r.specials == 0 && r.plainPlaced == 0) return line + "no pre-placed candies";
    line += countOf(r.specials, "pre-placed special");
    if (r.colourBombs) line += " (" + countOf(r.colourBombs, "colour bomb") + ")";
    // The plural is passed in because the default would only add an "s" to "candy".
    if (r.plainPlaced) line += ", " + countOf(r.plainPlaced, "pre-placed plain candy", "pre-placed plain candies");
    return line;
}

// nullopt means the file could not be found or read, with the reason in `why`. A file that was
// read but does not parse still returns a board, with the failure among its problems.
std::optional<LevelMapBoard> checkFile(const MapFile& file, std::string& why) {
    if (!file.path) {
        why = "missing";
        return std::nullopt;
    }
    const auto text = readWhole(*file.path, sprig::FileKind::Map, why);
    if (!text) return std::nullopt;
    return checkLevelMap(*text, loaderBeside(*file.path));
}

// Status 2 is for a command line that cannot be carried out, status 1 for faults in what it names.
// Reports go to stdout, usage errors to stderr.
int runCheck(const std::vector<std::string>& words) {
    const Operands parsed = operandsOf(words);
    if (parsed.help) {
        std::printf("%s\n", kCheckHelp);
        return 0;
    }
    const std::vector<std::string>& args = parsed.words;
    if (!parsed.unknown.empty() || args.size() > 1) {
        if (!parsed.unknown.empty())
            std::fprintf(stderr, "kelvo levels check: unknown option '%s'\n", parsed.unknown.c_str());
        std::fprintf(stderr, "%s\n", kUsage);
        return 2;
    }
    std::vector<MapFile> files;
    if (args.empty()) {
        files = gameMaps();
    } else {
        const fs::path target(args[0]);
        std::error_code ec;
        if (fs::is_directory(target, ec)) {
            files = folderMaps(target);
            // An empty folder is an error, since otherwise the run would end in "0 maps checked,
            // all good".
            if (files.empty()) {
                printLine(args[0], "error: no .tmx maps in this folder");
                return 1;
            }
        } else if (isThere(target)) {
            files.push_back({target.string(), target});
        } else {
            std::fprintf(stderr, "kelvo levels check: %s: no such file or folder\n",
                         sprig::printableText(args[0]).c_str());
            return 2;
        }
    }
    int errors = 0;
    // A bad file does not stop the run: each remaining map is still checked, and the status is
    // settled after the loop.
    for (const auto& file : files) {
        std::string why;
        const auto report = checkFile(file, why);
        if (!report) {
            printLine(file.label, "error: " + why);
            ++errors;
            continue;
        }
        // A map can have both a summary and faults, in which case the summary line comes first.
        if (report->read) printLine(file.label, summary(*report));
        for (const auto& e : report->problems) printLine(file.label, "error: " + e);
        // Counts faults, not maps: one map with three problems adds 3, while an unreadable file
        // adds 1.
        errors += static_cast<int>(report->problems.size());
    }
    const std::string checked = cmdline::countOf(static_cast<long long>(files.size()), "map") + " checked";
    if (errors) {
        std::printf("%s, %s\n", checked.c_str(), cmdline::countOf(errors, "error").c_str());
        return 1;
    }
    std::printf("%s, all good\n", checked.c_str());
    return 0;
}

// Two characters per cell: a colour letter (r o y g b p in colour index order) and a kind mark.
std::string cellText(const LevelMapBoard& r, int x, int y) {
    const auto cx = static_cast<std::size_t>(x), cy = static_cast<std::size_t>(y);
    // Holes are settled before the candy is looked at, and the empty cell and colour bomb before
    // the arithmetic, because neither fits the colour and kind scheme below.
    if (!r.board.cell[cx][cy]) return " .";
    const int gid = r.board.candy[cx][cy];
    if (gid == 0) return " #";
    if (gid == board::kColourBomb) return " @";
    static const char kColours[] = "roygbp";
    static const char kKinds[] = " -|*";
    // GIDs run through six colours for each kind in turn. With a firstGid of 29, GID 43 has offset
    // 14: 14 % 6 = 2 is 'y' and 14 / 6 = 2 is '|', giving "y|". The offset must be 0 to 23 to stay
    // inside the two tables.
    const int offset = gid - r.board.firstGid;
    std::string text;
    text += kColours[offset % 6];
    text += kKinds[offset / 6];
    // A plain candy has a blank kind mark, so the blank is moved in front: "y " becomes " y", in
    // line with the one-character marks above.
    return text[1] == ' ' ? std::string(" ") + text[0] : text;
}

// Draws the board even when it has faults, provided its cells were read, and lists the faults
// beneath it. The status is 1 if there are any.
int runShow(const std::vector<std::string>& words) {
    const Operands parsed = operandsOf(words);
    if (parsed.help) {
        std::printf("%s\n", kShowHelp);
        return 0;
    }
    const std::vector<std::string>& args = parsed.words;
    if (!parsed.unknown.empty() || args.empty() || args.size() > 2) {
        if (!parsed.unknown.empty())
            std::fprintf(stderr, "kelvo levels show: unknown option '%s'\n", parsed.unknown.c_str());
        std::fprintf(stderr, "%s\n", kUsage);
        return 2;
    }
    int level = 0;
    const std::string& word = args[0];
    const auto number = std::from_chars(word.data(), word.data() + word.size(), level);
    // Every malformed number becomes 0, so the range test below refuses it with the same message.
    // "12x" converts to 12 but stops at the 'x', and so is refused.
    if (number.ec != std::errc() || number.ptr != word.data() + word.size()) level = 0;
    if (level < 1 || level > kLevelCount) {
        std::fprintf(stderr, "kelvo levels show: the level is a number from 1 to %d, not '%s'\n", kLevelCount,
                     sprig::printableText(args[0]).c_str());
        return 2;
    }
    // The name is built from the parsed number, not the typed word, so "007" opens 7.tmx.
    const std::string name = std::to_string(level) + ".tmx";
    // The label starts as the resource name, which is also the key for the search path lookup when
    // no folder is given.
    MapFile file{"map/" + name, std::nullopt};
    if (args.size() == 2) {
        if (auto why = cmdline::unusablePath(args[1], true)) {
            std::fprintf(stderr, "kelvo levels show: %s\n", why->c_str());
            return 2;
        }
        file.label = (fs::path(args[1]) / name).string();
        // If the folder is fine but the map is not in it, the path stays empty and checkFile
        // reports "missing" with status 1; an unusable folder is status 2.
        if (isThere(fs::path(args[1]) / name)) file.path = fs::path(args[1]) / name;
    } else if (const auto full = sprig::FileUtils::instance().fullPathFor(file.label)) {
        file.path = *full;
    }
    std::string why;
    const auto report = checkFile(file, why);
    if (!report) {
        printLine(file.label, "error: " + why);
        return 1;
    }
    if (report->read) {
        std::printf("level %d (%s): %s\n", level, sprig::printableText(file.label).c_str(), summary(*report).c_str());
        // Three blanks match the "%2d " that starts each row, and " %d" matches the two characters
        // of a cell, so single-digit column numbers stand over their cells.
        std::printf("   ");
        // The reported size is the map's own and may exceed the board arrays, so drawing is
        // limited to what they hold.
        const int width = std::min(report->width, board::kSize), height = std::min(report->height, board::kSize);
        for (int x = 0; x < width; ++x) std::printf(" %d", x);
        std::printf("\n");
        for (int y = 0; y < height; ++y) {
            std::printf("%2d ", y);
            for (int x = 0; x < width; ++x) std::printf("%s", cellText(*report, x, y).c_str());
            std::printf("\n");
        }
        std::printf("# random candy  . hole  @ colour bomb  r o y g b p pre-placed candy (red orange yellow green"
                    " blue purple), - horizontal line  | vertical line  * bomb\n");
    }
    for (const auto& e : report->problems) printLine(file.label, "error: " + e);
    return report->ok() ? 0 : 1;
}

}  // namespace

// Only the first word is examined here: `levels --help` prints the general help, while `levels
// check --help` passes the option on to the subcommand. No words at all is a usage error with
// status 2.
int runLevelsCommand(const std::vector<std::string>& args) {
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::printf("%s\n\n%s\n", kUsage, kHelp);
        return 0;
    }
    if (args.empty()) {
        std::fprintf(stderr, "%s\n", kUsage);
        return 2;
    }
    // The subcommand's name is dropped, so the first word each handler sees is its own first
    // argument.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "check") return runCheck(rest);
    if (args[0] == "show") return runShow(rest);
    std::fprintf(stderr, "kelvo levels: unknown subcommand '%s'\n%s\n", sprig::printableText(args[0]).c_str(), kUsage);
    return 2;
}

}  // namespace kelvo

namespace {
// Constructed during static initialisation, before main's body relies on it; it ties the word
// "levels" and its one-line description to the function above.
const kelvo::RegisterSubcommand registerLevels("levels",
                                               "check the level maps (levels check [DIR]) or draw one (levels show N)",
                                               kelvo::runLevelsCommand);
}  // namespace
