#pragma once
// A population of camera-facing textured quads. Emitters below it create the
// particles and tick processes change them; its instances move and age them,
// keep their bounds and hand them to the quad renderer, which reads the
// drawing values held here.
#include "KyAssetProperty.h"
#include "KyPfxPattern.h"
#include "KyPfxQuadParticle.h"
#include "KyVector2.h"

#include <string>

class KyTextureAsset;

class KyPfxQuadPattern : public KyPfxPattern {
public:
    static const KyTypeRecord kTypeRecord;

    enum BlendMode : int { kAdditive = 0, kModulate = 1 };
    enum Sorting : int { kAboveWater = 0, kBelowWater = 1, kUi = 2 };

    // The drawing values, as loaded.
    struct Params {
        int blendMode = kAdditive;
        int sorting = kAboveWater;
        float clipThreshold = 0.0f;  // above 0 selects the clipping shader
        // Metres in front of the camera: nearer than the minimum is not
        // drawn; between the two the alpha ramps from 0 to 1.
        float nearFadeMin = 2.0f;
        float nearFadeMax = 4.0f;
        float tileScrollSpeedU = 0.0f;  // tile texture units per second
        float tileScrollSpeedV = 0.0f;
        float tileScrollLoopTime = 1.0f;  // seconds of particle age
        float tileScale = 1.0f;
        float maxStretch = 3.4028235e38f;
        bool fogEnabled = false;
        KyVector2 centerOffset{0.0f, 0.0f};  // pivot offset in quad units
        // The flip-book: columns, rows, frames per second of particle age.
        int stepCountU = 1;
        int stepCountV = 1;
        float stepRate = 0.0f;
        bool softnessEnabled = true;
        float softnessAmount = 1.0f;
    };

    KyPfxQuadPattern();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    size_t getInstanceSize() const override;
    KyPfxPatternInstance* constructInstance(void* memory) const override;
    size_t getParticleSize() const override { return sizeof(KyPfxQuadParticle); }
    KyPfxParticle* constructParticle(void* memory) const override;

    static KyPfxPattern* create() { return new KyPfxQuadPattern(); }

    const Params& getParams() const { return m_params; }
    BlendMode getBlendMode() const { return m_params.blendMode == kModulate ? kModulate : kAdditive; }
    Sorting getSorting() const {
        return m_params.sorting == kBelowWater ? kBelowWater : m_params.sorting == kUi ? kUi : kAboveWater;
    }
    // The loaded textures; null when none is named or it did not load.
    KyTextureAsset* getTexture() const { return m_textureProperty->getAsset(); }
    KyTextureAsset* getTileTexture() const { return m_tileTextureProperty->getAsset(); }

private:
    Params m_params;
    std::string m_texture;
    std::string m_tileTexture;
    KyAssetProperty<KyTextureAsset>* m_textureProperty = nullptr;
    KyAssetProperty<KyTextureAsset>* m_tileTextureProperty = nullptr;
};
