#pragma once
// A glow placed in a level: one corona sprite at the entity, with its cone,
// distance fades and sprite look as properties. Its visibility is tested
// once a frame in the "Corona" tick for the viewports it was drawn in the
// frame before; it can spin about an axis of its own. "Show" and "Hide"
// switch the drawing (a hidden corona is never drawn, so it tests nothing).
// Motion entities can move it. Main thread only.
#include "KyCorona.h"
#include "KyEntity.h"
#include "KyMotionComponentIF.h"

#include <string>

class Ky3dDrawComponent;
class Ky3dLayoutComponent;
class KyMotionComponent;
class KyScriptComponent;
struct Ky3dLayoutDrawParams;
struct KyGfxDrawParams;

class KyCoronaEntity : public KyEntity, public KyMotionComponentIF {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyCoronaEntity();
    ~KyCoronaEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onLoadFinished() override;
    void onPostLoad() override;
    void onPreRelease() override;

    void onMotionUpdate() override;
    void onMotionActivate(KyEntity*) override {}
    void onMotionDeactivate(KyEntity*) override {}

    void tickCorona(float dt);
    void draw(const KyGfxDrawParams& params);
    void updateBounds();
    // The matrix the sprite is drawn with: the world transform, turned
    // first about the rotation axis by the spin phase.
    KyMatrix drawMatrix() const;

    KyCorona& getCorona() { return m_corona; }
    Ky3dDrawComponent* getDraw() const { return m_draw; }
    KyScriptComponent* getScript() const { return m_script; }
    float getSpinPhase() const { return m_phase; }

    bool initiallyVisible = true;
    std::string textureName;
    float rotationSpeed = 0.0f;  // radians per second
    KyVector3 rotationAxis{0.0f, 0.0f, 1.0f};

private:
    void drawLayout(const Ky3dLayoutDrawParams& params);

    KyCorona m_corona;
    float m_phase = 0.0f;  // turns, [0, 1)
    Ky3dLayoutComponent* m_layout;
    Ky3dDrawComponent* m_draw;
    KyScriptComponent* m_script;
    KyMotionComponent* m_motion;
};
