#pragma once
// Root of an in-race HUD project. The game ticks it once a frame with the
// frame step and the pads to poll, and draws it from its draw hook; it
// turns both into "OnUITick" (one float, the step) and "OnUIDraw" for
// itself and its whole tree. While a dialog or message box is shown the
// tick does nothing at all, so every HUD timer holds; the draw goes on.
// It draws on the full-screen and viewport layers "HUD", viewport 0,
// under the UI transform and text scale. Its input util (pad and touch
// input for the HUD's buttons) runs from post-load ("EnableInput") to
// pre-release ("DisableInput"). Main thread only.
#include "KyEntity.h"
#include "KyHUDRootIF.h"
#include "KyUIInputUtil.h"

class KyHUDEntity : public KyEntity, public KyHUDRootIF {
public:
    static const KyTypeRecord kTypeRecord;

    KyHUDEntity();
    ~KyHUDEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    void onPreRelease() override;

    void tick(float dt, int32_t channelMask) override;
    void draw() override;

    // Whether either pop-up channel shows a pop-up.
    static bool isPopupShown();
    KyUIInputUtil& getInputUtil() { return m_inputUtil; }

private:
    KyUIInputUtil m_inputUtil;
};
