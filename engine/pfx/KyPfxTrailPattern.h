#pragma once
// A continuous strip that follows its system instance: no emitter is
// needed. While the system runs its instances lay a point at "Max Particle
// Count" / "Lifespan" points a second (at most one a tick), keep the newest
// glued to the emitter, fade the points in and out over their life and drop
// the oldest once the one after it has faded. The trail renderer joins the
// points into a camera-facing trail or a ribbon along each point's axis.
#include "KyAssetProperty.h"
#include "KyColor.h"
#include "KyPfxPattern.h"
#include "KyPfxTrailParticle.h"
#include "KyVector3.h"

#include <string>

class KyTextureAsset;

class KyPfxTrailPattern : public KyPfxPattern {
public:
    static const KyTypeRecord kTypeRecord;

    enum TrailType : int { k2dTrail = 0, k3dRibbon = 1 };
    enum BlendMode : int { kAdditive = 0, kModulate = 1 };
    enum Sorting : int { kAboveWater = 0, kBelowWater = 1, kUi = 2 };

    struct Params {
        int trailType = k2dTrail;
        float lifespan = 1.0f;          // seconds each point lives
        float fadeInTime = 0.0f;        // seconds of age over which alpha ramps up
        float fadeOutStartTime = 0.0f;  // age from which alpha ramps down to "Lifespan"
        KyColor color{255, 255, 255, 255};
        float width = 1.0f;  // metres
        KyVector3 linearVelocity;  // in the emitter's frame
        float spawnDistance = 500.0f;  // metres
        float texCoordRate = 1.0f;     // texture units per second along the strip
        int blendMode = kAdditive;
        int sorting = kAboveWater;
        bool softnessEnabled = true;
        float softnessAmount = 1.0f;
    };

    KyPfxTrailPattern();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    size_t getInstanceSize() const override;
    KyPfxPatternInstance* constructInstance(void* memory) const override;
    size_t getParticleSize() const override { return sizeof(KyPfxTrailParticle); }
    KyPfxParticle* constructParticle(void* memory) const override;

    static KyPfxPattern* create() { return new KyPfxTrailPattern(); }

    const Params& getParams() const { return m_params; }
    TrailType getTrailType() const { return m_params.trailType == k3dRibbon ? k3dRibbon : k2dTrail; }
    BlendMode getBlendMode() const { return m_params.blendMode == kModulate ? kModulate : kAdditive; }
    Sorting getSorting() const {
        return m_params.sorting == kBelowWater ? kBelowWater : m_params.sorting == kUi ? kUi : kAboveWater;
    }
    // Null when none is named or it did not load.
    KyTextureAsset* getTexture() const { return m_textureProperty->getAsset(); }

    // Points laid a second: "Max Particle Count" / "Lifespan"; 0 when that
    // has no finite value ("Lifespan" 0 or below), so such a trail lays
    // nothing.
    float getSpawnRate() const;
    // Alpha of a point of age `age`: the smaller of the fade-in and fade-out
    // ramps (each limited to [0, 1]) times the alpha of "Color". A zero
    // "Fade In Time" means no fade-in; with no fade-out span the alpha is
    // full up to "Lifespan" and 0 after it.
    float fadeAt(float age) const;

private:
    Params m_params;
    std::string m_texture;
    KyAssetProperty<KyTextureAsset>* m_textureProperty = nullptr;
};
