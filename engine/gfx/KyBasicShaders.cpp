/*
 * Loads a fixed table of shader programs and gives each one a sort material per blend variant, so
 * simple drawing needs no material asset. init walks the table, load fills one entry with a
 * program reference, materials and constant handles, and release undoes this for the whole set.
 * The Shader value indexes both the table and the entries. While the set is unloaded, the setters
 * do nothing.
 */
#include "KyBasicShaders.h"

#include "KyAssetFactory.h"
#include "KyGfx.h"
#include "KyGfxSort.h"
#include "KyGfxSortMaterial.h"
#include "KyGfxSortMaterialDesc.h"
#include "KyLog.h"
#include "KyMatrix.h"
#include "KyPipelineState.h"
#include "KyShaderAsset.h"
#include "KyShaderProgram.h"
#include "KyVertexDeclaration.h"

namespace {
using KyBasicShadersVertexType = KyGfxVertexElementType;
using KyBasicShadersUsage = KyGfxVertexUsage;

// What load needs to know of one shader: its asset, its vertex layout, and which constants and
// samplers it must find.
struct KyBasicShaderInfo {
    const char* asset;
    KyBasicShaders::Layout layout;
    bool tinted;  // has "gColor"
    bool is3d;    // "gModelViewProjMatrix" rather than "gTransform"
    int samplers;
};

// Rows are indexed by the Shader enum, so they must stay in its order; row 7, for example, is
// k3dXyzNor.
constexpr KyBasicShaderInfo kBasicShaderInfo[KyBasicShaders::kCount] = {
    {"Basic/2dXyz", KyBasicShaders::kXyz, true, false, 0},
    {"Basic/2dXyzUv", KyBasicShaders::kXyzUv, true, false, 1},
    {"Basic/2dXyzCol", KyBasicShaders::kXyzCol, false, false, 0},
    {"Basic/2dXyzUvMask", KyBasicShaders::kXyzUv, true, false, 2},
    {"Basic/3dXyz", KyBasicShaders::kXyz, true, true, 0},
    {"Basic/3dXyzUv", KyBasicShaders::kXyzUv, true, true, 1},
    {"Basic/3dXyzCol", KyBasicShaders::kXyzCol, false, true, 0},
    {"Basic/3dXyzNor", KyBasicShaders::kXyzNor, true, true, 0},
    {"Basic/3dXyzUvCol", KyBasicShaders::kXyzUvCol, false, true, 1},
};

// Blend variants: opaque, modulate, additive, depth only.
KyPipelineStateParams basicVariantParams(int variant) {
    KyPipelineStateParams p;
    // With source alpha 0.25, variant 1 yields a quarter of the source plus three quarters of the
    // destination, variant 2 a quarter of the source plus the whole destination. Variants 0 and 3
    // leave blending off, so their factors have no effect.
    p.blendOn = (variant == 1 || variant == 2) ? 1 : 0;
    p.srcBlend = KyGfxBlendMode::SrcAlpha;
    p.dstBlend = variant == 2 ? KyGfxBlendMode::One : KyGfxBlendMode::InvSrcAlpha;
    p.colorWrite = variant == 3 ? 0 : 1;
    return p;
}
}  // namespace

const char* KyBasicShaders::assetName(Shader shader) { return kBasicShaderInfo[shader].asset; }

KyBasicShaders::Layout KyBasicShaders::layoutOf(Shader shader) { return kBasicShaderInfo[shader].layout; }

KyVertexDeclarationParams KyBasicShaders::layoutParams(Layout layout) {
    KyVertexDeclarationParams p;
    // The order of the elements is the order in the vertex: position, then texture coordinate or
    // normal, then colour. kXyzUvCol takes 12 + 8 + 4 = 24 bytes.
    p.addElement(0, KyBasicShadersVertexType::Float3, KyBasicShadersUsage::Position, 0);
    if (layout == kXyzUv || layout == kXyzUvCol)
        p.addElement(0, KyBasicShadersVertexType::Float2, KyBasicShadersUsage::TexCoord, 0);
    if (layout == kXyzNor) p.addElement(0, KyBasicShadersVertexType::Float3, KyBasicShadersUsage::Normal, 0);
    if (layout == kXyzCol || layout == kXyzUvCol)
        p.addElement(0, KyBasicShadersVertexType::UByte4N, KyBasicShadersUsage::Color, 0);
    return p;
}

bool KyBasicShaders::isContentListed() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    return factory && !factory->getAssetNames<KyShaderAsset>().empty();
}

bool KyBasicShaders::init() {
    if (!KyGfx::instance() || !KyGfxSort::instance() || !KyAssetFactory::instance()) return true;
    // A run without content (no shader assets listed at all) keeps running
    // with the set unloaded: the getters answer null and callers draw nothing.
    // Content that lists shaders must hold all nine.
    if (KyAssetFactory::instance()->getAssetNames<KyShaderAsset>().empty()) return true;
    for (int s = 0; s < kCount; ++s) {
        if (!load(Shader(s))) {
            kyLog("Basic shader %s failed to load\n", kBasicShaderInfo[s].asset);
            release();  // no half-loaded set: every getter answers null again
            return false;
        }
    }
    return true;
}

// Fills one entry, which must be empty because its pointers are overwritten. A false return may
// leave it half filled; init then calls release, which copes with null fields.
bool KyBasicShaders::load(Shader shader) {
    const KyBasicShaderInfo& info = kBasicShaderInfo[shader];
    KyAssetFactory* factory = KyAssetFactory::instance();
    KyShaderAsset* asset = factory->createAsset<KyShaderAsset>(info.asset);
    if (!asset) return false;
    Entry& e = m_entries[shader];
    e.program = asset->getProgram();
    // The entry takes its own reference before the asset is released, so the program does not
    // depend on the asset staying loaded.
    if (e.program) e.program->addRef();
    factory->releaseAsset(asset);
    if (!e.program) return false;

    KyGfx* gfx = KyGfx::instance();
    KyVertexDeclaration* declaration = gfx->createVertexDeclaration(layoutParams(info.layout), e.program);
    if (!declaration) return false;
    bool ok = true;
    for (int v = 0; v < kVariantCount && ok; ++v) {
        KyPipelineState* pipeline = gfx->createPipelineState(e.program, declaration, basicVariantParams(v));
        if (!pipeline) {
            ok = false;
            break;
        }
        e.materials[v] = KyGfxSort::instance()->createMaterial(pipeline, KyGfxSortMaterialDesc());
        // The entry keeps only the sort material; the reference from createPipelineState is given
        // up whether or not the material was made.
        pipeline->removeRef();
        ok = e.materials[v] != nullptr;
    }
    // Dropped before the result is checked, so a failed variant does not leak the declaration.
    declaration->removeRef();
    if (!ok) return false;

    // The setters use these without testing them: every one must exist.
    e.transform = e.program->getConstantByName(info.is3d ? "gModelViewProjMatrix" : "gTransform");
    if (!e.transform) return false;
    if (info.tinted && !(e.color = e.program->getConstantByName("gColor"))) return false;
    if (shader == k3dXyzNor) {
        e.model = e.program->getConstantByName("gModelMatrix");
        e.light = e.program->getConstantByName("gDirLightWorld");
        if (!e.model || !e.light) return false;
    }
    // A negative index means not found. One sampler needs tex0, two need tex0 and tex1; an unused
    // one stays -1.
    if (info.samplers >= 1 && (e.tex0 = e.program->getSamplerIndexByName("tex0")) < 0) return false;
    if (info.samplers >= 2 && (e.tex1 = e.program->getSamplerIndexByName("tex1")) < 0) return false;
    return true;
}

// Also runs after a failed load and from the destructor, so any field may be null. Once the sort
// queue is gone the material pointers are just cleared. Resetting the entry makes a repeated call
// do nothing.
void KyBasicShaders::release() {
    KyGfxSort* sort = KyGfxSort::instance();
    for (Entry& e : m_entries) {
        if (e.program) e.program->removeRef();
        for (KyGfxSortMaterial*& m : e.materials) {
            if (m && sort) sort->releaseMaterial(m);
            m = nullptr;
        }
        e = Entry();
    }
}

KyGfxSortMaterial* KyBasicShaders::getMaterial(Shader shader, int variant) const {
    if (shader < 0 || shader >= kCount || variant < 0 || variant >= kVariantCount) return nullptr;
    return m_entries[shader].materials[variant];
}

// The colour handle is used unchecked, so the shader must be one whose table row is tinted.
void KyBasicShaders::setTinted(Shader shader, const KyMatrix& transform, const KyColor& color) {
    Entry& e = m_entries[shader];
    if (!e.program) return;
    e.program->setConstantColor4(e.color, color);
    e.program->setConstantMatrix(e.transform, transform);
}

void KyBasicShaders::setTransform(Shader shader, const KyMatrix& transform) {
    Entry& e = m_entries[shader];
    if (e.program) e.program->setConstantMatrix(e.transform, transform);
}

// An unloaded entry passes slot -1, and nothing is bound.
void KyBasicShaders::setTexture(int slot, KyBaseTexture* texture) {
    if (slot < 0) return;
    if (KyGfx* gfx = KyGfx::instance()) gfx->setTexture(slot, texture);
}

void KyBasicShaders::set2dXyzUvTexture(KyBaseTexture* texture) { setTexture(m_entries[k2dXyzUv].tex0, texture); }

void KyBasicShaders::set2dXyzUvMaskTextures(KyBaseTexture* texture, KyBaseTexture* mask) {
    setTexture(m_entries[k2dXyzUvMask].tex0, texture);
    setTexture(m_entries[k2dXyzUvMask].tex1, mask);
}

void KyBasicShaders::set3dXyzUvTexture(KyBaseTexture* texture) { setTexture(m_entries[k3dXyzUv].tex0, texture); }

void KyBasicShaders::set3dXyzUvColTexture(KyBaseTexture* texture) { setTexture(m_entries[k3dXyzUvCol].tex0, texture); }

void KyBasicShaders::set3dXyzNorConstants(const KyMatrix& model, const KyMatrix& viewProj,
                                          const KyVector3& lightDirection, const KyColor& color) {
    Entry& e = m_entries[k3dXyzNor];
    if (!e.program) return;
    e.program->setConstantFloat3(e.light, lightDirection.x, lightDirection.y, lightDirection.z);
    e.program->setConstantColor4(e.color, color);
    // Row vectors go through the model matrix first, hence this order; the model matrix is also
    // sent alone as a separate constant.
    e.program->setConstantMatrix(e.transform, model * viewProj);
    e.program->setConstantMatrix(e.model, model);
}
