/*
 * Loads what a water surface needs to be drawn, builds a graphics material from it, and feeds that
 * material's program its constants and textures at draw time. The constructor creates the assets
 * named in the desc, makes the material, then looks up each constant and sampler by name;
 * setConstants uses those stored handles. If the graphics device, the sorter or the program is
 * absent, there is no material and setConstants returns at once. A shader may own a second one for
 * foam-free draws, which the destructor releases with the assets.
 */
#include "KyWaterShader.h"

#include "KyAssetFactory.h"
#include "KyCamera.h"
#include "KyCubeTexture.h"
#include "KyCubeTextureAsset.h"
#include "KyGfx.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyLightMapAsset.h"
#include "KyLog.h"
#include "KyMatrix.h"
#include "KyPipelineState.h"
#include "KyShaderAsset.h"
#include "KyShaderProgram.h"
#include "KyTexture.h"
#include "KyTextureAsset.h"
#include "KyVector2.h"
#include "KyVertexDeclaration.h"
#include "KyVertexDeclarationParams.h"
#include "KyWater.h"
#include "KyWaterComposerIF.h"
#include "KyWaterMapAsset.h"
#include "KyWaterTexture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// Position is the key: the constructor stores the handle of entry i in m_constants[i], and
// setConstants reads it back through the k-indices. gWaterZ, for instance, is entry 11, so kWaterZ
// must be 11. Insert or reorder here and in the enum together.
const char* const KyWaterShader::kConstantNames[kConstantCount] = {
    "gTransform",       "gSurfaceSize",      "gMapSize",          "gAmbientColor",
    "gDiffuseColor",    "gFoamAmbientColor", "gFoamDiffuseColor", "gFoamCenter",
    "gFoamTextureShift", "gFoamTextureSize", "gNormalTextureSize", "gWaterZ",
    "gReflectionMapOffset", "gReflectionMapScale", "gDecalAmbientColor", "gDecalDiffuseColor"};
// The same pairing with the sampler indices holds here. The strings are looked up in the program
// as spelled, so the mix of names with and without the g prefix must stay.
const char* const KyWaterShader::kSamplerNames[kSamplerCount] = {
    "gColorRampTexture", "gFresnelTexture", "gFoamTexture", "gFoamRampTexture", "ReflectionTexture",
    "RefractionTexture", "DecalTexture",    "NormalTexture", "WaterMap",        "LightMap"};

namespace {
// An empty name means the desc does not use that asset and gives null, as does a missing factory.
// Callers therefore treat every asset pointer as optional.
template <typename T> T* createNamed(const std::string& name) {
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (!factory || name.empty()) return nullptr;
    return factory->createAsset<T>(name.c_str());
}
// Fetches the factory again rather than keeping it, so a shader destroyed after the factory has
// gone skips the release.
void releaseNamed(KyAsset* asset) {
    if (!asset) return;
    if (KyAssetFactory* factory = KyAssetFactory::instance()) factory->releaseAsset(asset);
}
KyTexture* textureOf(const KyTextureAsset* asset) { return asset ? asset->getTexture() : nullptr; }

// The water vertex: position, the two slopes as 16-bit normals, the foam.
KyVertexDeclarationParams waterVertexParams() {
    KyVertexDeclarationParams p;
    // These elements are packed in order on stream 0: 12 bytes of position, 4 of slopes, 4 of
    // foam, 20 in all. The vertices the renderer writes must have this layout. Short2N undoes the
    // renderer's scaling by 32767: a slope of 0.5 is stored as 16384 and reads back as about 0.5,
    // and slopes beyond 1 saturate.
    p.addElement(0, KyGfxVertexElementType::Float3, KyGfxVertexUsage::Position, 0);
    p.addElement(0, KyGfxVertexElementType::Short2N, KyGfxVertexUsage::Normal, 0);
    p.addElement(0, KyGfxVertexElementType::Float1, KyGfxVertexUsage::Color, 0);
    return p;
}
}  // namespace

KyWaterShader::KyWaterShader(const KyWaterShaderDesc& desc) : m_desc(desc) {
    // -1 marks a sampler as absent, and bind in setConstants skips it. The marks stay when no
    // material is made.
    for (int& s : m_samplers) s = -1;
    const std::string program = m_desc.programName();
    m_shaderAsset = createNamed<KyShaderAsset>(program);
    KyGfx* gfx = KyGfx::instance();
    KyGfxSort* sort = KyGfxSort::instance();
    KyShaderProgram* shaderProgram = m_shaderAsset ? m_shaderAsset->getProgram() : nullptr;
    if (gfx && sort && shaderProgram) {
        KyVertexDeclaration* declaration = gfx->createVertexDeclaration(waterVertexParams(), shaderProgram);
        KyPipelineStateParams params;
        // Blending is fixed here for the life of the material, from the desc's alpha: 254 turns it
        // on, 255 leaves the default state. Colours set later by setConstants do not change it.
        if (m_desc.diffuseColor.a < 255) {
            params.blendOn = 1;
            params.srcBlend = KyGfxBlendMode::SrcAlpha;
            params.dstBlend = KyGfxBlendMode::InvSrcAlpha;
        }
        params.colorWrite = 1;
        if (declaration) {
            if (KyPipelineState* pipeline = gfx->createPipelineState(shaderProgram, declaration, params)) {
                m_material = sort->createMaterial(pipeline, KyGfxSortMaterialDesc());
                // Drops the reference this constructor got from creating the pipeline; the
                // declaration's is dropped below, also when pipeline creation fails.
                pipeline->removeRef();
            }
            declaration->removeRef();
        }
    } else if (!m_shaderAsset && KyAssetFactory::instance()) {
        // Logged only when a factory exists but gave no asset, so a run without a factory stays
        // quiet.
        kyLog("Water shader %s is missing\n", program.c_str());
    }
    m_colorRampTextureAsset = createNamed<KyTextureAsset>(m_desc.colorRampTexture);
    m_fresnelTextureAsset = createNamed<KyTextureAsset>(m_desc.fresnelTexture);
    m_reflectionCubeTextureAsset = createNamed<KyCubeTextureAsset>(m_desc.reflectionCubeTexture);
    m_decalTextureAsset = createNamed<KyTextureAsset>(m_desc.decalTexture);
    m_waterMapAsset = createNamed<KyWaterMapAsset>(m_desc.waterMapName);
    m_lightMapAsset = createNamed<KyLightMapAsset>(m_desc.lightMapName);
    if (KyShaderProgram* p = m_material ? m_material->getProgram() : nullptr) {
        for (int i = 0; i < kConstantCount; ++i) m_constants[i] = p->getConstantByName(kConstantNames[i]);
        for (int i = 0; i < kSamplerCount; ++i) m_samplers[i] = p->getSamplerIndexByName(kSamplerNames[i]);
    }
    // A family's program may come with a foam-free twin.
    KyAssetFactory* factory = KyAssetFactory::instance();
    // The twin is built with shaderName filled in, so this test fails inside its own constructor
    // and the recursion ends after one level.
    if (m_material && m_desc.shaderName.empty() && factory) {
        const std::string foamFree = program + "NoFoam";
        const std::vector<std::string>& names = factory->getAssetNames<KyShaderAsset>();
        if (std::find(names.begin(), names.end(), foamFree) != names.end()) {
            KyWaterShaderDesc desc = m_desc;
            desc.shaderName = foamFree;
            m_foamFree = new KyWaterShader(desc);
            // A twin without a material could not draw, so it is dropped; m_foamFree is either
            // null or has a material.
            if (!m_foamFree->getMaterial()) {
                m_foamFree->removeRef();
                m_foamFree = nullptr;
            }
        }
    }
}

KyWaterShader::~KyWaterShader() {
    if (m_foamFree) m_foamFree->removeRef();
    if (KyWater* water = KyWater::instance()) water->removeShader(this);
    // The material goes before the shader asset whose program it was built from.
    if (m_material)
        if (KyGfxSort* sort = KyGfxSort::instance()) sort->releaseMaterial(m_material);
    releaseNamed(m_shaderAsset);
    releaseNamed(m_colorRampTextureAsset);
    releaseNamed(m_reflectionCubeTextureAsset);
    releaseNamed(m_decalTextureAsset);
    releaseNamed(m_fresnelTextureAsset);
    releaseNamed(m_waterMapAsset);
    releaseNamed(m_lightMapAsset);
}

KyCubeTexture* KyWaterShader::getReflectionCubeTexture() const {
    return m_reflectionCubeTextureAsset ? m_reflectionCubeTextureAsset->getTexture() : nullptr;
}

// Gives the whole foam tile that holds the point, rounding down also below zero: with size 20, tx
// 50 gives 2 and tx -5 gives -1. The size must not be zero.
void KyWaterShader::foamCenter(float tx, float ty, float size, float& outX, float& outY) {
    outX = std::floor(tx / size);
    outY = std::floor(ty / size);
}

void KyWaterShader::setConstants(float waterZ, const KyMatrix& transform, const KyVector2& surfaceSize,
                                 const KyWaterTexture* ocean, bool foamFree) const {
    KyShaderProgram* p = m_material ? m_material->getProgram() : nullptr;
    KyGfx* gfx = KyGfx::instance();
    if (!p || !gfx) return;
    // Lets the code below offer every texture without asking whether this program samples it.
    auto bind = [&](Sampler s, KyBaseTexture* texture) {
        if (m_samplers[s] >= 0) gfx->setTexture(m_samplers[s], texture);
    };
    p->setConstantMatrix(m_constants[kTransform], transform);
    p->setConstantFloat2(m_constants[kSurfaceSize], surfaceSize.x, surfaceSize.y);

    const KyGfxUtil* util = KyGfxUtil::instance();
    // White stands in for a missing water map or light map; gMapSize then takes the white
    // texture's size.
    KyTexture* fallback = util ? util->getWhiteTexture() : nullptr;
    KyTexture* waterMap = m_waterMapAsset && m_waterMapAsset->getTexture() ? m_waterMapAsset->getTexture() : fallback;
    KyTexture* lightMap = m_lightMapAsset && m_lightMapAsset->getTexture() ? m_lightMapAsset->getTexture() : fallback;
    if (waterMap) p->setConstantFloat2(m_constants[kMapSize], float(waterMap->getWidth()), float(waterMap->getHeight()));

    KyGfxSort* sort = KyGfxSort::instance();
    const KyGfxSettings* blended = sort ? &sort->getRenderCamera().getGfxSettings() : nullptr;
    // The desc's colours win when it overrides the global settings or when there is no sorter to
    // give a render camera; otherwise all six come from that camera's settings.
    const bool own = m_desc.overrideGlobalSettings || !blended;
    p->setConstantColor4(m_constants[kAmbientColor], own ? m_desc.ambientColor : blended->waterAmbientColor);
    p->setConstantColor4(m_constants[kDiffuseColor], own ? m_desc.diffuseColor : blended->waterDiffuseColor);
    p->setConstantColor3(m_constants[kFoamAmbientColor],
                         own ? m_desc.foamAmbientColor : blended->waterFoamAmbientColor);
    p->setConstantColor3(m_constants[kFoamDiffuseColor],
                         own ? m_desc.foamDiffuseColor : blended->waterFoamDiffuseColor);
    p->setConstantColor3(m_constants[kDecalAmbientColor],
                         own ? m_desc.decalAmbientColor : blended->waterDecalAmbientColor);
    p->setConstantColor3(m_constants[kDecalDiffuseColor],
                         own ? m_desc.decalDiffuseColor : blended->waterDecalDiffuseColor);

    bind(kColorRampTexture, textureOf(m_colorRampTextureAsset));
    bind(kFresnelTexture, textureOf(m_fresnelTextureAsset));
    bind(kDecalTexture, textureOf(m_decalTextureAsset));
    // Without an ocean texture the foam and normal samplers and their constants are left as they
    // were.
    if (ocean) {
        KyTexture* foam = textureOf(ocean->getFoamTexture());
        // Foam-free draws swap in white to save sampling cost; if there is no white texture the
        // real foam is bound instead.
        bind(kFoamTexture, foamFree && fallback ? fallback : foam);
        bind(kFoamRampTexture, textureOf(ocean->getFoamRampTexture()));
        bind(kNormalTexture, ocean->getCurrentTexture());
        const KyWaterTextureSettings& s = ocean->getAppliedSettings();
        p->setConstantFloat(m_constants[kFoamTextureShift], s.foamTextureShift);
        p->setConstantFloat(m_constants[kFoamTextureSize], s.foamTextureSize);
        p->setConstantFloat(m_constants[kNormalTextureSize], s.normalTextureSize);
        float fx, fy;
        // Row 3 of the transform holds the translation, so the tile is the one under the surface's
        // origin.
        foamCenter(transform.m[3][0], transform.m[3][1], s.foamTextureSize, fx, fy);
        p->setConstantFloat2(m_constants[kFoamCenter], fx, fy);
    }
    bind(kWaterMap, waterMap);
    bind(kLightMap, lightMap);

    KyWaterComposerIF* composer = KyWaterComposerIF::current();
    const int viewport = sort ? sort->getRenderViewport() : 0;
    // Both kinds of reflection share one sampler: the composer's per-viewport texture here, or the
    // cube map in the other branch. The height and the map offset and scale are set for the
    // composer's kind alone.
    if (m_desc.proceduralReflection) {
        p->setConstantFloat(m_constants[kWaterZ], waterZ);
        if (composer) {
            const float* offset = composer->getReflectionMapOffset();
            const float* scale = composer->getReflectionMapScale();
            p->setConstantFloat2(m_constants[kReflectionMapOffset], offset[0], offset[1]);
            p->setConstantFloat2(m_constants[kReflectionMapScale], scale[0], scale[1]);
            bind(kReflectionTexture, composer->getReflectionTexture(viewport));
        }
    } else if (KyCubeTexture* cube = getReflectionCubeTexture()) {
        bind(kReflectionTexture, cube);
    }
    // The sampler is tested before the call, though bind tests it too, so that the composer is not
    // asked for a refraction texture the program does not use.
    if (m_samplers[kRefractionTexture] >= 0 && composer)
        bind(kRefractionTexture, composer->getRefractionTexture(viewport));
}
