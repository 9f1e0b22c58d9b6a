// Textures, the image decoder hook and the texture cache.
#include "sprig/Texture.h"

#include "sprig/FileUtils.h"
#include "sprig/Log.h"

namespace sprig {

namespace {
ImageDecoder& decoderSlot() {
    static ImageDecoder decoder;
    return decoder;
}
}  // namespace

void setImageDecoder(ImageDecoder decoder) { decoderSlot() = std::move(decoder); }
bool hasImageDecoder() { return static_cast<bool>(decoderSlot()); }

bool decodeImage(const std::vector<std::uint8_t>& bytes, Image& out, std::string& error) {
    if (!decoderSlot()) {
        error = "no image decoder installed";
        return false;
    }
    if (!decoderSlot()(bytes, out, error)) return false;
    const auto expected = static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4;
    if (out.width <= 0 || out.height <= 0 || out.pixels.size() != expected) {
        error = "decoder returned a malformed picture";
        return false;
    }
    return true;
}

Texture* Texture::create(Image image, const std::string& path) {
    auto* t = new Texture();
    const auto expected =
        static_cast<std::size_t>(std::max(image.width, 0)) * static_cast<std::size_t>(std::max(image.height, 0)) * 4;
    if (image.pixels.size() != expected) {  // never let a short buffer be read past its end
        image.pixels.resize(expected, 0);
    }
    t->image_ = std::move(image);
    t->path_ = path;
    t->autorelease();
    return t;
}

Texture::~Texture() {
    if (backendData_ && destroyBackendData_) destroyBackendData_(backendData_);
}

void Texture::setBackendData(void* data, void (*destroy)(void*)) {
    if (backendData_ && destroyBackendData_) destroyBackendData_(backendData_);
    backendData_ = data;
    destroyBackendData_ = destroy;
}

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::find(const std::string& path) const {
    auto it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::addTexture(const std::string& path, Texture* texture) {
    if (texture) textures_[path] = texture;
}

Texture* TextureCache::addImage(const std::string& path) {
    if (Texture* t = find(path)) return t;
    auto bytes = FileUtils::instance().readFile(path);
    if (!bytes) {
        log("cannot find picture \"%s\"", path.c_str());
        return nullptr;
    }
    Image image;
    std::string error;
    if (!decodeImage(*bytes, image, error)) {
        log("cannot read picture \"%s\": %s", path.c_str(), error.c_str());
        return nullptr;
    }
    Texture* t = Texture::create(std::move(image), path);
    textures_[path] = t;
    return t;
}

void TextureCache::removeAll() { textures_.clear(); }

}  // namespace sprig
