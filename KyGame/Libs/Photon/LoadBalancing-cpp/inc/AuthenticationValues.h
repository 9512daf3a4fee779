#pragma once
// What the client authenticates with: the authentication type (255 none),
// its parameters text and data bytes, the user id, and the secret a server
// issued. The text form masks the secret, so no log line shows it.
#include "Common.h"

namespace ExitGames {
namespace LoadBalancing {

class AuthenticationValues : public Common::Base {
public:
    static constexpr Common::nByte TYPE_NONE = 255;

    AuthenticationValues();
    AuthenticationValues(const AuthenticationValues& other);
    AuthenticationValues& operator=(const AuthenticationValues& other);
    ~AuthenticationValues() override;

    Common::nByte getType() const { return mType; }
    const Common::JString& getParameters() const { return mParameters; }
    const Common::JVector<Common::nByte>& getData() const { return mData; }
    const Common::JString& getSecret() const { return mSecret; }
    const Common::JString& getUserID() const { return mUserID; }
    AuthenticationValues& setType(Common::nByte type);
    AuthenticationValues& setParameters(const Common::JString& parameters);
    AuthenticationValues& setData(const Common::JVector<Common::nByte>& data);
    AuthenticationValues& setUserID(const Common::JString& userID);
    AuthenticationValues& setSecret(const Common::JString& secret);

    // "{type parameters data secret userID}", each in its own text form and
    // the secret as "***" when set.
    Common::JString& toString(Common::JString& retStr, bool withTypes = false) const override;
    using Common::ToString::toString;

private:
    Common::nByte mType;
    Common::JString mParameters;
    Common::JVector<Common::nByte> mData;
    Common::JString mSecret;
    Common::JString mUserID;
};

}  // namespace LoadBalancing
}  // namespace ExitGames
