/*
 * Turns a material description into handles, slots and assets the drawing thread can bind without
 * further name lookups. The constructor resolves names against the pipeline's program and asks the
 * asset factory for textures, and the destructor gives those references back. Between the two,
 * setMaterialConstants and setTextures replay the stored values and bindings on the program and
 * the device. A material whose pipeline has no program stays valid but holds no constants,
 * bindings or global handles.
 */
#include "KyGfxSortMaterial.h"

#include "KyAssetFactory.h"
#include "KyCubeTexture.h"
#include "KyCubeTextureAsset.h"
#include "KyGfx.h"
#include "KyHash.h"
#include "KyPipelineState.h"
#include "KyShaderProgram.h"
#include "KyTexture.h"
#include "KyTextureAsset.h"

#include <cstring>

// Indexed by GlobalConstant: the constructor stores the handle of name g in m_globals[g], so names
// and enumerators must move together. FogStart, for example, is enumerator 9 and "gFogStart" is
// entry 9 counted from 0.
const char* const KyGfxSortMaterial::kGlobalConstantNames[GlobalConstantCount] = {
    "gViewMatrix",        "gViewProjMatrix",     "gEyeWorld",      "gNearFarPlanes",         "gAmbLightColor",
    "gDirLightWorld",     "gDirLightFrontColor", "gDirLightBackColor", "gDirLightSpecularColor", "gFogStart",
    "gFogInvRange",       "gFogColor",           "gDepthFogStart", "gDepthFogInvRange",      "gDepthFogColor",
    "gTime",              "gClipPlane",
};

// Both hashes come from the whole description, so they also cover constants that are dropped below
// because the program lacks them.
KyGfxSortMaterial::KyGfxSortMaterial(KyPipelineState* pipeline, const KyGfxSortMaterialDesc& desc)
    : m_pipeline(pipeline),
      m_program(pipeline ? pipeline->getProgram() : nullptr),
      m_constantsHash(desc.getConstantsHash()),
      m_texturesHash(desc.getTexturesHash()) {
    if (m_pipeline) m_pipeline->addRef();
    if (!m_program) return;
    for (int i = 0; i < desc.getConstantCount(); ++i) {
        const KyGfxSortMaterialDesc::Constant& c = desc.getConstant(i);
        const KyShaderConstant* handle = m_program->getConstantByName(c.name);
        if (!handle) continue;
        // Resolved constants are packed, so an index here need not match the description's index
        // once one has been dropped.
        Constant& out = m_constants[m_constantCount++];
        out.handle = handle;
        out.type = c.type;
        std::memcpy(out.value, c.value, sizeof(out.value));
    }
    KyAssetFactory* factory = KyAssetFactory::instance();
    for (int i = 0; i < desc.getTextureCount(); ++i) {
        const KyGfxSortMaterialDesc::Texture& t = desc.getTexture(i);
        // The binding is counted before any check, so binding i stays the description's texture i
        // even without a slot or asset; setTexture's index relies on this.
        Binding& b = m_textures[m_textureCount++];
        b = Binding{m_program->getSamplerIndexByName(t.sampler), nullptr, nullptr};
        if (b.slot < 0 || !factory || !t.asset[0]) continue;
        b.asset = t.type == KyGfxSortTextureType::Cube
                      ? static_cast<KyAsset*>(factory->createAsset<KyCubeTextureAsset>(t.asset))
                      : static_cast<KyAsset*>(factory->createAsset<KyTextureAsset>(t.asset));
    }
    for (int g = 0; g < GlobalConstantCount; ++g) m_globals[g] = m_program->getConstantByName(kGlobalConstantNames[g]);
}

// m_program is the pipeline's and is not released here. Texture assets go back only while the
// factory still exists.
KyGfxSortMaterial::~KyGfxSortMaterial() {
    if (m_pipeline) m_pipeline->removeRef();
    KyAssetFactory* factory = KyAssetFactory::instance();
    for (int i = 0; i < m_textureCount; ++i)
        if (m_textures[i].asset && factory) factory->releaseAsset(m_textures[i].asset);
}

void KyGfxSortMaterial::setMaterialConstants() const {
    if (!m_program) return;
    for (int i = 0; i < m_constantCount; ++i) {
        const Constant& c = m_constants[i];
        switch (c.type) {
        // The flag is a 32-bit integer kept in float storage. Its bits are copied out and tested
        // as an integer, since 1 read as a float would be a tiny denormal, not 1.0.
        case KyGfxSortConstantType::Bool: {
            uint32_t word;
            std::memcpy(&word, c.value, 4);
            m_program->setConstantBool(c.handle, word != 0);
            break;
        }
        case KyGfxSortConstantType::Float: m_program->setConstantFloat(c.handle, c.value[0]); break;
        case KyGfxSortConstantType::Float2: m_program->setConstantFloat2(c.handle, c.value[0], c.value[1]); break;
        case KyGfxSortConstantType::Float3:
            m_program->setConstantFloat3(c.handle, c.value[0], c.value[1], c.value[2]);
            break;
        case KyGfxSortConstantType::Float4:
            m_program->setConstantFloat4(c.handle, c.value[0], c.value[1], c.value[2], c.value[3]);
            break;
        }
    }
}

void KyGfxSortMaterial::setTextures() const {
    KyGfx* gfx = KyGfx::instance();
    if (!gfx) return;
    for (int i = 0; i < m_textureCount; ++i) {
        const Binding& b = m_textures[i];
        if (b.slot < 0) continue;
        KyBaseTexture* texture = b.texture;
        // An attached texture wins over the asset. The asset's texture is asked for at each call
        // instead of being stored in the binding.
        if (!texture && b.asset) {
            if (b.asset->isA<KyTextureAsset>())
                texture = static_cast<KyTextureAsset*>(b.asset)->getTexture();
            else if (b.asset->isA<KyCubeTextureAsset>())
                texture = static_cast<KyCubeTextureAsset*>(b.asset)->getTexture();
        }
        // Null is passed on deliberately: it empties the slot, so a texture left by an earlier
        // material is not sampled.
        gfx->setTexture(b.slot, texture);
    }
}

// An index out of range is ignored. Passing null detaches the texture, and the binding falls back
// to its asset.
void KyGfxSortMaterial::setTexture(int index, KyBaseTexture* texture) {
    if (index >= 0 && index < m_textureCount) m_textures[index].texture = texture;
}
