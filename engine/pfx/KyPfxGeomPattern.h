#pragma once
// A population of small static models (debris, droplets, chunks): every live
// particle draws one copy of "Model Asset" at its own position, rotation,
// scale and tint, faded in and out by its distance from the eye. The one
// model instance is shared by every running instance of the pattern; its
// colour is rewritten before each particle is queued.
#include "KyPfxGeomParticle.h"
#include "KyPfxPattern.h"

#include <cfloat>
#include <memory>
#include <string>

class KyStaticModelInstance;

class KyPfxGeomPattern : public KyPfxPattern {
public:
    static const KyTypeRecord kTypeRecord;

    // Camera distances, metres: nearer than the near minimum a particle is
    // invisible, from the near maximum on fully there; from the far minimum
    // it fades out, and beyond the far maximum it is gone.
    struct Fades {
        float nearMin = 0.0f;
        float nearMax = 0.0f;
        float farMin = FLT_MAX;
        float farMax = FLT_MAX;
    };

    KyPfxGeomPattern();
    ~KyPfxGeomPattern() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // Loads "Model Asset" (kept when the name is unchanged) and copies the
    // rejection scale into the model instance.
    void onLoaded() override;

    size_t getInstanceSize() const override;
    KyPfxPatternInstance* constructInstance(void* memory) const override;
    size_t getParticleSize() const override { return sizeof(KyPfxGeomParticle); }
    KyPfxParticle* constructParticle(void* memory) const override;

    static KyPfxPattern* create() { return new KyPfxGeomPattern(); }

    const Fades& getFades() const { return m_fades; }
    const std::string& getModelAssetName() const { return m_modelAsset; }
    // Without a model (no name, or it did not load) nothing is drawn.
    KyStaticModelInstance& getModel() const { return *m_model; }
    // 0 at the near minimum and closer, up to 1 at the near maximum; times 1
    // at the far minimum falling to 0 at the far maximum.
    float fadeAt(float distance) const;

private:
    std::string m_modelAsset;
    float m_rejectionScale = 1.0f;
    Fades m_fades;
    std::unique_ptr<KyStaticModelInstance> m_model;
};
