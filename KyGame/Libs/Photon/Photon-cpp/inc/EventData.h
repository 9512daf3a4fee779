#pragma once
// An event from the server: its code and its parameters under byte keys.
#include "Common.h"

namespace ExitGames {
namespace Photon {

class EventData {
public:
    EventData(Common::nByte code, const Common::Hashtable& parameters = Common::Hashtable());

    Common::nByte getCode() const { return mCode; }
    const Common::Hashtable& getParameters() const { return mParameters; }
    // A copy of the value under code, or a null Object.
    Common::Object getParameterForCode(Common::nByte code) const;

    // "EventData - code: <code>", then the parameters when asked.
    Common::JString toString(bool withParameters = false, bool withParameterTypes = false) const;

private:
    Common::nByte mCode;
    Common::Hashtable mParameters;
};

}  // namespace Photon
}  // namespace ExitGames
