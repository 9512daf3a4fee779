#pragma once
// How the application uses its peer: operation, result and event sizes, the
// longest listener callbacks and the longest gaps between service calls.
#include "Common.h"

namespace ExitGames {
namespace Photon {

class TrafficStatsGameLevel : public Common::Base {
public:
    int getOperationByteCount() const { return mOperationBytes; }
    int getOperationCount() const { return mOperationCount; }
    int getResultByteCount() const { return mResultBytes; }
    int getResultCount() const { return mResultCount; }
    int getEventByteCount() const { return mEventBytes; }
    int getEventCount() const { return mEventCount; }
    int getLongestOpResponseCallback() const { return mLongestResponseCallback; }
    Common::nByte getLongestOpResponseCallbackOpCode() const { return mLongestResponseCallbackOpCode; }
    int getLongestEventCallback() const { return mLongestEventCallback; }
    Common::nByte getLongestEventCallbackCode() const { return mLongestEventCallbackCode; }
    int getLongestDeltaBetweenDispatching() const { return mLongestDispatchDelta; }
    int getLongestDeltaBetweenSending() const { return mLongestSendDelta; }
    int getDispatchIncomingCommandsCalls() const { return mDispatchCalls; }
    int getSendOutgoingCommandsCalls() const { return mSendCalls; }

    // "OperationByteCount: .. ResultByteCount: .. EventByteCount: .."
    Common::JString& toString(Common::JString& retStr, bool withTypes = false) const override;
    using Common::ToString::toString;
    // "Longest delta between Send: ..ms Dispatch: ..ms. Longest callback OnEv: code=..ms OnResp: code=..ms. Calls of Send: .. Dispatch: .."
    Common::JString timingToString() const;

protected:
    int mLastDispatchCall = 0;  // tick; 0 = none yet
    int mLastSendCall = 0;
    int mOperationBytes = 0;
    int mOperationCount = 0;
    int mResultBytes = 0;
    int mResultCount = 0;
    int mEventBytes = 0;
    int mEventCount = 0;
    int mLongestResponseCallback = 0;
    Common::nByte mLongestResponseCallbackOpCode = 0;
    int mLongestEventCallback = 0;
    Common::nByte mLongestEventCallbackCode = 0;
    int mLongestDispatchDelta = 0;
    int mLongestSendDelta = 0;
    int mDispatchCalls = 0;
    int mSendCalls = 0;
};

}  // namespace Photon
}  // namespace ExitGames
