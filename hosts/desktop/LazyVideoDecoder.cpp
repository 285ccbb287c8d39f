/*
 * Passes each decoder call on to a real decoder, which the video library makes inside the first
 * open(). Sound and log settings given before that wait in members and are handed over ahead of
 * the clip; later ones go straight to the decoder. Closing a clip keeps the decoder, so the next
 * open() reuses it with its settings. While there is none, queries answer false, zero or null.
 */
#include "hosts/desktop/LazyVideoDecoder.h"

LazyVideoDecoder::LazyVideoDecoder(VideoLibrary& library) : m_library(library) {}

bool LazyVideoDecoder::open(std::vector<unsigned char> bytes, std::string& error) {
    if (!m_decoder) {
        m_decoder = m_library.newDecoder(error);
        // m_decoder is still null after a failure, so the next open() asks the library again.
        if (!m_decoder) return false;
        // Handed over once: m_decoder stays set even if the clip below fails to open.
        m_decoder->setSoundOutput(m_soundRate, m_soundChannels, m_sink);
        m_decoder->setLogOutput(m_log);
    }
    return m_decoder->open(std::move(bytes), error);
}

void LazyVideoDecoder::close() {
    if (m_decoder) m_decoder->close();
}

bool LazyVideoDecoder::isOpen() const {
    return m_decoder && m_decoder->isOpen();
}

int LazyVideoDecoder::width() const {
    return m_decoder ? m_decoder->width() : 0;
}

int LazyVideoDecoder::height() const {
    return m_decoder ? m_decoder->height() : 0;
}

double LazyVideoDecoder::pictureSeconds() const {
    return m_decoder ? m_decoder->pictureSeconds() : 0;
}

double LazyVideoDecoder::duration() const {
    return m_decoder ? m_decoder->duration() : 0;
}

bool LazyVideoDecoder::hasSound() const {
    return m_decoder && m_decoder->hasSound();
}

void LazyVideoDecoder::setSoundOutput(int rate, int channels, SoundSink sink) {
    // The members may go stale from here on, as open() reads them only while making the decoder.
    if (m_decoder) {
        m_decoder->setSoundOutput(rate, channels, std::move(sink));
        return;
    }
    m_soundRate = rate;
    m_soundChannels = channels;
    m_sink = std::move(sink);
}

void LazyVideoDecoder::setLogOutput(std::function<void(const std::string&)> output) {
    if (m_decoder)
        m_decoder->setLogOutput(std::move(output));
    else
        m_log = std::move(output);
}

bool LazyVideoDecoder::showAt(double seconds) {
    return m_decoder && m_decoder->showAt(seconds);
}

bool LazyVideoDecoder::showNext() {
    return m_decoder && m_decoder->showNext();
}

double LazyVideoDecoder::pictureTime() const {
    return m_decoder ? m_decoder->pictureTime() : 0;
}

bool LazyVideoDecoder::isAtEnd() const {
    return m_decoder && m_decoder->isAtEnd();
}

const uint8_t* LazyVideoDecoder::pixels() {
    return m_decoder ? m_decoder->pixels() : nullptr;
}

bool LazyVideoDecoder::convertInto(uint8_t* rgba) {
    return m_decoder && m_decoder->convertInto(rgba);
}
