#pragma once
// Draws a breakable model for an entity (short name "BreakableModel"): idle
// until startBreak, which shows it; then each frame its owner steps the
// pieces (updatePieces) and the fade timer (updateTimer). The pieces stay
// opaque for "Fade Delay" seconds, fade out linearly over "Fade Time" and the
// component hides itself when the timer runs out. Reflect off, shadow on, but
// only a draw callback: the pieces cast no shadow. Main thread.
#include "Ky3dDrawComponent.h"
#include "KyBreakableModelInstance.h"
#include "KyColor.h"

#include <cfloat>
#include <cstdint>
#include <string>

class Ky3dDrawBreakableModelComponent : public Ky3dDrawComponent {
public:
    static const KyTypeRecord kTypeRecord;
    enum State : int32_t { kIdle = 0, kBreaking = 1, kDone = 2 };

    explicit Ky3dDrawBreakableModelComponent(KyEntity* owner);
    ~Ky3dDrawBreakableModelComponent() override;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    const char* getShortName() const override { return "BreakableModel"; }
    void onLoadFinished() override { m_instance.setModelAsset(modelAssetName); }
    void onPostLoad() override { m_state = kIdle; }

    void startBreak(const KyMatrix& world, const KyVector3& hitVelocity, const KyColor& tint);
    void updatePieces(float dt);
    void updateTimer(float dt);
    void draw(const KyGfxDrawParams& params);

    // round(min(timer / Fade Time, 1) x 255), halves away from zero.
    uint8_t getFadeAlpha() const;
    State getState() const { return m_state; }
    float getTimer() const { return m_timer; }
    const KyColor& getColor() const { return m_color; }
    KyBreakableModelInstance& getInstance() { return m_instance; }
    const KyBreakableModelInstance& getInstance() const { return m_instance; }

    std::string modelAssetName;
    float drawDistance = FLT_MAX;
    float rejectionScale = 1.0f;
    float fadeDelay = 0.0f;
    float fadeTime = 2.0f;

private:
    KyBreakableModelInstance m_instance;
    State m_state = kIdle;
    float m_timer = 0.0f;
    KyColor m_color{255, 255, 255, 255};
};
