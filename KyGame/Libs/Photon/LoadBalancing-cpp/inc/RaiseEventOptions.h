#pragma once
// How an event is delivered: channel, caching mode (10 to 13 work on cache
// slices), target actors, receiver and interest groups, web-hook forwarding
// and the cache slice index. The target array is not owned: copies share the
// pointer, and it must stay valid until the event's request is built.
#include "Common.h"

namespace ExitGames {
namespace LoadBalancing {

class RaiseEventOptions : public Common::Base {
public:
    RaiseEventOptions(Common::nByte channelID = 0, Common::nByte eventCaching = 0, const int* targetPlayers = nullptr,
                      unsigned short numTargetPlayers = 0, Common::nByte receiverGroup = 0, Common::nByte interestGroup = 0,
                      bool forwardToWebhook = false, int cacheSliceIndex = 0);

    Common::nByte getChannelID() const { return mChannelID; }
    Common::nByte getEventCaching() const { return mEventCaching; }
    const int* getTargetPlayers() const { return mTargetPlayers; }
    unsigned short getNumTargetPlayers() const { return mNumTargetPlayers; }
    Common::nByte getReceiverGroup() const { return mReceiverGroup; }
    Common::nByte getInterestGroup() const { return mInterestGroup; }
    bool getForwardToWebhook() const { return mForwardToWebhook; }
    int getCacheSliceIndex() const { return mCacheSliceIndex; }

    RaiseEventOptions& setTargetPlayers(const int* targetPlayers);
    RaiseEventOptions& setNumTargetPlayers(unsigned short numTargetPlayers);

    Common::JString& toString(Common::JString& retStr, bool withTypes = false) const override;
    using Common::ToString::toString;

private:
    Common::nByte mChannelID;
    Common::nByte mEventCaching;
    const int* mTargetPlayers;
    unsigned short mNumTargetPlayers;
    Common::nByte mReceiverGroup;
    Common::nByte mInterestGroup;
    bool mForwardToWebhook;
    int mCacheSliceIndex;
};

}  // namespace LoadBalancing
}  // namespace ExitGames
