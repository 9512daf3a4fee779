// libs: ky_photon
// A byte stream from a server through the TCP connection's framing and the
// TCP peer's receiving and dispatch. The first input byte gives how many cut
// lengths follow (at most 16); the stream after them is handed to the
// connection in reads of those lengths, taken in turn. Each read is followed
// by a service call of the peer and a clock step. The connection is given an
// init response first, so that the stream meets a connected peer.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "TConnect.h"
#include "TPeer.h"

using namespace ExitGames::Common;
using namespace ExitGames::Photon;
using namespace ExitGames::Photon::Internal;

namespace {

uint32_t gTcpStreamFuzzClock = 0;

// Connected from the start; reads come from the queued chunks, then block.
// Sends succeed and complete at the next service.
class TcpStreamFuzzConnect : public TConnect {
public:
    TcpStreamFuzzConnect() : TConnect(nullptr) { setState(STATE_CONNECTED); }
    void attach(PhotonConnectListener* listener) { mpListener = listener; }
    std::deque<std::vector<nByte>> chunks;
    bool sendPending = false;

    void service() override {
        if (getState() != STATE_CONNECTED) return;
        addRef();
        if (sendPending) {
            sendPending = false;
            mpListener->onSendCompleted(0);
        }
        while (getState() == STATE_CONNECTED) {
            nByte* bytes = nullptr;
            int count = 0;
            const int rc = receive(bytes, count);
            if (rc == RESULT_OK || rc == RESULT_ERROR || rc == RESULT_CLOSED) mpListener->onReceiveData(bytes, count, rc);
            MemoryManagement::deallocateArray(bytes);
            if (rc != RESULT_OK) break;
        }
        release();
    }
    int sendData(const nByte* bytes, int count) override {
        if (count <= 0 || !bytes) __builtin_trap();
        sendPending = true;
        return 0;
    }
    void stopConnection() override {
        TConnect::stopConnection();
        chunks.clear();
    }

protected:
    int readStream(nByte* buffer, int size, int& count) override {
        count = 0;
        if (chunks.empty()) return RESULT_WOULD_BLOCK;
        std::vector<nByte>& c = chunks.front();
        const int n = int(c.size()) < size ? int(c.size()) : size;
        for (int i = 0; i < n; ++i) buffer[i] = c[size_t(i)];
        c.erase(c.begin(), c.begin() + n);
        if (c.empty()) chunks.pop_front();
        count = n;
        return RESULT_OK;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 65536) return 0;
    const size_t cuts = data[0] % 17;
    if (size < 1 + cuts) return 0;
    std::vector<size_t> lengths;
    for (size_t i = 0; i < cuts; ++i) lengths.push_back(size_t(data[1 + i]) + 1);
    if (lengths.empty()) lengths.push_back(size);
    const nByte* stream = data + 1 + cuts;
    const size_t streamSize = size - 1 - cuts;

    Logger logger;
    logger.setLevel(DebugLevel::OFF);
    PeerData peerData(nullptr);
    gTcpStreamFuzzClock = 1000000;
    TcpStreamFuzzConnect* connection = new TcpStreamFuzzConnect();
    {
        TPeer peer(&peerData, &logger, connection);
        connection->attach(&peer);
        peer.setClock([] { return gTcpStreamFuzzClock; });
        peer.onConnect(0);
        peer.service();
        connection->chunks.push_back({0xFB, 0, 0, 0, 9, 0, 1, 0xF3, 0x01});
        peer.service();

        size_t at = 0, turn = 0;
        while (at < streamSize && turn < 4096) {
            const size_t n = lengths[turn % lengths.size()] < streamSize - at ? lengths[turn % lengths.size()]
                                                                              : streamSize - at;
            ++turn;
            connection->chunks.emplace_back(stream + at, stream + at + n);
            at += n;
            peer.service();
            gTcpStreamFuzzClock += 37;
            if (peer.getState() == PeerBase::PS_DISCONNECTED) break;
        }
        peer.disconnect();
    }
    return 0;
}
