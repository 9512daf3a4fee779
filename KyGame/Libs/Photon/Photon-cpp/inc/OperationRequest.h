#pragma once
// An operation for the server: its code and its parameters (parameter code to
// value). Built by the load-balancing layer and handed to the peer.
#include "Common.h"

namespace ExitGames {
namespace Photon {

class OperationRequest {
public:
    OperationRequest(Common::nByte operationCode, const Common::Dictionary<Common::nByte, Common::Object>& parameters =
                                                      Common::Dictionary<Common::nByte, Common::Object>());

    Common::nByte getOperationCode() const { return mOperationCode; }
    const Common::Dictionary<Common::nByte, Common::Object>& getParameters() const { return mParameters; }

    // "OperationRequest - operationCode: <code>", then the parameters when asked.
    Common::JString toString(bool withParameters = false, bool withParameterTypes = false) const;

private:
    Common::nByte mOperationCode;
    Common::Dictionary<Common::nByte, Common::Object> mParameters;
};

}  // namespace Photon
}  // namespace ExitGames
