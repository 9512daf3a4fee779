/*
 * Draws one spinning textured square to exercise the graphics path from buffers to screen. enter
 * builds everything or fails with nothing held, draw queues a clear and a draw command, and
 * drawSquareCallback later issues the device calls with a transform computed from the clock at
 * that moment. releaseResources is the one clean-up path, shared by a failed enter, exit and the
 * destructor.
 */
#include "KyTestGameMode.h"

#include "KyAssetFactory.h"
#include "KyFadeManager.h"
#include "KyGfx.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyIndexBuffer.h"
#include "KyLog.h"
#include "KySys.h"
#include "KyTexture.h"
#include "KyTextureAsset.h"
#include "KyVertexBuffer.h"

#include <cmath>
#include <cstring>

const KyTypeRecord KyTestGameMode::kTypeRecord = {"KyTestGameMode", &KyGameMode::kTypeRecord};

namespace {
constexpr float kTestSquareHalf = 0.35355339f;  // sqrt(2) / 4: the corners lie 0.5 from the centre

// What the draw callback reads: the texture stays alive while the mode does,
// and the manager flushes the queue before the mode goes.
struct TestSquareDraw {
    KyTexture* texture;
};
}  // namespace

const KyTestGameMode::Vertex KyTestGameMode::kVertices[4] = {
    {-kTestSquareHalf, -kTestSquareHalf, 0.0f, 0.0f, 0.0f},
    {-kTestSquareHalf, kTestSquareHalf, 0.0f, 0.0f, 1.0f},
    {kTestSquareHalf, -kTestSquareHalf, 0.0f, 1.0f, 0.0f},
    {kTestSquareHalf, kTestSquareHalf, 0.0f, 1.0f, 1.0f},
};
// As a strip, 0, 1, 2 make the first triangle and 1, 2, 3 the second; they share the diagonal
// between corners 1 and 2.
const uint16_t KyTestGameMode::kIndices[4] = {0, 1, 2, 3};

KyTestGameMode::KyTestGameMode() = default;

KyTestGameMode::~KyTestGameMode() { releaseResources(); }

bool KyTestGameMode::enter() {
    KyGfx* gfx = KyGfx::instance();
    KyGfxSort* sort = KyGfxSort::instance();
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (!gfx || !sort || !factory) {
        kyLog("KyTestGameMode: no graphics device, render queue or asset factory\n");
        return false;
    }
    m_vertexBuffer.reset(gfx->createVertexBuffer(sizeof(kVertices), 0));
    // The device counts 16-bit indices: four of them, eight bytes.
    m_indexBuffer.reset(gfx->createIndexBuffer(4, 0));
    if (!m_vertexBuffer || !m_indexBuffer) {
        kyLog("KyTestGameMode: the square's buffers cannot be made\n");
        releaseResources();
        return false;
    }
    m_vertexBuffer->setData(kVertices, sizeof(kVertices));
    // Both setData sizes are in bytes, 80 for the four vertices and 8 for the indices, although
    // the index buffer was created by count.
    m_indexBuffer->setData(kIndices, sizeof(kIndices));
    KyGfxSortMeshDesc desc;
    desc.vertexBuffer = m_vertexBuffer.get();
    desc.indexBuffer = m_indexBuffer.get();
    m_mesh = sort->createMesh(desc);
    // A missing asset leaves m_texture null, which the check below turns into a failed enter.
    if (factory->doesAssetExist<KyTextureAsset>(kTextureName)) m_texture = factory->createAsset<KyTextureAsset>(kTextureName);
    if (!m_mesh || !m_texture || !m_texture->getTexture()) {
        kyLog("KyTestGameMode: %s\n", m_mesh ? "the texture \"Pfx/Chicken\" cannot be loaded" : "no sort mesh");
        releaseResources();
        return false;
    }
    if (KyFadeManager* fade = KyFadeManager::instance()) fade->startFadeIn();
    return true;
}

void KyTestGameMode::exit() { releaseResources(); }

// Copes with a partly built set, and clears each pointer so that a second call, such as the
// destructor's after exit, gives nothing back twice.
void KyTestGameMode::releaseResources() {
    KyGfxSort* sort = KyGfxSort::instance();
    // The mesh goes before the buffers because it was described by raw pointers to them.
    if (m_mesh && sort) sort->releaseMesh(m_mesh);
    m_mesh = nullptr;
    if (m_texture)
        if (KyAssetFactory* factory = KyAssetFactory::instance()) factory->releaseAsset(m_texture);
    m_texture = nullptr;
    // The buffers outlive every frame that drew from them.
    if (sort && (m_vertexBuffer || m_indexBuffer)) sort->flush();
    m_vertexBuffer.reset();
    m_indexBuffer.reset();
}

void KyTestGameMode::draw() {
    KyGfxSort* sort = KyGfxSort::instance();
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!sort || !util || !m_mesh || !m_texture) return;
    KyGfxSetRenderTargetParams clear;
    clear.target = nullptr;
    clear.colorAction = kKyGfxActionClear;
    clear.clearColor = KyColor(0, 0, 0, 255);
    clear.depthAction = kKyGfxActionClear;
    clear.clearDepth = 1.0f;
    util->submitSetRenderTargetCommand(clear, 0);
    const TestSquareDraw data{m_texture->getTexture()};
    // The bytes go into the queue's own memory because this local is gone once draw returns, and
    // the callback may run after that.
    std::memcpy(sort->allocateCommandData(sizeof(data), 16), &data, sizeof(data));
    sort->submitTranslucentDrawCommand(KyGfxSortTranslucencyType::UiModulate,
                                       util->getBasicShaders().get2dXyzUvMaterial(1), m_mesh, &drawSquareCallback,
                                       0.0f);
}

KyMatrix KyTestGameMode::squareTransform(double time, int width, int height) {
    // Points are row vectors: the turn applies first, then the scale, then the move.
    const float angle = float(-time);
    const float c = std::cos(angle), s = std::sin(angle);
    // A display size of zero falls back to 1, which avoids dividing by it.
    const float aspect = width > 0 && height > 0 ? float(height) / float(width) : 1.0f;
    KyMatrix m;
    // The aspect goes into column 0 because with row vectors that column yields the screen x. On
    // 1920 x 1080 it is 0.5625: unturned, the half side 0.35355 spans 0.19887 of the width and
    // 0.35355 of the height, about 382 pixels either way.
    m.m[0][0] = c * aspect;
    m.m[0][1] = s;
    m.m[1][0] = -s * aspect;
    m.m[1][1] = c;
    m.m[3][0] = 0.5f;
    m.m[3][1] = 0.5f;
    return m;
}

// Doubles and shifts, with y negated: (0, 0) becomes (-1, 1), the middle (0.5, 0.5) becomes (0, 0)
// and (1, 1) becomes (1, -1).
KyMatrix KyTestGameMode::screenToClip() {
    KyMatrix m;
    m.m[0][0] = 2.0f;
    m.m[1][1] = -2.0f;
    m.m[3][0] = -1.0f;
    m.m[3][1] = 1.0f;
    return m;
}

void KyTestGameMode::drawSquareCallback(void* data) {
    TestSquareDraw d;
    std::memcpy(&d, data, sizeof(d));
    KyGfx* gfx = KyGfx::instance();
    if (!gfx) return;
    gfx->setCullMode(KyGfxCullMode::Back);
    int width = 0, height = 0;
    gfx->getDisplaySize(nullptr, &width, &height);
    const KySys* sys = KySys::instance();
    const double time = sys ? sys->getTime() : 0.0;
    // Row vectors pass through the left matrix first, so the square reaches screen fractions
    // before clip space.
    if (KyGfxUtil* util = KyGfxUtil::instance())
        util->getBasicShaders().set2dXyzUvConstants(squareTransform(time, width, height) * screenToClip(),
                                                     KyColor(255, 255, 255, 255));
    gfx->setTexture(0, d.texture);
    gfx->drawIndexedPrimitive(KyGfxPrimitiveType::TriangleStrip, 0, 2);
}
