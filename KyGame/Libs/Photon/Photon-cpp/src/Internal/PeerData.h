#pragma once
// The settings a public peer shares with its connection core: channels,
// time-outs, queue warning sizes, the CRC flag, the statistics clock, the key
// material and the init block. Owned by the public peer; the core keeps a
// pointer. Service thread only.
#include <cstdint>

#include "Common.h"
#include "DatagramCipher.h"
#include "DiffieHellman.h"
#include "PhotonListener.h"
#include "StatisticsClock.h"

namespace ExitGames {
namespace Photon {
namespace Internal {

class PeerData {
public:
    static constexpr int kInitBlockSize = 41;
    static constexpr int kInitHeaderSize = 9;
    static constexpr int kApplicationIdSize = 32;
    static constexpr int kSharedKeySize = 32;

    enum EncryptionMode : Common::nByte {
        ENCRYPTION_PAYLOAD_KEY = 0,     // a payload key given by the application
        ENCRYPTION_DIFFIE_HELLMAN = 1,  // the key exchange with the server
        ENCRYPTION_DATAGRAM = 10,       // the datagram cipher
    };

    explicit PeerData(PhotonListener* listener);
    ~PeerData();
    PeerData(const PeerData&) = delete;
    PeerData& operator=(const PeerData&) = delete;

    PhotonListener* listener;
    Common::nByte channelCount = 20;
    int disconnectTimeout = 10000;  // ms
    int resendLimit = 5;
    int pingInterval = 2000;  // ms
    bool encryptionAvailable = false;
    Common::nByte encryptionMode = ENCRYPTION_DIFFIE_HELLMAN;
    uint16_t warningSizeOutgoingReliable = 100;
    uint16_t warningSizeOutgoingUnreliable = 100;
    uint16_t warningSizeOutgoingAcks = 100;
    uint16_t warningSizeIncomingReliable = 100;
    uint16_t warningSizeIncomingUnreliable = 100;
    uint16_t warningSizeSentReliable = 100;
    bool crcEnabled = false;
    int unreliableCommandLimit = 0;  // 0: no limit
    Common::nByte resendBackoffCount = 0;
    // 41 bytes: F3 00 01 06 11 41 04 00 00, then the application id.
    Common::nByte initBlock[kInitBlockSize];

    // Statistics clock: counting happens only while it runs.
    int getStatsElapsedMs() const;
    void setStatsRunning(bool on);
    // Zero elapsed time and running from now.
    void restartStats();
    bool statsRunning() const { return mStatsClock.isRunning(); }
    void setCrcEnabled(bool enabled) { crcEnabled = enabled; }
    Common::nByte getResendBackoffCount() const { return resendBackoffCount; }

    // The key that encrypts operation bodies: exactly 32 bytes, else refused
    // (false, nothing kept). Encryption becomes available with it.
    bool setSharedKey(const Common::nByte* key, int size);
    const Common::nByte* getSharedKey() const { return mHasSharedKey ? mSharedKey : nullptr; }
    // Forgets the shared key and the key-exchange secret (both overwritten)
    // and clears encryption available.
    void releaseKeys();

    // The key exchange's own secret while a response is awaited: minimal
    // big-endian bytes. Never logged.
    Common::nByte secret[DiffieHellman::kSecretSize];
    int secretLength = 0;
    int publicKeyLength = 0;

    // The cipher of encrypted datagrams, made with allocateObject; owned from
    // here on and replacing an earlier one. Null removes it.
    void setDatagramCipher(DatagramCipher* cipher);
    const DatagramCipher* getDatagramCipher() const { return mpDatagramCipher; }

private:
    Internal::StatisticsClock mStatsClock;
    Common::nByte mSharedKey[kSharedKeySize];
    bool mHasSharedKey = false;
    DatagramCipher* mpDatagramCipher = nullptr;
};

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
