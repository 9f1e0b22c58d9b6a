// TurnRecord: record lines of turns, their parts, and the readable first difference.
#include "TurnRecord.h"

#include <cstdio>
#include <sstream>

namespace kelvo::golden {
namespace {

// Turns a `Turn` into one line of text and compares such lines with the recorded ones. Equality is
// decided on the whole line; only when two lines differ does `partsOf` take both apart again to
// say which parts changed. `recordLine` and `partsOf` therefore have to agree on the separators,
// the heads and the order of the seven parts. `boardText` and `gridOf` are a pair in the same way,
// for writing a board and splitting it back into cells.
constexpr std::size_t kMostEventsShown = 40;

std::size_t ix(int v) { return static_cast<std::size_t>(v); }

// Letters follow the gid from 29 up: 29 gives "a" and 35 gives "g". A combination that fits no
// letter or sign is written with both numbers, so unexpected boards still differ in the record:
// cell 0 with gid 30 becomes "(0:30)".
std::string cellText(int cell, int gid) {
    if (cell == 0 && gid == board::kHole) return ".";
    if (cell != 0) {
        if (gid == board::kEmpty) return "-";
        if (gid == board::kColourBomb) return "*";
        if (gid >= 29 && gid < 29 + 4 * board::kColours) return std::string(1, static_cast<char>('a' + (gid - 29)));
    }
    return "(" + std::to_string(cell) + ":" + std::to_string(gid) + ")";
}

// A record line's parts: turn, played, score, moves, state, board, events.
struct Parts {
    std::string turn, played, score, moves, state, board, events;
};

Parts partsOf(const std::string& line) {
    std::vector<std::string> p;
    std::size_t from = 0;
    // Each search starts after the three characters of the last separator. The text after the
    // final one is added below the loop.
    for (std::size_t bar; (bar = line.find(" | ", from)) != std::string::npos; from = bar + 3) {
        p.push_back(line.substr(from, bar - from));
    }
    p.push_back(line.substr(from));
    // A short or damaged record line is padded with empty parts, so the indexing below stays in
    // range.
    p.resize(7);
    // A head is removed only where it stands at the start, so "score 40" gives "40" and a part
    // without its head is kept whole.
    auto after = [](const std::string& s, const std::string& head) {
        return s.rfind(head, 0) == 0 ? s.substr(head.size()) : s;
    };
    return {
        p[0], p[1], after(p[2], "score "), after(p[3], "moves "), p[4], after(p[5], "board "), after(p[6], "events ")};
}

// A board text's rows as cells, for showing; a row split into its one-letter and "(c:g)" tokens.
std::vector<std::vector<std::string>> gridOf(const std::string& text) {
    // There is a first row from the start, so an empty text gives one empty row. As an example,
    // "a(5:99)/b" gives the rows "a", "(5:99)" and "b".
    std::vector<std::vector<std::string>> rows(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '/') {
            rows.emplace_back();
        } else if (text[i] == '(') {
            const std::size_t close = text.find(')', i);
            // A token without its closing bracket takes the rest of the text.
            const std::size_t end = close == std::string::npos ? text.size() : close + 1;
            rows.back().push_back(text.substr(i, end - i));
            // The loop's own increment then steps to the character after the token.
            i = end - 1;
        } else {
            rows.back().push_back(std::string(1, text[i]));
        }
    }
    return rows;
}

// The two boards side by side, each differing cell marked with '^' under this build's grid.
std::string twoGrids(const std::string& recorded, const std::string& mine) {
    const auto a = gridOf(recorded);
    const auto b = gridOf(mine);
    auto rowText = [](const std::vector<std::string>& row) {
        std::string s;
        for (const std::string& c : row) s += (s.empty() ? "" : " ") + c;
        return s;
    };
    std::ostringstream out;
    out << "    record             this build\n";
    // Boards with different numbers of rows or cells are compared up to the larger one, and
    // whatever one side lacks counts as different.
    for (std::size_t y = 0; y < std::max(a.size(), b.size()); ++y) {
        const std::vector<std::string> none;
        const auto& ra = y < a.size() ? a[y] : none;
        const auto& rb = y < b.size() ? b[y] : none;
        std::string left = rowText(ra);
        // Nine one-letter cells with eight spaces between them take 17 columns, so the right-hand
        // grid starts at the same column in each such row.
        left.resize(std::max<std::size_t>(left.size(), 17), ' ');
        std::string marks;
        for (std::size_t x = 0; x < std::max(ra.size(), rb.size()); ++x) {
            const bool same = x < ra.size() && x < rb.size() && ra[x] == rb[x];
            marks += (x == 0 ? "" : " ") + std::string(same ? " " : "^");
        }
        out << "    " << left << "  " << rowText(rb) << "\n";
        // For rows "a b c" and "a d c" the marks shrink to two spaces and "^". When nothing
        // differs, `find_last_not_of` returns npos, and npos + 1 is 0, so the whole text is erased
        // and no mark line is printed.
        marks.erase(marks.find_last_not_of(' ') + 1);
        if (!marks.empty()) out << "    " << std::string(left.size(), ' ') << "  " << marks << "\n";
    }
    out << "    (a-f plain, g-l horizontal line, m-r vertical line, s-x bomb, * colour bomb, - emptied, . hole)\n";
    return out.str();
}

std::string eventsPart(const std::vector<std::string>& events) {
    std::string all;
    // The newline after each event keeps the borders between events in the hash, so "ab" and the
    // pair "a", "b" do not give the same text.
    for (const std::string& e : events) all += e + "\n";
    return std::to_string(events.size()) + " " + textHash(all);
}

}  // namespace

std::string boardText(const board::Board& b) {
    std::string out;
    // The grids are stored x first, so y has to be the outer loop for the text to come out row by
    // row.
    for (int y = 0; y < board::kSize; ++y) {
        if (y > 0) out += '/';
        for (int x = 0; x < board::kSize; ++x) out += cellText(b.cell[ix(x)][ix(y)], b.candy[ix(x)][ix(y)]);
    }
    return out;
}

std::string textHash(const std::string& text) {
    unsigned long long h = 1469598103934665603ULL;
    // Bytes are taken as unsigned, so characters above 127 hash the same whether plain `char` is
    // signed or not.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    // Room for 16 digits and the closing null.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", h);
    return buf;
}

// Any change to this format makes existing records differ and needs the same change in `partsOf`.
std::string recordLine(int turn, const Turn& t) {
    return std::to_string(turn) + " | " + t.played + " | score " + std::to_string(t.score) + " | moves " +
           std::to_string(t.moves) + " | " + t.state + " | board " + boardText(t.board) + " | events " +
           eventsPart(t.events);
}

std::string readableTurn(int turn, const Turn& t) {
    std::ostringstream out;
    out << "turn " << turn << ": " << t.played << "; score " << t.score << ", moves " << t.moves << ", " << t.state
        << "\n";
    for (const auto& row : gridOf(boardText(t.board))) {
        std::string s;
        for (const std::string& c : row) s += (s.empty() ? "" : " ") + c;
        out << "    " << s << "\n";
    }
    for (const std::string& e : t.events) out << "  " << e << "\n";
    return out.str();
}

std::optional<std::string> firstDifference(int level, const std::vector<std::string>& record,
                                           const std::vector<Turn>& turns) {
    // Only turns that both sides have are compared here; a difference in length is reported after
    // the loop, when all of these agree.
    for (std::size_t i = 0; i < turns.size() && i < record.size(); ++i) {
        const std::string mine = recordLine(static_cast<int>(i), turns[i]);
        if (mine == record[i]) continue;
        const Parts r = partsOf(record[i]);
        const Parts m = partsOf(mine);
        std::ostringstream out;
        out << "level " << level << ", turn " << i << " of " << turns.size() << " (the bot played: " << m.played
            << "): ";
        std::vector<std::string> differ;
        // A different turn number is reported under the same words as a different action.
        if (r.turn != m.turn || r.played != m.played) differ.push_back("what the bot played");
        if (r.board != m.board) differ.push_back("board");
        if (r.score != m.score) differ.push_back("score");
        if (r.moves != m.moves) differ.push_back("moves");
        if (r.state != m.state) differ.push_back("state");
        if (r.events != m.events) differ.push_back("events");
        for (std::size_t k = 0; k < differ.size(); ++k) out << (k == 0 ? "" : ", ") << differ[k];
        out << " differ from the record\n";
        if (r.played != m.played) out << "  played: record " << r.played << ", this build " << m.played << "\n";
        if (r.score != m.score) out << "  score: record " << r.score << ", this build " << m.score << "\n";
        if (r.moves != m.moves) out << "  moves: record " << r.moves << ", this build " << m.moves << "\n";
        if (r.state != m.state) out << "  state: record " << r.state << ", this build " << m.state << "\n";
        if (r.board != m.board) out << "  board:\n" << twoGrids(r.board, m.board);
        if (r.events != m.events) {
            // The record holds only the count and hash of the events, so the list can show this
            // build's side alone. With 43 events, 40 are printed and then "... 3 more".
            const std::vector<std::string>& ev = turns[i].events;
            out << "  events: record " << r.events << " (count, hash), this build " << m.events << ":\n";
            for (std::size_t k = 0; k < ev.size() && k < kMostEventsShown; ++k) out << "    " << ev[k] << "\n";
            if (ev.size() > kMostEventsShown) out << "    ... " << ev.size() - kMostEventsShown << " more\n";
        }
        out << "  (KELVO_GOLDEN_KEEP=DIR writes every turn in full, events and all: run it on both builds and diff)\n";
        return out.str();
    }
    if (turns.size() != record.size()) {
        return "level " + std::to_string(level) + ": the play took " + std::to_string(turns.size()) +
               " turns, the record " + std::to_string(record.size()) + " (every turn both have agrees)";
    }
    return std::nullopt;
}

}  // namespace kelvo::golden
