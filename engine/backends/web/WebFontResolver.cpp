// Font name to font file in the browser build: resources by path, and every family mapped to the Liberation Sans
// files the page ships (there is no fontconfig in a page; the desktop maps Arial to the same faces).
#include <sys/stat.h>

#include <map>
#include <string>

#include "sprig/FileUtils.h"
#include "sprig/FontResolver.h"
#include "sprig/Log.h"

namespace sprig {

namespace {

std::map<std::pair<std::string, bool>, std::optional<std::string>> gCache;

bool isFontFileName(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return ext == "ttf" || ext == "otf" || ext == "ttc";
}

bool isReadableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::optional<std::string> resolveFontFile(const std::string& fontName, bool bold) {
    const auto key = std::make_pair(fontName, bold);
    if (const auto it = gCache.find(key); it != gCache.end()) return it->second;
    std::optional<std::string> file;
    if (isFontFileName(fontName)) {
        file = FileUtils::instance().fullPathFor(fontName);
        if (!file) log("font: file %s not found", fontName.c_str());
    } else {
        const std::string path = bold ? "/fonts/LiberationSans-Bold.ttf" : "/fonts/LiberationSans-Regular.ttf";
        if (isReadableFile(path)) file = path;
        if (!file) log("font: no font found for the family \"%s\"", fontName.c_str());
    }
    gCache.emplace(key, file);
    return file;
}

void releaseFontResolver() { gCache.clear(); }

}  // namespace sprig
