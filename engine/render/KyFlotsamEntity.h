#pragma once
// A small textured quad floating on the water (debris, leaves, foam): it
// faces the camera, rides the water height under its position and takes a
// colour between "Ambient Color" and "Diffuse Color" by the water surface's
// light map. It follows the water only while it is drawn: a draw marks it,
// the next "Build" tick finds its surface (once), places it on the water
// and clears the mark, so a flotsam seen for the first time is drawn from
// the following frame on and distant flotsam costs nothing.
//
// Where no surface holds the position the colour stays white and the height
// query answers the no-water height, which moves the quad far below the
// level, out of draw range for good. Main thread.
#include "KyAssetProperty.h"
#include "KyColor.h"
#include "KyEntity.h"
#include "KyFlotsamManager.h"
#include "KyTextureAsset.h"

#include <string>

class Ky3dDrawComponent;
class Ky3dLayoutComponent;
class KyWaterSurface;
struct Ky3dLayoutDrawParams;
struct KyGfxDrawParams;

class KyFlotsamEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyFlotsamEntity();
    ~KyFlotsamEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onLoadFinished() override;
    void onPostLoad() override;
    void onPreRelease() override;

    void draw(const KyGfxDrawParams& params);
    void drawLayout(const Ky3dLayoutDrawParams& params);
    void tickBuild(float step);
    void transformModified();
    void textureModified();

    // Each byte a x (1 - t) + b x t + 0.5, truncated.
    static KyColor lerpColor(const KyColor& a, const KyColor& b, float t);

    KyTextureAsset* getTextureAsset() const { return m_textureProperty->getAsset(); }
    KyFlotsamManager::KyBucket* getBucket() const { return m_bucket; }
    Ky3dDrawComponent* getDrawComponent() const { return m_draw; }
    Ky3dLayoutComponent* getLayoutComponent() const { return m_layout; }
    KyWaterSurface* getSurface() const { return m_surface; }
    const KyColor& getColor() const { return m_color; }
    bool isDrawn() const { return m_drawn; }
    bool isPlaced() const { return m_placed; }

    std::string textureAsset;
    bool fogEnabled = false;
    KyColor ambientColor{128, 128, 128, 255};
    KyColor diffuseColor{255, 255, 255, 255};
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
    float drawDistance = 50.0f;
    float offsetZ = 0.0f;

private:
    void releaseBucket();
    // The record at the entity's position and world scale.
    KyFlotsamInstance makeInstance(const KyColor& color) const;

    KyAssetProperty<KyTextureAsset>* m_textureProperty;
    Ky3dLayoutComponent* m_layout;
    Ky3dDrawComponent* m_draw;
    KyFlotsamManager::KyBucket* m_bucket = nullptr;
    KyWaterSurface* m_surface = nullptr;  // not owned
    KyColor m_color{255, 255, 255, 255};
    bool m_drawn = false;
    bool m_placed = false;
    bool m_ticking = false;
};
