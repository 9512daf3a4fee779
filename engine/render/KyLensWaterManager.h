#pragma once
// Lens water: drops running over the camera lens after splashes. The frame
// composer sizes each viewport's trace targets, asks whether a viewport is
// active and queues its pass; boats, explosions and emitter entities add
// droplets. This is the interface; KyLensWaterManagerImpl is the component
// start-up creates under this name.
#include "KySystemComponent.h"
#include "KyVector3.h"

class KyRenderTarget;
class KyTexture;

class KyLensWaterManager : public KySystemComponent {
public:
    static constexpr const char* kComponentName = "KyLensWaterManager";
    static constexpr int kMaxViewports = 8;

    // A source of droplets placed in a level (waterfalls, spray).
    class KyEmitterIF {
    public:
        virtual ~KyEmitterIF() = default;
        virtual float getDropsPerSecond(const KyVector3& cameraPosition) const = 0;
    };

    static KyLensWaterManager* instance() { return s_instance; }
    // Makes the implementation and installs it as the instance.
    static KyLensWaterManager* create();
    void resetInstance() override { s_instance = nullptr; }
    const char* getComponentName() const override { return kComponentName; }

    virtual bool init() = 0;

    // Viewports are 0..7; others are ignored.
    virtual bool isEnabled() const = 0;
    virtual bool isActive(int viewport) const = 0;
    // Every viewport: no droplets, no debt, no spread, trace A cleared at
    // the next draw.
    virtual void reset() = 0;
    virtual void addDroplets(int viewport, float amount) = 0;
    // Outward spread of the viewport's droplets from the followed boat's speed.
    virtual void setSpeed(int viewport, float speed) = 0;
    // A changed count releases every trace target.
    virtual void setViewportCount(int count) = 0;
    virtual int getViewportCount() const = 0;
    virtual void setViewportSize(int viewport, int width, int height) = 0;
    // Queues the viewport's pass: `source` refracted through the traces into
    // `destination` (null: the back buffer). Nothing while disabled.
    virtual void submit(int viewport, KyTexture* source, KyRenderTarget* destination) = 0;
    // Not owned; adding twice registers twice, removing an unknown one does nothing.
    virtual void addEmitter(KyEmitterIF* emitter) = 0;
    virtual void removeEmitter(KyEmitterIF* emitter) = 0;

protected:
    inline static KyLensWaterManager* s_instance = nullptr;
};
