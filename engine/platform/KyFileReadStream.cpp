/*
 * Reads a file by one of two routes, chosen in open and kept until close: a KyFile handle or a
 * stdio file. At most one of m_handle and m_file is set, and the other methods go by which it is.
 * The size is taken once, at open.
 */
#include "KyFileReadStream.h"

#include "KyFile.h"

#include <climits>
#include <sys/stat.h>

bool KyFileReadStream::open(const char* path) {
    if (isOpen() || !path) return false;
    if (KyFile* fs = KyFile::instance()) {
        KyFileHandle* h = fs->open(path, KyFile::kModeRead);
        if (!h) return false;
        int32_t n = fs->size(h);
        if (n < 0) {
            fs->close(h);
            return false;
        }
        m_handle = h;
        m_size = uint32_t(n);
        return true;
    }
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    struct stat st;
    // fopen can succeed on a directory, so anything but a regular file is refused.
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > INT32_MAX) {
        std::fclose(f);
        return false;
    }
    m_file = f;
    m_size = uint32_t(st.st_size);
    return true;
}

void KyFileReadStream::close() {
    if (m_handle) {
        if (KyFile* fs = KyFile::instance()) fs->close(m_handle);
    }
    if (m_file) std::fclose(m_file);
    m_handle = nullptr;
    m_file = nullptr;
    m_size = 0;
}

uint32_t KyFileReadStream::read(void* dest, uint32_t count) {
    if (count == 0) return 0;
    // The file service counts in int32_t; a larger request is cut and ends as a short read.
    if (count > uint32_t(INT32_MAX)) count = uint32_t(INT32_MAX);
    if (m_handle) {
        KyFile* fs = KyFile::instance();
        int32_t n = fs ? fs->read(m_handle, dest, int32_t(count)) : 0;
        return n > 0 ? uint32_t(n) : 0;
    }
    return m_file ? uint32_t(std::fread(dest, 1, count, m_file)) : 0;
}

bool KyFileReadStream::seek(uint32_t position) {
    // A position equal to the size, the end of the file, is allowed.
    if (position > m_size) return false;
    if (m_handle) {
        KyFile* fs = KyFile::instance();
        return fs && fs->seek(m_handle, int32_t(position));
    }
    return m_file && std::fseek(m_file, long(position), SEEK_SET) == 0;
}
