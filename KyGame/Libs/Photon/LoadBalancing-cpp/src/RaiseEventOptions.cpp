/*
 * Bundles the settings for raising an event, which Peer::opRaiseEvent() reads, and can print them.
 * The setters return the object itself, so calls can be chained. The target players are kept as a
 * bare pointer with a separate count, so the array stays the caller's and must outlive its use.
 */
#include "RaiseEventOptions.h"

namespace ExitGames {
namespace LoadBalancing {

using namespace Common;

RaiseEventOptions::RaiseEventOptions(nByte channelID, nByte eventCaching, const int* targetPlayers, unsigned short numTargetPlayers,
                                     nByte receiverGroup, nByte interestGroup, bool forwardToWebhook, int cacheSliceIndex)
    : mChannelID(channelID),
      mEventCaching(eventCaching),
      mTargetPlayers(targetPlayers),
      mNumTargetPlayers(numTargetPlayers),
      mReceiverGroup(receiverGroup),
      mInterestGroup(interestGroup),
      mForwardToWebhook(forwardToWebhook),
      mCacheSliceIndex(cacheSliceIndex) {}

// Leaves the count untouched; set both whenever the new array has a different length.
RaiseEventOptions& RaiseEventOptions::setTargetPlayers(const int* targetPlayers) {
    mTargetPlayers = targetPlayers;
    return *this;
}

RaiseEventOptions& RaiseEventOptions::setNumTargetPlayers(unsigned short numTargetPlayers) {
    mNumTargetPlayers = numTargetPlayers;
    return *this;
}

JString& RaiseEventOptions::toString(JString& retStr, bool withTypes) const {
    (void)withTypes;
    retStr += JString(u"{channelID=") + mChannelID;
    retStr += JString(u", eventCaching=") + mEventCaching;
    retStr += JString(u", targetPlayers=");
    JVector<int> targets;
    // A null pointer stops the loop at once, so the list prints as empty whatever the count says.
    for (unsigned short i = 0; mTargetPlayers && i < mNumTargetPlayers; ++i) targets.addElement(mTargetPlayers[i]);
    targets.toString(retStr, false);
    retStr += JString(u", receiverGroup=") + mReceiverGroup;
    retStr += JString(u", interestGroup") + mInterestGroup;
    retStr += JString(u", forwardToWebhook=");
    retStr.append(mForwardToWebhook);
    retStr += JString(u", cacheSliceIndex");
    retStr.append(mCacheSliceIndex);
    retStr += JString(u"}");
    return retStr;
}

}  // namespace LoadBalancing
}  // namespace ExitGames
