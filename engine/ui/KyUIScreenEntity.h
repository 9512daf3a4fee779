#pragma once
// Root of a UI screen project: the game modes tick and draw the screen they
// show through it, and its input util feeds pad, key and touch input into
// the screen's tree. The util is enabled from post-load (or "EnableInput")
// to pre-release (or "DisableInput"). The screen draws at its full-screen
// layer (UI unless the pop-up or toast managers set Dialog, MessageBox or
// Toast), viewport 0, viewport layer UI, under the UI transform and text
// scale. Main thread only.
#include "KyEntity.h"
#include "KyEntityEventWalk.h"
#include "KyGfxSortKey.h"
#include "KyUIInputUtil.h"

#include <cstdint>

class KyUIScreenEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyUIScreenEntity();
    ~KyUIScreenEntity() override;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;
    void onPreRelease() override;

    // The util's tick with the pad mask, then "OnUITick" (dt) to the screen
    // and its whole tree.
    virtual void tick(float dt, int32_t padMask);
    // "OnUIDraw" to the whole tree, under the screen's sort state.
    virtual void draw();

    KyUIInputUtil& getInputUtil() { return m_inputUtil; }
    KyGfxSortFullScreenLayer getFullScreenLayer() const { return m_fullScreenLayer; }
    void setFullScreenLayer(KyGfxSortFullScreenLayer layer) { m_fullScreenLayer = layer; }

private:
    KyUIInputUtil m_inputUtil;
    KyGfxSortFullScreenLayer m_fullScreenLayer = KyGfxSortFullScreenLayer::UI;
    // The tree's order and handlers for the two events sent every frame.
    KyEntityEventWalk m_tickWalk;
    KyEntityEventWalk m_drawWalk;
};
