#pragma once
// A file opened for reading, as a KyReadStream: through the file service when
// one exists, else straight through stdio (tools, tests). Paths are used as
// given. Files of 2 GiB or more are refused.
#include "KyReadStream.h"

#include <cstdio>

struct KyFileHandle;

class KyFileReadStream final : public KyReadStream {
public:
    KyFileReadStream() = default;
    ~KyFileReadStream() override { close(); }
    KyFileReadStream(const KyFileReadStream&) = delete;
    KyFileReadStream& operator=(const KyFileReadStream&) = delete;

    // False when already open, the file cannot be opened or is too large.
    bool open(const char* path);
    void close();
    bool isOpen() const { return m_handle || m_file; }

    uint32_t read(void* dest, uint32_t count) override;
    bool seek(uint32_t position) override;
    uint32_t size() const override { return m_size; }

private:
    KyFileHandle* m_handle = nullptr;  // through KyFile
    std::FILE* m_file = nullptr;       // without a file service
    uint32_t m_size = 0;
};
