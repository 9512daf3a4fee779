#include "KyFileReadStream.h"

#include <sys/stat.h>

bool KyFileReadStream::open(const char* path) {
    if (m_file || !path) return false;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) > 0xffffffffull) {
        std::fclose(f);
        return false;
    }
    m_file = f;
    m_size = uint32_t(st.st_size);
    return true;
}

void KyFileReadStream::close() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    m_size = 0;
}

uint32_t KyFileReadStream::read(void* dest, uint32_t count) {
    if (!m_file || count == 0) return 0;
    return uint32_t(std::fread(dest, 1, count, m_file));
}

bool KyFileReadStream::seek(uint32_t position) {
    if (!m_file || position > m_size) return false;
    return std::fseek(m_file, long(position), SEEK_SET) == 0;
}
