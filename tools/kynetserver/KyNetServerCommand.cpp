/*
 * Converts one command between its big-endian bytes and the fields of a KyNetServerCommand. Both
 * directions rest on fixedSize: read checks the declared length against it before touching
 * anything past the header, and write takes its length field from wireSize, which adds the payload
 * to it. A caller walks several commands by advancing by read's result, and builds several by
 * calling write on the same vector.
 */
#include "KyNetServerCommand.h"

namespace {

uint32_t kyNetCommandGet32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void kyNetCommandPut32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

}  // namespace

// The 12 header bytes plus the type's own fields: 12 + 8 for an ack, 12 + 20 for a fragment. A
// type without a case counts as a bare header, so read can still step over it by its declared
// length.
size_t KyNetServerCommand::fixedSize(uint8_t type) {
    switch (type) {
    case TYPE_ACK: return 20;
    case TYPE_CONNECT:
    case TYPE_VERIFY_CONNECT: return 44;
    case TYPE_UNRELIABLE: return 16;
    case TYPE_FRAGMENT: return 32;
    default: return kHeaderSize;
    }
}

size_t KyNetServerCommand::read(const uint8_t* bytes, size_t remaining) {
    if (remaining < kHeaderSize) return 0;
    const uint32_t length = kyNetCommandGet32(bytes + 4);
    const size_t fixed = fixedSize(bytes[0]);
    // The lower bound keeps the field reads below inside the command, the upper one keeps the
    // payload inside the datagram. As fixed is at least 12, a result of 0 can only mean failure.
    if (length < fixed || length > remaining) return 0;
    type = bytes[0];
    channel = bytes[1];
    flags = bytes[2];
    reserved = bytes[3];
    reliableNumber = kyNetCommandGet32(bytes + 8);
    payload.clear();
    const uint8_t* p = bytes + kHeaderSize;
    switch (type) {
    case TYPE_ACK:
        ackedNumber = kyNetCommandGet32(p);
        ackedSentTime = kyNetCommandGet32(p + 4);
        break;
    case TYPE_CONNECT: connectChannelCount = kyNetCommandGet32(p + 8); break;
    case TYPE_VERIFY_CONNECT: peerId = uint16_t(p[0] << 8 | p[1]); break;
    case TYPE_UNRELIABLE: unreliableNumber = kyNetCommandGet32(p); break;
    case TYPE_FRAGMENT:
        fragmentStart = kyNetCommandGet32(p);
        fragmentCount = kyNetCommandGet32(p + 4);
        fragmentNumber = kyNetCommandGet32(p + 8);
        fragmentTotal = kyNetCommandGet32(p + 12);
        fragmentOffset = kyNetCommandGet32(p + 16);
        break;
    default: break;
    }
    // Other types skip bytes past their fixed size but still count them: a ping of length 20
    // returns 20 with an empty payload.
    if (type == TYPE_RELIABLE || type == TYPE_UNRELIABLE || type == TYPE_FRAGMENT)
        payload.assign(bytes + fixed, bytes + length);
    return length;
}

size_t KyNetServerCommand::wireSize() const {
    const bool carries = type == TYPE_RELIABLE || type == TYPE_UNRELIABLE || type == TYPE_FRAGMENT;
    return fixedSize(type) + (carries ? payload.size() : 0);
}

void KyNetServerCommand::write(std::vector<uint8_t>& out) const {
    const size_t start = out.size();
    out.push_back(type);
    out.push_back(channel);
    out.push_back(flags);
    out.push_back(reserved);
    kyNetCommandPut32(out, uint32_t(wireSize()));
    kyNetCommandPut32(out, reliableNumber);
    switch (type) {
    case TYPE_ACK:
        kyNetCommandPut32(out, ackedNumber);
        kyNetCommandPut32(out, ackedSentTime);
        break;
    case TYPE_UNRELIABLE: kyNetCommandPut32(out, unreliableNumber); break;
    case TYPE_FRAGMENT:
        kyNetCommandPut32(out, fragmentStart);
        kyNetCommandPut32(out, fragmentCount);
        kyNetCommandPut32(out, fragmentNumber);
        kyNetCommandPut32(out, fragmentTotal);
        kyNetCommandPut32(out, fragmentOffset);
        break;
    case TYPE_CONNECT:
    case TYPE_VERIFY_CONNECT:
        out.push_back(uint8_t(peerId >> 8));
        out.push_back(uint8_t(peerId));
        // Counted from start, as out may already hold earlier commands; the 14 bytes written here
        // grow to 44 with zeros.
        out.resize(start + fixedSize(type), 0);
        break;
    default: break;
    }
    if (type == TYPE_RELIABLE || type == TYPE_UNRELIABLE || type == TYPE_FRAGMENT)
        out.insert(out.end(), payload.begin(), payload.end());
}
