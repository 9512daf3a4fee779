/*
 * Holds an operation code with its parameters and renders them as text for output.
 */
#include "OperationRequest.h"

namespace ExitGames {
namespace Photon {

using namespace Common;

OperationRequest::OperationRequest(nByte operationCode, const Dictionary<nByte, Object>& parameters)
    : mOperationCode(operationCode), mParameters(parameters) {}

// withParameterTypes matters only together with withParameters; without that the text ends after
// the operation code.
JString OperationRequest::toString(bool withParameters, bool withParameterTypes) const {
    JString s(u"OperationRequest - operationCode: ");
    s += JString() + mOperationCode;
    if (withParameters) {
        s += JString(u" ");
        mParameters.getHashtable().toString(s, withParameterTypes);
    }
    return s;
}

}  // namespace Photon
}  // namespace ExitGames
