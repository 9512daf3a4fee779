#include "KyGfx.h"

#include <algorithm>
#include <cstdio>

KyGfx::KyGfx() { s_instance = this; }

KyGfx::~KyGfx() {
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

// The statistics page and the "Gfx/FlipInterval" handler are registered by
// their services (development statistics, configuration manager) once those
// exist; until then setFlipInterval is the handler's entry point and
// formatDevStats the page's text.
void KyGfx::postInit() {}
void KyGfx::preRelease() {}

void KyGfx::resetInstance() {
    if (s_instance == this) s_instance = nullptr;
}

bool KyGfx::init(void*, uint64_t) { return true; }

void KyGfx::copyRenderTarget(KyRenderTarget*, KyRenderTarget*, bool, bool) {}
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
