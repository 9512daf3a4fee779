#pragma once
// The glow of a light at infinity (the sun): a camera-facing additive sprite
// just inside the far plane in the direction -Y of the entity's rotation,
// of a constant share of the view height, drawn at full colour in a
// viewport only while a ray from its eye toward the far plane met nothing
// the frame before. Its position plays no part. Main thread only.
#include "KyColor.h"
#include "KyEntity.h"
#include "KyMotionComponentIF.h"

#include <string>

class Ky3dDrawComponent;
class Ky3dLayoutComponent;
class KyCamera;
class KyGfxSortMaterial;
class KyMotionComponent;
class KyScriptComponent;
struct Ky3dLayoutDrawParams;
struct KyGfxDrawParams;

class KyDirectionalCoronaEntity : public KyEntity, public KyMotionComponentIF {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);
    static constexpr int kMaxViewports = 8;

    KyDirectionalCoronaEntity();
    ~KyDirectionalCoronaEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    void onPreRelease() override;

    void onMotionUpdate() override;
    void onMotionActivate(KyEntity*) override {}
    void onMotionDeactivate(KyEntity*) override {}

    void tickCorona(float dt);
    void draw(const KyGfxDrawParams& params);
    void show();
    void hide();

    // Where the sprite goes for a camera and how big it is (world units).
    KyVector3 spritePosition(const KyCamera& camera) const;
    float spriteSize(const KyCamera& camera) const;

    float getVisibility(int viewport) const { return m_visibility[viewport & 7]; }
    bool wasDrawn(int viewport) const { return m_drawn[viewport & 7]; }
    Ky3dDrawComponent* getDraw() const { return m_draw; }
    KyScriptComponent* getScript() const { return m_script; }

    bool initiallyVisible = true;
    std::string textureName;
    float textureSize = 10.0f;  // percent of the view height
    KyColor textureColor{255, 255, 255, 255};
    float rotationOffset = 0.0f;
    float rotationAmount = 3.1415927f;

private:
    void drawLayout(const Ky3dLayoutDrawParams& params);

    bool m_shown = false;
    KyGfxSortMaterial* m_material = nullptr;  // the basic shader's; not owned
    bool m_drawn[kMaxViewports] = {};
    float m_visibility[kMaxViewports] = {};
    Ky3dLayoutComponent* m_layout;
    Ky3dDrawComponent* m_draw;
    KyScriptComponent* m_script;
    KyMotionComponent* m_motion;
};
