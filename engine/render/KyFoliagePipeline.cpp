/*
 * Builds a chain in which each step needs the one before: shader asset, program, vertex
 * declaration, pipeline state, sort material. Only the asset and the material are kept, until
 * release() hands them back; init() drops its references to the two objects in between. Since
 * init() begins with release(), one object can be loaded again with another shader.
 */
#include "KyFoliagePipeline.h"

#include "KyAssetFactory.h"
#include "KyBasicShaders.h"
#include "KyBlobShadowShader.h"
#include "KyGfx.h"
#include "KyGfxSort.h"
#include "KyGfxSortMaterial.h"
#include "KyLog.h"
#include "KyPipelineState.h"
#include "KyShaderAsset.h"
#include "KyVertexDeclaration.h"
#include "KyVertexDeclarationParams.h"

KyVertexDeclarationParams KyFoliagePipeline::colorLayout() { return KyBlobShadowShader::layout(); }

KyVertexDeclarationParams KyFoliagePipeline::shadowLayout() {
    KyVertexDeclarationParams p;
    p.addElement(0, KyGfxVertexElementType::Float3, KyGfxVertexUsage::Position, 0);
    p.addElement(0, KyGfxVertexElementType::Float2, KyGfxVertexUsage::TexCoord, 0);
    return p;
}

bool KyFoliagePipeline::init(const char* assetName, const KyVertexDeclarationParams& layout, bool lastFlag) {
    release();
    KyAssetFactory* factory = KyAssetFactory::instance();
    KyGfx* gfx = KyGfx::instance();
    KyGfxSort* sort = KyGfxSort::instance();
    // Running without graphics counts as success, so a true result does not prove that a material
    // exists; isLoaded() tells the two cases apart.
    if (!factory || !gfx || !sort || !KyBasicShaders::isContentListed()) return true;
    m_asset = factory->createAsset<KyShaderAsset>(assetName);
    KyShaderProgram* program = m_asset ? m_asset->getProgram() : nullptr;
    KyPipelineState* pipeline = nullptr;
    if (program) {
        if (KyVertexDeclaration* declaration = gfx->createVertexDeclaration(layout, program)) {
            KyPipelineStateParams params;
            params.blendOn = 0;
            params.srcBlend = KyGfxBlendMode::SrcAlpha;
            params.dstBlend = KyGfxBlendMode::InvSrcAlpha;
            params.colorWrite = 1;
            params.extra[0] = lastFlag ? 1 : 0;
            pipeline = gfx->createPipelineState(program, declaration, params);
            declaration->removeRef();
        }
    }
    if (pipeline) {
        m_material = sort->createMaterial(pipeline, KyGfxSortMaterialDesc());
        pipeline->removeRef();
    }
    // A failure at any earlier step ends here, because each one leaves the material null.
    // release() then gives back an asset that did load.
    if (!m_material) {
        kyLog("Foliage shader %s failed to load\n", assetName);
        release();
        return false;
    }
    return true;
}

void KyFoliagePipeline::release() {
    KyGfxSort* sort = KyGfxSort::instance();
    if (m_material && sort) {
        // Commands already queued may still refer to the material, so they are drawn before its
        // reference goes.
        sort->flush();
        sort->releaseMaterial(m_material);
    }
    m_material = nullptr;
    if (m_asset)
        if (KyAssetFactory* factory = KyAssetFactory::instance()) factory->releaseAsset(m_asset);
    m_asset = nullptr;
}

KyShaderProgram* KyFoliagePipeline::getProgram() const { return m_material ? m_material->getProgram() : nullptr; }
