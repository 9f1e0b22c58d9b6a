// Internal: one picture file's decoding, done on the thread that first needs its pixels or ahead on a worker.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sprig/Texture.h"

namespace sprig::detail {

// A picture file and, once decoded, its pixels or why it could not be decoded. Shared by the texture and, while
// it waits to be decoded ahead, by the worker queue (which holds it weakly: a picture gone is not decoded).
class PictureDecode {
public:
    PictureDecode(std::shared_ptr<const std::vector<std::uint8_t>> file, PixelOrder order, ImageDecoder decoder);
    // Decodes now on this thread unless a worker is already at it, in which case it waits for the worker.
    // True with the pixels moved into `out`; false with the reason.
    bool take(Image& out, std::string& error);
    // Called on a worker: decodes unless the picture was taken meanwhile.
    void runAhead();

private:
    enum class State { Waiting, Running, Done };
    void decode(Image& out, bool& ok, std::string& error) const;

    std::mutex mutex_;
    std::condition_variable done_;
    State state_ = State::Waiting;
    std::shared_ptr<const std::vector<std::uint8_t>> file_;  // shared with the texture
    PixelOrder order_;
    ImageDecoder decoder_;
    Image image_;
    bool ok_ = false;
    std::string error_;
};

// Hands the picture to a worker thread (started on first use). Pictures are taken in the order given.
void decodeAhead(const std::shared_ptr<PictureDecode>& picture);
// Drops the pictures no worker has started and waits for those being decoded (before the decoder is shut down).
void finishDecodingAhead();

}  // namespace sprig::detail
