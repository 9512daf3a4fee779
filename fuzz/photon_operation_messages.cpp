// libs: ky_photon
// Operation messages received from a server: any bytes go to the peer core's
// message reader, as they come (no key), and under a fixed payload key both
// as they come and with their body encrypted, so that the reader behind the
// decryption sees arbitrary plaintext too. What reads reaches a recording
// listener, whose copies are checked against the message's size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "PayloadCipher.h"
#include "PeerBase.h"
#include "PhotonListener.h"

using namespace ExitGames::Common;
using namespace ExitGames::Photon;
using namespace ExitGames::Photon::Internal;

namespace {

const nByte kFuzzKey[32] = {0x60, 0x3d, 0xeb, 0x10, 0x15, 0xca, 0x71, 0xbe, 0x2b, 0x73, 0xae,
                            0xf0, 0x85, 0x7d, 0x77, 0x81, 0x1f, 0x35, 0x2c, 0x07, 0x3b, 0x61,
                            0x08, 0xd7, 0x2d, 0x98, 0x10, 0xa3, 0x09, 0x14, 0xdf, 0xf4};

struct FuzzListener : PhotonListener {
    size_t limit = 0;
    int calls = 0;
    void onOperationResponse(const OperationResponse& r) override {
        ++calls;
        // Every parameter takes at least a key and a type code.
        if (size_t(r.getParameters().getSize()) * 2 > limit) std::abort();
        (void)r.toString(true, true, true);
    }
    void onStatusChanged(int) override { ++calls; }
    void onEvent(const EventData& e) override {
        ++calls;
        if (size_t(e.getParameters().getSize()) * 2 > limit) std::abort();
        (void)e.toString(true, true);
    }
    void onPingResponse(const JString&, unsigned int) override {}
    void onLogLine(int, const JString&) override {}
};

class FuzzConnect : public PhotonConnect {
public:
    using PhotonConnect::PhotonConnect;
    void service() override {}
    bool createConnection(const JString&) override { return false; }
    void stopConnection() override { setState(STATE_IDLE); }
    int sendData(const nByte*, int) override { return 0; }
    int getBytesSent() const override { return 0; }
    unsigned int getBytesReceived() const override { return 0; }
    bool isIPv6() const override { return false; }

protected:
    int receive(nByte*&, int&) override { return 32; }
    int sendRaw(const nByte*, int&) override { return 0; }
    int createSocket() override { return -1; }
    unsigned short getDefaultPort() const override { return 5055; }
    int checkConnected() override { return 0; }
};

class FuzzPeer : public PeerBase {
public:
    FuzzPeer(PeerData* data, const Logger* logger) : PeerBase(data, logger, 0, 12) { setConnection(new FuzzConnect(this)); }
    void onReceiveData(const nByte*, int, int) override {}
    void disconnect() override {}
    bool sendOutgoingCommands() override { return false; }
    bool dispatchIncomingCommands() override { return false; }
    void fetchServerTimestamp() override {}
    int getIncomingReliableCommandsCount() const override { return 0; }
    int getQueuedIncomingCommands() const override { return 0; }
    int getQueuedOutgoingCommands() const override { return 0; }
    bool send(nByte, const nByte*, int, nByte) override { return true; }
    void clearAllQueues() override {}
    bool read(const nByte* bytes, size_t size) {
        mDispatchedSize = int(size);
        return deserializeOperation(bytes, int(size));
    }
};

void photonOperationMessagesRead(const uint8_t* data, size_t size, bool keyed) {
    FuzzListener listener;
    listener.limit = size;
    Logger logger;
    logger.setLevel(DebugLevel::ALL);
    logger.setListener(&listener);
    PeerData peerData(&listener);
    peerData.encryptionMode = PeerData::ENCRYPTION_PAYLOAD_KEY;
    if (keyed) peerData.setSharedKey(kFuzzKey, 32);
    peerData.restartStats();
    FuzzPeer peer(&peerData, &logger);
    const bool accepted = peer.read(data, size);
    // A dropped message reaches no listener.
    if (!accepted && listener.calls) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The pool's own count of live blocks: pooled memory is out of the leak
    // checker's sight. (The first input also makes the per-thread defaults.)
    static bool warm = false;
    if (!warm) photonOperationMessagesRead(data, size, true), warm = true;
    const uint64_t live = MemoryManagement::photonLiveAllocations();
    photonOperationMessagesRead(data, size, false);
    photonOperationMessagesRead(data, size, true);
    if (size >= 1) {
        // The first byte gives the message type; the rest is the body, sealed
        // under the key.
        int n = 0;
        nByte* sealed = PayloadCipher::encrypt(data + 1, int(size - 1), kFuzzKey, n);
        std::vector<nByte> message;
        message.reserve(size_t(n) + 2);
        message.push_back(0xF3);
        message.push_back(nByte(data[0] | 0x80));
        message.insert(message.end(), sealed, sealed + n);
        MemoryManagement::deallocateArray(sealed);
        photonOperationMessagesRead(message.data(), message.size(), true);
    }
    if (MemoryManagement::photonLiveAllocations() != live) std::abort();
    return 0;
}
