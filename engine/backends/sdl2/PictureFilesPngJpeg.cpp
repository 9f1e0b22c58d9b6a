// PNG and JPEG files through libpng and libjpeg directly, on the desktop: decoded straight into RGBA8 with no
// surface and no converted copy between, and without SDL2_image, which would load the TIFF, WebP, JBIG, LERC
// and deflate libraries at every start for formats the game never reads.
#include <png.h>
#include <stdio.h>  // jpeglib.h wants FILE declared first

#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <limits>

#include "PictureFiles.h"

namespace sprig::sdl {

namespace {

bool decodePng(const std::uint8_t* data, std::size_t size, PixelOrder order, Image& out, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, data, size) == 0) {
        error = std::string("PNG: ") + image.message;
        return false;
    }
    // Every kind of PNG (palette, grey, 16-bit, with or without alpha) as 8-bit rows with alpha.
    image.format = order == PixelOrder::Bgra ? PNG_FORMAT_BGRA : PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.order = order;
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) == 0) {
        error = std::string("PNG: ") + image.message;
        png_image_free(&image);
        out = Image{};
        return false;
    }
    return true;
}

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to the decode.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegFail(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    errors->manager.format_message(info, errors->message);
    std::longjmp(errors->back, 1);
}

void jpegQuiet(j_common_ptr) {}  // warnings (the header check has refused files cut short) print nothing

// Only plain data lives in this frame, as a jump back from libjpeg skips destructors; `pixels` is sized by the
// caller once the size is known through `sized`.
bool decodeJpegRows(const std::uint8_t* data, std::size_t size, PixelOrder order, JpegErrors& errors, Image& out) {
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFail;
    errors.manager.output_message = jpegQuiet;
    if (setjmp(errors.back) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        std::strcpy(errors.message, "CMYK pictures are not read");
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = order == PixelOrder::Bgra ? JCS_EXT_BGRA : JCS_EXT_RGBA;  // grey and colour alike
    jpeg_start_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.order = order;
    out.height = static_cast<int>(info.output_height);
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    const std::size_t row = static_cast<std::size_t>(out.width) * 4;
    while (info.output_scanline < info.output_height) {
        JSAMPROW line = out.pixels.data() + static_cast<std::size_t>(info.output_scanline) * row;
        jpeg_read_scanlines(&info, &line, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool decodeJpeg(const std::uint8_t* data, std::size_t size, PixelOrder order, Image& out, std::string& error) {
    if (size > std::numeric_limits<unsigned long>::max()) {
        error = "file too large";
        return false;
    }
    JpegErrors errors{};
    if (decodeJpegRows(data, size, order, errors, out)) return true;
    error = std::string("JPEG: ") + errors.message;
    out = Image{};
    return false;
}

}  // namespace

bool decodePicture(const std::uint8_t* data, std::size_t size, PictureFormat format, PixelOrder order, Image& out,
                   std::string& error) {
    return format == PictureFormat::Png ? decodePng(data, size, order, out, error)
                                        : decodeJpeg(data, size, order, out, error);
}

bool writeRgbaPng(const std::uint8_t* rgba, int width, int height, int pitch, const std::string& file,
                  std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&image, file.c_str(), 0, rgba, pitch, nullptr) == 0) {
        error = std::string("cannot write ") + file + ": " + image.message;
        return false;
    }
    return true;
}

void startPictureFiles() {}

void stopPictureFiles() {}

}  // namespace sprig::sdl
