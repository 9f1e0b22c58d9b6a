// Textures (decoded RGBA8 pictures, one pixel = one design point), the decoder hook and the texture cache.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sprig/PictureHeader.h"
#include "sprig/Ref.h"

namespace sprig {

// A decoded picture, rows top to bottom, 4 bytes per pixel (r, g, b, a; not premultiplied).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Turns the bytes of a picture file into an Image; returns false (with `error` set) if it cannot.
using ImageDecoder = std::function<bool(const std::vector<std::uint8_t>& bytes, Image& out, std::string& error)>;
void setImageDecoder(ImageDecoder decoder);
bool hasImageDecoder();
bool decodeImage(const std::vector<std::uint8_t>& bytes, Image& out, std::string& error);

class Texture : public Ref {
public:
    // Takes the picture; `path` is the resource path it came from (shown in dumps).
    static Texture* create(Image image, const std::string& path);
    int getWidth() const { return image_.width; }
    int getHeight() const { return image_.height; }
    const std::string& getPath() const { return path_; }
    const Image& getImage() const { return image_; }
    const std::uint8_t* pixels() const { return image_.pixels.data(); }

    // Backends may hang their own copy (a GPU texture) here; it is destroyed with the texture.
    void setBackendData(void* data, void (*destroy)(void*));
    void* getBackendData() const { return backendData_; }
    ~Texture() override;

private:
    Image image_;
    std::string path_;
    void* backendData_ = nullptr;
    void (*destroyBackendData_)(void*) = nullptr;
};

// Textures by resource path: the first request loads and decodes, later ones are lookups.
class TextureCache {
public:
    static TextureCache& instance();
    // Null (and one log line naming the file) when the file is missing or cannot be decoded, or when its pixels
    // would take the pictures held past kMaxDecodedPictureBytes in all (checked from its header, before decoding).
    Texture* addImage(const std::string& path);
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
};

}  // namespace sprig
