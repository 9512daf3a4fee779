/*
 * Reads, writes and upgrades the binary form of a ghost recording: a version byte and header, a
 * version byte and counted frames, then a length-prefixed run of events. A bounds-checked cursor
 * does the reading, and its failed flag stays set, so a run of reads can be checked once at the
 * end. Versions 1 and 2 share their readers and differ in the header's colour words and in three
 * extra bytes per frame. Counts and lengths are compared with the remaining bytes before they are
 * used.
 */
#include "KyGhostBlob.h"

#include <cstring>

bool KyGhostCursor::readBytes(void* out, size_t count) {
    // Subtracting keeps a huge count from overflowing, as position + count could; it relies on
    // position never passing size. A failed read does not move the position.
    if (failed || count > size - position) {
        failed = true;
        return false;
    }
    if (count) std::memcpy(out, data + position, count);
    position += count;
    return true;
}

bool KyGhostCursor::readU32(uint32_t& v) {
    uint8_t b[4];
    if (!readBytes(b, 4)) return false;
    // The lowest byte comes first whatever the host's byte order: 0x10 0x27 0x00 0x00 gives
    // 0x2710, which is 10000.
    v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

bool KyGhostCursor::readI32(int32_t& v) {
    uint32_t u;
    if (!readU32(u)) return false;
    v = int32_t(u);
    return true;
}

bool KyGhostCursor::readU64(uint64_t& v) {
    uint32_t lo, hi;
    if (!readU32(lo) || !readU32(hi)) return false;
    v = uint64_t(hi) << 32 | lo;
    return true;
}

bool KyGhostCursor::readF32(float& v) {
    uint32_t u;
    if (!readU32(u)) return false;
    std::memcpy(&v, &u, 4);
    return true;
}

// Takes the bytes up to a zero and steps over it: "ab" assigns two characters and advances by
// three. Without a zero in the remaining bytes the cursor fails and s is left alone.
bool KyGhostCursor::readString(std::string& s) {
    const void* end = remaining() ? std::memchr(data + position, 0, size - position) : nullptr;
    if (!end) {
        failed = true;
        return false;
    }
    const size_t n = size_t(static_cast<const uint8_t*>(end) - (data + position));
    s.assign(reinterpret_cast<const char*>(data + position), n);
    position += n + 1;
    return true;
}

namespace {
bool readGhostHeaderCommon(KyGhostHeader& h, KyGhostCursor& c, int colourWords) {
    // Results are ignored down to the return, where the failed flag covers them all. After a
    // failure the header may be partly filled, so callers must discard it.
    c.readString(h.boat);
    for (int32_t& level : h.statLevels) c.readI32(level);
    c.readString(h.driver);
    c.readString(h.decal);
    c.readI32(h.decalNumber);
    // Version 1 holds six colour words, of which the last three are kept.
    for (int i = 0; i < colourWords; ++i) {
        KyColor colour;
        c.readBytes(&colour, 4);
        // Of six words, 3, 4 and 5 go to colours 0, 1 and 2; of three, each keeps its own index.
        if (i >= colourWords - 3) h.colors[i - (colourWords - 3)] = colour;
    }
    c.readF32(h.position.x);
    c.readF32(h.position.y);
    c.readF32(h.position.z);
    c.readF32(h.rotation.x);
    c.readF32(h.rotation.y);
    c.readF32(h.rotation.z);
    return !c.failed;
}

bool readGhostFrameCommon(KyGhostFrame& f, KyGhostCursor& c) {
    uint64_t position = 0;
    uint32_t rotation = 0;
    uint8_t bytes[6] = {};
    // These fields take 4 + 8 + 4 + 6 = 22 bytes, and version 2 adds three more.
    if (!c.readF32(f.time) || !c.readU64(position) || !c.readU32(rotation) || !c.readBytes(bytes, 6)) return false;
    f.position = KyGhostFrame::unpackPosition(position);
    f.rotation = KyGhostFrame::unpackRotation(rotation);
    // The factor is 1/127, so 127 gives 1 and -127 gives -1, while -128 falls slightly below -1.
    // The unsigned bytes below use 1/255, mapping 0 to 255 onto 0 to 1.
    f.steering = float(int8_t(bytes[0])) * 0.007874016f;
    f.rpmRatio = float(bytes[1]) * 0.003921569f;
    f.engineLoad = float(bytes[2]) * 0.003921569f;
    f.engineNozzle = float(bytes[3]) * 0.003921569f;
    f.submergedRatio = float(bytes[4]) * 0.003921569f;
    f.flags = bytes[5];
    return true;
}
}  // namespace

bool readGhostHeaderV1(KyGhostHeader& header, KyGhostCursor& cursor) {
    return readGhostHeaderCommon(header, cursor, 6);
}

bool readGhostHeaderV2(KyGhostHeader& header, KyGhostCursor& cursor) {
    return readGhostHeaderCommon(header, cursor, 3);
}

bool readGhostFrameV1(KyGhostFrame& frame, KyGhostCursor& cursor) {
    if (!readGhostFrameCommon(frame, cursor)) return false;
    // Version 1 stores no stunt angles, so a reused frame must not keep its earlier ones.
    frame.stuntAngles = KyVector3();
    return true;
}

bool readGhostFrameV2(KyGhostFrame& frame, KyGhostCursor& cursor) {
    int8_t a[3];
    if (!readGhostFrameCommon(frame, cursor) || !cursor.readBytes(a, 3)) return false;
    // 127 becomes about 3.1416, so a signed byte spans roughly half a turn each way in radians.
    frame.stuntAngles = {float(a[0]) * 0.02473695f, float(a[1]) * 0.02473695f, float(a[2]) * 0.02473695f};
    return true;
}

bool readGhostEventHeader(float& time, uint8_t& code, KyGhostCursor& cursor) {
    return cursor.readF32(time) && cursor.readU8(code);
}

// Gives the bytes that follow an event's time and code. A code not listed counts as having none,
// so a new event with a payload must be added here or checkEvents would take its payload for the
// next event.
size_t KyGhostBlob::eventPayloadSize(uint8_t code) {
    switch (code) {
        case 0: return 32;
        case 2:
        case 3: return 4;
        default: return 0;
    }
}

// Walks from event to event without decoding payloads. The data must end exactly after an event;
// empty data passes.
bool KyGhostBlob::checkEvents(const uint8_t* data, size_t size) {
    KyGhostCursor c{data, size};
    while (c.remaining()) {
        float time;
        uint8_t code;
        if (!readGhostEventHeader(time, code, c)) return false;
        const size_t payload = eventPayloadSize(code);
        if (payload > c.remaining()) return false;
        c.position += payload;
    }
    return true;
}

// On failure the header, frames and events are emptied again, so no partial recording is left, but
// the two version fields keep what was read.
bool KyGhostBlob::read(const uint8_t* data, size_t size) {
    header = KyGhostHeader();
    frames.clear();
    events.clear();
    headerVersion = frameVersion = 0;
    KyGhostCursor c{data, data ? size : 0};
    bool ok = c.readU8(headerVersion);
    if (ok && headerVersion == 1) ok = readGhostHeaderV1(header, c);
    else if (ok && headerVersion == 2) ok = readGhostHeaderV2(header, c);
    ok = ok && c.readU8(frameVersion);
    if (ok && (frameVersion == 1 || frameVersion == 2)) {
        uint32_t count = 0;
        const size_t frameSize = frameVersion == 1 ? KyGhostFrame::kSizeV1 : KyGhostFrame::kSizeV2;
        // Dividing the remaining bytes bounds the count before the resize, so a corrupt count
        // cannot cause a huge allocation or overflow a multiplication.
        ok = c.readU32(count) && count <= c.remaining() / frameSize;
        if (ok) {
            frames.resize(count);
            for (KyGhostFrame& f : frames)
                ok = ok && (frameVersion == 1 ? readGhostFrameV1(f, c) : readGhostFrameV2(f, c));
        }
    }
    uint32_t eventLength = 0;
    // The upper limit is there because the event array is sized with an int32_t. Bytes after the
    // events are tolerated here, unlike in upgrade.
    ok = ok && c.readU32(eventLength) && eventLength <= c.remaining() && eventLength <= 0x7FFFFFFFu &&
         checkEvents(data + c.position, eventLength);
    if (ok) {
        events.resize(int32_t(eventLength));
        c.readBytes(events.data(), eventLength);
        return true;
    }
    header = KyGhostHeader();
    frames.clear();
    events.clear();
    return false;
}

// Both version bytes are kVersion, whatever version the recording was read from.
void KyGhostBlob::write(KyArray<uint8_t>& out) const {
    KyBinaryDataWriter w(&out);
    const uint8_t version = kVersion;
    w.writeData(&version, 1);
    header.write(w);
    w.writeData(&version, 1);
    w.writeValue(uint32_t(frames.size()));
    for (const KyGhostFrame& f : frames) f.write(w);
    w.writeValue(uint32_t(events.size()));
    if (!events.empty()) w.writeData(events.data(), events.size());
}

// Accepts only data whose header and frames are both version 1. The result is built in a local
// array, so out is unchanged on failure.
bool KyGhostBlob::upgrade(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    KyGhostCursor c{data, data ? size : 0};
    uint8_t version = 0;
    KyGhostHeader h;
    if (!c.readU8(version) || version != 1 || !readGhostHeaderV1(h, c)) return false;
    uint32_t count = 0;
    if (!c.readU8(version) || version != 1 || !c.readU32(count) || count > c.remaining() / KyGhostFrame::kSizeV1)
        return false;
    KyArray<uint8_t> blob;
    KyBinaryDataWriter w(&blob);
    w.writeData(&kVersion, 1);
    h.write(w);
    w.writeData(&kVersion, 1);
    w.writeValue(count);
    const uint8_t zeros[3] = {0, 0, 0};
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = c.position;
        KyGhostFrame f;
        // Decoding only validates the frame and moves the cursor. The packed bytes are copied as
        // they are, which avoids rounding them again, and the three zeros become stunt angles of
        // 0.
        if (!readGhostFrameV1(f, c)) return false;
        w.writeData(data + at, KyGhostFrame::kSizeV1);
        w.writeData(zeros, 3);
    }
    uint32_t eventLength = 0;
    if (!c.readU32(eventLength) || eventLength != c.remaining() || !checkEvents(data + c.position, eventLength))
        return false;
    w.writeValue(eventLength);
    if (eventLength) w.writeData(data + c.position, int32_t(eventLength));
    out.assign(blob.begin(), blob.end());
    return true;
}
