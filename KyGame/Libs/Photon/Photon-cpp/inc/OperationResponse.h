#pragma once
// The server's answer to an operation: its code, the return code (0 on
// success), an optional debug text and the parameters under byte keys.
#include "Common.h"

namespace ExitGames {
namespace Photon {

class OperationResponse {
public:
    OperationResponse(Common::nByte operationCode, short returnCode);

    // Puts a copy of the value under the byte key code (replacing one there).
    void addParameter(Common::nByte code, const Common::Object& value);
    void setDebugMessage(const Common::EG_CHAR* text) { mDebugMessage = text; }

    Common::nByte getOperationCode() const { return mOperationCode; }
    short getReturnCode() const { return mReturnCode; }
    const Common::JString& getDebugMessage() const { return mDebugMessage; }
    const Common::Hashtable& getParameters() const { return mParameters; }
    // A copy of the value under code, or a null Object.
    Common::Object getParameterForCode(Common::nByte code) const;

    // "OperationResponse - operationCode: <code>, returnCode: <code>", then
    // " (<debug message>)" when asked and not empty, then the parameters when asked.
    Common::JString toString(bool withDebugMessage = false, bool withParameters = false,
                             bool withParameterTypes = false) const;

private:
    Common::nByte mOperationCode;
    short mReturnCode;
    Common::JString mDebugMessage;
    Common::Hashtable mParameters;
};

}  // namespace Photon
}  // namespace ExitGames
