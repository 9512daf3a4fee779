/*
 * Carries the credentials a client authenticates with: a type, a parameter string, raw data bytes,
 * a user ID and a secret. The setters return the object, so calls can be chained. Copying takes
 * over all five fields, the secret included, while the text form shows just whether a secret is
 * held.
 */
#include "AuthenticationValues.h"

namespace ExitGames {
namespace LoadBalancing {

using namespace Common;

AuthenticationValues::AuthenticationValues() : mType(TYPE_NONE) {}

// Names each field by hand, with mData assigned in the body. A field added to the class must be
// added here and in operator= as well, or copies lose it.
AuthenticationValues::AuthenticationValues(const AuthenticationValues& other)
    : Base(), mType(other.mType), mParameters(other.mParameters), mSecret(other.mSecret), mUserID(other.mUserID) {
    mData = other.mData;
}

AuthenticationValues& AuthenticationValues::operator=(const AuthenticationValues& other) {
    if (this != &other) {
        mType = other.mType;
        mParameters = other.mParameters;
        mData = other.mData;
        mSecret = other.mSecret;
        mUserID = other.mUserID;
    }
    return *this;
}

AuthenticationValues::~AuthenticationValues() = default;

AuthenticationValues& AuthenticationValues::setType(nByte type) {
    mType = type;
    return *this;
}

AuthenticationValues& AuthenticationValues::setParameters(const JString& parameters) {
    mParameters = parameters;
    return *this;
}

AuthenticationValues& AuthenticationValues::setData(const JVector<nByte>& data) {
    mData = data;
    return *this;
}

AuthenticationValues& AuthenticationValues::setUserID(const JString& userID) {
    mUserID = userID;
    return *this;
}

AuthenticationValues& AuthenticationValues::setSecret(const JString& secret) {
    mSecret = secret;
    return *this;
}

// Appends to retStr without clearing it, so earlier text stays in front. The fields come in the
// order type, parameters, data, secret, user ID.
JString& AuthenticationValues::toString(JString& retStr, bool withTypes) const {
    JString type;
    type = mType;
    retStr += JString(u"{") + type + u" ";
    mParameters.toString(retStr, withTypes);
    retStr += JString(u" ");
    mData.toString(retStr, withTypes);
    retStr += JString(u" ");
    // The secret opens the account on the servers: never in a log line.
    JString(mSecret.length() ? u"***" : u"").toString(retStr, withTypes);
    retStr += JString(u" ");
    mUserID.toString(retStr, withTypes);
    retStr += JString(u"}");
    return retStr;
}

}  // namespace LoadBalancing
}  // namespace ExitGames
