/*
 * Decodes pictures on worker threads and hands the results back by key. submit queues a job, run
 * decodes it with the lock released, and the result waits in m_finished until takeFinished, take
 * or takeAny collects it. A key thus moves from m_jobs through m_busy to m_finished, all guarded
 * by m_mutex. m_wake tells workers of jobs or the stop; m_done tells waiting callers that a worker
 * has finished one.
 */
#include "engine/platform/ImageDecodeQueue.h"

#include <SDL_thread.h>

#include <algorithm>
#include <new>
#include <utility>

namespace engine {

namespace {
// No lock guards this pointer, so creating, replacing and destroying the queue must not overlap
// with each other or with its use.
std::unique_ptr<ImageDecodeQueue>& instance() {
    static std::unique_ptr<ImageDecodeQueue> queue;
    return queue;
}

size_t& chosenWorkerCount() {
    static size_t workers = 0;
    return workers;
}
} // namespace

ImageDecodeQueue* ImageDecodeQueue::getInstance() {
    if (!instance()) {
        const size_t workers = chosenWorkerCount();
        instance() = std::make_unique<ImageDecodeQueue>(workers ? workers : defaultWorkerCount());
    }
    return instance().get();
}

// The new count applies to the queue the next getInstance creates; 0 brings back the default. The
// present queue goes with its waiting and finished pictures, and pointers to it become invalid.
void ImageDecodeQueue::setWorkerCount(size_t workers) {
    chosenWorkerCount() = workers;
    destroyInstance();
}

void ImageDecodeQueue::destroyInstance() {
    instance().reset();
}

// Leaves one processor for the rest of the program. hardware_concurrency may answer 0 when it does
// not know, which gives one worker.
size_t ImageDecodeQueue::defaultWorkerCount() {
    const size_t processors = std::thread::hardware_concurrency();
    return std::clamp<size_t>(processors > 1 ? processors - 1 : 1, 1, kMaxWorkers);
}

// The number of busy slots fixes the number of workers; the threads themselves start with the
// first submit.
ImageDecodeQueue::ImageDecodeQueue(size_t workers) : m_busy(std::max<size_t>(workers, 1)) {}

ImageDecodeQueue::~ImageDecodeQueue() {
    {
        // The flag is set under the lock so that a worker about to sleep cannot miss it. Waiting
        // jobs are discarded, but a decode already running is finished before its thread can be
        // joined.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    for (std::thread& worker : m_workers)
        if (worker.joinable()) worker.join();
}

// Runs without the lock, so submit must not be called from two threads at once.
void ImageDecodeQueue::startWorkers() {
    if (!m_workers.empty()) return;
    for (size_t i = 0; i < m_busy.size(); ++i)
        m_workers.emplace_back([this, i] { run(i); });
}

// A key that is already waiting, decoding or finished keeps its first job, and the new bytes are
// discarded. It can be submitted again once its result is taken or cancelled.
void ImageDecodeQueue::submit(const std::string& key, std::vector<unsigned char> bytes,
                              const std::string& name) {
    // The workers have no GL context to ask for the largest texture.
    const int maxSide = Image::maxTextureSize();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (holds(key)) return;
        m_jobs.push_back({key, std::move(bytes), name, maxSide});
    }
    startWorkers();
    m_wake.notify_one();
}

// The caller must hold m_mutex, which cannot be locked twice by one thread; has() is the locking
// form.
bool ImageDecodeQueue::holds(const std::string& key) const {
    return busyWith(key) ||
           std::any_of(m_jobs.begin(), m_jobs.end(), [&](const Job& j) { return j.key == key; }) ||
           std::any_of(m_finished.begin(), m_finished.end(), [&](const Result& r) { return r.key == key; });
}

bool ImageDecodeQueue::has(const std::string& key) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return holds(key);
}

size_t ImageDecodeQueue::pendingCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A dropped picture still counts while its worker is decoding it.
    const size_t busy =
        size_t(std::count_if(m_busy.begin(), m_busy.end(), [](const Busy& b) { return !b.key.empty(); }));
    return m_jobs.size() + busy + m_finished.size();
}

std::vector<ImageDecodeQueue::Result> ImageDecodeQueue::takeFinished() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::exchange(m_finished, {});
}

std::vector<ImageDecodeQueue::Result>::iterator ImageDecodeQueue::finishedOf(const std::string& key) {
    return std::find_if(m_finished.begin(), m_finished.end(), [&](const Result& r) { return r.key == key; });
}

void ImageDecodeQueue::hurry(const std::vector<std::string>& keys) {
    std::lock_guard<std::mutex> lock(m_mutex);
    moveToFront(keys);
}

// Needs the lock held. With jobs a b c d, the keys c d first give d a b c, then c d a b. Keys that
// are not waiting are skipped.
void ImageDecodeQueue::moveToFront(const std::vector<std::string>& keys) {
    // From the last, so that the first ends up first.
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        auto queued = std::find_if(m_jobs.begin(), m_jobs.end(), [&](const Job& j) { return j.key == *key; });
        if (queued == m_jobs.end()) continue;
        Job job = std::move(*queued);
        m_jobs.erase(queued);
        m_jobs.push_front(std::move(job));
    }
}

bool ImageDecodeQueue::take(const std::string& key, Result& out) {
    return takeAny({key}, out);
}

// Blocks until one of the keys is finished; if several are, the earliest in the list wins. True
// means only that a result came out: a failed decode has no image and says why. An empty list
// returns false at once.
bool ImageDecodeQueue::takeAny(const std::vector<std::string>& keys, Result& out) {
    std::unique_lock<std::mutex> lock(m_mutex);
    moveToFront(keys);
    auto ready = m_finished.end();
    m_done.wait(lock, [&] {
        // Looked up afresh on each wake-up, since changes to m_finished during the wait invalidate
        // old iterators. The lock is held again when the wait ends, so the last one found can be
        // used below.
        ready = m_finished.end();
        for (const std::string& key : keys)
            if ((ready = finishedOf(key)) != m_finished.end()) return true;
        // None of them will come out (never asked for, or dropped).
        return std::none_of(keys.begin(), keys.end(), [&](const std::string& key) { return holds(key); });
    });
    if (ready == m_finished.end()) return false;
    out = std::move(*ready);
    m_finished.erase(ready);
    return true;
}

// Gives the undecoded bytes back and forgets the job. It works only until a worker has picked the
// job up.
bool ImageDecodeQueue::claim(const std::string& key, std::vector<unsigned char>& bytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto queued = std::find_if(m_jobs.begin(), m_jobs.end(), [&](const Job& j) { return j.key == key; });
    if (queued == m_jobs.end()) return false;
    bytes = std::move(queued->bytes);
    m_jobs.erase(queued);
    return true;
}

void ImageDecodeQueue::cancel(const std::string& key) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jobs.erase(std::remove_if(m_jobs.begin(), m_jobs.end(), [&](const Job& j) { return j.key == key; }),
                 m_jobs.end());
    m_finished.erase(
        std::remove_if(m_finished.begin(), m_finished.end(), [&](const Result& r) { return r.key == key; }),
        m_finished.end());
    // A running decode cannot be stopped, so its result is marked to be thrown away. The key may
    // be submitted again meanwhile, as busyWith ignores dropped slots.
    for (Busy& busy : m_busy)
        if (busy.key == key) busy.dropped = true;
}

bool ImageDecodeQueue::busyWith(const std::string& key) const {
    // A dropped picture is still decoded to its end, but it is no longer this key's.
    return std::any_of(m_busy.begin(), m_busy.end(),
                       [&](const Busy& b) { return b.key == key && !b.dropped; });
}

void ImageDecodeQueue::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jobs.clear();
    m_finished.clear();
    for (Busy& busy : m_busy)
        busy.dropped = !busy.key.empty();
}

void ImageDecodeQueue::run(size_t worker) {
    // A decoder that fails sets SDL's error text, which SDL keeps per thread; a thread SDL did not
    // start hands it back itself when it ends.
    struct SdlThreadEnd {
        ~SdlThreadEnd() { SDL_TLSCleanup(); }
    } threadEnd;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // The condition is tested before sleeping, so a job queued before this thread started is
        // not missed.
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        if (m_stop) return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Entered under the same lock that removed the job, so the key never seems to be gone in
        // between.
        m_busy[worker] = {job.key, false};
        lock.unlock();

        Result result;
        result.key = job.key;
        // Covers allocations outside the decoder's own guard, such as the Image itself; an
        // exception leaving the thread would end the program.
        try {
            auto image = RefPtr<Image>::adopt(new Image());
            if (image->decodeOffThread(job.bytes.data(), job.bytes.size(), job.name, job.maxSide, true,
                                       result.why))
                result.image = std::move(image);
        } catch (const std::bad_alloc&) {
            result.why = "picture " + job.name + ": out of memory decoding it";
        }
        job.bytes.clear();

        lock.lock();
        // Read only after locking again, because cancel or clear may have set it during the
        // decode.
        const bool dropped = m_busy[worker].dropped;
        m_busy[worker] = {};
        if (!dropped) m_finished.push_back(std::move(result));
        // Also sent for a dropped picture, so that callers waiting for it see that it will not
        // come. All are woken, as each may wait for different keys.
        m_done.notify_all();
    }
}

} // namespace engine
