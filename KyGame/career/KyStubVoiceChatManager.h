#pragma once
// This platform has no voice chat: nobody is ever shown as talking.
#include "KyVoiceChatManager.h"

class KyStubVoiceChatManager final : public KySystemComponentT<KyStubVoiceChatManager, KyVoiceChatManager> {
public:
    static constexpr const char* kComponentName = "KyStubVoiceChatManager";

    void resetInstance() override;
    bool isPlayerTalking(const std::string& playerId, bool& talking) override;
};
