// Textures, the image decoder hook and the texture cache.
#include "sprig/Texture.h"

#include <algorithm>

#include "PictureDecodeQueue.h"
#include "sprig/FileUtils.h"
#include "sprig/PictureHeader.h"
#include "sprig/Log.h"

namespace sprig {

namespace {
// One decoder serves both decodeImage and the decode jobs that textures start. It is built on
// first use, so it can be set before this file's own statics would have been initialised.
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
    if (!decoderSlot()(bytes, PixelOrder::Rgba, out, error)) return false;
    // A 2x3 picture needs 2 * 3 * 4 = 24 bytes. A negative side wraps to a huge number here, which
    // does no harm because the next test refuses sides of zero or less first.
    const auto expected = static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4;
    if (out.width <= 0 || out.height <= 0 || out.pixels.size() != expected) {
        error = "decoder returned a malformed picture";
        return false;
    }
    return true;
}

Texture* Texture::create(Image image, const std::string& path) {
    auto* t = new Texture();
    // Negative sides count as zero. A 2x2 picture needs 16 bytes: 10 given bytes are padded with
    // zeros to 16, and 20 are cut to 16.
    const auto expected =
        static_cast<std::size_t>(std::max(image.width, 0)) * static_cast<std::size_t>(std::max(image.height, 0)) * 4;
    if (image.pixels.size() != expected) {  // never let a short buffer be read past its end
        image.pixels.resize(expected, 0);
    }
    t->width_ = image.width;
    t->height_ = image.height;
    t->image_ = std::move(image);
    t->path_ = path;
    t->autorelease();
    return t;
}

// Keeps the encoded bytes and takes the size from the header, so width and height are known while
// the pixels wait for the first decode().
Texture* Texture::createFromFile(std::vector<std::uint8_t> file, const PictureHeader& header, const std::string& path,
                                 PixelOrder order) {
    auto* t = new Texture();
    t->width_ = static_cast<int>(header.width);
    t->height_ = static_cast<int>(header.height);
    t->decoded_ = false;
    t->order_ = order;
    // Shared ownership lets a decode job hold the same bytes as the texture without copying them.
    t->file_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(file));
    t->path_ = path;
    t->autorelease();
    return t;
}

void Texture::decodeAhead() {
    // A texture made by create() has no encoded file, so there is nothing to start for it.
    if (decoded_ || failed_ || pending_ || !file_) return;
    // Kept in pending_ so that decode() collects this job instead of making a second one.
    pending_ = std::make_shared<detail::PictureDecode>(file_, order_, decoderSlot());
    detail::decodeAhead(pending_);
}

void Texture::decode() const {
    if (decoded_ || failed_) return;
    // The move leaves pending_ null, so after releasePixels() a later decodeAhead() or decode()
    // can make a fresh job from file_.
    std::shared_ptr<detail::PictureDecode> job = std::move(pending_);
    if (!job) job = std::make_shared<detail::PictureDecode>(file_, order_, decoderSlot());
    std::string error;
    Image image;
    // The size and pixel order were fixed when the texture was created and callers may have used
    // them already, so a picture that differs in either is refused.
    if (job->take(image, error) && image.width == width_ && image.height == height_ && image.order == order_) {
        image_ = std::move(image);
        decoded_ = true;
        return;
    }
    // The header was read when the picture was added; a file that does not decode to it is named once.
    if (error.empty()) error = "picture decodes to another size than its header states";
    log("cannot read picture \"%s\": %s", path_.c_str(), error.c_str());
    // Remembered so that later calls return at once without decoding or logging again; pixels()
    // then gives null.
    failed_ = true;
}

const Image& Texture::getImage() const {
    decode();
    return image_;
}

const std::uint8_t* Texture::pixels() const {
    decode();
    return failed_ || image_.pixels.empty() ? nullptr : image_.pixels.data();
}

void Texture::releasePixels() {
    // Only pixels that can be decoded again from file_ are dropped; a texture from create() keeps
    // its only copy.
    if (!file_ || !decoded_) return;
    image_ = Image{};
    decoded_ = false;
}

Texture::~Texture() {
    if (backendData_ && destroyBackendData_) destroyBackendData_(backendData_);
}

void Texture::setBackendData(void* data, void (*destroy)(void*)) {
    // The old data is destroyed with the function it was stored with, so this must come before
    // both members are overwritten.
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

namespace {
// What a texture's pixels take once decoded, known from its size without decoding.
std::uint64_t rgbaBytes(const Texture* t) {
    if (t == nullptr) return 0;
    // Widened to 64 bits before multiplying, so large sides cannot overflow an int. A 100x50
    // texture counts as 20000 bytes.
    return static_cast<std::uint64_t>(std::max(t->getWidth(), 0)) *
           static_cast<std::uint64_t>(std::max(t->getHeight(), 0)) * 4;
}
}  // namespace

void TextureCache::addTexture(const std::string& path, Texture* texture) {
    if (!texture) return;
    // A new path gets an empty entry here, which costs 0 below. For a known path the old texture's
    // cost must come off before the slot is reassigned, while the old texture is still held.
    RefPtr<Texture>& slot = textures_[path];
    decodedBytes_ -= rgbaBytes(slot.get());
    slot = texture;
    decodedBytes_ += rgbaBytes(texture);
}

Texture* TextureCache::addImage(const std::string& path) {
    if (Texture* t = find(path)) return t;
    std::string error;
    auto bytes = FileUtils::instance().readFile(path, FileKind::Picture, error);
    if (!bytes) {
        // Matches the exact text readFile gives for a missing file; if that text changes, the
        // message falls to the other branch.
        if (error == "not found") {
            log("cannot find picture \"%s\"", path.c_str());
        } else {
            log("cannot read picture \"%s\": %s", path.c_str(), error.c_str());
        }
        return nullptr;
    }
    // The pictures held together stay within their budget: a picture that would pass it is refused from the
    // size its header states, before a decoder allocates anything.
    PictureHeader header;
    std::string headerError;
    if (readPictureHeader(bytes->data(), bytes->size(), header, headerError)) {
        // A 1024x1024 picture costs 4194304 bytes whether or not it has been decoded. A cost that
        // lands exactly on the budget is still accepted.
        const std::uint64_t cost = std::uint64_t{header.width} * header.height * 4;
        if (decodedBytes_ + cost > decodedBudget_) {
            log("cannot read picture \"%s\": its %ux%u pixels would take the pictures held past their %llu bytes "
                "in all",
                path.c_str(), static_cast<unsigned>(header.width), static_cast<unsigned>(header.height),
                static_cast<unsigned long long>(decodedBudget_));
            return nullptr;
        }
    } else {
        log("cannot read picture \"%s\": %s", path.c_str(), headerError.c_str());
        return nullptr;
    }
    Texture* t = Texture::createFromFile(std::move(*bytes), header, path, order_);
    if (decodeAhead_) t->decodeAhead();
    addTexture(path, t);
    return t;
}

void TextureCache::removeAll() {
    // The entries and their running total must be cleared together, or addImage would refuse
    // pictures for space nobody in the cache uses.
    textures_.clear();
    decodedBytes_ = 0;
}

}  // namespace sprig
