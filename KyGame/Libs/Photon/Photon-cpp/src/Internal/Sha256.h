#pragma once
// SHA-256, byte-oriented and portable: init, any number of updates, final.
// The state is overwritten with zeros once the digest is taken.
#include <cstddef>
#include <cstdint>

namespace ExitGames {
namespace Photon {
namespace Internal {

class Sha256 {
public:
    static constexpr size_t kDigestSize = 32;

    Sha256() { init(); }
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void init();
    void update(const uint8_t* data, size_t length);
    void final(uint8_t digest[kDigestSize]);

    static void digest(const uint8_t* data, size_t length, uint8_t out[kDigestSize]);

private:
    void block(const uint8_t* p);
    void wipe();

    uint32_t mState[8];
    uint64_t mBitLength;
    uint8_t mBuffer[64];
    size_t mBuffered;
};

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
