// Particle files read and parsed once per path, with the picture each one names resolved once too.
#include "ParticleCache.h"

#include <map>

#include "sprig/FileUtils.h"
#include "sprig/Log.h"

namespace sprig::detail {

namespace {

// Built on first use. A map leaves its nodes in place when others are inserted, so references
// handed out by particleFile stay good while more files load.
std::map<std::string, CachedParticleFile, std::less<>>& entries() {
    static std::map<std::string, CachedParticleFile, std::less<>> cache;
    return cache;
}

// Keeps the trailing slash so that a name can follow directly: "fx/fire.plist" gives "fx/", a bare
// "fire.plist" gives an empty string.
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The picture of an effect: the embedded one when present, else the named file beside the property list.
Texture* textureFor(const ParticleConfig& config, const std::string& plistPath) {
    TextureCache& cache = TextureCache::instance();
    if (!config.textureImage.empty()) {
        // An embedded picture has no path of its own, so its key is derived from the property
        // list's. A texture already cached under that key saves decoding; a failed decode falls
        // through to the named file.
        const std::string key = plistPath + "#textureImageData";
        if (Texture* known = cache.find(key)) return known;
        Image image;
        std::string error;
        if (decodeImage(config.textureImage, image, error)) {
            Texture* t = Texture::create(std::move(image), key);
            cache.addTexture(key, t);
            return t;
        }
        log("particles: the picture inside %s cannot be decoded (%s)", plistPath.c_str(), error.c_str());
    }
    if (config.textureFileName.empty()) return nullptr;
    const std::optional<std::string> beside = resourcePathBeside(folderOf(plistPath), config.textureFileName);
    const std::optional<std::string> fromTop = resourcePathBeside("", config.textureFileName);
    if (!beside || !fromTop) {
        log("particles: %s names the picture %s, which lies outside the assets folders", plistPath.c_str(),
            config.textureFileName.c_str());
        return nullptr;
    }
    // A picture in the effect's own folder wins over one of the same name at the top.
    if (FileUtils::instance().exists(*beside)) return cache.addImage(*beside);
    return cache.addImage(*fromTop);  // logs the missing file if it is not there either
}

CachedParticleFile load(const std::string& plistPath) {
    CachedParticleFile entry;
    std::string error;
    const std::optional<std::string> text = FileUtils::instance().readText(plistPath, FileKind::Effect, error);
    if (!text) {
        log("particles: file %s %s", plistPath.c_str(), error.c_str());
        return entry;
    }
    std::optional<ParticleConfig> config = ParticleConfig::fromDocument(*text, error);
    if (!config) {
        log("particles: cannot read %s: %s", plistPath.c_str(), error.c_str());
        return entry;
    }
    entry.usable = true;
    entry.texture = textureFor(*config, plistPath);
    // Must come after textureFor, which reads these bytes, and before the move, which would carry
    // the buffer into the cache entry.
    config->textureImage.clear();
    config->textureImage.shrink_to_fit();
    entry.config = std::move(*config);
    return entry;
}

}  // namespace

const CachedParticleFile& particleFile(const std::string& plistPath) {
    auto& cache = entries();
    if (const auto it = cache.find(plistPath); it != cache.end()) return it->second;
    // A failed load is stored too, with usable still false, so a broken file is neither read nor
    // logged again.
    return cache.emplace(plistPath, load(plistPath)).first->second;
}

// Invalidates the references particleFile has returned; callers must not hold one across this
// call.
void clearParticleCache() { entries().clear(); }

}  // namespace sprig::detail
