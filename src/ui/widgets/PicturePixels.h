#pragma once

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <cstring>

// The pictures compiled into the program are kept as raw pixels, not as PNG files: a tool turns
// each rendered PNG into them when the program is built, and the program copies them into an
// image. Reading the fifteen pictures of the tool bar as PNG files took two per cent of
// start-up (the PNG and zlib readers set up afresh for each), copying them nearly nothing.
//
// A file is the magic "TBKPIXL1", the width and the height as 32-bit numbers, then the rows of
// premultiplied ARGB32 pixels, top first, each pixel a 32-bit number; the numbers in the byte
// order of the machine that builds the program, which is the one it runs on.
namespace PicturePixels {

inline constexpr char magic[8] = {'T', 'B', 'K', 'P', 'I', 'X', 'L', '1'};
inline constexpr qsizetype headerSize = 16;
inline constexpr int largestSide = 1024;

inline QByteArray fromImage(const QImage& picture)
{
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const std::uint32_t size[2] = {std::uint32_t(pixels.width()), std::uint32_t(pixels.height())};
    QByteArray bytes(magic, sizeof magic);
    bytes.append(reinterpret_cast<const char*>(size), sizeof size);
    for (int y = 0; y < pixels.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(pixels.constScanLine(y)), pixels.width() * 4);
    return bytes;
}

// A null image for bytes that are not such a file.
inline QImage toImage(const QByteArray& bytes)
{
    if (bytes.size() < headerSize || std::memcmp(bytes.constData(), magic, sizeof magic) != 0)
        return {};
    std::uint32_t size[2];
    std::memcpy(size, bytes.constData() + sizeof magic, sizeof size);
    const auto largest = std::uint32_t(largestSide);
    if (size[0] == 0 || size[1] == 0 || size[0] > largest || size[1] > largest)
        return {};
    const int width = int(size[0]);
    const int height = int(size[1]);
    if (bytes.size() != headerSize + qsizetype(width) * height * 4)
        return {};
    QImage picture{width, height, QImage::Format_ARGB32_Premultiplied};
    const qsizetype rowBytes = qsizetype(width) * 4;
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(picture.scanLine(y), bytes.constData() + headerSize + y * rowBytes, rowBytes);
    return picture;
}

} // namespace PicturePixels
