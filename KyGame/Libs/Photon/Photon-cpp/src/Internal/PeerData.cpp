/*
 * Fills the fixed start of the init block, feeds the current time to the statistics clock and
 * keeps the key material. A shared key and the encryption-available flag are set together and
 * cleared together, and the destructor wipes the keys before it frees the datagram cipher.
 */
#include "PeerData.h"

#include <cstring>

namespace ExitGames {
namespace Photon {
namespace Internal {

using namespace Common;

namespace {
const nByte kPeerDataInitHeader[PeerData::kInitHeaderSize] = {0xF3, 0x00, 0x01, 0x06, 0x11, 0x41, 0x04, 0x00, 0x00};
}  // namespace

PeerData::PeerData(PhotonListener* l) : listener(l), initBlock{}, secret{}, mSharedKey{} {
    std::memcpy(initBlock, kPeerDataInitHeader, sizeof kPeerDataInitHeader);
}

PeerData::~PeerData() {
    releaseKeys();
    setDatagramCipher(nullptr);
}

int PeerData::getStatsElapsedMs() const { return mStatsClock.elapsedMs(int(getTimeMs())); }

void PeerData::setStatsRunning(bool on) {
    if (on) mStatsClock.resume(int(getTimeMs()));
    else mStatsClock.stop(int(getTimeMs()));
}

void PeerData::restartStats() { mStatsClock.restart(int(getTimeMs())); }

bool PeerData::setSharedKey(const nByte* key, int size) {
    // The size is checked before anything is written, so a refused key leaves an earlier one in
    // force.
    if (!key || size != kSharedKeySize) return false;
    std::memcpy(mSharedKey, key, kSharedKeySize);
    mHasSharedKey = true;
    encryptionAvailable = true;
    return true;
}

void PeerData::releaseKeys() {
    // Writes through a volatile pointer cannot be dropped as dead stores, even when the destructor
    // makes them.
    volatile nByte* p = mSharedKey;
    for (int i = 0; i < kSharedKeySize; ++i) p[i] = 0;
    volatile nByte* q = secret;
    for (int i = 0; i < DiffieHellman::kSecretSize; ++i) q[i] = 0;
    secretLength = 0;
    publicKeyLength = 0;
    mHasSharedKey = false;
    encryptionAvailable = false;
}

void PeerData::setDatagramCipher(DatagramCipher* cipher) {
    // Setting the cipher already held must not free it.
    if (mpDatagramCipher == cipher) return;
    MemoryManagement::deallocateObject(mpDatagramCipher);
    mpDatagramCipher = cipher;
}

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
