/*
 * Brings the results of different PNG decoding paths into one form, so that a test can compare
 * success, size, alpha and pixels field by field.
 */
#pragma once

#include "engine/platform/Image.h"
#include "engine/platform/PngReader.h"

#include <cstdint>
#include <string>
#include <vector>

// A PNG as Image decodes it, through the short ways (PngReader) or only the general decoder.
struct DecodedPng {
    bool ok = false;
    std::string failure;
    int width = 0, height = 0;
    bool alpha = false;
    std::vector<uint8_t> pixels;
};

inline DecodedPng decodePng(const std::vector<uint8_t>& png, bool shortWays) {
    // The switch is global, so it affects every decode until it is set again. It is turned on
    // straight after this one, whatever it was before.
    engine::PngReader::setEnabled(shortWays);
    engine::Image image;
    DecodedPng d;
    d.ok = image.initWithImageData(png.data(), png.size());
    engine::PngReader::setEnabled(true);
    d.failure = image.failure();
    d.width = image.getWidth();
    d.height = image.getHeight();
    d.alpha = image.hasAlpha();
    // Copied, because the image is gone when the function returns.
    d.pixels.assign(image.getData(), image.getData() + image.getDataLen());
    return d;
}

inline DecodedPng fromPicture(bool ok, const engine::PngReader::Picture& p) {
    // Values follow the order of the struct's fields, so reordering those breaks this. The failure
    // text stays empty.
    return {ok, {}, p.width, p.height, p.hasAlpha, p.pixels};
}
