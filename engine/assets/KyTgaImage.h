#pragma once
// A decoded Truevision TGA image: uncompressed or run-length, true-colour,
// grey or colour-mapped (256 entries of 24 bits). After loading, the bottom
// row of the picture comes first and 24- and 32-bit pixels read red, green,
// blue (, alpha); a colour-mapped image keeps its indices and a 768-byte
// palette of red, green, blue entries.
//
// Loading is safe on any input: every read and write stays inside the file
// and the pixel buffer, and a run-length stream that ends early or overruns
// the image fails the load with kBadData.
#include "KyArray.h"

#include <cstdint>
#include <memory>
#include <string>

class KyTgaImage {
public:
    // Results of load and loadFile.
    enum Result : int32_t {
        kLoaded = 0,
        kReadFailed = 1,   // loadFile: the file could not be read
        kNoMemory = 2,     // a pixel or palette buffer could not be allocated
        kBadData = 3,      // sizes below 1, data too short, map type not matching the image type
        kUnsupported = 4,  // colour map, image type, map shape, descriptor or depth not handled
    };

    static constexpr int32_t kHeaderSize = 18;
    static constexpr int32_t kPaletteSize = 768;
    // Descriptor bit: rows are stored top first.
    static constexpr uint8_t kTopLeft = 0x20;

    KyTgaImage() = default;
    KyTgaImage(const KyTgaImage&) = delete;
    KyTgaImage& operator=(const KyTgaImage&) = delete;

    // Frees any earlier buffers first; on failure the image is left empty.
    int32_t load(const uint8_t* data, int64_t size);
    // Reads the whole file through KyFileUtil::loadFile, then load.
    int32_t loadFile(const std::string& path);

    // width × height × 4 bytes, rows in their stored order: 8-bit pixels give
    // (g, g, g, 255), 24-bit (r, g, b, 255), 32-bit as they are. False for a
    // colour-mapped image or any other depth.
    bool toRgba(KyArray<uint8_t>& out) const;

    // Reverses the row order (the middle row of an odd height stays).
    void flipRows();
    // Exchanges the first and third byte of every 24- or 32-bit pixel.
    void swapRedBlue();
    // Halves width and height `count` times with a 2 × 2 box filter. False
    // for a colour-mapped image, an odd size or a depth other than 8, 16, 24
    // or 32 bits; halvings already done stay done.
    bool halve(int32_t count);

    int32_t getWidth() const { return m_width; }
    int32_t getHeight() const { return m_height; }
    int32_t getBitsPerPixel() const { return m_bitsPerPixel; }
    int32_t getPixelByteCount() const { return m_pixelByteCount; }
    const uint8_t* getPixels() const { return m_pixels.get(); }
    uint8_t* getPixels() { return m_pixels.get(); }
    // Null unless colour-mapped: 256 × (r, g, b).
    const uint8_t* getPalette() const { return m_palette.get(); }

private:
    void reset();
    int32_t decodeRunLength(const uint8_t* src, int64_t size);

    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_bitsPerPixel = 0;
    int32_t m_pixelByteCount = 0;
    std::unique_ptr<uint8_t[]> m_pixels;
    std::unique_ptr<uint8_t[]> m_palette;
};
