// Fuzz target: the picture size check, then the decoder it guards; a picture accepted must decode to no more
// pixels than the check allows, and nothing may ask for more memory than that.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "sdl2/SdlServices.h"
#include "sprig/PictureHeader.h"
#include "sprig/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        sprig::sdl::installCodecs();
        return true;
    }();
    (void)ready;
    sprig::PictureHeader header;
    std::string error;
    const bool accepted = sprig::readPictureHeader(data, size, header, error);
    if (accepted && (header.width > sprig::kMaxPictureSide || header.height > sprig::kMaxPictureSide ||
                     std::uint64_t{header.width} * header.height > sprig::kMaxPicturePixels)) {
        std::abort();
    }
    sprig::Image image;
    const bool decoded = sprig::sdl::decodeImage(std::vector<std::uint8_t>(data, data + size), image, error);
    // The decoder is reached only through the check, and gives back exactly the size the header stated.
    if (decoded && (!accepted || static_cast<std::uint32_t>(image.width) != header.width ||
                    static_cast<std::uint32_t>(image.height) != header.height)) {
        std::abort();
    }
    return 0;
}
