#pragma once
// How a connection reports to its owner. Every call happens inside the
// connection's service, on the owner's service thread.
#include "Common.h"

namespace ExitGames {
namespace Photon {
namespace Internal {

class PhotonConnectListener {
public:
    virtual ~PhotonConnectListener() = default;
    // 0 when the socket is connected, -1 when connecting failed.
    virtual void onConnect(int error) = 0;
    // bytes (size of them, possibly none) from one receive; error 0, -1 or 540
    // (closed by the other side). The bytes belong to the caller.
    virtual void onReceiveData(const Common::nByte* bytes, int size, int error) = 0;
    // The outcome of the last sendData: 0, or a result code of the connection.
    virtual void onSendCompleted(int error) = 0;
};

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
