#pragma once
// The UDP connection: a datagram socket of the resolved family, default port
// 5055, connected as soon as the socket is made; one datagram per receive.
#include "SocketConnect.h"

namespace ExitGames {
namespace Photon {
namespace Internal {

class EnetConnect : public SocketConnect {
public:
    static constexpr int kDatagramSize = 1200;
    // Longest wait in the socket taken as such (ms); more is a clock step.
    static constexpr int kMaxReceivedAge = 5000;
    using SocketConnect::SocketConnect;

protected:
    int createSocket() override;
    unsigned short getDefaultPort() const override { return 5055; }
    int checkConnected() override { return RESULT_OK; }
    // A zero-filled 1200-byte buffer holding one datagram (longer ones are cut
    // by the socket).
    int receive(Common::nByte*& bytes, int& count) override;

private:
    int receivedAge() const;
};

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
