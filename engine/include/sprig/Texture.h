// Textures (RGBA8 pictures, one pixel = one design point, decoded when first drawn), the decoder hook, the cache.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sprig/PictureHeader.h"
#include "sprig/Ref.h"

namespace sprig {

namespace detail {
class PictureDecode;
}

// The order of a pixel's 4 bytes: r, g, b, a, or b, g, r, a (what a renderer drawing ARGB8888 words reads on a
// little-endian machine, so that a picture decoded so is uploaded without a converted copy).
enum class PixelOrder { Rgba, Bgra };

// A decoded picture, rows top to bottom, 4 bytes per pixel (not premultiplied), in `order`.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    PixelOrder order = PixelOrder::Rgba;
};

// Turns the bytes of a picture file into an Image in the order asked for; returns false (with `error` set) if it
// cannot.
using ImageDecoder =
    std::function<bool(const std::vector<std::uint8_t>& bytes, PixelOrder order, Image& out, std::string& error)>;
void setImageDecoder(ImageDecoder decoder);
bool hasImageDecoder();
bool decodeImage(const std::vector<std::uint8_t>& bytes, Image& out, std::string& error);  // in r, g, b, a order

class Texture : public Ref {
public:
    // Takes the picture; `path` is the resource path it came from (shown in dumps).
    static Texture* create(Image image, const std::string& path);
    // A picture file whose header has been checked: its size is known at once, its pixels are decoded when first
    // asked for (or ahead on a worker thread, after decodeAhead). A file that then fails to decode is named in
    // one log line and gives no pixels.
    static Texture* createFromFile(std::vector<std::uint8_t> file, const PictureHeader& header, const std::string& path,
                                   PixelOrder order = PixelOrder::Rgba);
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    const std::string& getPath() const { return path_; }
    // The pixels, decoded first if need be (an empty picture when the file cannot be decoded).
    const Image& getImage() const;
    // Null when there are no pixels to draw.
    const std::uint8_t* pixels() const;
    // Starts decoding the file on a worker thread, so that the first draw finds its pixels ready.
    void decodeAhead();
    // Frees the decoded pixels of a picture read from a file, once a backend holds its own copy; they are
    // decoded again from the file if asked for later.
    void releasePixels();
    // Whether the pixels are decoded and held (tests).
    bool holdsPixels() const { return decoded_; }

    // Backends may hang their own copy (a GPU texture) here; it is destroyed with the texture.
    void setBackendData(void* data, void (*destroy)(void*));
    void* getBackendData() const { return backendData_; }
    ~Texture() override;

private:
    void decode() const;

    int width_ = 0;
    int height_ = 0;
    // The pixels are a cache of the file's decoding, filled on first use even through a const texture.
    mutable Image image_;
    mutable bool decoded_ = true;
    mutable bool failed_ = false;
    PixelOrder order_ = PixelOrder::Rgba;                     // the order a picture file decodes to
    std::shared_ptr<const std::vector<std::uint8_t>> file_;   // the picture file, for pictures that came from one
    mutable std::shared_ptr<detail::PictureDecode> pending_;  // a decoding under way or waiting for a worker
    std::string path_;
    void* backendData_ = nullptr;
    void (*destroyBackendData_)(void*) = nullptr;
};

// Textures by resource path: the first request loads and decodes, later ones are lookups.
class TextureCache {
public:
    static TextureCache& instance();
    // Null (and one log line naming the file) when the file is missing, its header is damaged, or its pixels
    // would take the pictures held past kMaxDecodedPictureBytes in all (checked from its header, before decoding).
    // The pixels are decoded when first drawn, or at once on worker threads once setDecodeAhead(true).
    Texture* addImage(const std::string& path);
    // Whether new pictures start decoding on worker threads as they are added (a window, which draws them all
    // in its first frame); off, a picture is decoded only when its pixels are first needed (a headless run).
    void setDecodeAhead(bool ahead) { decodeAhead_ = ahead; }
    // The order new pictures decode to: the renderer's own, where it draws BGRA (a window); RGBA by default.
    void setPixelOrder(PixelOrder order) { order_ = order; }
    // Puts a ready texture under `path` (tests, generated pictures).
    void addTexture(const std::string& path, Texture* texture);
    Texture* find(const std::string& path) const;
    void removeAll();
    std::size_t size() const { return textures_.size(); }
    // The RGBA bytes every picture held may take together (kMaxDecodedPictureBytes unless a test sets less).
    void setDecodedBudget(std::uint64_t bytes) { decodedBudget_ = bytes; }
    std::uint64_t decodedBytes() const { return decodedBytes_; }

private:
    std::map<std::string, RefPtr<Texture>> textures_;
    std::uint64_t decodedBytes_ = 0;  // the RGBA bytes of every texture held
    std::uint64_t decodedBudget_ = kMaxDecodedPictureBytes;
    bool decodeAhead_ = false;
    PixelOrder order_ = PixelOrder::Rgba;
};

}  // namespace sprig
