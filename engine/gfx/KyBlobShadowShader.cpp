/*
 * Builds one alpha-blended pipeline state for shadow quads from an optional shader asset and keeps
 * a reference to it. init goes from asset to program to declaration to pipeline, then lets go of
 * the declaration and the asset.
 */
#include "KyBlobShadowShader.h"

#include "KyAssetFactory.h"
#include "KyGfx.h"
#include "KyPipelineState.h"
#include "KyShaderAsset.h"
#include "KyVertexDeclaration.h"

#include <algorithm>

namespace {
constexpr const char* kBlobShadowAsset = "Engine/BlobShadow";
}

KyVertexDeclarationParams KyBlobShadowShader::layout() {
    KyVertexDeclarationParams p;
    p.addElement(0, KyGfxVertexElementType::Float3, KyGfxVertexUsage::Position, 0);
    p.addElement(0, KyGfxVertexElementType::Float2, KyGfxVertexUsage::TexCoord, 0);
    p.addElement(0, KyGfxVertexElementType::UByte4N, KyGfxVertexUsage::Color, 0);
    return p;
}

bool KyBlobShadowShader::init() {
    // Lets init be called again without losing the reference to an earlier pipeline.
    release();
    KyAssetFactory* factory = KyAssetFactory::instance();
    KyGfx* gfx = KyGfx::instance();
    if (!factory || !gfx) return true;
    const std::vector<std::string>& names = factory->getAssetNames<KyShaderAsset>();
    // The name is looked up first, so content without this shader succeeds with a null pipeline.
    if (std::find(names.begin(), names.end(), kBlobShadowAsset) == names.end()) return true;
    KyShaderAsset* asset = factory->createAsset<KyShaderAsset>(kBlobShadowAsset);
    if (!asset) return true;
    bool ok = true;
    if (KyShaderProgram* program = asset->getProgram()) {
        KyVertexDeclaration* declaration = gfx->createVertexDeclaration(layout(), program);
        if (declaration) {
            KyPipelineStateParams params;
            params.blendOn = 1;
            params.srcBlend = KyGfxBlendMode::SrcAlpha;
            params.dstBlend = KyGfxBlendMode::InvSrcAlpha;
            params.colorWrite = 1;
            m_pipeline = gfx->createPipelineState(program, declaration, params);
            declaration->removeRef();
        }
        ok = m_pipeline != nullptr;
    }
    // The program was borrowed from the asset without a reference, so the asset is held until the
    // pipeline is made.
    factory->releaseAsset(asset);
    return ok;
}

void KyBlobShadowShader::release() {
    if (m_pipeline) m_pipeline->removeRef();
    m_pipeline = nullptr;
}
