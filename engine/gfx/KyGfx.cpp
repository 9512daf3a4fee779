#include "KyGfx.h"

#include "KyConfigManager.h"

#include <algorithm>
#include <cstdio>

KyGfx::KyGfx() { s_instance = this; }

KyGfx::~KyGfx() {
    preRelease();  // a handler must not outlive its device
    if (s_instance == this) s_instance = nullptr;
}

uint64_t KyGfx::vertexCountFor(KyGfxPrimitiveType type, uint64_t primitives) {
    if (primitives == 0) return 0;
    switch (type) {
    case KyGfxPrimitiveType::PointList: return primitives;
    case KyGfxPrimitiveType::LineList: return primitives * 2;
    case KyGfxPrimitiveType::LineStrip: return primitives + 1;
    case KyGfxPrimitiveType::TriangleList: return primitives * 3;
    case KyGfxPrimitiveType::TriangleStrip: return primitives + 2;
    }
    return 0;
}

// The configuration manager exists once every component is initialised. The
// setting's current value is taken at once, so a value set before this point
// (a device override) applies too; later changes arrive through the handler.
// The development statistics service of this platform shows no pages, so
// there is no page to register; formatDevStats gives the page's text.
void KyGfx::postInit() {
    KyConfigManager* config = KyConfigManager::instance();
    if (!config || !config->findInt(kFlipIntervalKey)) return;
    m_flipInterval = *config->findInt(kFlipIntervalKey);
    config->addIntHandler(kFlipIntervalKey, this, [this](int32_t value) { setFlipInterval(value); });
    m_flipHandlerRegistered = true;
}

void KyGfx::preRelease() {
    if (!m_flipHandlerRegistered) return;
    if (KyConfigManager* config = KyConfigManager::instance()) config->removeIntHandler(kFlipIntervalKey, this);
    m_flipHandlerRegistered = false;
}

void KyGfx::resetInstance() {
    if (s_instance == this) s_instance = nullptr;
}

bool KyGfx::init(void*, uint64_t) { return true; }

void KyGfx::copyRenderTarget(KyRenderTarget*, KyRenderTarget*, bool, bool) {}
void KyGfx::setFxRenderTargetWithDepth(KyFxRenderTarget* target, KyDepthRenderTarget*) { setFxRenderTarget(target); }
KyGfxDisplay* KyGfx::createDisplay(void*) { return nullptr; }
void KyGfx::releaseDisplay(KyGfxDisplay*) {}
bool KyGfx::beginScene(KyGfxDisplay*) { return true; }
bool KyGfx::endScene() { return true; }

void KyGfx::setClipPlane(const KyVector4& plane) { m_clipPlane = plane; }
const KyVector4* KyGfx::getClipPlane() { return &m_clipPlane; }

void KyGfx::setFillMode(KyGfxFillMode) {}
KyPipelineState* KyGfx::getPipelineState() { return m_currentPipelineState; }
KyDepthStencilState* KyGfx::getDepthStencilState() { return m_currentDepthStencilState; }

void KyGfx::preSubmitFrame() {}
void KyGfx::present() {}
bool KyGfx::supportsShadowMaps() { return false; }
bool KyGfx::supportsDepthTextures() { return false; }

void KyGfx::resetStats() {
    m_lastPrimitiveCount = m_primitiveCount;
    m_lastDrawCallCount = m_drawCallCount;
    m_mostPrimitives = std::max(m_mostPrimitives, m_primitiveCount);
    m_mostDrawCalls = std::max(m_mostDrawCalls, m_drawCallCount);
    m_primitiveCount = 0;
    m_drawCallCount = 0;
}

// The development statistics service of this platform never shows a page, so
// there is nothing to write; formatDevStats gives the page's text on request.
// It runs before resetStats, so "cur" is the frame counted since the last reset.
void KyGfx::printDevStats() {}

unsigned KyGfx::getPrimitiveCount() { return m_lastPrimitiveCount; }
unsigned KyGfx::getDrawCallCount() { return m_lastDrawCallCount; }

size_t KyGfx::formatDevStats(char* text, size_t size) {
    if (!text || size == 0) return 0;
    int width = 0, height = 0;
    getDisplaySize(nullptr, &width, &height);
    int n = snprintf(text, size,
                     "Display Size: %dx%d\n"
                     "Primitives: max-%dK cur-%dK\n"
                     "Draw Calls: max-%d cur-%d\n",
                     width, height, int(m_mostPrimitives / 1000), int(m_primitiveCount / 1000), int(m_mostDrawCalls),
                     int(m_drawCallCount));
    if (n < 0) return 0;
    return std::min(size_t(n), size - 1);
}
