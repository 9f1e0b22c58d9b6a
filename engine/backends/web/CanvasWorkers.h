// A small pool of threads started once, and the canvas drawn in memory split over it in bands of rows.
#pragma once

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "PixelCanvas.h"

namespace sprig::web {

// Threads that wait for a job and share it with the thread that hands it out, which works too and returns once all
// of it is done. A thread takes part only once it runs: a page's threads start some time after they are made (when
// the page's own thread has given the browser its turn back), and until then the caller does every part alone, so
// it never waits on a thread that has not started.
class CanvasWorkers {
public:
    // Starts up to `threads` threads (fewer when the platform refuses some, named in the log).
    explicit CanvasWorkers(int threads);
    ~CanvasWorkers();
    CanvasWorkers(const CanvasWorkers&) = delete;
    CanvasWorkers& operator=(const CanvasWorkers&) = delete;

    // Threads running now, beside the caller.
    int running() const { return running_.load(std::memory_order_acquire); }
    // Calls part(i) once for each i in [0, count), on the calling thread and the running threads, each i on one of
    // them; returns when every part is done. Called from one thread at a time.
    void run(int count, const std::function<void(int)>& part);

private:
    static void* start(void* self);
    void work();
    // Takes the next part of the job and does it; false when none is left.
    bool doNext();

    std::vector<pthread_t> threads_;
    std::atomic<int> running_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::uint64_t generation_ = 0;  // a new job was handed out (under mutex_)
    bool stop_ = false;             // under mutex_
    // The job's parts: its count in the high 32 bits, the next part in the low; a part is taken by adding one, so a
    // thread late from the last job takes a part of this one or none, never a part twice.
    std::atomic<std::uint64_t> next_{0};
    std::atomic<int> done_{0};
    const std::function<void(int)>* part_ = nullptr;  // set before next_ hands out its parts
};

// Rows a band of the canvas has: small enough that bands go round the threads evenly however the frame's draws lie
// on the canvas, large enough that each quad is set up only a few times.
constexpr int kBandRows = 16;

// Does the canvas's recorded list in bands of `bandRows` rows over the workers, then clears it: the pixels come out
// as drawing it whole on one thread gives them.
void drawBanded(PixelCanvas& canvas, CanvasWorkers& workers, int bandRows = kBandRows);

}  // namespace sprig::web
