/*
 * Decodes a clip held in memory with FFmpeg, giving its pictures as RGBA and its sound as 16-bit
 * samples to a sink. Pictures pass through two slots: the decoder fills the next one, and
 * promoting it makes it current, so the time of the coming picture is known before it is shown.
 * Packets are read only when the picture decoder needs more, and sound packets met on the way are
 * decoded then, so sound advances with the pictures. Going back means a seek or reading the bytes
 * again from the start. Pixels are converted only on request.
 */
#include "hosts/desktop/VideoDecoder.h"

#include "engine/base/Log.h"
#include "hosts/desktop/VideoMemoryIO.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdarg>
#include <mutex>

namespace {

constexpr const char* kTag = "video";
// A picture is due when its time lies this close before the clip time: the virtual clock's
// sixtieths do not add up exactly.
constexpr double kTimeSlack = 1e-6;
// Pictures in a row that fail to decode before the clip counts as ended.
constexpr int kMaxFailures = 256;

// Where this thread's decoder sends its lines while it works (see setLogOutput); null: the host log.
thread_local const std::function<void(const std::string&)>* t_logOutput = nullptr;

void say(const std::string& text) {
    if (t_logOutput)
        (*t_logOutput)(text);
    else
        engine::logLine(kTag, text);
}

// The decoder's own output for its lines while one of its calls runs on this thread.
class LogScope {
  public:
    // Keeps the address of the function, not a copy, so the function must outlive the scope. An
    // empty one selects the host log.
    explicit LogScope(const std::function<void(const std::string&)>& output) : m_previous(t_logOutput) {
        t_logOutput = output ? &output : nullptr;
    }
    // Restoring the earlier output lets scopes nest, as when open() calls showAt().
    ~LogScope() { t_logOutput = m_previous; }
    LogScope(const LogScope&) = delete;
    LogScope& operator=(const LogScope&) = delete;

  private:
    const std::function<void(const std::string&)>* m_previous;
};

std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// FFmpeg's own complaints about a clip go to the host log like every other line; its chatter
// below errors stays out.
void forwardLog(void* object, int level, const char* format, va_list args) {
    // FFmpeg's levels grow with detail, so a larger number is a less serious message.
    if (level > AV_LOG_ERROR) return;
    char line[512];
    int prefix = 1;
    av_log_format_line2(object, level, format, args, line, sizeof line, &prefix);
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (!text.empty()) say(text);
}

void installLogForwarding() {
    // The callback is one for the whole process, so it is set once; the thread's own output
    // decides where a line goes.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(&forwardLog); });
}

struct FrameFree {
    // FFmpeg frees through a pointer to the pointer and clears it; here that is the deleter's own
    // copy.
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

struct CodecFree {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFree>;

struct FormatClose {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};

struct ScalerFree {
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};

struct ResamplerFree {
    void operator()(SwrContext* resampler) const { swr_free(&resampler); }
};

// The decoder for stream `index`, or null with the reason.
CodecPtr openCodec(AVFormatContext* format, int index, std::string& error) {
    const AVCodecParameters* parameters = format->streams[index]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec) {
        error = std::string("no decoder for ") + avcodec_get_name(parameters->codec_id);
        return nullptr;
    }
    // Owned from the start, so the early returns below free it.
    CodecPtr context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), parameters) < 0) {
        error = "cannot set up the decoder";
        return nullptr;
    }
    // One clip at a time, decoded on the frame's thread only as far as it is shown.
    context->thread_count = 1;
    if (int code = avcodec_open2(context.get(), codec, nullptr); code < 0) {
        error = std::string("cannot open the ") + codec->name + " decoder: " + errorText(code);
        return nullptr;
    }
    return context;
}

} // namespace

// All that belongs to one opened clip, so closing is a single reset. The format context is
// declared after io and is therefore destroyed before it, which matters because it reads through
// io.
struct VideoDecoder::State {
    std::vector<unsigned char> bytes; // kept to start again when a clip cannot seek
    std::unique_ptr<VideoMemoryIO> io;
    std::unique_ptr<AVFormatContext, FormatClose> format;
    CodecPtr picture;
    CodecPtr sound;
    int pictureStream = -1;
    int soundStream = -1;
    AVRational timeBase{1, 1};
    int64_t startStamp = 0;
    // Used when the stream states no picture rate.
    double pictureSeconds = 1.0 / 25;
    // What the container claims; duration() prefers endTime once the last picture has been
    // decoded.
    double statedDuration = 0;
    int width = 0, height = 0;

    std::unique_ptr<AVPacket, PacketFree> packet;
    FramePtr current, next, soundFrame;
    bool hasCurrent = false, hasNext = false;
    // A negative lastStampTime means that no picture has been timed since the start or the last
    // seek.
    double currentTime = 0, nextTime = 0, lastStampTime = -1;
    // Two separate ends: the packets run out first, while the decoder may still hold pictures to
    // give.
    bool inputEnded = false, picturesEnded = false;
    double endTime = 0;

    std::unique_ptr<SwsContext, ScalerFree> scaler;
    std::vector<uint8_t> rgba;
    bool rgbaReady = false;

    // The listener's, copied in at open.
    SoundSink sink;
    int soundRate = 0, soundChannels = 0;
    std::unique_ptr<SwrContext, ResamplerFree> resampler;
    // The input the resampler was built for; a format of -1 means none.
    int resamplerFormat = -1, resamplerRate = 0, resamplerChannels = 0;
    std::vector<int16_t> soundBuffer;

    bool openStreams(std::string& error);
    bool restart();
    bool seek(double seconds);
    void forgetPictures();
    bool receivePicture(AVFrame* into);
    bool holdNext();
    void promoteNext();
    void feed();
    double timeOf(const AVFrame* frame);
    void decodeSound(const AVPacket* packet);
    void convertSound(const uint8_t** samples, int count);
    bool readyResampler(const AVFrame* frame);
};

bool VideoDecoder::State::openStreams(std::string& error) {
    io = std::make_unique<VideoMemoryIO>(bytes);
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw || !io->context()) {
        avformat_free_context(raw);
        error = "out of memory";
        return false;
    }
    raw->pb = io->context();
    // On failure FFmpeg frees the context itself.
    if (int code = avformat_open_input(&raw, nullptr, nullptr, nullptr); code < 0) {
        error = "not a clip FFmpeg can read (" + errorText(code) + ")";
        return false;
    }
    format.reset(raw);
    if (int code = avformat_find_stream_info(raw, nullptr); code < 0) {
        error = "cannot read the clip's streams (" + errorText(code) + ")";
        return false;
    }
    pictureStream = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (pictureStream < 0) {
        error = "the clip has no picture stream";
        return false;
    }
    picture = openCodec(raw, pictureStream, error);
    if (!picture) return false;
    if (picture->width <= 0 || picture->height <= 0) {
        error = "the clip's pictures have no size";
        return false;
    }
    // Passing the picture stream asks for sound that belongs with it.
    soundStream = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, pictureStream, nullptr, 0);
    std::string soundError;
    if (soundStream >= 0) sound = openCodec(raw, soundStream, soundError);
    // Sound is optional: when its decoder fails to open, the clip plays silently instead of being
    // refused.
    if (soundStream >= 0 && !sound) {
        say("the clip's sound is left out: " + soundError);
        soundStream = -1;
    }

    const AVStream* stream = raw->streams[pictureStream];
    timeBase = stream->time_base;
    // Stamps need not begin at 0, so the first one is subtracted from later ones to make clip time
    // start there.
    startStamp = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    // The length of one picture is the inverse of the rate: 30000/1001 pictures a second gives
    // about 0.0334 s.
    if (rate.num > 0 && rate.den > 0) pictureSeconds = av_q2d(av_inv_q(rate));
    // The stream counts in its own time base and the container in microseconds, so each is
    // converted its own way: 900000 units of 1/90000 s make 10 s.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        statedDuration = double(stream->duration) * av_q2d(timeBase);
    else if (raw->duration != AV_NOPTS_VALUE && raw->duration > 0)
        statedDuration = double(raw->duration) / AV_TIME_BASE;
    width = picture->width;
    height = picture->height;

    packet.reset(av_packet_alloc());
    current.reset(av_frame_alloc());
    next.reset(av_frame_alloc());
    soundFrame.reset(av_frame_alloc());
    if (!packet || !current || !next || !soundFrame) {
        error = "out of memory";
        return false;
    }
    return true;
}

// Drops both slots and the end marks after a jump. With picturesEnded cleared, duration() gives
// the stated length again until the end is next reached.
void VideoDecoder::State::forgetPictures() {
    hasCurrent = hasNext = false;
    inputEnded = picturesEnded = false;
    lastStampTime = -1;
    rgbaReady = false;
    av_frame_unref(current.get());
    av_frame_unref(next.get());
}

bool VideoDecoder::State::restart() {
    // The pictures' size and the sound's format stay those of the first opening.
    const int keepWidth = width, keepHeight = height;
    // The decoders and the format context go before io, through which the format context reads.
    picture.reset();
    sound.reset();
    format.reset();
    io.reset();
    resampler.reset();
    resamplerFormat = -1;
    std::string error;
    if (!openStreams(error)) {
        say("cannot start the clip again: " + error);
        return false;
    }
    width = keepWidth, height = keepHeight;
    // Comes after the reopening because it unreferences the frames, which openStreams() has just
    // allocated anew.
    forgetPictures();
    return true;
}

bool VideoDecoder::State::seek(double seconds) {
    // With a time base of 1/1000 and a first stamp of 100, 2.5 s becomes stamp 2600. Rounding down
    // keeps the target from passing the wanted time.
    const int64_t stamp = startStamp + int64_t(std::floor(seconds / av_q2d(timeBase)));
    if (seconds > 0 && av_seek_frame(format.get(), pictureStream, stamp, AVSEEK_FLAG_BACKWARD) >= 0) {
        // The decoders still hold data from the old position, and after the end of the clip they
        // accept no packets until flushed. The seek lands at or before the wanted time; showAt()
        // decodes the rest of the way.
        avcodec_flush_buffers(picture.get());
        if (sound) avcodec_flush_buffers(sound.get());
        forgetPictures();
        return true;
    }
    // Back to the start, or a clip without an index: read it again from its first byte.
    return restart();
}

// To be called once for each picture, in order, since it remembers the time it returns. A picture
// without a stamp follows the last by one picture length, so 0.40 s is followed by 0.44 s at 25 a
// second; with nothing before it, it gets 0.
double VideoDecoder::State::timeOf(const AVFrame* frame) {
    double time = 0;
    if (frame->best_effort_timestamp != AV_NOPTS_VALUE)
        time = double(frame->best_effort_timestamp - startStamp) * av_q2d(timeBase);
    else if (lastStampTime >= 0)
        time = lastStampTime + pictureSeconds;
    lastStampTime = time;
    return time;
}

void VideoDecoder::State::feed() {
    if (av_read_frame(format.get(), packet.get()) < 0) {
        // The end of the clip (or of what can be read of it): let the decoders give what they hold.
        avcodec_send_packet(picture.get(), nullptr);
        if (sound && sink) {
            // The order matters: the sound decoder's last frames pass through the resampler before
            // that is drained itself.
            decodeSound(nullptr);
            if (resampler) convertSound(nullptr, 0); // what the resampler still holds
        }
        // Tells receivePicture() to read no further packets and to take a request for more input
        // as the end.
        inputEnded = true;
        return;
    }
    if (packet->stream_index == pictureStream)
        avcodec_send_packet(picture.get(), packet.get()); // a broken packet is skipped
    else if (packet->stream_index == soundStream && sink)
        decodeSound(packet.get());
    // The packet is reused, so its data is released after each read, including that of streams
    // nobody decodes.
    av_packet_unref(packet.get());
}

// Pulls one picture out of the decoder, feeding it packets while it asks for them. After the end
// has been reached it returns false without touching the decoder.
bool VideoDecoder::State::receivePicture(AVFrame* into) {
    int failures = 0;
    while (!picturesEnded) {
        const int code = avcodec_receive_frame(picture.get(), into);
        if (code == 0) return true;
        if (code == AVERROR_EOF || (code == AVERROR(EAGAIN) && inputEnded) || ++failures > kMaxFailures) {
            picturesEnded = true;
            break;
        }
        if (!inputEnded) feed();
    }
    // The next slot is empty whenever this runs, so the current picture is the last: one at 9.96 s
    // lasting 0.04 s ends the clip at 10 s.
    if (hasCurrent) endTime = currentTime + pictureSeconds;
    return false;
}

// Reads the picture after the current one into `next` unless it is there; false when there is none.
bool VideoDecoder::State::holdNext() {
    // Repeated calls read nothing more until the held picture is promoted.
    if (hasNext) return true;
    if (!receivePicture(next.get())) return false;
    hasNext = true;
    nextTime = timeOf(next.get());
    return true;
}

void VideoDecoder::State::promoteNext() {
    // Only the pointers change places; the old current picture is then released. The caller must
    // have had true from holdNext().
    std::swap(current, next);
    av_frame_unref(next.get());
    currentTime = nextTime;
    hasCurrent = true;
    hasNext = false;
    rgbaReady = false;
}

bool VideoDecoder::State::readyResampler(const AVFrame* frame) {
    // Rate, channels or sample format may change within a clip, so they are compared for each
    // frame and the resampler is rebuilt when one differs.
    const int channels = frame->ch_layout.nb_channels;
    if (resampler && resamplerFormat == frame->format && resamplerRate == frame->sample_rate &&
        resamplerChannels == channels)
        return true;
    resampler.reset();
    resamplerFormat = frame->format, resamplerRate = frame->sample_rate, resamplerChannels = channels;
    AVChannelLayout in{}, out{};
    // Some streams give a channel count without saying which channels they are; the usual layout
    // for that count is assumed.
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&in, channels);
    else if (av_channel_layout_copy(&in, &frame->ch_layout) < 0)
        return false;
    av_channel_layout_default(&out, soundChannels);
    SwrContext* raw = nullptr;
    int code = swr_alloc_set_opts2(&raw, &out, AV_SAMPLE_FMT_S16, soundRate, &in,
                                   AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    // Taken into ownership before the checks, so a failed setup is freed as well.
    resampler.reset(raw);
    if (code < 0 || swr_init(raw) < 0) {
        resampler.reset();
        say("the clip's sound cannot be converted for the sound device");
        return false;
    }
    return true;
}

void VideoDecoder::State::decodeSound(const AVPacket* soundPacket) {
    // A null packet starts draining the decoder. Data it refuses is skipped and playing goes on.
    if (avcodec_send_packet(sound.get(), soundPacket) < 0) return;
    // One packet may yield several frames or none.
    while (avcodec_receive_frame(sound.get(), soundFrame.get()) == 0) {
        if (readyResampler(soundFrame.get()))
            convertSound(const_cast<const uint8_t**>(soundFrame->extended_data), soundFrame->nb_samples);
        av_frame_unref(soundFrame.get());
    }
}

// Null samples drain the resampler.
void VideoDecoder::State::convertSound(const uint8_t** samples, int count) {
    // An upper limit that includes samples the resampler still holds, so draining with a count of
    // 0 gets room for them too.
    const int room = swr_get_out_samples(resampler.get(), count);
    if (room <= 0) return;
    // Room is counted per channel: 1024 samples in stereo need 2048 values.
    soundBuffer.resize(size_t(room) * size_t(soundChannels));
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(soundBuffer.data())};
    const int made = swr_convert(resampler.get(), out, room, samples, count);
    // The count given is also per channel. The buffer is used again for the next frame, so its
    // contents last only for this call.
    if (made > 0) sink(soundBuffer.data(), made);
}

VideoDecoder::VideoDecoder() = default;

// Defined here, where State is a complete type, as deleting it requires.
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::open(std::vector<unsigned char> bytes, std::string& error) {
    close();
    installLogForwarding();
    const LogScope scope(m_log);
    if (bytes.empty()) {
        error = "the file is empty or cannot be read";
        return false;
    }
    m = std::make_unique<State>();
    m->bytes = std::move(bytes);
    // Set before the first picture is decoded, because looking for that picture may already bring
    // sound.
    m->sink = m_sink;
    m->soundRate = m_soundRate;
    m->soundChannels = m_soundChannels;
    if (!m->openStreams(error)) {
        m.reset();
        return false;
    }
    // A clip counts as open only once its first picture has been decoded, whatever time that
    // picture bears.
    if (!showAt(0)) {
        error = "no picture of the clip could be decoded";
        m.reset();
        return false;
    }
    return true;
}

void VideoDecoder::close() {
    m.reset();
}

bool VideoDecoder::isOpen() const {
    return m != nullptr;
}

int VideoDecoder::width() const {
    return m ? m->width : 0;
}

int VideoDecoder::height() const {
    return m ? m->height : 0;
}

double VideoDecoder::pictureSeconds() const {
    return m ? m->pictureSeconds : 0;
}

double VideoDecoder::duration() const {
    if (!m) return 0;
    return m->picturesEnded ? m->endTime : m->statedDuration;
}

bool VideoDecoder::hasSound() const {
    return m && m->sound;
}

void VideoDecoder::setSoundOutput(int rate, int channels, SoundSink sink) {
    m_soundRate = rate;
    m_soundChannels = channels;
    // A rate or channel count of zero or less switches the sound off; sound packets are then
    // dropped undecoded.
    m_sink = rate > 0 && channels > 0 ? std::move(sink) : SoundSink();
    if (!m) return;
    m->soundRate = m_soundRate;
    m->soundChannels = m_soundChannels;
    m->sink = m_sink;
    // Built for the old output; the next sound frame makes a new one.
    m->resampler.reset();
    m->resamplerFormat = -1;
}

void VideoDecoder::setLogOutput(std::function<void(const std::string&)> output) {
    m_log = std::move(output);
}

// Shows the picture due at the given time and returns true only when that changed the picture.
// Moving forward decodes every picture between, so a long jump ahead costs as much as playing
// through it.
bool VideoDecoder::showAt(double seconds) {
    if (!m) return false;
    const LogScope scope(m_log);
    State& s = *m;
    bool changed = false;
    if (s.hasCurrent && seconds + kTimeSlack < s.currentTime) {
        if (!s.seek(seconds)) return false;
        changed = true;
    }
    // With pictures at 0, 0.04 and 0.08 s, asking for 0.05 promotes the first two and leaves the
    // third in the next slot. Without a current picture the first one found is taken, even if its
    // time is later.
    while (s.holdNext() && !(s.hasCurrent && s.nextTime > seconds + kTimeSlack)) {
        s.promoteNext();
        changed = true;
    }
    if (changed) s.rgbaReady = false;
    return changed && s.hasCurrent;
}

bool VideoDecoder::showNext() {
    if (!m) return false;
    const LogScope scope(m_log);
    if (!m->holdNext()) return false;
    m->promoteNext();
    // Looks one picture ahead, so that isAtEnd() can tell at once whether the one now shown is the
    // last.
    m->holdNext();
    return true;
}

double VideoDecoder::pictureTime() const {
    return m && m->hasCurrent ? m->currentTime : 0;
}

bool VideoDecoder::isAtEnd() const {
    // Already true while the last picture is still showing.
    return m && m->picturesEnded && !m->hasNext;
}

const uint8_t* VideoDecoder::pixels() {
    if (!m || !m->hasCurrent) return nullptr;
    State& s = *m;
    // Converted once for each picture shown; further calls return the same buffer.
    if (s.rgbaReady) return s.rgba.data();
    s.rgba.resize(size_t(s.width) * size_t(s.height) * 4);
    s.rgbaReady = convertInto(s.rgba.data());
    return s.rgbaReady ? s.rgba.data() : nullptr;
}

bool VideoDecoder::convertInto(uint8_t* rgba) {
    // The caller's buffer must hold width * height * 4 bytes.
    if (!m || !m->hasCurrent || !rgba) return false;
    const LogScope scope(m_log);
    State& s = *m;
    const AVFrame* frame = s.current.get();
    // A picture of another size than the first is scaled to it: the texture keeps one size.
    s.scaler.reset(sws_getCachedContext(s.scaler.release(), frame->width, frame->height,
                                        AVPixelFormat(frame->format), s.width, s.height, AV_PIX_FMT_RGBA,
                                        SWS_BILINEAR, nullptr, nullptr, nullptr));
    // The scaler was handed over to FFmpeg above, which returns it when the sizes and format still
    // fit and otherwise frees it and makes another.
    if (!s.scaler) return false;
    uint8_t* planes[4] = {rgba, nullptr, nullptr, nullptr};
    // RGBA is one plane of 4 bytes a pixel without padding, so a row of 640 pixels takes 2560
    // bytes.
    int strides[4] = {s.width * 4, 0, 0, 0};
    sws_scale(s.scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides);
    return true;
}
