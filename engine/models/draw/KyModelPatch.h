#pragma once
// A shader patch game code uses to change one drawn model: textures bound
// to samplers and three-float constants, both found by the FNV-1a-32 hash of
// their names, plus assets the owner loaded for it. Replacing a texture or
// clearing flushes the render queue first, since queued commands may still
// bind the old ones. apply runs on the drawing thread; everything else on
// the main thread.
#include "KyArray.h"
#include "KyColor.h"
#include "KyShaderPatchIF.h"

#include <cstdint>

class KyAsset;
class KyBaseTexture;

class KyModelPatch : public KyShaderPatchIF {
public:
    KyModelPatch() = default;
    ~KyModelPatch();
    KyModelPatch(const KyModelPatch&) = delete;
    KyModelPatch& operator=(const KyModelPatch&) = delete;

    void apply(KyShaderProgram* program) const override;

    // Takes a reference to `texture` (null clears the slot's texture); the
    // same texture again changes nothing.
    void setTexture(const char* name, KyBaseTexture* texture);
    KyBaseTexture* getTexture(const char* name) const;
    void setConstant(const char* name, float x, float y, float z);
    // Red, green and blue / 255; alpha is not used.
    void setColor(const char* name, const KyColor& color);
    // Held until clear, then released through the asset factory.
    void addAsset(KyAsset* asset);
    // Drops the textures and releases the assets; the constants stay.
    void clear();

    int32_t getTextureCount() const { return m_textures.size(); }
    int32_t getConstantCount() const { return m_constants.size(); }

private:
    struct TextureEntry {
        uint32_t hash;
        KyBaseTexture* texture;
    };
    struct ConstantEntry {
        uint32_t hash;
        float value[3];
    };

    KyArray<TextureEntry> m_textures;
    KyArray<KyAsset*> m_assets;
    KyArray<ConstantEntry> m_constants;
};
