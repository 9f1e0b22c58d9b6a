// Font name to font file: resources by path, families through fontconfig's best match, cached.
#include "sprig/FontResolver.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <map>
#include <mutex>

#include "sprig/FileUtils.h"
#include "sprig/Log.h"

namespace sprig {

namespace {

std::mutex gMutex;
std::map<std::pair<std::string, bool>, std::optional<std::string>> gCache;
bool gFontconfigOpen = false;

bool endsWith(const std::string& s, const char* suffix) {
    const std::string tail(suffix);
    if (s.size() < tail.size()) return false;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        const char a = s[s.size() - tail.size() + i];
        const char lower = (a >= 'A' && a <= 'Z') ? static_cast<char>(a - 'A' + 'a') : a;
        if (lower != tail[i]) return false;
    }
    return true;
}

bool isReadableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> matchFamily(const std::string& family, bool bold) {
    if (FcInit() == FcFalse) return std::nullopt;
    gFontconfigOpen = true;
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) return std::nullopt;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::optional<std::string> file;
    if (match != nullptr) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
            file = std::string(reinterpret_cast<const char*>(path));
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    if (file && !isReadableFile(*file)) file.reset();
    return file;
}

}  // namespace

std::optional<std::string> resolveFontFile(const std::string& fontName, bool bold) {
    std::lock_guard<std::mutex> lock(gMutex);
    const auto key = std::make_pair(fontName, bold);
    if (const auto it = gCache.find(key); it != gCache.end()) return it->second;

    std::optional<std::string> file;
    if (endsWith(fontName, ".ttf") || endsWith(fontName, ".otf") || endsWith(fontName, ".ttc")) {
        file = FileUtils::instance().fullPathFor(fontName);
        if (!file) log("font: file %s not found", fontName.c_str());
    } else {
        file = matchFamily(fontName.empty() ? std::string("sans-serif") : fontName, bold);
        if (!file) log("font: no font found for the family \"%s\"", fontName.c_str());
    }
    gCache.emplace(key, file);
    return file;
}

void releaseFontResolver() {
    std::lock_guard<std::mutex> lock(gMutex);
    gCache.clear();
    if (gFontconfigOpen) FcFini();
    gFontconfigOpen = false;
}

}  // namespace sprig
