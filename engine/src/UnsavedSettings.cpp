// The file of changes a settings store could not write: one line a change entry, keys and text as hex, so no byte
// of a key or value can break a line; read back only when whole (its last line says so).
#include "UnsavedSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>

namespace sprig::unsaved {
namespace {

// Saves a Kept, an id with an ordered list of changes, as text and loads it again. write puts out
// this header, the id, a "change" line before each group of entries, and "end"; line formats an
// entry and parseEntry is its strict reverse. read checks the same sequence and refuses the whole
// file at the first mismatch, with the reason in why. A change to the format must be made on both
// sides.
constexpr const char* kHeader = "kelvo-unsaved-settings 1";
// A few hundred changes at most in practice; a larger file is not one this program wrote.
constexpr off_t kLargest = 4 << 20;

// Writes two digits a byte after the leading x: "hp" becomes x6870 and an empty string just x.
std::string hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2 + 1);
    out += 'x';  // never empty, so a line always has every field
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Accepts only the form hex writes: x, then pairs of lowercase digits, so the whole length is odd.
// On false, out may already hold part of the bytes.
bool unhex(const std::string& text, std::string& out) {
    if (text.empty() || text[0] != 'x' || text.size() % 2 != 1) return false;
    out.clear();
    auto nibble = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
    for (std::size_t i = 1; i < text.size(); i += 2) {
        const int hi = nibble(text[i]);
        const int lo = nibble(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

bool parseInt(const std::string& text, int& out) {
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // The empty check is needed because strtoll converts nothing there and still leaves end at the
    // terminator. 2147483648 fits a long long without an error, so the int range is tested
    // separately.
    if (text.empty() || errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

// Field order must match parseEntry: operation, type, absent, floor, key, value. Setting hp to 5
// with absent and floor 0 gives "set i 0 0 x6870 5".
std::string line(const SettingsEntry& e) {
    const char* op = e.op == SettingOp::Set ? "set" : e.op == SettingOp::Add ? "add" : "raise";
    std::string value;
    char type = 'i';
    if (const int* i = std::get_if<int>(&e.value)) {
        value = std::to_string(*i);
    } else if (const bool* b = std::get_if<bool>(&e.value)) {
        type = 'b';
        value = *b ? "1" : "0";
    } else {
        type = 's';
        value = hex(std::get<std::string>(e.value));
    }
    return std::string(op) + " " + type + " " + std::to_string(e.absent) + " " + std::to_string(e.floor) + " " +
           hex(e.key) + " " + value + "\n";
}

bool parseEntry(const std::string& text, SettingsEntry& e) {
    std::istringstream in(text);
    std::string op, type, absent, floor, key, value, extra;
    if (!(in >> op >> type >> absent >> floor >> key >> value) || (in >> extra)) return false;
    if (op == "set") {
        e.op = SettingOp::Set;
    } else if (op == "add") {
        e.op = SettingOp::Add;
    } else if (op == "raise") {
        e.op = SettingOp::Raise;
    } else {
        return false;
    }
    if (!parseInt(absent, e.absent) || !parseInt(floor, e.floor) || !unhex(key, e.key)) return false;
    if (type == "i") {
        int v = 0;
        if (!parseInt(value, v)) return false;
        e.value = v;
    } else if (type == "b" && (value == "0" || value == "1")) {
        e.value = value == "1";
    } else if (type == "s" && e.op == SettingOp::Set) {
        // Text is taken only with set; an add or raise of text ends in the refusal below.
        std::string v;
        if (!unhex(value, v)) return false;
        e.value = std::move(v);
    } else {
        return false;
    }
    return true;
}

}  // namespace

std::string pathFor(const std::string& storePath) { return storePath + ".unsaved"; }

std::string newId() {
    std::random_device random;
    char text[32];
    // Two 32-bit numbers, zero-padded, give 16 digits plus the terminator, which fits the buffer.
    std::snprintf(text, sizeof text, "%08x%08x", random(), random());
    return text;
}

bool write(const std::string& file, const Kept& kept, std::string& why) {
    std::string text = std::string(kHeader) + "\nid " + hex(kept.id) + "\n";
    for (const SettingsChange& change : kept.changes) {
        text += "change\n";
        for (const SettingsEntry& e : change.entries()) text += line(e);
    }
    text += "end\n";
    // Built beside the target, since rename can replace a file in one step only within a file
    // system; the process id keeps two processes from sharing a temporary file.
    const std::string temporary = file + ".tmp" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // The rename below is reached only after every byte is written and fsync succeeds, so a failed
    // write leaves the earlier file in place.
    const bool written = done == text.size() && ::fsync(fd) == 0;
    if (!written) why = std::strerror(errno != 0 ? errno : EIO);
    ::close(fd);
    if (!written || std::rename(temporary.c_str(), file.c_str()) != 0) {
        // Taken before unlink, which may change errno; a failed write has set why already.
        if (written) why = std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool read(const std::string& file, Kept& kept, std::string& why) {
    // O_NONBLOCK keeps the open from waiting when the path is a pipe with no writer; the S_ISREG
    // test then refuses it.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kLargest) {
        why = fd < 0 ? std::strerror(errno) : "not a regular file of its size";
        if (fd >= 0) ::close(fd);
        return false;
    }
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text.resize(done);

    std::istringstream in(text);
    std::string row;
    // Filled apart from kept, which changes only once the last check has passed.
    Kept read;
    bool ended = false;
    if (!std::getline(in, row) || row != kHeader) {
        why = "not a file of unsaved settings";
        return false;
    }
    // The prefix test comes first, so substr(3) can't start past the end of a shorter row. A bare
    // x decodes to an empty id and is refused.
    if (!std::getline(in, row) || row.rfind("id ", 0) != 0 || !unhex(row.substr(3), read.id) || read.id.empty()) {
        why = "no id";
        return false;
    }
    while (std::getline(in, row)) {
        if (ended) {
            why = "lines after its end";
            return false;
        }
        if (row == "end") {
            ended = true;
        } else if (row == "change") {
            read.changes.emplace_back();
        } else {
            SettingsEntry entry;
            // An entry needs a "change" line before it, as back() on an empty list is undefined.
            if (read.changes.empty() || !parseEntry(row, entry)) {
                why = "a damaged line";
                return false;
            }
            read.changes.back().put(std::move(entry));
        }
    }
    if (!ended) {
        why = "cut short";
        return false;
    }
    kept = std::move(read);
    return true;
}

}  // namespace sprig::unsaved
