#pragma once

#include "engine/base/RefPtr.h"
#include "engine/platform/Image.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

// The engine's one worker thread: it decodes picture bytes into images ahead of need, so that the
// GL thread only has to upload them. It meets the GL thread only through this queue, under its one
// lock: jobs go in, decoded pictures come out. The worker calls no GL, logs nothing (why a picture
// was refused comes back with it) and touches nothing but the bytes it was given and the image it
// makes, which it hands over whole. Everything else here is for the GL thread.
class ImageDecodeQueue {
  public:
    struct Result {
        std::string key;
        // Premultiplied, ready for a texture; null when the picture was refused.
        RefPtr<Image> image;
        // The line the GL thread's decode would have logged for a refused picture.
        std::string why;
    };

    // The worker starts with the first job and stops when the instance goes.
    static ImageDecodeQueue* getInstance();
    static void destroyInstance();
    ImageDecodeQueue();
    ~ImageDecodeQueue();

    // Queues the bytes of a picture under `key` (a key already queued or decoded is ignored);
    // `name` names it in the reason of a refusal.
    void submit(const std::string& key, std::vector<unsigned char> bytes, const std::string& name);
    // Whether the key is queued, being decoded or decoded and not yet taken.
    bool has(const std::string& key) const;
    // The pictures decoded so far, oldest first; they leave the queue.
    std::vector<Result> takeFinished();
    // The picture of `key`, waiting for the worker while it is queued or being decoded; false when
    // the key is not in the queue at all.
    bool take(const std::string& key, Result& out);
    // Drops the job or picture of `key` (a picture being decoded is dropped when it is done).
    void cancel(const std::string& key);
    // Drops every queued job and every decoded picture not yet taken; a picture being decoded is
    // dropped when it is done.
    void clear();
    size_t pendingCount() const;

  private:
    struct Job {
        std::string key;
        std::vector<unsigned char> bytes;
        std::string name;
        int maxSide = 0;
    };

    void run();
    // Whether the worker is decoding `key` for keeps (the lock is held).
    bool busyWith(const std::string& key) const;
    void startWorker();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Job> m_jobs;
    std::vector<Result> m_finished;
    // The job the worker is decoding ("" for none).
    std::string m_busyKey;
    // Raised by clear(): the busy job's picture is not kept.
    bool m_dropBusy = false;
    bool m_stop = false;
    std::thread m_worker;
};

} // namespace engine
