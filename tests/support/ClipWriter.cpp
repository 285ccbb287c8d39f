/*
 * Encodes synthetic pictures, and a tone if asked, into an AVI held in memory. writeClip opens the
 * encoders and writes the header; writePictures then paints, converts and encodes one picture at a
 * time, each followed by its share of sound, and drains the encoders before the trailer is
 * written. Failures travel as a bool that skips the remaining steps, so the cleanup at the end of
 * each function still runs. The colour functions work as a pair: one gives a picture its colour,
 * the other finds the picture from a decoded colour.
 */
#include "tests/support/ClipWriter.h"

#include "hosts/desktop/VideoMemoryIO.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kSoundRate = 22050;

// Owns the codec context only; the stream belongs to the format context and is freed with it.
struct Encoder {
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    ~Encoder() { avcodec_free_context(&codec); }
};

bool openEncoder(Encoder& e, AVFormatContext* format, const AVCodec* codec) {
    // Must be set before the encoder is opened, which is when it decides where its headers go.
    if (format->oformat->flags & AVFMT_GLOBALHEADER) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(e.codec, codec, nullptr) < 0) return false;
    e.stream = avformat_new_stream(format, nullptr);
    if (!e.stream || avcodec_parameters_from_context(e.stream->codecpar, e.codec) < 0) return false;
    // Only a wish: writing the header may change the stream's time base, which is why encode
    // rescales every packet.
    e.stream->time_base = e.codec->time_base;
    return true;
}

// Sends one frame (null: the end) and writes every packet the encoder gives back.
bool encode(Encoder& e, AVFormatContext* format, const AVFrame* frame) {
    if (avcodec_send_frame(e.codec, frame) < 0) return false;
    AVPacket* packet = av_packet_alloc();
    bool ok = true;
    // The loop ends when the encoder wants more input or, after the null frame, has handed out
    // everything it held back.
    while (ok && avcodec_receive_packet(e.codec, packet) == 0) {
        av_packet_rescale_ts(packet, e.codec->time_base, e.stream->time_base);
        packet->stream_index = e.stream->index;
        // This call takes over the packet's data and leaves the packet blank, so one packet serves
        // the whole loop.
        ok = av_interleaved_write_frame(format, packet) >= 0;
    }
    av_packet_free(&packet);
    return ok;
}

void paint(std::vector<uint8_t>& rgba, const ClipSpec& spec, int n) {
    const ClipColour c = clipColour(n);
    for (int y = 0; y < spec.height; ++y)
        for (int x = 0; x < spec.width; ++x) {
            uint8_t* p = &rgba[(size_t(y) * size_t(spec.width) + size_t(x)) * 4];
            if (spec.flat) {
                p[0] = c.r, p[1] = c.g, p[2] = c.b;
            } else {
                // Moving stripes and a gradient: detail in every block, different in every picture.
                p[0] = uint8_t((x * 3 + n * 7) ^ (y * 2));
                // Diagonal stripes 8 pixels wide that shift by 5 pixels a picture. The sum peaks
                // at 180 + 63 = 243, so it fits a byte.
                p[1] = uint8_t(((x + y + n * 5) / 8 % 2) * 180 + y % 64);
                p[2] = uint8_t((x * y + n * 11) >> 4);
            }
            p[3] = 255;
        }
}

bool writePictures(const ClipSpec& spec, Encoder& video, Encoder* sound, AVFormatContext* format) {
    AVFrame* picture = av_frame_alloc();
    AVFrame* samples = sound ? av_frame_alloc() : nullptr;
    picture->format = video.codec->pix_fmt;
    picture->width = spec.width;
    picture->height = spec.height;
    // The buffer is sized from the format, width and height, so those are set first.
    bool ok = av_frame_get_buffer(picture, 0) >= 0;
    SwsContext* scaler = sws_getContext(spec.width, spec.height, AV_PIX_FMT_RGBA, spec.width, spec.height,
                                        video.codec->pix_fmt, SWS_BILINEAR, nullptr, nullptr, nullptr);
    ok = ok && scaler;
    std::vector<uint8_t> rgba(size_t(spec.width) * size_t(spec.height) * 4);
    // At 10 pictures a second this is 2205 samples.
    const int samplesPerPicture = kSoundRate / spec.fps;
    for (int n = 0; ok && n < spec.pictures; ++n) {
        paint(rgba, spec, n);
        // The encoder may still hold a reference to the previous picture's buffer; in that case
        // the frame gets a new one before it is painted over.
        ok = av_frame_make_writable(picture) >= 0;
        const uint8_t* source[1] = {rgba.data()};
        const int stride[1] = {spec.width * 4};
        sws_scale(scaler, source, stride, 0, spec.height, picture->data, picture->linesize);
        picture->pts = n;
        ok = ok && encode(video, format, picture);
        if (ok && sound) {
            // This drops the old buffer and resets the fields as well, so format, rate and layout
            // are set again for every picture.
            av_frame_unref(samples);
            samples->format = AV_SAMPLE_FMT_S16;
            samples->sample_rate = kSoundRate;
            av_channel_layout_default(&samples->ch_layout, 1);
            samples->nb_samples = samplesPerPicture;
            ok = av_frame_get_buffer(samples, 0) >= 0;
            auto* out = reinterpret_cast<int16_t*>(samples->data[0]);
            for (int i = 0; ok && i < samplesPerPicture; ++i) {
                // Counted from the start of the clip, so the tone runs on without a jump: at 10
                // pictures a second, picture 3 begins at sample 6615.
                const int t = n * samplesPerPicture + i;
                out[i] = int16_t(3000 * std::sin(2 * M_PI * 440.0 * t / kSoundRate));
            }
            samples->pts = int64_t(n) * samplesPerPicture;
            ok = ok && encode(*sound, format, samples);
        }
    }
    ok = ok && encode(video, format, nullptr) && (!sound || encode(*sound, format, nullptr));
    sws_freeContext(scaler);
    av_frame_free(&picture);
    av_frame_free(&samples);
    return ok;
}

} // namespace

// Every channel stays within 30 to 229. Picture 0 is (30, 30, 30), picture 1 is (83, 127, 181) and
// picture 2 is (136, 224, 132). The colours repeat after 200 pictures.
ClipColour clipColour(int picture) {
    // Steps far apart on every channel, so that neighbours never look alike after lossy coding.
    return {uint8_t(30 + (picture * 53) % 200), uint8_t(30 + (picture * 97) % 200),
            uint8_t(30 + (picture * 151) % 200)};
}

int clipPictureOf(uint8_t r, uint8_t g, uint8_t b, int pictures, int tolerance) {
    int best = -1, bestDistance = 0;
    for (int n = 0; n < pictures; ++n) {
        const ClipColour c = clipColour(n);
        // The distance is the largest difference on a single channel. With the default tolerance,
        // (85, 125, 180) is 2 away from picture 1; on a tie the lower picture number wins.
        const int d = std::max({std::abs(c.r - r), std::abs(c.g - g), std::abs(c.b - b)});
        if (d <= tolerance && (best < 0 || d < bestDistance)) best = n, bestDistance = d;
    }
    return best;
}

std::vector<unsigned char> writeClip(const ClipSpec& spec) {
    // The encoders' statistics stay out of the tests' and benchmarks' output.
    av_log_set_level(AV_LOG_ERROR);
    const AVCodec* codec = avcodec_find_encoder_by_name(spec.encoder.c_str());
    if (!codec || !codec->pix_fmts) return {};
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "avi", nullptr) < 0) return {};
    VideoMemoryIO io;
    format->pb = io.context();
    // Marks the I/O context as the caller's, so the format context leaves it to io.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;

    Encoder video, sound;
    video.codec = avcodec_alloc_context3(codec);
    video.codec->width = spec.width;
    video.codec->height = spec.height;
    video.codec->time_base = AVRational{1, spec.fps};
    video.codec->framerate = AVRational{spec.fps, 1};
    video.codec->gop_size = spec.keyInterval;
    // Without B-frames the packets come out in picture order.
    video.codec->max_b_frames = 0;
    video.codec->pix_fmt = codec->pix_fmts[0];
    // Half a bit per pixel: the default 96 x 54 at 10 pictures a second gives 25920 bits a second.
    video.codec->bit_rate = int64_t(spec.width) * spec.height * spec.fps / 2;
    // One thread, so that the same spec always gives the same bytes; the quickest settings of
    // encoders that have them (the benchmarks' large clips).
    video.codec->thread_count = 1;
    // The result is ignored on purpose: an encoder without this option simply keeps its settings.
    if (video.codec->priv_data) av_opt_set(video.codec->priv_data, "preset", "veryfast", 0);
    bool ok = openEncoder(video, format, codec);
    if (ok && spec.sound) {
        const AVCodec* pcm = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
        sound.codec = pcm ? avcodec_alloc_context3(pcm) : nullptr;
        ok = sound.codec != nullptr;
        if (ok) {
            sound.codec->sample_fmt = AV_SAMPLE_FMT_S16;
            sound.codec->sample_rate = kSoundRate;
            av_channel_layout_default(&sound.codec->ch_layout, 1);
            sound.codec->time_base = AVRational{1, kSoundRate};
            ok = openEncoder(sound, format, pcm);
        }
    }
    // Both streams must exist by now, because the header describes them.
    ok = ok && avformat_write_header(format, nullptr) >= 0;
    ok = ok && writePictures(spec, video, spec.sound ? &sound : nullptr, format);
    ok = ok && av_write_trailer(format) >= 0;
    avformat_free_context(format);
    return ok ? io.takeBytes() : std::vector<unsigned char>();
}
