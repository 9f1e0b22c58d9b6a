// Font name to font file: resources by path, families through fontconfig's best match, cached. Fontconfig is
// opened when a family is first looked up, not linked: the title screen draws no text, and a start would
// otherwise load and bind it and its XML reader first.
#include "sprig/FontResolver.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <map>
#include <mutex>

#include "SharedLibrary.h"
#include "sprig/FileUtils.h"
#include "sprig/Log.h"

namespace sprig {

namespace {

// Turns a font name into the path of a font file. A name ending in a font extension goes to
// FileUtils; another name is taken as a family and matched by fontconfig through a table of
// function pointers filled at run time. Results, failures included, land in gCache, which with
// gFontconfigOpen is touched only while gMutex is held. Releasing the resolver empties the cache
// and closes fontconfig, and a later lookup starts both again.
std::mutex gMutex;
std::map<std::pair<std::string, bool>, std::optional<std::string>> gCache;
bool gFontconfigOpen = false;

// The fontconfig functions the lookup calls.
struct Fontconfig {
    // decltype takes each signature from the header without referring to the function itself, so
    // no link dependency on fontconfig arises.
    decltype(&FcInit) init;
    decltype(&FcFini) fini;
    decltype(&FcPatternCreate) patternCreate;
    decltype(&FcPatternDestroy) patternDestroy;
    decltype(&FcPatternAddString) patternAddString;
    decltype(&FcPatternAddInteger) patternAddInteger;
    decltype(&FcPatternGetString) patternGetString;
    decltype(&FcConfigSubstitute) configSubstitute;
    decltype(&FcDefaultSubstitute) defaultSubstitute;
    decltype(&FcFontMatch) fontMatch;
};

using detail::lookUp;

// The && chain stops at the first missing function, so true means that the whole table is filled.
bool lookUpAll(void* library, Fontconfig& f) {
    return lookUp(library, "FcInit", f.init) && lookUp(library, "FcFini", f.fini) &&
           lookUp(library, "FcPatternCreate", f.patternCreate) &&
           lookUp(library, "FcPatternDestroy", f.patternDestroy) &&
           lookUp(library, "FcPatternAddString", f.patternAddString) &&
           lookUp(library, "FcPatternAddInteger", f.patternAddInteger) &&
           lookUp(library, "FcPatternGetString", f.patternGetString) &&
           lookUp(library, "FcConfigSubstitute", f.configSubstitute) &&
           lookUp(library, "FcDefaultSubstitute", f.defaultSubstitute) && lookUp(library, "FcFontMatch", f.fontMatch);
}

// Opened on first use and kept for the life of the process; null (logged once) when it cannot be.
const Fontconfig* fontconfig() {
    // A function-local static is initialised once, even with several threads, so a failed load is
    // neither retried nor logged again.
    static const detail::LoadedLibrary<Fontconfig> loaded = [] {
        auto opened = detail::openLibrary<Fontconfig>("libfontconfig.so.1", lookUpAll);
        if (!opened.ok) {
            log("font: fontconfig cannot be loaded (%s)", opened.error != nullptr ? opened.error : "unknown reason");
        }
        return opened;
    }();
    const char* error = nullptr;
    return detail::functionsOf(loaded, error);
}

// The suffix must be lower-case: only the characters of s are folded, and only A to Z. For
// "Arial.TTF" (9 characters) and ".ttf" the comparison starts at index 5.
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
    const Fontconfig* fc = fontconfig();
    if (fc == nullptr || fc->init() == FcFalse) return std::nullopt;
    // Set as soon as init succeeds, so that fini is still called at release if a later step of
    // this lookup fails.
    gFontconfigOpen = true;
    FcPattern* pattern = fc->patternCreate();
    if (pattern == nullptr) return std::nullopt;
    fc->patternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    fc->patternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    fc->patternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    // Fontconfig expects both substitutions, configuration rules first and then defaults, before a
    // match; a null configuration means the current one.
    fc->configSubstitute(nullptr, pattern, FcMatchPattern);
    fc->defaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = fc->fontMatch(nullptr, pattern, &result);
    std::optional<std::string> file;
    if (match != nullptr) {
        FcChar8* path = nullptr;
        if (fc->patternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
            // The path belongs to the match pattern, so it is copied before that pattern is
            // destroyed.
            file = std::string(reinterpret_cast<const char*>(path));
        }
        fc->patternDestroy(match);
    }
    fc->patternDestroy(pattern);
    // Fontconfig may still list a file that has since been removed; such a match counts as none.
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
    // A miss is stored too, so it is logged once per key, and a font installed later is found only
    // after releaseFontResolver.
    gCache.emplace(key, file);
    return file;
}

void releaseFontResolver() {
    std::lock_guard<std::mutex> lock(gMutex);
    gCache.clear();
    // The flag is set only after fontconfig() returned a table, so the pointer cannot be null
    // here.
    if (gFontconfigOpen) fontconfig()->fini();
    gFontconfigOpen = false;
}

}  // namespace sprig
