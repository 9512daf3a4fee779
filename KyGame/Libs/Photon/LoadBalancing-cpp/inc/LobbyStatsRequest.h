#pragma once
// One lobby whose statistics are asked for: its name and type.
#include "Common.h"

namespace ExitGames {
namespace LoadBalancing {

class LobbyStatsRequest : public Common::Base {
public:
    LobbyStatsRequest(const Common::JString& name = Common::JString(), Common::nByte type = 0);

    Common::JString getName() const { return mName; }
    Common::nByte getType() const { return mType; }

    // "{name=N, type=T}", the name without quotes.
    Common::JString& toString(Common::JString& retStr, bool withTypes = false) const override;
    using Common::ToString::toString;

private:
    Common::JString mName;
    Common::nByte mType;
};

}  // namespace LoadBalancing
}  // namespace ExitGames
