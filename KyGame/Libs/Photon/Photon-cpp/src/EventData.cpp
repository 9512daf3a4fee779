/*
 * Looks up event parameters by their byte code and formats the event as text, with the parameter
 * table appended on request.
 */
#include "EventData.h"

namespace ExitGames {
namespace Photon {

using namespace Common;

EventData::EventData(nByte code, const Hashtable& parameters) : mCode(code), mParameters(parameters) {}

Object EventData::getParameterForCode(nByte code) const {
    const Object* v = mParameters.getValue(makeByteKeyObject(code));
    // A missing code yields an empty Object, not an error; a found value is returned by value.
    return v ? *v : Object();
}

JString EventData::toString(bool withParameters, bool withParameterTypes) const {
    JString s(u"EventData - code: ");
    s += JString() + mCode;
    if (withParameters) {
        s += JString(u" ");
        mParameters.toString(s, withParameterTypes);
    }
    return s;
}

}  // namespace Photon
}  // namespace ExitGames
