/*
 * Cuts the incoming TCP byte stream into single messages. Each receive() call continues where the
 * last one stopped: the held header comes first, then either the rest of a ping reply or a body
 * buffer sized from the header's length. The held counts carry partial reads between calls, so
 * they must be reset whenever the connection stops.
 */
#include "TConnect.h"

#include <netinet/in.h>

namespace ExitGames {
namespace Photon {
namespace Internal {

using namespace Common;
using namespace Common::MemoryManagement;

TConnect::~TConnect() { resetReceive(); }

int TConnect::createSocket() { return openSocket(SOCK_STREAM, IPPROTO_TCP); }

void TConnect::stopConnection() {
    SocketConnect::stopConnection();
    resetReceive();
}

void TConnect::resetReceive() {
    deallocateArray(mpBody);
    mpBody = nullptr;
    mBodySize = 0;
    mBodyHeld = 0;
    mHeaderHeld = 0;
}

int TConnect::readUpTo(nByte* buffer, unsigned& held, unsigned want) {
    if (held >= want) return RESULT_OK;
    int count = 0;
    const int rc = readStream(buffer + held, int(want - held), count);
    // Clamped to the space asked for, so held cannot pass want even if an overridden readStream
    // reports more.
    if (rc == RESULT_OK && count > 0) held += unsigned(count) < want - held ? unsigned(count) : want - held;
    return rc;
}

int TConnect::receive(nByte*& bytes, int& count) {
    bytes = nullptr;
    count = 0;
    if (!mpBody) {
        int rc = readUpTo(mHeader, mHeaderHeld, kHeaderSize);
        if (rc != RESULT_OK) return rc;
        if (mHeaderHeld < unsigned(kHeaderSize)) return RESULT_OK;
        if (mHeader[0] == kPingMagic) {
            // The first 7 bytes are already held, so this asks only for the last 2.
            rc = readUpTo(mHeader, mHeaderHeld, kPingReplySize);
            if (mHeaderHeld == unsigned(kPingReplySize)) {
                bytes = allocateArray<nByte>(kPingReplySize);
                for (int i = 0; i < kPingReplySize; ++i) bytes[i] = mHeader[i];
                count = kPingReplySize;
                mHeaderHeld = 0;
            }
            return rc;
        }
        const uint32_t total = uint32_t(mHeader[1]) << 24 | uint32_t(mHeader[2]) << 16 | uint32_t(mHeader[3]) << 8 |
                               uint32_t(mHeader[4]);
        // Cleared before the length check, so the next call starts on a fresh header whatever the
        // outcome.
        mHeaderHeld = 0;
        // No body, or more than any message needs: the stream cannot be in step.
        if (total <= unsigned(kHeaderSize) || total > kMaxFrameSize) return RESULT_ERROR;
        // Length bytes 00 00 00 0C mean a frame of 12, so a body of 5.
        mBodySize = total - unsigned(kHeaderSize);
        mpBody = allocateArray<nByte>(mBodySize);
        mBodyHeld = 0;
    }
    const int rc = readUpTo(mpBody, mBodyHeld, mBodySize);
    // A read error also ends the body: the part held so far goes out with the error code, and the
    // caller takes over the array.
    if (mBodyHeld == mBodySize || (rc != RESULT_OK && rc != RESULT_WOULD_BLOCK)) {
        bytes = mpBody;
        count = int(mBodyHeld);
        mpBody = nullptr;
        mBodySize = 0;
        mBodyHeld = 0;
        return rc;
    }
    return RESULT_WOULD_BLOCK;
}

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
