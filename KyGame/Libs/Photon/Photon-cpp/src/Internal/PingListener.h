#pragma once
// What a region ping's own connection reports, counted: connects (successful
// or not), receives and completed sends. The ping thread reads the counters
// between its service calls of that connection.
#include "PhotonConnectListener.h"

namespace ExitGames {
namespace Photon {
namespace Internal {

class PingListener : public PhotonConnectListener {
public:
    void onConnect(int) override { ++connects; }
    void onReceiveData(const Common::nByte*, int, int) override { ++receives; }
    void onSendCompleted(int) override { ++completedSends; }

    int connects = 0;
    int receives = 0;
    int completedSends = 0;
};

}  // namespace Internal
}  // namespace Photon
}  // namespace ExitGames
