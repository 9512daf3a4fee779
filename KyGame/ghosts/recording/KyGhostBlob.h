#pragma once
// A recorded run as bytes: header version, header, frame version, frame
// count, frames, event length and the event stream, all little-endian.
// Version 2 is written; versions 1 and 2 are read.
//
// Every read is bounded by the blob's end: a blob whose strings, frames,
// events or event payloads run past it is rejected as a whole (read()
// answers false and leaves an empty run), never read beyond its last byte.
// A header version other than 1 and 2 leaves the header unread; a frame
// version other than 1 and 2 means no frames; reading goes on after either.
#include "KyArray.h"
#include "KyGhostFrame.h"
#include "KyGhostHeader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A reading position in a byte range; `failed` is set by the first read
// that would pass the end, and every later read then fails too.
struct KyGhostCursor {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
    bool failed = false;

    size_t remaining() const { return failed ? 0 : size - position; }
    bool readBytes(void* out, size_t count);
    bool readU8(uint8_t& v) { return readBytes(&v, 1); }
    bool readU32(uint32_t& v);
    bool readI32(int32_t& v);
    bool readU64(uint64_t& v);
    bool readF32(float& v);
    // The bytes up to a zero byte, which must lie inside the range.
    bool readString(std::string& s);
};

bool readGhostHeaderV1(KyGhostHeader& header, KyGhostCursor& cursor);
bool readGhostHeaderV2(KyGhostHeader& header, KyGhostCursor& cursor);
bool readGhostFrameV1(KyGhostFrame& frame, KyGhostCursor& cursor);
bool readGhostFrameV2(KyGhostFrame& frame, KyGhostCursor& cursor);
bool readGhostEventHeader(float& time, uint8_t& code, KyGhostCursor& cursor);

class KyGhostBlob {
public:
    static constexpr uint8_t kVersion = 2;
    // Payload bytes of each event code; codes above 4 carry none.
    static size_t eventPayloadSize(uint8_t code);

    // Parses a whole blob; false (everything emptied) when it is cut short
    // or an event's payload runs past the stream.
    bool read(const uint8_t* data, size_t size);
    // Appends the blob in the current layout.
    void write(KyArray<uint8_t>& out) const;

    // Rewrites a whole version-1 blob (header and frames of version 1, no
    // bytes after the events) in the current layout: the header through the
    // readers and writer, each frame's first 22 bytes as stored followed by
    // zero stunt angles, the events as they are. False, out untouched, for
    // anything else.
    static bool upgrade(const uint8_t* data, size_t size, std::vector<uint8_t>& out);

    // Checks that every event head and payload of a stream lies inside it.
    static bool checkEvents(const uint8_t* data, size_t size);

    KyGhostHeader header;
    std::vector<KyGhostFrame> frames;
    KyArray<uint8_t> events;
    uint8_t headerVersion = 0;  // as read
    uint8_t frameVersion = 0;
};
