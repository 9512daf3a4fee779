/*
 * Stores a response's parameters under byte codes wrapped as key objects. Storing and looking up
 * both build the key with makeByteKeyObject, so a code put in is found again.
 */
#include "OperationResponse.h"

namespace ExitGames {
namespace Photon {

using namespace Common;

OperationResponse::OperationResponse(nByte operationCode, short returnCode)
    : mOperationCode(operationCode), mReturnCode(returnCode) {}

void OperationResponse::addParameter(nByte code, const Object& value) { mParameters.put(makeByteKeyObject(code), value); }

Object OperationResponse::getParameterForCode(nByte code) const {
    const Object* v = mParameters.getValue(makeByteKeyObject(code));
    // A code without an entry gives a default-constructed Object, so the caller never handles a
    // null pointer.
    return v ? *v : Object();
}

JString OperationResponse::toString(bool withDebugMessage, bool withParameters, bool withParameterTypes) const {
    JString s(u"OperationResponse - operationCode: ");
    s += JString() + mOperationCode;
    s += JString(u", returnCode: ");
    s.append(mReturnCode);
    // An empty debug message is left out together with its brackets.
    if (withDebugMessage && mDebugMessage.length()) {
        s += JString(u" (");
        s += mDebugMessage;
        s += JString(u")");
    }
    if (withParameters) {
        s += JString(u" ");
        mParameters.toString(s, withParameterTypes);
    }
    return s;
}

}  // namespace Photon
}  // namespace ExitGames
