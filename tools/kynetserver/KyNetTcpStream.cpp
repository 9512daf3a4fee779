/*
 * Cuts a client's bytes, which TCP may split anywhere, into units and appends the answers to out.
 * receive gathers the bytes in mPending and calls takeUnit until no complete unit is left;
 * takeUnit picks the kind by the first byte and hands framed messages to
 * KyNetServerOperations::handle. The outcome may set mEnded or mSilent, which nothing here clears
 * again, so later bytes are dropped.
 */
#include "KyNetTcpStream.h"

#include <algorithm>

#include "KyNetServer.h"

namespace {

constexpr uint8_t kKyNetTcpFrame = 0xFB;
constexpr uint8_t kKyNetTcpPing = 0xF0;
constexpr size_t kKyNetTcpPingSize = 5;
// A region ping is answered framed, with its own bytes, as over UDP.
constexpr const uint8_t (&kKyNetTcpRegionPing)[13] = KyNetServer::kRegionPing;

// Highest byte first: 263 is written as 00 00 01 07.
void kyNetTcpPut32(std::vector<uint8_t>& out, uint32_t v) {
    out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

}  // namespace

KyNetTcpStream::KyNetTcpStream(KyNetServerOperations::LogFunction log) : mLog(std::move(log)) {}

void KyNetTcpStream::frame(const uint8_t* message, size_t n, std::vector<uint8_t>& out) {
    out.push_back(kKyNetTcpFrame);
    // The length counts the header too: a 20-byte message announces 27.
    kyNetTcpPut32(out, uint32_t(n + kHeaderSize));
    out.push_back(0x00);
    out.push_back(0x01);
    out.insert(out.end(), message, message + n);
}

void KyNetTcpStream::receive(const uint8_t* bytes, size_t n, uint32_t now, std::vector<uint8_t>& out) {
    if (mEnded || mSilent || n == 0) return;
    mPending.insert(mPending.end(), bytes, bytes + n);
    while (!mEnded && !mSilent && !mPending.empty()) {
        const size_t used = takeUnit(now, out);
        // 0 means an incomplete unit or an ended stream; going on would look at the same bytes
        // forever.
        if (used == 0) break;
        mPending.erase(mPending.begin(), mPending.begin() + std::ptrdiff_t(used));
    }
    if (mEnded || mSilent) mPending.clear();
}

size_t KyNetTcpStream::takeUnit(uint32_t now, std::vector<uint8_t>& out) {
    const std::vector<uint8_t>& p = mPending;
    switch (p[0]) {
    case kKyNetTcpPing: {
        if (p.size() < kKyNetTcpPingSize) return 0;
        out.push_back(kKyNetTcpPing);
        kyNetTcpPut32(out, now);
        // The client's tick goes back as the raw bytes received, so its byte order does not matter
        // here.
        out.insert(out.end(), p.begin() + 1, p.begin() + 5);
        return kKyNetTcpPingSize;
    }
    case kKyNetTcpRegionPing[0]: {
        // Only the bytes at hand are compared. Five 0x7D match so far and wait for more, while
        // 0x7D 0x7D 0x01 differs at the third byte and leaves the switch to end the stream.
        const size_t n = std::min(p.size(), sizeof kKyNetTcpRegionPing);
        if (!std::equal(p.begin(), p.begin() + std::ptrdiff_t(n), kKyNetTcpRegionPing)) break;
        if (n < sizeof kKyNetTcpRegionPing) return 0;
        frame(kKyNetTcpRegionPing, sizeof kKyNetTcpRegionPing, out);
        return sizeof kKyNetTcpRegionPing;
    }
    case kKyNetTcpFrame: {
        if (p.size() < kHeaderSize) return 0;
        const uint32_t total = uint32_t(p[1]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 8 | p[4];
        // Checked before waiting for the body, so an excessive length never makes mPending gather
        // that much. The smallest total accepted is 8, a one-byte message, and the largest
        // 1048576.
        if (total <= kHeaderSize || total > kMaxFrame) {
            if (mLog) mLog("a TCP frame of " + std::to_string(total) + " bytes ends the stream");
            mEnded = true;
            return 0;
        }
        if (p.size() < total) return 0;
        // The message starts after all 7 header bytes; the two after the length are skipped
        // without a look.
        const std::vector<uint8_t> message(p.begin() + kHeaderSize, p.begin() + total);
        const KyNetServerOperations::Outcome o = KyNetServerOperations::handle(message, mClient, mLog);
        switch (o.action) {
        case KyNetServerOperations::ACTION_REPLY: frame(o.reply.data(), o.reply.size(), out); break;
        case KyNetServerOperations::ACTION_DISCONNECT: mEnded = true; break;
        case KyNetServerOperations::ACTION_SILENCE: mSilent = true; break;
        case KyNetServerOperations::ACTION_NONE: break;
        }
        // The frame counts as used whatever the outcome; after an end or silence receive also
        // clears what follows it.
        return total;
    }
    default: break;
    }
    if (mLog) mLog("a TCP stream out of step ends");
    mEnded = true;
    return 0;
}
