#pragma once
// The look of a water surface on screen: the program chosen by the surface's
// features, the sort material built for the water vertex, the textures and
// maps it samples and the handles of its constants. Surface entities ask the
// water manager for one by description (equal descriptions share one); the
// water renderer calls setConstants while it draws a surface.
//
// Threads: built and destroyed on the main thread (destroy only after the
// render queue was flushed); setConstants runs on the drawing side and only
// reads the shader.
#include "KyRefObj.h"
#include "KyWaterShaderDesc.h"

#include <cstdint>

class KyBaseTexture;
class KyCubeTexture;
class KyCubeTextureAsset;
class KyGfxSortMaterial;
class KyLightMapAsset;
class KyShaderAsset;
class KyTextureAsset;
class KyWaterMapAsset;
class KyWaterTexture;
struct KyMatrix;
struct KyShaderConstant;
struct KyVector2;

// The vertex every water program reads, written by the water renderer.
struct KyWaterPatchVertex {
    float x, y;      // grid coordinates
    float height;    // water height minus the surface's Z
    int16_t slopeX;  // dH/dx × 32767
    int16_t slopeY;  // dH/dy × 32767
    float foam;
};
static_assert(sizeof(KyWaterPatchVertex) == 20);

class KyWaterShader final : public KyRefObj {
public:
    enum Constant {
        kTransform, kSurfaceSize, kMapSize, kAmbientColor, kDiffuseColor, kFoamAmbientColor, kFoamDiffuseColor,
        kFoamCenter, kFoamTextureShift, kFoamTextureSize, kNormalTextureSize, kWaterZ, kReflectionMapOffset,
        kReflectionMapScale, kDecalAmbientColor, kDecalDiffuseColor, kConstantCount
    };
    enum Sampler {
        kColorRampTexture, kFresnelTexture, kFoamTexture, kFoamRampTexture, kReflectionTexture,
        kRefractionTexture, kDecalTexture, kNormalTexture, kWaterMap, kLightMap, kSamplerCount
    };
    static const char* const kConstantNames[kConstantCount];
    static const char* const kSamplerNames[kSamplerCount];

    // Only KyWater::createShader constructs shaders. Without a device or
    // without the program the shader has no material and draws nothing.
    explicit KyWaterShader(const KyWaterShaderDesc& desc);

    // Every constant and texture of the program for one surface, on the
    // drawing side. `ocean` is the renderer's ocean texture (may be null).
    // With `foamFree` (no vertex of the draw carries foam) the foam texture's
    // slot gets the plain white texture: where the foam amount is zero no
    // value of it can show, and a one-texel texture costs far less to sample.
    void setConstants(float waterZ, const KyMatrix& transform, const KyVector2& surfaceSize,
                      const KyWaterTexture* ocean, bool foamFree = false) const;

    const KyWaterShaderDesc& getDesc() const { return m_desc; }
    KyGfxSortMaterial* getMaterial() const { return m_material; }
    KyCubeTexture* getReflectionCubeTexture() const;
    const KyShaderConstant* getConstant(Constant c) const { return m_constants[c]; }
    int getSampler(Sampler s) const { return m_samplers[s]; }
    KyShaderAsset* getShaderAsset() const { return m_shaderAsset; }
    KyWaterMapAsset* getWaterMapAsset() const { return m_waterMapAsset; }
    // The same look for the draws none of whose vertices carry foam, from
    // the program without the foam ("<program>NoFoam": where the foam amount
    // is zero the foam shows nothing, so it gives the same pixels at a lower
    // cost); null where the content lists no such program.
    const KyWaterShader* getFoamFreeShader() const { return m_foamFree; }

    // "gFoamCenter": the translation in whole foam tiles, floored.
    static void foamCenter(float tx, float ty, float foamTextureSize, float& outX, float& outY);

    // Removes itself from the water manager; releases the material and assets.
    ~KyWaterShader() override;

private:
    KyWaterShaderDesc m_desc;
    KyShaderAsset* m_shaderAsset = nullptr;
    KyTextureAsset* m_colorRampTextureAsset = nullptr;
    KyCubeTextureAsset* m_reflectionCubeTextureAsset = nullptr;
    KyTextureAsset* m_decalTextureAsset = nullptr;
    KyTextureAsset* m_fresnelTextureAsset = nullptr;
    KyWaterMapAsset* m_waterMapAsset = nullptr;
    KyLightMapAsset* m_lightMapAsset = nullptr;
    KyGfxSortMaterial* m_material = nullptr;
    const KyShaderConstant* m_constants[kConstantCount] = {};
    int m_samplers[kSamplerCount];
    KyWaterShader* m_foamFree = nullptr;
};
