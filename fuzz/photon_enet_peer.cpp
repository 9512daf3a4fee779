// libs: ky_photon
// Datagrams from a server through the UDP connection core's receiving and
// dispatch. The input is a run of datagrams, each a form byte (plain, CRC
// fixed up, or encrypted under fixed keys), a two-byte length and its bytes;
// the challenge is set to the peer's so that the commands get through. After
// each datagram the clock moves by the form byte's high bits and the peer
// runs a service call (dispatch, acknowledgements, resends). A peer that
// ends is connected again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "DatagramCipher.h"
#include "EnetCommand.h"
#include "EnetDatagram.h"
#include "EnetPeer.h"

using namespace ExitGames::Common;
using namespace ExitGames::Common::MemoryManagement;
using namespace ExitGames::Photon;
using namespace ExitGames::Photon::Internal;

namespace {

const nByte kEnetPeerFuzzKey[32] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xba, 0xdc, 0xfe, 0x01, 0x23, 0x45,
                                    0x67, 0x89, 0xab, 0xcd, 0xef, 0xf0, 0xe1, 0xd2, 0xc3, 0xb4, 0xa5,
                                    0x96, 0x87, 0x78, 0x69, 0x5a, 0x4b, 0x3c, 0x2d, 0x1e, 0x0f};

uint32_t gEnetPeerFuzzClock = 0;

// A connection that takes every send and reports it completed at once.
class EnetPeerFuzzConnection : public PhotonConnect {
public:
    EnetPeerFuzzConnection() : PhotonConnect(nullptr) {}
    void attach(PhotonConnectListener* listener) { mpListener = listener; }
    void service() override {}
    bool createConnection(const JString&) override {
        if (getState() != STATE_IDLE) return false;
        setState(STATE_RESOLVING);
        return true;
    }
    void stopConnection() override { setState(STATE_IDLE); }
    int sendData(const nByte* bytes, int count) override {
        if (count > EnetDatagram::kMaxSize + 64 || (count > 0 && !bytes)) __builtin_trap();
        mpListener->onSendCompleted(0);
        return 0;
    }
    int getBytesSent() const override { return 0; }
    unsigned int getBytesReceived() const override { return 0; }
    bool isIPv6() const override { return false; }
    void finish() {
        setState(STATE_CONNECTED);
        mpListener->onConnect(0);
    }

protected:
    int receive(nByte*&, int&) override { return 32; }
    int sendRaw(const nByte*, int&) override { return 0; }
    int createSocket() override { return -1; }
    unsigned short getDefaultPort() const override { return 5055; }
    int checkConnected() override { return 0; }
};

void enetPeerFuzzConnect(EnetPeer& peer, EnetPeerFuzzConnection& connection) {
    if (!peer.connect(JString(u"127.0.0.1:5055"), JString(u"fuzz"))) return;
    connection.finish();
    peer.service();
    std::vector<nByte> d(12 + 44, 0);
    nByte* c = d.data() + 12;
    c[0] = EnetCommand::CT_VERIFYCONNECT, c[1] = 255, c[2] = 1, c[3] = 4, c[7] = 44, c[11] = 1, c[13] = 5;
    EnetDatagram::finishPlain(d.data(), int(d.size()), 0, false, 1, 0, peer.getChallenge());
    peer.onReceiveData(d.data(), int(d.size()), 0);
    peer.service();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    Logger logger;
    logger.setLevel(DebugLevel::OFF);
    PeerData peerData(nullptr);
    peerData.setDatagramCipher(allocateObject<DatagramCipher>(kEnetPeerFuzzKey, 32, kEnetPeerFuzzKey + 8, 24));
    peerData.channelCount = 4;
    peerData.unreliableCommandLimit = 8;
    static const DatagramCipher cipher(kEnetPeerFuzzKey, 32, kEnetPeerFuzzKey + 8, 24);
    gEnetPeerFuzzClock = 1000000;
    EnetPeerFuzzConnection* connection = new EnetPeerFuzzConnection();
    {
        EnetPeer peer(&peerData, &logger, connection);
        connection->attach(&peer);
        peer.setClock([] { return gEnetPeerFuzzClock; });
        enetPeerFuzzConnect(peer, *connection);

        size_t at = 0;
        int rounds = 0;
        while (at + 3 <= size && rounds < 512) {
            ++rounds;
            const nByte form = data[at];
            const size_t length = size_t(data[at + 1]) << 8 | data[at + 2];
            at += 3;
            const size_t n = length < size - at ? length : size - at;
            std::vector<nByte> bytes(data + at, data + at + n);
            at += n;
            switch (form & 3) {
            case 0:  // plain
            case 1:  // CRC fixed up
                if (bytes.size() >= size_t((form & 3) ? EnetDatagram::kCrcHeaderSize : EnetDatagram::kHeaderSize)) {
                    bytes[2] = (form & 3) ? EnetDatagram::kFlagsCrc : EnetDatagram::kFlagsPlain;
                    const uint32_t ch = peer.getChallenge();
                    bytes[8] = nByte(ch >> 24), bytes[9] = nByte(ch >> 16), bytes[10] = nByte(ch >> 8), bytes[11] = nByte(ch);
                    if (form & 3) {
                        bytes[12] = bytes[13] = bytes[14] = bytes[15] = 0;
                        const uint32_t v = EnetDatagram::crc32NoFinalXor(bytes.data(), int(bytes.size()));
                        bytes[12] = nByte(v >> 24), bytes[13] = nByte(v >> 16), bytes[14] = nByte(v >> 8), bytes[15] = nByte(v);
                    }
                }
                peerData.crcEnabled = (form & 3) == 1;
                peer.onReceiveData(bytes.data(), int(bytes.size()), 0);
                break;
            case 2: {  // encrypted: the bytes are the command count and the commands
                if (bytes.empty() || bytes.size() > size_t(EnetDatagram::kMaxSize)) break;
                std::vector<nByte> buffer(12 + bytes.size() - 1);
                for (size_t i = 1; i < bytes.size(); ++i) buffer[12 + i - 1] = bytes[i];
                std::vector<nByte> out(buffer.size() + 128);
                const int m = EnetDatagram::seal(buffer.data(), int(buffer.size()), 5, bytes[0], 0, peer.getChallenge(),
                                                 cipher, out.data(), int(out.size()));
                if (m > 0) peer.onReceiveData(out.data(), m, 0);
                break;
            }
            default:  // a receive failure
                peer.onReceiveData(nullptr, 0, -1);
                break;
            }
            gEnetPeerFuzzClock += uint32_t(form >> 2) * 97u;
            peer.service();
            if (peer.getState() == PeerBase::PS_DISCONNECTED) enetPeerFuzzConnect(peer, *connection);
        }
        peer.disconnect();
    }
    return 0;
}
