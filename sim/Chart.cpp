// Draws the balance chart with PLplot's C++ binding through its cairo PNG driver.
#include "Chart.h"

#include <plplot/plstream.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

namespace kelvo::sim {

namespace {

// Colour map 0 entries set up below: 1 black (axes, text, needed), then one colour a policy.
constexpr PLINT kBlack = 1;
constexpr PLINT kGrey = 2;
constexpr PLINT kFirstPolicyColour = 3;

// The three vectors grow together in writeChart, one entry per LevelStats, so an index means the
// same level in all of them.
struct Series {
    std::vector<PLFLT> level;
    std::vector<PLFLT> passPercent;
    std::vector<PLFLT> reachedLog;
};

// Figures below 1 are raised to 1, so zero gives 0 rather than minus infinity; 1000 gives 3.
PLFLT logOf(double v) { return std::log10(std::max(v, 1.0)); }

// The three vectors are read by the same index and must have equal lengths. The text array only
// borrows pointers from names, so names must stay unchanged until the call returns. Every entry is
// a plain line, which is why the box and symbol arrays are null.
void legend(plstream& pls, const std::vector<std::string>& names, const std::vector<PLINT>& colours,
            const std::vector<PLINT>& styles) {
    const PLINT n = static_cast<PLINT>(names.size());
    std::vector<PLINT> opts(names.size(), PL_LEGEND_LINE);
    std::vector<const char*> text;
    for (const std::string& s : names) text.push_back(s.c_str());
    std::vector<PLINT> textColours(names.size(), kBlack);
    std::vector<PLFLT> widths(names.size(), 2.0);
    PLFLT w = 0, h = 0;
    pls.legend(&w, &h, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX, PL_POSITION_RIGHT | PL_POSITION_TOP, 0.01, 0.01,
               0.08, 0, kBlack, 1, 0, 0, n, opts.data(), 1.0, 0.8, 1.8, 0.0, textColours.data(), text.data(), nullptr,
               nullptr, nullptr, nullptr, colours.data(), styles.data(), widths.data(), nullptr, nullptr, nullptr,
               nullptr);
}

// With logY set, yMin, yMax and yStep are exponents too: a range of 1 to 3 spans 10 to 1000.
struct Frame {
    PLFLT xMin, xMax, yMin, yMax;
    PLFLT yStep;  // between the y axis ticks and grid lines
    bool logY;    // y values are decimal logarithms, labelled as powers of ten
};

struct Titles {
    const char* y;
    const char* top;
};

// One of the chart's two panels: its window, grey grid, black axes and titles, levels along x.
void panel(plstream& pls, PLINT which, const Frame& f, const Titles& t) {
    // Moves to the numbered subpage, so ssub must have divided the page already. The viewport has
    // to be set before the window is laid over it.
    pls.adv(which);
    pls.vsta();
    pls.col0(kBlack);
    pls.wind(f.xMin, f.xMax, f.yMin, f.yMax);
    pls.col0(kGrey);
    // The grid goes down first so that the black frame and ticks cover its ends. Both boxes use
    // the same steps, 10 levels and yStep, which keeps grid lines on the labelled ticks.
    pls.box("g", 10, 0, f.logY ? "lg" : "g", f.yStep, 0);
    pls.col0(kBlack);
    pls.box("bcnst", 10, 0, f.logY ? "bcnstlv" : "bcnstv", f.yStep, 0);
    pls.lab("level", t.y, t.top);
}

// Takes the shorter length so that neither vector is read past its end. Line width and style are
// whatever the caller set last.
void drawLine(plstream& pls, PLINT colour, const std::vector<PLFLT>& x, const std::vector<PLFLT>& y) {
    pls.col0(colour);
    pls.line(static_cast<PLINT>(std::min(x.size(), y.size())), x.data(), y.data());
}

}  // namespace

// Gathers the figures into one series per policy, checks that there is something to draw and
// somewhere to write it, then draws the two panels on one page. Each early failure fills why
// before any plotting starts.
bool writeChart(const std::string& path, const std::vector<LevelStats>& stats, std::string& why) {
    std::map<Policy, Series> series;
    // Policies in the order they first appear, which fixes their colours and legend places; the
    // map alone would sort them by enum value.
    std::vector<Policy> order;
    std::map<int, double> needed;
    std::map<int, double> wanted;
    int lastLevel = 1;
    for (const LevelStats& s : stats) {
        // Must come before the lookup below, since series[s.policy] creates the entry and the
        // policy would then never count as new.
        if (!series.count(s.policy)) order.push_back(s.policy);
        Series& line = series[s.policy];
        line.level.push_back(s.level);
        line.passPercent.push_back(100.0 * s.passRate);
        line.reachedLog.push_back(logOf(s.reachedPerMove));
        // Keyed by level, so several policies on one level leave a single point, the last one
        // given, and the points come out in rising level order.
        needed[s.level] = s.neededPerMove;
        if (s.wanted) wanted[s.level] = 100.0 * *s.wanted;
        lastLevel = std::max(lastLevel, s.level);
    }
    if (order.empty()) {
        why = "no levels to draw";
        return false;
    }
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent and skips this check. Passing ec keeps a file system
    // error from throwing.
    if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) {
        why = "no folder " + parent.string();
        return false;
    }
    // Opening for writing creates the file or empties an existing one, so an unwritable path is
    // reported through why before the library is started.
    if (std::FILE* probe = std::fopen(path.c_str(), "wb")) {
        std::fclose(probe);
    } else {
        why = "cannot write " + path;
        return false;
    }

    static const PLINT kPolicyRgb[][3] = {{214, 39, 40},  {31, 119, 180}, {44, 160, 44},   {148, 103, 189},
                                          {255, 127, 14}, {140, 86, 75},  {227, 119, 194}, {23, 190, 207}};
    constexpr int kColours = static_cast<int>(std::size(kPolicyRgb));
    plstream pls;
    // Device, file name, page size and colours are all set before init, which opens the output
    // with them.
    pls.sdev("pngcairo");
    pls.sfnam(path.c_str());
    pls.spage(0, 0, 1400, 1000, 0, 0);
    pls.scolbg(255, 255, 255);
    pls.scol0(kBlack, 0, 0, 0);
    pls.scol0(kGrey, 190, 190, 190);
    for (int i = 0; i < kColours; ++i)
        pls.scol0(kFirstPolicyColour + i, kPolicyRgb[i][0], kPolicyRgb[i][1], kPolicyRgb[i][2]);
    pls.init();
    pls.ssub(1, 2);
    // Half a level of margin on each side keeps the end points off the frame, and a chart of level
    // 1 alone still has a width, from 0.5 to 1.5.
    const PLFLT xMin = 0.5, xMax = lastLevel + 0.5;

    std::vector<std::string> names;
    std::vector<PLINT> colours, styles;
    for (std::size_t i = 0; i < order.size(); ++i) {
        names.push_back(policyName(order[i]));
        // Colours repeat after the eighth policy: index 8 gives 8 % 8 = 0, the first colour again.
        colours.push_back(kFirstPolicyColour + static_cast<PLINT>(i % kColours));
        styles.push_back(1);
    }

    // Top: the share of runs that pass, per level, and the wanted rate (black, dashed) where one is given.
    panel(pls, 1, {xMin, xMax, 0, 100, 25, false},
          {"runs passed (%)", wanted.empty()
                                  ? "pass rate per level (score at least the 1-star target)"
                                  : "pass rate per level (score at least the 1-star target); wanted dashed"});
    pls.width(2);
    // Copies, so that the "wanted" entry added below stays out of the lower panel's legend.
    std::vector<std::string> names1 = names;
    std::vector<PLINT> colours1 = colours, styles1 = styles;
    if (!wanted.empty()) {
        std::vector<PLFLT> wantedLevel, wantedPercent;
        for (const auto& [level, v] : wanted) {
            wantedLevel.push_back(level);
            wantedPercent.push_back(v);
        }
        pls.lsty(2);
        drawLine(pls, kBlack, wantedLevel, wantedPercent);
        pls.lsty(1);
        // Goes to the front of all three lists, so that names, colours and styles still match by
        // index.
        names1.insert(names1.begin(), "wanted");
        colours1.insert(colours1.begin(), kBlack);
        styles1.insert(styles1.begin(), 2);
    }
    for (std::size_t i = 0; i < order.size(); ++i)
        drawLine(pls, colours[i], series[order[i]].level, series[order[i]].passPercent);
    // Back to thin lines for the legend and for the next panel's frame.
    pls.width(1);
    legend(pls, names1, colours1, styles1);

    // Bottom: points per move, on a log scale, needed for one star against reached by each policy.
    std::vector<PLFLT> neededLevel, neededLog;
    PLFLT yMax = 1;
    for (const auto& [level, v] : needed) {
        neededLevel.push_back(level);
        neededLog.push_back(logOf(v));
        yMax = std::max(yMax, logOf(v));
    }
    for (const auto& [p, line] : series)
        for (PLFLT v : line.reachedLog) yMax = std::max(yMax, v);
    // The top is the next whole power of ten with a little room: 2.5 gives 3, while 2.97 gives 4.
    // As yMax starts at 1, the top is at least 2 and the window always has a height.
    panel(pls, 2, {xMin, xMax, 1, std::ceil(yMax + 0.05), 1, true},
          {"points per move", "points per move: needed for 1 star (black, dashed) and reached (median run)"});
    pls.width(2);
    pls.lsty(2);
    drawLine(pls, kBlack, neededLevel, neededLog);
    // The dashed style would otherwise carry over to the policies' lines.
    pls.lsty(1);
    for (std::size_t i = 0; i < order.size(); ++i)
        drawLine(pls, colours[i], series[order[i]].level, series[order[i]].reachedLog);
    pls.width(1);
    std::vector<std::string> names2{"needed"};
    std::vector<PLINT> colours2{kBlack}, styles2{2};
    names2.reserve(names.size() + 1);
    for (std::size_t i = 0; i < names.size(); ++i) {
        names2.push_back(names[i]);
        colours2.push_back(colours[i]);
        styles2.push_back(styles[i]);
    }
    legend(pls, names2, colours2, styles2);
    return true;
}

}  // namespace kelvo::sim
