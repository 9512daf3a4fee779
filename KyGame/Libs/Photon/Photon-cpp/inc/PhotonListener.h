#pragma once
// The application's side of a peer: operation responses, status changes,
// events and region ping results, all delivered on the thread that calls the
// peer's service. The logger's lines arrive through the BaseListener slot.
#include "Common.h"
#include "EventData.h"
#include "OperationResponse.h"

namespace ExitGames {
namespace Photon {

class PhotonListener : public Common::BaseListener {
public:
    ~PhotonListener() override = default;
    virtual void onOperationResponse(const OperationResponse& operationResponse) = 0;
    // statusCode: one of StatusCode.
    virtual void onStatusChanged(int statusCode) = 0;
    virtual void onEvent(const EventData& eventData) = 0;
    // A region ping result: the address pinged and the round trip in ms.
    virtual void onPingResponse(const Common::JString& address, unsigned int pingMs) = 0;
};

}  // namespace Photon
}  // namespace ExitGames
