/*
 * Writes an image to disk piece by piece without holding it whole in memory. open fixes the size
 * and fills the file with black rows, writeTile then seeks to each row of a tile and overwrites
 * it, and close ends the file. Tiles may come in any order, and places that no tile reaches stay
 * black.
 */
#include "KyScreenShotWriter.h"

#include "KyFile.h"
#include "KyLog.h"

#include <cstdio>
#include <cstring>
#include <vector>

void KyScreenShotWriter::makeHeader(uint8_t header[kHeaderSize], int width, int height) {
    std::memset(header, 0, kHeaderSize);
    header[2] = 2;
    // Low byte first: 1920 is 0x780, stored as 0x80, 0x07. Two bytes per side are why open refuses
    // more than 65535.
    header[12] = uint8_t(width & 0xFF);
    header[13] = uint8_t((width >> 8) & 0xFF);
    header[14] = uint8_t(height & 0xFF);
    header[15] = uint8_t((height >> 8) & 0xFF);
    header[16] = 24;
    header[17] = 0x20;
}

bool KyScreenShotWriter::open(int width, int height) {
    close();
    KyFile* file = KyFile::instance();
    if (!file || width <= 0 || height <= 0 || width > 65535 || height > 65535) return false;
    // 18 + w · h · 3 must fit the file service's 32-bit positions.
    if (int64_t(width) * height * 3 + kHeaderSize > int64_t(INT32_MAX)) {
        kyLog("Screenshot of %d x %d is too large to write\n", width, height);
        return false;
    }
    const std::string base = file->getSavePath().empty() ? file->getRootPath() : file->getSavePath();
    const std::string folder = base + "ScreenShots";
    if (!file->createDirectory(folder)) {
        kyLog("Screenshot folder %s cannot be created\n", folder.c_str());
        return false;
    }
    std::string path;
    for (int n = 1; n > 0; ++n) {
        char name[32];
        std::snprintf(name, sizeof(name), "Steam_%04d.tga", n);
        path = folder + "/" + name;
        if (!file->exists(path)) break;
    }
    m_file = file->open(path, KyFile::kModeWrite);
    if (!m_file) {
        kyLog("Screenshot %s cannot be opened for writing\n", path.c_str());
        return false;
    }
    m_path = path;
    m_width = width;
    m_height = height;
    uint8_t header[kHeaderSize];
    makeHeader(header, width, height);
    file->write(m_file, header, kHeaderSize);
    m_dataOffset = file->tell(m_file);
    const std::vector<uint8_t> row(size_t(width) * 3, 0);
    for (int y = 0; y < height; ++y) file->write(m_file, row.data(), int32_t(row.size()));
    return true;
}

void KyScreenShotWriter::writeTile(const uint8_t* pixels, int tileWidth, int tileHeight, int x0, int y0) {
    KyFile* file = KyFile::instance();
    if (!m_file || !file || !pixels || tileWidth <= 0 || tileHeight <= 0 || x0 < 0 || y0 < 0) return;
    if (x0 >= m_width || y0 >= m_height) return;
    // In an image 100 wide, a 64-wide tile at x0 = 90 keeps 10 columns, 30 bytes a row.
    const int columns = tileWidth < m_width - x0 ? tileWidth : m_width - x0;
    for (int r = 0; r < tileHeight && y0 + r < m_height; ++r) {
        // For width 100, a tile at (10, 2) and r = 1 this is 18 + (3 · 100 + 10) · 3 = 948. The
        // size check in open keeps it within 32 bits.
        const int64_t offset = m_dataOffset + (int64_t(y0 + r) * m_width + x0) * 3;
        file->seek(m_file, int32_t(offset));
        file->write(m_file, pixels + size_t(r) * size_t(tileWidth) * 3, columns * 3);
    }
}

void KyScreenShotWriter::close() {
    if (m_file)
        if (KyFile* file = KyFile::instance()) file->close(m_file);
    // Cleared so that a second close, as from the destructor, does nothing.
    m_file = nullptr;
}
