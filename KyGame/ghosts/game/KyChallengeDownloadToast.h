#pragma once
// The notice that the challenge's leaderboard and runs are downloading. It
// stays up to 30 s; the event "HideChallengeToast" ends it at once (a toast
// still waiting never shows, one on screen goes out as soon as it is in). It
// is not drawn while the pause menu has paused the game. Main thread only.
#include "KyEventMap.h"
#include "KyToast.h"

class KyChallengeDownloadToast final : public KyToast {
public:
    static constexpr const char* kTypeName = "KyChallengeDownloadToast";
    static constexpr const char* kProjectAsset = "Screens/Challenge_DownloadToast";
    static constexpr float kDuration = 30.0f;

    KyChallengeDownloadToast();

    const char* getType() const override { return kTypeName; }
    bool tick(float dt) override;
    void draw() override;

    // The type and its screen, with the toast manager; once per run suffices.
    static void registerType();

private:
    KyEventMap m_events;
    bool m_hidden = false;
};
