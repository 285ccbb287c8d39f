#include "hosts/desktop/VideoFrameQueue.h"

#include "engine/base/Log.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace {

constexpr const char* kTag = "video";
// As the decoder's: a picture is due when its time lies this close before the clip time.
constexpr double kTimeSlack = 1e-6;
// A step ahead of more pictures than this is a jump: the worker decodes on to the picture due
// without converting the ones between.
constexpr int kJumpPictures = 4 * VideoFrameQueue::kAhead + 2;

} // namespace

struct VideoFrameQueue::Picture {
    double time = 0;
    double duration = 0;
    bool atEnd = false;
    bool converted = false;
    std::vector<uint8_t> rgba;
    // Read with the picture: handed over when it becomes current.
    std::vector<int16_t> sound;
    std::vector<std::string> lines;
};

struct VideoFrameQueue::Worker {
    // The worker thread's alone once it runs; what the clip is, taken at open.
    LazyVideoDecoder decoder;
    int width = 0, height = 0;
    double pictureSeconds = 0;
    bool hasSound = false;
    // Worker thread: the decoder's sound and lines go in here while it makes a picture.
    Picture making;

    std::mutex lock;
    std::condition_variable woken; // either way: a picture made, one taken, a jump, the stop
    std::deque<Picture> ready;
    std::vector<std::vector<uint8_t>> spare; // pixel buffers to use again
    std::vector<std::string> unshown;        // lines read without a picture
    uint64_t generation = 0;                 // a jump starts a new one; older pictures are dropped
    bool jump = false;
    bool jumpKeepsRead = false; // ahead: what was read on the way is handed over
    double jumpTo = 0;
    bool ended = false; // this generation's last picture is made
    bool busy = false;
    bool stop = false;
    std::thread thread;

    bool hasWork() const { return jump || (!ended && ready.size() < size_t(kAhead)); }
    bool rests() const { return !busy && !hasWork(); }
    void run();
    bool make(bool jumping, double to);
    bool describe();
    void finish(bool made, uint64_t madeFor);
};

// Moves the decoder on (to the next picture, or the one due at `to` for a jump) and describes its
// picture in `making`; false past the last one, or when memory ran out (the clip then stands at
// the last picture made).
bool VideoFrameQueue::Worker::make(bool jumping, double to) {
    try {
        if (jumping)
            decoder.showAt(to);
        else if (!decoder.showNext())
            return false;
    } catch (const std::exception& failure) {
        making.lines.push_back(std::string("the clip stops: ") + failure.what());
        return false;
    }
    return describe();
}

bool VideoFrameQueue::Worker::describe() {
    try {
        if (making.rgba.empty()) making.rgba.resize(size_t(width) * size_t(height) * 4);
    } catch (const std::exception& failure) {
        making.lines.push_back(std::string("the clip stops: ") + failure.what());
        return false;
    }
    making.time = decoder.pictureTime();
    making.duration = decoder.duration();
    making.atEnd = decoder.isAtEnd();
    making.converted = decoder.convertInto(making.rgba.data());
    return true;
}

// Under the lock: the picture made goes out, unless a jump came meanwhile.
void VideoFrameQueue::Worker::finish(bool made, uint64_t madeFor) {
    busy = false;
    if (madeFor != generation || jump) {
        // Dropped; read on the way to a jump ahead, its sound and lines go with the jump's picture.
        if (!jumpKeepsRead) {
            making.sound.clear();
            making.lines.clear();
        }
        return;
    }
    if (!made) {
        // No picture to go with: the lines go out with the next look.
        ended = true;
        unshown.insert(unshown.end(), making.lines.begin(), making.lines.end());
        making.lines.clear();
        making.sound.clear();
        return;
    }
    ended = making.atEnd;
    ready.push_back(std::move(making));
    making = Picture();
    if (!spare.empty()) {
        making.rgba = std::move(spare.back());
        spare.pop_back();
    }
}

void VideoFrameQueue::Worker::run() {
    std::unique_lock<std::mutex> hold(lock);
    while (true) {
        woken.wait(hold, [this] { return stop || hasWork(); });
        if (stop) return;
        const uint64_t madeFor = generation;
        const bool jumping = jump;
        const double to = jumpTo;
        jump = false;
        busy = true;
        hold.unlock();
        const bool made = make(jumping, to);
        hold.lock();
        finish(made, madeFor);
        woken.notify_all();
    }
}

VideoFrameQueue::VideoFrameQueue() = default;

VideoFrameQueue::~VideoFrameQueue() {
    close();
}

bool VideoFrameQueue::open(std::vector<unsigned char> bytes, std::string& error) {
    close();
    auto worker = std::make_unique<Worker>();
    Worker* w = worker.get();
    w->decoder.setLogOutput([w](const std::string& line) { w->making.lines.push_back(line); });
    if (m_sink)
        w->decoder.setSoundOutput(m_soundRate, m_soundChannels,
                                  [w, channels = m_soundChannels](const int16_t* samples, int frames) {
                                      w->making.sound.insert(w->making.sound.end(), samples,
                                                             samples + size_t(frames) * size_t(channels));
                                  });
    const bool opened = w->decoder.open(std::move(bytes), error);
    w->width = w->decoder.width();
    w->height = w->decoder.height();
    w->pictureSeconds = w->decoder.pictureSeconds();
    w->hasSound = w->decoder.hasSound();
    // The first picture, made here: what opening read goes out at once, as it always did.
    const bool made = opened && w->describe();
    auto first = std::make_unique<Picture>(std::move(w->making));
    w->making = Picture();
    handOver(*first);
    if (!made) {
        if (opened) error = "no memory for the clip's pictures";
        return false;
    }
    try {
        w->thread = std::thread([w] { w->run(); });
    } catch (const std::exception& failure) {
        error = std::string("cannot start the clip's decoding thread: ") + failure.what();
        return false;
    }
    m = std::move(worker);
    m_current = std::move(first);
    return true;
}

void VideoFrameQueue::close() {
    if (!m) return;
    {
        const std::lock_guard<std::mutex> hold(m->lock);
        m->stop = true;
    }
    m->woken.notify_all();
    m->thread.join();
    m.reset();
    m_current.reset();
}

bool VideoFrameQueue::isOpen() const {
    return m != nullptr;
}

int VideoFrameQueue::width() const {
    return m ? m->width : 0;
}

int VideoFrameQueue::height() const {
    return m ? m->height : 0;
}

double VideoFrameQueue::pictureSeconds() const {
    return m ? m->pictureSeconds : 0;
}

double VideoFrameQueue::duration() const {
    return m ? m_current->duration : 0;
}

bool VideoFrameQueue::hasSound() const {
    return m && m->hasSound;
}

void VideoFrameQueue::setSoundOutput(int rate, int channels, VideoDecoding::SoundSink sink) {
    m_soundRate = rate;
    m_soundChannels = channels;
    m_sink = rate > 0 && channels > 0 ? std::move(sink) : VideoDecoding::SoundSink();
}

void VideoFrameQueue::handOver(Picture& picture) {
    for (const std::string& line : picture.lines)
        engine::logLine(kTag, line);
    if (m_sink && !picture.sound.empty())
        m_sink(picture.sound.data(), int(picture.sound.size() / size_t(m_soundChannels)));
    picture.lines.clear();
    picture.sound.clear();
}

// Under the lock: `picture` becomes current, the old one's pixels go back to the worker.
void VideoFrameQueue::take(Picture picture) {
    m->spare.push_back(std::move(m_current->rgba));
    *m_current = std::move(picture);
}

bool VideoFrameQueue::showAt(double seconds) {
    if (!m) return false;
    Worker& w = *m;
    const double now = m_current->time;
    const bool back = seconds + kTimeSlack < now;
    const bool farAhead = seconds > now + kJumpPictures * w.pictureSeconds;
    // What the pictures passed on the way read, handed over once the lock is let go.
    std::vector<Picture> heard;
    bool jumped = back || farAhead;
    bool changed = jumped;
    std::unique_lock<std::mutex> hold(w.lock);
    if (jumped) {
        for (Picture& passed : w.ready) {
            w.spare.push_back(std::move(passed.rgba));
            if (farAhead) heard.push_back(std::move(passed));
        }
        w.ready.clear();
        ++w.generation;
        w.jump = true;
        w.jumpKeepsRead = farAhead;
        w.jumpTo = seconds;
        w.ended = false;
        w.woken.notify_all();
    }
    while (true) {
        w.woken.wait(hold, [&w] { return !w.ready.empty() || (w.ended && !w.jump); });
        if (!w.unshown.empty()) {
            heard.emplace_back();
            std::swap(heard.back().lines, w.unshown);
        }
        if (w.ready.empty()) break;
        // The jump's picture is the one due; after it, each one as its time comes.
        if (!jumped && w.ready.front().time > seconds + kTimeSlack) break;
        jumped = false;
        take(std::move(w.ready.front()));
        w.ready.pop_front();
        w.woken.notify_all();
        changed = true;
        heard.emplace_back();
        std::swap(heard.back().sound, m_current->sound);
        std::swap(heard.back().lines, m_current->lines);
    }
    hold.unlock();
    for (Picture& picture : heard)
        handOver(picture);
    return changed;
}

double VideoFrameQueue::pictureTime() const {
    return m ? m_current->time : 0;
}

bool VideoFrameQueue::isAtEnd() const {
    return m && m_current->atEnd;
}

const uint8_t* VideoFrameQueue::pixels() {
    return m && m_current->converted ? m_current->rgba.data() : nullptr;
}

void VideoFrameQueue::waitUntilAhead() {
    if (!m) return;
    std::unique_lock<std::mutex> hold(m->lock);
    m->woken.wait(hold, [this] { return m->rests(); });
}
