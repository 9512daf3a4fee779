#pragma once
// A sequential, seekable byte source: the open file that the decoders and the
// package reader pull from. One owner, one thread at a time.
#include <cstdint>

class KyReadStream {
public:
    virtual ~KyReadStream() = default;
    // Copies up to count bytes to dest; answers the bytes copied (fewer at the end).
    virtual uint32_t read(void* dest, uint32_t count) = 0;
    // Moves to an absolute position from the start; false when it lies past the end.
    virtual bool seek(uint32_t position) = 0;
    // Total size in bytes.
    virtual uint32_t size() const = 0;
};
