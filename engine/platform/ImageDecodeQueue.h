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

// The engine's decode workers: a few threads that decode picture bytes into images ahead of need,
// so that the GL thread only has to upload them, several pictures at once. They meet the GL thread
// only through this queue, under its one lock: jobs go in, oldest first out to the workers, decoded
// pictures come out. A worker calls no GL, logs nothing (why a picture was refused comes back with
// it) and touches nothing but the bytes it was given and the image it makes, which it hands over
// whole. Everything else here is for the GL thread, which may also take a job back to decode it
// itself rather than wait.
class ImageDecodeQueue {
  public:
    struct Result {
        std::string key;
        // Premultiplied, ready for a texture; null when the picture was refused.
        RefPtr<Image> image;
        // The line the GL thread's decode would have logged for a refused picture.
        std::string why;
    };

    // The workers start with the first job and stop when the instance goes.
    static ImageDecodeQueue* getInstance();
    static void destroyInstance();
    // One worker per spare processor, from 1 to kMaxWorkers: the GL thread and the GL driver's
    // own threads need the others.
    static size_t defaultWorkerCount();
    static constexpr size_t kMaxWorkers = 3;
    // How many workers the instance is made with from now on (0: defaultWorkerCount()); the
    // instance there is goes, with what it had queued.
    static void setWorkerCount(size_t workers);
    explicit ImageDecodeQueue(size_t workers = defaultWorkerCount());
    ~ImageDecodeQueue();
    size_t workerCount() const { return m_busy.size(); }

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
    // The first of `keys` to be decoded, waiting for the workers; those still queued go before
    // every other job, in the order given. false when none of them is in the queue at all.
    bool takeAny(const std::vector<std::string>& keys, Result& out);
    // The jobs of `keys` still queued go before every other job, in the order given (wanted now).
    void hurry(const std::vector<std::string>& keys);
    // Takes the job of `key` back while no worker has started it, its bytes into `bytes`, for the
    // caller to decode itself; false when it is not waiting in the queue.
    bool claim(const std::string& key, std::vector<unsigned char>& bytes);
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

    // What one worker is decoding ("" for none); dropped: its picture is not kept.
    struct Busy {
        std::string key;
        bool dropped = false;
    };

    void run(size_t worker);
    // Whether a worker is decoding `key` for keeps (the lock is held).
    bool busyWith(const std::string& key) const;
    // Whether `key` is queued, being decoded or decoded and not yet taken (the lock is held).
    bool holds(const std::string& key) const;
    std::vector<Result>::iterator finishedOf(const std::string& key);
    // hurry() with the lock held.
    void moveToFront(const std::vector<std::string>& keys);
    void startWorkers();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Job> m_jobs;
    std::vector<Result> m_finished;
    // One per worker.
    std::vector<Busy> m_busy;
    bool m_stop = false;
    std::vector<std::thread> m_workers;
};

} // namespace engine
