#include "engine/platform/ImageDecodeQueue.h"

#include <algorithm>
#include <new>
#include <utility>

namespace engine {

namespace {
std::unique_ptr<ImageDecodeQueue>& instance() {
    static std::unique_ptr<ImageDecodeQueue> queue;
    return queue;
}
} // namespace

ImageDecodeQueue* ImageDecodeQueue::getInstance() {
    if (!instance()) instance() = std::make_unique<ImageDecodeQueue>();
    return instance().get();
}

void ImageDecodeQueue::destroyInstance() {
    instance().reset();
}

ImageDecodeQueue::ImageDecodeQueue() = default;

ImageDecodeQueue::~ImageDecodeQueue() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    if (m_worker.joinable()) m_worker.join();
}

void ImageDecodeQueue::startWorker() {
    if (m_worker.joinable()) return;
    // The decoders' one-time set-up is not safe to race; it happens here, on the GL thread.
    Image::prepareDecoders();
    m_worker = std::thread([this] { run(); });
}

void ImageDecodeQueue::submit(const std::string& key, std::vector<unsigned char> bytes,
                              const std::string& name) {
    // The worker has no GL context to ask for the largest texture.
    const int maxSide = Image::maxTextureSize();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (busyWith(key) ||
            std::any_of(m_jobs.begin(), m_jobs.end(), [&](const Job& j) { return j.key == key; }) ||
            std::any_of(m_finished.begin(), m_finished.end(), [&](const Result& r) { return r.key == key; }))
            return;
        m_jobs.push_back({key, std::move(bytes), name, maxSide});
    }
    startWorker();
    m_wake.notify_one();
}

bool ImageDecodeQueue::has(const std::string& key) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return busyWith(key) ||
           std::any_of(m_jobs.begin(), m_jobs.end(), [&](const Job& j) { return j.key == key; }) ||
           std::any_of(m_finished.begin(), m_finished.end(), [&](const Result& r) { return r.key == key; });
}

size_t ImageDecodeQueue::pendingCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_jobs.size() + (m_busyKey.empty() ? 0 : 1) + m_finished.size();
}

std::vector<ImageDecodeQueue::Result> ImageDecodeQueue::takeFinished() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::exchange(m_finished, {});
}

bool ImageDecodeQueue::take(const std::string& key, Result& out) {
    std::unique_lock<std::mutex> lock(m_mutex);
    auto queued = std::find_if(m_jobs.begin(), m_jobs.end(), [&](const Job& j) { return j.key == key; });
    if (queued != m_jobs.end()) {
        // Wanted now: it goes next.
        Job job = std::move(*queued);
        m_jobs.erase(queued);
        m_jobs.push_front(std::move(job));
    } else if (!busyWith(key)) {
        auto it =
            std::find_if(m_finished.begin(), m_finished.end(), [&](const Result& r) { return r.key == key; });
        if (it == m_finished.end()) return false;
    }
    m_done.wait(lock, [&] {
        return std::any_of(m_finished.begin(), m_finished.end(),
                           [&](const Result& r) { return r.key == key; });
    });
    auto it =
        std::find_if(m_finished.begin(), m_finished.end(), [&](const Result& r) { return r.key == key; });
    out = std::move(*it);
    m_finished.erase(it);
    return true;
}

void ImageDecodeQueue::cancel(const std::string& key) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jobs.erase(std::remove_if(m_jobs.begin(), m_jobs.end(), [&](const Job& j) { return j.key == key; }),
                 m_jobs.end());
    m_finished.erase(
        std::remove_if(m_finished.begin(), m_finished.end(), [&](const Result& r) { return r.key == key; }),
        m_finished.end());
    if (m_busyKey == key) m_dropBusy = true;
}

bool ImageDecodeQueue::busyWith(const std::string& key) const {
    // A dropped picture is still decoded to its end, but it is no longer this key's.
    return m_busyKey == key && !m_dropBusy;
}

void ImageDecodeQueue::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jobs.clear();
    m_finished.clear();
    m_dropBusy = !m_busyKey.empty();
}

void ImageDecodeQueue::run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        if (m_stop) return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busyKey = job.key;
        m_dropBusy = false;
        lock.unlock();

        Result result;
        result.key = job.key;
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
        m_busyKey.clear();
        if (!m_dropBusy) m_finished.push_back(std::move(result));
        m_dropBusy = false;
        m_done.notify_all();
    }
}

} // namespace engine
