/*
 * Turns the game-level counters into text: one form gives the bytes per kind of message, the other
 * the longest gaps and callback times with the call totals.
 */
#include "TrafficStatsGameLevel.h"

namespace ExitGames {
namespace Photon {

using namespace Common;

JString& TrafficStatsGameLevel::toString(JString& retStr, bool) const {
    retStr += JString(u"OperationByteCount: ");
    retStr.append(mOperationBytes);
    retStr += JString(u" ResultByteCount: ");
    retStr.append(mResultBytes);
    retStr += JString(u" EventByteCount: ");
    retStr.append(mEventBytes);
    return retStr;
}

JString TrafficStatsGameLevel::timingToString() const {
    // The arguments must keep the format's order: send before dispatch, event before response,
    // code before time.
    return TextConversion::format(
        u"Longest delta between Send: %dms Dispatch: %dms. Longest callback OnEv: %u=%dms OnResp: %u=%dms. Calls of Send: %d Dispatch: %d.",
        mLongestSendDelta, mLongestDispatchDelta, unsigned(mLongestEventCallbackCode), mLongestEventCallback,
        unsigned(mLongestResponseCallbackOpCode), mLongestResponseCallback, mSendCalls, mDispatchCalls);
}

}  // namespace Photon
}  // namespace ExitGames
