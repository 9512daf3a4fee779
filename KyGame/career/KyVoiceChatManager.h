#pragma once
// Base of the voice-chat service, a component of the game list: whether a
// player of a match is talking. Main thread only.
#include "KySystemComponent.h"

#include <string>

class KyVoiceChatManager : public KySystemComponent {
public:
    static KyVoiceChatManager* instance() { return s_instance; }

    void resetInstance() override { clearInstance(); }
    virtual bool init() { return true; }
    // The player's voice state in `talking`; false when it is not known.
    virtual bool isPlayerTalking(const std::string& playerId, bool& talking) = 0;

protected:
    KyVoiceChatManager() { s_instance = this; }
    ~KyVoiceChatManager() override { clearInstance(); }
    void clearInstance() {
        if (s_instance == this) s_instance = nullptr;
    }

private:
    inline static KyVoiceChatManager* s_instance = nullptr;
};
