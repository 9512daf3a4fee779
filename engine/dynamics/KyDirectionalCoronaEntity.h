#pragma once
// The glow of a light at infinity (the sun): a camera-facing additive sprite
// just inside the far plane in the direction -Y of the entity's rotation,
// of a constant share of the view height, drawn at full colour in a
// viewport only while a ray from its eye toward the far plane met nothing
// the frame before. Its position plays no part. Main thread only.
#include "KyColor.h"
#include "KyFarLightEntity.h"

#include <string>

class KyCamera;
class KyGfxSortMaterial;

class KyDirectionalCoronaEntity : public KyFarLightEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyDirectionalCoronaEntity();
    ~KyDirectionalCoronaEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    void onPreRelease() override;

    void tickCorona(float dt) override;
    void draw(const KyGfxDrawParams& params) override;

    // Where the sprite goes for a camera and how big it is (world units).
    KyVector3 spritePosition(const KyCamera& camera) const;
    float spriteSize(const KyCamera& camera) const;

    // The sprite's material ("Texture Name" as its texture) from post-load
    // to pre-release.
    KyGfxSortMaterial* getMaterial() const { return m_material; }

    bool initiallyVisible = true;
    std::string textureName;
    float textureSize = 10.0f;  // percent of the view height
    KyColor textureColor{255, 255, 255, 255};
    float rotationOffset = 0.0f;
    float rotationAmount = 3.1415927f;

private:
    void drawLayout(const Ky3dLayoutDrawParams& params) override;

    KyGfxSortMaterial* m_material = nullptr;  // one reference
};
