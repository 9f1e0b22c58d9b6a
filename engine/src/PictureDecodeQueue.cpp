// Decodes picture files on the thread that first needs their pixels, or ahead on a few worker threads, so that the
// pictures of a screen decode side by side while the screen is still being built.
#include "PictureDecodeQueue.h"

#include <algorithm>
#include <deque>
#include <thread>

namespace sprig::detail {

PictureDecode::PictureDecode(std::shared_ptr<const std::vector<std::uint8_t>> file, PixelOrder order,
                             ImageDecoder decoder)
    : file_(std::move(file)), order_(order), decoder_(std::move(decoder)) {}

void PictureDecode::decode(Image& out, bool& ok, std::string& error) const {
    ok = false;
    if (!decoder_ || !file_) {
        error = "no image decoder installed";
        return;
    }
    if (!decoder_(*file_, order_, out, error)) return;
    const auto expected = static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4;
    if (out.width <= 0 || out.height <= 0 || out.pixels.size() != expected) {
        error = "decoder returned a malformed picture";
        out = Image{};
        return;
    }
    ok = true;
}

bool PictureDecode::take(Image& out, std::string& error) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (state_ == State::Waiting) {
        // Not started by a worker: decoding it here is sooner than waiting for the queue to reach it.
        state_ = State::Running;
        lock.unlock();
        bool ok = false;
        decode(out, ok, error);
        lock.lock();
        state_ = State::Done;
        return ok;
    }
    done_.wait(lock, [this] { return state_ == State::Done; });
    out = std::move(image_);
    image_ = Image{};
    error = error_;
    return ok_;
}

void PictureDecode::runAhead() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (state_ != State::Waiting) return;
        state_ = State::Running;
    }
    Image image;
    bool ok = false;
    std::string error;
    decode(image, ok, error);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        image_ = std::move(image);
        ok_ = ok;
        error_ = std::move(error);
        state_ = State::Done;
    }
    done_.notify_all();
}

namespace {

class Workers {
public:
    ~Workers() { finish(true); }

    void add(const std::shared_ptr<PictureDecode>& picture) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (threads_.empty()) {
            // A few threads: the pictures of one screen are a handful, and the main thread goes on building it.
            const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
            const unsigned n = std::clamp(cores - 1, 1u, 4u);
            for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { work(); });
        }
        queue_.push_back(picture);
        wake_.notify_one();
    }

    // Drops what is queued, waits until no worker decodes; with `stop`, also ends the threads.
    void finish(bool stop) {
        std::unique_lock<std::mutex> lock(mutex_);
        queue_.clear();
        idle_.wait(lock, [this] { return busy_ == 0; });
        if (!stop) return;
        stopping_ = true;
        wake_.notify_all();
        lock.unlock();
        for (std::thread& t : threads_) t.join();
        threads_.clear();
        stopping_ = false;
    }

private:
    void work() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            std::shared_ptr<PictureDecode> picture = queue_.front().lock();
            queue_.pop_front();
            if (!picture) continue;
            ++busy_;
            lock.unlock();
            picture->runAhead();
            picture.reset();
            lock.lock();
            if (--busy_ == 0) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::weak_ptr<PictureDecode>> queue_;
    std::vector<std::thread> threads_;
    int busy_ = 0;
    bool stopping_ = false;
};

Workers& workers() {
    static Workers w;
    return w;
}

}  // namespace

void decodeAhead(const std::shared_ptr<PictureDecode>& picture) { workers().add(picture); }

void finishDecodingAhead() { workers().finish(false); }

}  // namespace sprig::detail
