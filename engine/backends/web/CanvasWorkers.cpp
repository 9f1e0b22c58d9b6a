// The pool of drawing threads and the canvas drawn in bands over it.
#include "CanvasWorkers.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "sprig/Log.h"

namespace sprig::web {

CanvasWorkers::CanvasWorkers(int threads) {
    for (int i = 0; i < threads; ++i) {
        pthread_t t{};
        const int error = pthread_create(&t, nullptr, &CanvasWorkers::start, this);
        if (error != 0) {
            log("page: %d drawing threads of %d started (%s)", i, threads, std::strerror(error));
            break;
        }
        threads_.push_back(t);
    }
}

CanvasWorkers::~CanvasWorkers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (pthread_t t : threads_) pthread_join(t, nullptr);
}

void* CanvasWorkers::start(void* self) {
    static_cast<CanvasWorkers*>(self)->work();
    return nullptr;
}

void CanvasWorkers::work() {
    std::uint64_t seen = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        seen = generation_;
    }
    running_.fetch_add(1, std::memory_order_release);
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
        }
        while (doNext()) {
        }
    }
}

bool CanvasWorkers::doNext() {
    const std::uint64_t taken = next_.fetch_add(1, std::memory_order_acq_rel);
    const auto index = static_cast<std::uint32_t>(taken), count = static_cast<std::uint32_t>(taken >> 32);
    if (index >= count) return false;
    // The job cannot end (nor part_ change) before this part is counted done.
    (*part_)(static_cast<int>(index));
    done_.fetch_add(1, std::memory_order_release);
    return true;
}

void CanvasWorkers::run(int count, const std::function<void(int)>& part) {
    if (count <= 0) return;
    if (count == 1 || running() == 0) {
        for (int i = 0; i < count; ++i) part(i);
        return;
    }
    // Every part of the last job is taken and done: no thread reads part_ until next_ hands out new parts.
    part_ = &part;
    done_.store(0, std::memory_order_relaxed);
    next_.store(static_cast<std::uint64_t>(count) << 32, std::memory_order_release);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++generation_;
    }
    wake_.notify_all();
    while (doNext()) {
    }
    // The parts still being done are the running threads' own: none waits on this thread.
    while (done_.load(std::memory_order_acquire) < count) std::this_thread::yield();
}

void drawBanded(PixelCanvas& canvas, CanvasWorkers& workers, int bandRows) {
    int y0 = 0, y1 = 0;
    canvas.recordedRows(y0, y1);
    // One thread alone draws the rows in one go.
    const int rows = workers.running() == 0 ? y1 - y0 : std::max(1, bandRows);
    const int bands = (y1 - y0 + rows - 1) / rows;
    workers.run(bands, [&](int i) { canvas.drawRecorded(y0 + i * rows, std::min(y1, y0 + (i + 1) * rows)); });
    canvas.clearRecorded();
}

}  // namespace sprig::web
