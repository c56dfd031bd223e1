/*
 * Converts between Picture and QImage one pixel at a time, using toArgb and fromArgb for the pixel
 * encoding and Format_RGB32 for the image.
 */
#pragma once
// A Picture ($00BBGGRR pixels) as a QImage for the screen.
#include <QImage>

#include "platform/Picture.h"
#include "platform/TColor.h"

namespace ledshow {

inline QImage toQImage(const Picture& p) {
    // An empty picture gives a null QImage rather than a 0-by-0 image.
    if (p.empty()) return {};
    QImage img(p.width, p.height, QImage::Format_RGB32);
    for (int y = 0; y < p.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
        for (int x = 0; x < p.width; ++x) row[x] = toArgb(p.at(x, y));
    }
    return img;
}

inline Picture fromQImage(const QImage& image) {
    // Converting to RGB32 first makes every source format give 32-bit rows, which the uint32_t
    // scanline cast below relies on.
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    Picture p(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) p.set(x, y, fromArgb(row[x]));
    }
    return p;
}

}  // namespace ledshow
