#pragma once
// An uncompressed 24-bit TGA written tile by tile: open picks the first free
// "ScreenShots/Steam_%04d.tga" (n = 1, 2, …) under the save folder (the root
// when there is none; the program's root may be read-only), writes the
// 18-byte header (type 2, 24 bits per pixel, origin top-left) and height rows
// of black; writeTile then places rows of blue, green, red pixels.
//
// Main thread.
#include <cstdint>
#include <string>

struct KyFileHandle;

class KyScreenShotWriter {
public:
    static constexpr int kHeaderSize = 18;

    KyScreenShotWriter() = default;
    ~KyScreenShotWriter() { close(); }
    KyScreenShotWriter(const KyScreenShotWriter&) = delete;
    KyScreenShotWriter& operator=(const KyScreenShotWriter&) = delete;

    // False (nothing open, logged) when the folder or file cannot be made or
    // the size is not 1..65535 on each side.
    bool open(int width, int height);
    // `pixels`: tileHeight rows of tileWidth · 3 bytes (blue, green, red), top
    // first, placed at (x0, y0) of the image; rows or columns outside the
    // image are cut. Nothing when no file is open.
    void writeTile(const uint8_t* pixels, int tileWidth, int tileHeight, int x0, int y0);
    void close();

    bool isOpen() const { return m_file != nullptr; }
    // The path of the file opened last ("" before).
    const std::string& getPath() const { return m_path; }

    // The 18 header bytes of a width × height image.
    static void makeHeader(uint8_t header[kHeaderSize], int width, int height);

private:
    KyFileHandle* m_file = nullptr;
    int m_width = 0;
    int m_height = 0;
    int32_t m_dataOffset = 0;
    std::string m_path;
};
