#pragma once
// Lens water (drops running over the lens): a stand-in until the effect is
// built. It reports the effect off for every viewport and queues nothing, so
// the frame composer never adds a lens-water step.
#include "KySystemComponent.h"

class KyRenderTarget;
class KyTexture;

class KyLensWaterManager final : public KySystemComponentT<KyLensWaterManager> {
public:
    static constexpr const char* kComponentName = "KyLensWaterManager";

    bool init() { return true; }
    bool isEnabled() const { return false; }
    bool isActive(int viewport) const;
    void setViewportCount(int count) { m_viewportCount = count; }
    void setViewportSize(int viewport, int width, int height);
    // Would draw the effect of `source` into `destination`; queues nothing.
    void submit(int viewport, KyTexture* source, KyRenderTarget* destination);
    int getViewportCount() const { return m_viewportCount; }
    // The followed boat's lens water for the viewport: taken and dropped
    // until the effect exists.
    void setWaterLevel(int viewport, float level) { (void)viewport, (void)level; }
    void addDroplets(int viewport, float count) { (void)viewport, (void)count; }

private:
    int m_viewportCount = 0;
};
