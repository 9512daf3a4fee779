/*
 * Simulates lens droplets per viewport and draws their trails into a pair of trace targets that
 * swap roles after each pass. Emitters and addDroplets() only raise a spawn debt; tickViewport()
 * turns its whole part into droplets, and submit() copies the live ones into a queued command. On
 * the drawing thread, draw() builds the new trace from the previous one and composites it with the
 * scene. init() must run first to create the pipelines, and code that frees targets flushes the
 * queue beforehand.
 */
#include "KyLensWaterManagerImpl.h"

#include "KyConfigManager.h"
#include "KyDevMenu.h"
#include "KyGfx.h"
#include "KyGfxComposer.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyPipelineState.h"
#include "KyPostProcess.h"
#include "KyRenderTarget.h"
#include "KyShaderProgram.h"
#include "KyTexture.h"
#include "KyTickManager.h"
#include "KyViewportManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr const char* kLensWaterKey = "Effects/LensWater";
constexpr float kTinyLength = 1.1920929e-07f;  // 2^-23
constexpr int kDrawThreadScratch = 1;
}  // namespace

// What one viewport's pass reads on the drawing thread.
struct KyLensWaterManagerImpl::Command {
    KyLensWaterManagerImpl* manager;
    int viewport;
    KyTexture* source;
    KyRenderTarget* destination;
    float fade;
    int count;
    bool showTexture;
    // Must stay the last member: submit() allocates the command only up to the last live droplet,
    // so entries from `count` on lie outside the allocation and must not be read.
    KyDroplet droplets[kMaxDroplets];
};

KyLensWaterManagerImpl::KyLensWaterManagerImpl() {
    // The indices depend only on the slot number, so they are built once and never written again.
    // That lets the drawing thread read them without a copy.
    for (int k = 0; k < kMaxDroplets; ++k) dropletIndices(k, m_indices + 12 * k);
    m_emitters.reserve(8);
}

KyLensWaterManagerImpl::~KyLensWaterManagerImpl() { release(); }

uint8_t KyLensWaterManagerImpl::dropletTexel(int i, int j) {
    const float dx = float(j) / 16.0f - 1.0f, dy = float(i) / 16.0f - 1.0f;
    // Up to half the radius d is zero or less, which gives a flat core of 255; beyond that the
    // value drops along a square root. Texel (16, 28) has dx 0.75 and dy 0, so d is 0.5 and the
    // result is sqrt(0.5) * 255, rounded to 180. Capping d at 1 keeps the root's argument from
    // going negative in the corners.
    const float d = std::min((std::sqrt(dx * dx + dy * dy) - 0.5f) * 2.0f, 1.0f);
    const float v = std::clamp(std::sqrt(1.0f - std::max(d, 0.0f)), 0.0f, 1.0f);
    return uint8_t(std::lround(v * 255.0f));
}

void KyLensWaterManagerImpl::dropletIndices(int k, uint16_t out[12]) {
    const uint16_t b = uint16_t(6 * k);
    // Four triangles over six vertices: the first two form the trail, the last two the head, and
    // both share vertices 2 and 3. Droplet 1 starts at vertex 6, so its list begins 7, 9, 6. The
    // highest index is 6 * 255 + 5 = 1535, well within 16 bits.
    const uint16_t pattern[12] = {1, 3, 0, 0, 3, 2, 3, 5, 2, 2, 5, 4};
    for (int i = 0; i < 12; ++i) out[i] = uint16_t(b + pattern[i]);
}

void KyLensWaterManagerImpl::dropletVertices(const KyDroplet& d, float out[24]) {
    const float h = d.size * 0.5f;
    float dx = d.x - d.prevX, dy = d.y - d.prevY;
    float len = std::sqrt(dx * dx + dy * dy);
    // A droplet that has not moved has no direction. Dividing by 1 leaves the direction at zero,
    // so all six vertices fall on one point and the droplet covers no area.
    if (len < kTinyLength) len = 1.0f;
    const float nx = dx / len, ny = dy / len;
    const float px = -ny, py = nx;
    // The trail runs from the previous to the current position and samples the disc's middle row
    // (v = 0.5); the head reaches half a size further and samples to v = 1, which rounds the
    // front. With size 0.5 and a move from (0, 0) to (1, 0), the trail spans x 0 to 1, the head x
    // 1 to 1.25, and both span y -0.25 to 0.25.
    const float v[6][4] = {
        {d.prevX + h * px, d.prevY + h * py, 0.0f, 0.5f},
        {d.prevX - h * px, d.prevY - h * py, 1.0f, 0.5f},
        {d.x + h * px, d.y + h * py, 0.0f, 0.5f},
        {d.x - h * px, d.y - h * py, 1.0f, 0.5f},
        {d.x + h * px + h * nx, d.y + h * py + h * ny, 0.0f, 1.0f},
        {d.x - h * px + h * nx, d.y - h * py + h * ny, 1.0f, 1.0f},
    };
    std::memcpy(out, v, sizeof(v));
}

bool KyLensWaterManagerImpl::init() {
    if (KyTickManager* ticks = KyTickManager::instance()) {
        ticks->registerHandler(this, &KyLensWaterManagerImpl::tick, KyTickPhase::Build);
        m_tickRegistered = true;
    }
    m_fadePipeline = KyPostProcess::createPostProcessPipeline("PostProcess/LensWater/Fade");
    m_dropletPipeline = KyPostProcess::createPostProcessPipeline("PostProcess/LensWater/Droplet", true);
    m_effectPipeline = KyPostProcess::createPostProcessPipeline("PostProcess/LensWater/Effect");
    // A pipeline that could not be created leaves its handles at -1 or null; the drawing code
    // tests the pipeline before it uses the constants.
    if (m_fadePipeline) {
        KyShaderProgram* p = m_fadePipeline->getProgram();
        m_handles.fadePrev = p->getSamplerIndexByName("PrevTexture");
        m_handles.fadeTexelSize = p->getConstantByName("gPrevTexelSize");
        m_handles.fadeAmount = p->getConstantByName("gAmount");
    }
    if (m_dropletPipeline) {
        KyShaderProgram* p = m_dropletPipeline->getProgram();
        m_handles.dropletPrev = p->getSamplerIndexByName("PrevTexture");
        m_handles.dropletTexture = p->getSamplerIndexByName("DropletTexture");
        m_handles.dropletScaleX = p->getConstantByName("gScaleX");
        m_handles.dropletTexelSize = p->getConstantByName("gPrevTexelSize");
    }
    if (m_effectPipeline) {
        KyShaderProgram* p = m_effectPipeline->getProgram();
        m_handles.effectWater = p->getSamplerIndexByName("WaterTexture");
        m_handles.effectColor = p->getSamplerIndexByName("ColorTexture");
        m_handles.effectWaterTexelSize = p->getConstantByName("gWaterTexelSize");
        m_handles.effectColorTexelSize = p->getConstantByName("gColorTexelSize");
        m_handles.effectHeightmapOffset = p->getConstantByName("gHeightmapOffset");
    }
    if (KyGfx* gfx = KyGfx::instance()) {
        KyTextureParams params;
        params.addressU = params.addressV = int32_t(KyGfxTextureAddress::Clamp);
        params.magFilter = params.minFilter = int32_t(KyGfxTextureFilter::Linear);
        params.mipFilter = int32_t(KyGfxMipFilter::None);
        m_dropletTexture = gfx->createTexture(kTextureSize, kTextureSize, 0, KyGfxFormat::R8, params);
        if (m_dropletTexture) {
            uint8_t texels[kTextureSize * kTextureSize];
            for (int i = 0; i < kTextureSize; ++i)
                for (int j = 0; j < kTextureSize; ++j) texels[i * kTextureSize + j] = dropletTexel(i, j);
            m_dropletTexture->setData(0, texels, sizeof(texels));
        }
    }
    if (KyDevMenu* menu = KyDevMenu::instance()) {
        menu->addFloat("LensWater/FadeSpeed", m_tuning.fadeSpeed, 0.01f, 10.0f);
        menu->addFloat("LensWater/RadialSpreadMultiplier", m_tuning.radialSpreadMultiplier, 0.0f, 10.0f);
        menu->addFloat("LensWater/SizeMin", m_tuning.sizeMin, 0.0f, 1.0f);
        menu->addFloat("LensWater/SizeMax", m_tuning.sizeMax, 0.0f, 1.0f);
        menu->addFloat("LensWater/DirChangeTimerMin", m_tuning.dirChangeTimerMin, 0.0f, 10.0f);
        menu->addFloat("LensWater/DirChangeTimerMax", m_tuning.dirChangeTimerMax, 0.0f, 10.0f);
        menu->addFloat("LensWater/DirChangeLatVelRange", m_tuning.dirChangeLatVelRange, 0.0f, 10.0f);
        menu->addFloat("LensWater/AccelY", m_tuning.accelY, -10.0f, 10.0f);
        menu->addFloat("LensWater/DropletLifetimeMin", m_tuning.dropletLifetimeMin, 0.0f, 10.0f);
        menu->addFloat("LensWater/DropletLifetimeMax", m_tuning.dropletLifetimeMax, 0.0f, 10.0f);
        menu->addBool("LensWater/ShowTexture", m_tuning.showTexture);
    }
    if (KyConfigManager* config = KyConfigManager::instance()) {
        // Takes the current setting as the starting value; the handler writes later ones into the
        // same flag.
        m_enabled = config->getBool(kLensWaterKey);
        config->addBoolHandler(kLensWaterKey, this, [this](bool on) { setEnabled(on); });
        m_handlerRegistered = true;
    }
    return true;
}

// Also called by the destructor. Flags and pointers are cleared as their resources go, so a second
// call has nothing left to unregister or free.
void KyLensWaterManagerImpl::release() {
    if (m_handlerRegistered)
        if (KyConfigManager* config = KyConfigManager::instance()) config->removeBoolHandler(kLensWaterKey, this);
    m_handlerRegistered = false;
    if (m_tickRegistered)
        if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    m_tickRegistered = false;
    // Queued commands hold `this` and use the targets and pipelines, so they must finish before
    // any of these are freed.
    if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
    for (KyViewport& v : m_viewports) releaseTargets(v);
    for (KyPipelineState** p : {&m_fadePipeline, &m_dropletPipeline, &m_effectPipeline}) {
        if (*p) (*p)->removeRef();
        *p = nullptr;
    }
    if (m_dropletTexture) m_dropletTexture->removeRef();
    m_dropletTexture = nullptr;
}

bool KyLensWaterManagerImpl::isActive(int viewport) const {
    return viewport >= 0 && viewport < kMaxViewports && m_viewports[viewport].active;
}

void KyLensWaterManagerImpl::reset() {
    for (KyViewport& v : m_viewports) {
        v.dropletCount = 0;
        v.spawnDebt = 0.0f;
        v.radialSpread = 0.0f;
        // Only a request: the clear is a graphics call and has to wait for draw(). The flag is
        // atomic because the two threads share it.
        v.needsClear = true;
    }
}

// Fractions add up across calls, so four calls of 0.25 yield one droplet at the next tick.
void KyLensWaterManagerImpl::addDroplets(int viewport, float amount) {
    if (viewport >= 0 && viewport < kMaxViewports) m_viewports[viewport].spawnDebt += amount;
}

// Replaces the previous spread. The multiplier is applied here, so a tuning change takes effect at
// the next call.
void KyLensWaterManagerImpl::setSpeed(int viewport, float speed) {
    if (viewport >= 0 && viewport < kMaxViewports)
        m_viewports[viewport].radialSpread = m_tuning.radialSpreadMultiplier * speed;
}

void KyLensWaterManagerImpl::setViewportCount(int count) {
    count = std::clamp(count, 0, kMaxViewports);
    // Released targets come back through the next setViewportSize(), even at an unchanged size,
    // because resizeTargets() also checks whether targets exist.
    if (count != m_viewportCount) {
        if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
        for (KyViewport& v : m_viewports) releaseTargets(v);
    }
    m_viewportCount = count;
}

void KyLensWaterManagerImpl::setViewportSize(int viewport, int width, int height) {
    if (viewport >= 0 && viewport < kMaxViewports) resizeTargets(viewport, width, height, m_enabled);
}

void KyLensWaterManagerImpl::releaseTargets(KyViewport& v) {
    if (v.targetA) v.targetA->removeRef();
    if (v.targetB) v.targetB->removeRef();
    v.targetA = v.targetB = nullptr;
}

// Brings the targets in line with both the size and the enabled state. Existing targets with
// `enabled` false are released and not recreated, so switching the effect off frees their memory
// at the next size call.
void KyLensWaterManagerImpl::resizeTargets(int viewport, int width, int height, bool enabled) {
    KyViewport& v = m_viewports[viewport];
    const bool hasTargets = v.targetA != nullptr;
    if (!hasTargets && !enabled) return;
    if (hasTargets && enabled && v.width == width && v.height == height) return;
    // A queued pass may still use the old targets, and draw() also reads the width, height and
    // aspect changed below.
    if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
    releaseTargets(v);
    KyGfx* gfx = KyGfx::instance();
    if (enabled && gfx && width > 0 && height > 0) {
        v.targetA = gfx->createRenderTarget(width, height);
        v.targetB = gfx->createRenderTarget(width, height);
        // The first pass reads target A before anything has been drawn into it, so it has to be
        // cleared first.
        v.needsClear = true;
    }
    v.width = width;
    v.height = height;
    v.aspect = height > 0 ? float(width) / float(height) : 1.0f;
}

void KyLensWaterManagerImpl::addEmitter(KyEmitterIF* emitter) {
    if (emitter) m_emitters.push_back(emitter);
}

void KyLensWaterManagerImpl::removeEmitter(KyEmitterIF* emitter) {
    for (int i = 0; i < m_emitters.size(); ++i) {
        if (m_emitters[i] != emitter) continue;
        // Fills the gap with the last entry, so removal does not keep the registration order. Only
        // the first match goes, which leaves a second registration in place.
        m_emitters[i] = m_emitters[m_emitters.size() - 1];
        m_emitters.resize(m_emitters.size() - 1);
        return;
    }
}

void KyLensWaterManagerImpl::tick(float dt) {
    if (!m_enabled) {
        reset();
        return;
    }
    const KyViewportManager* vm = KyViewportManager::instance();
    for (int i = 0; i < m_viewportCount; ++i) {
        // Without a matching viewport in the manager the eye falls back to a default-constructed
        // vector.
        const KyVector3 eye = vm && i < vm->getViewportCount() ? vm->getViewport(i).camera.getEye() : KyVector3();
        // Element 0 of an empty array must not be touched, hence the null pointer with a count of
        // 0.
        tickViewport(i, dt, m_emitters.empty() ? nullptr : &m_emitters[0], m_emitters.size(), eye);
    }
}

void KyLensWaterManagerImpl::tickViewport(int viewport, float dt, const KyEmitterIF* const* emitters,
                                          int emitterCount, const KyVector3& cameraPosition) {
    KyViewport& v = m_viewports[viewport];
    const Tuning& t = m_tuning;
    // The rate is scaled by the tick length: 64 drops per second over 1/64 second adds exactly 1
    // to the debt.
    for (int e = 0; e < emitterCount; ++e) v.spawnDebt += emitters[e]->getDropsPerSecond(cameraPosition) * dt;

    const float whole = std::trunc(v.spawnDebt);
    if (whole != 0.0f) {
        // A debt of 2.75 asks for two droplets and carries 0.75 over. The whole part is paid off
        // even when the slots run out, so the excess is dropped and does not burst out later.
        v.spawnDebt -= whole;
        // A negative or huge debt spawns what fits and nothing below zero.
        const int room = kMaxDroplets - v.dropletCount;
        // The minimum is taken in float before the cast, because converting a float too large for
        // int is undefined.
        const int n = whole > 0.0f ? int(std::min(whole, float(room))) : 0;
        for (int k = 0; k < n; ++k) {
            KyDroplet& d = v.droplets[v.dropletCount++];
            d.x = drawRandom(-v.aspect, v.aspect);
            d.y = drawRandom(-1.0f, 1.0f);
            // Starting both positions at the same point keeps the first trail from stretching from
            // a stale slot's position.
            d.prevX = d.x;
            d.prevY = d.y;
            d.velX = d.velY = 0.0f;
            d.size = drawRandom(t.sizeMin, t.sizeMax);
            d.life = drawRandom(t.dropletLifetimeMin, t.dropletLifetimeMax);
            d.timer = drawRandom(t.dirChangeTimerMin, t.dirChangeTimerMax);
        }
    }

    const float f = v.fade + t.fadeSpeed * 255.0f * dt;
    v.fade = f - std::floor(f);

    if (v.dropletCount != 0) {
        v.active = true;
        v.timeSinceEmpty = 0.0f;
    } else {
        // The viewport stays active for a while after its last droplet so that the remaining
        // traces are still shown. With a fade speed of 1 that is just over one second.
        if (v.timeSinceEmpty > 1.0f / t.fadeSpeed) v.active = false;
        v.timeSinceEmpty += dt;
    }

    for (int i = 0; i < v.dropletCount;) {
        KyDroplet& d = v.droplets[i];
        d.life -= dt;
        // Tests the position from the previous tick, so a droplet that steps over the edge keeps
        // that last trail for one pass. The negated comparison also retires a droplet whose life
        // is NaN.
        if (!(d.life > 0.0f) || std::fabs(d.x) > v.aspect || std::fabs(d.y) > 1.0f) {
            // The last droplet moves into this slot and `i` stays put, so the moved one still gets
            // its update this tick.
            d = v.droplets[--v.dropletCount];
            continue;
        }
        d.timer -= dt;
        if (d.timer < 0.0f) {
            d.timer = drawRandom(t.dirChangeTimerMin, t.dirChangeTimerMax);
            const float u = drawRandom(-t.dirChangeLatVelRange, t.dirChangeLatVelRange);
            // Adds a sideways push proportional to the speed, so a resting droplet gets none. Both
            // old components are saved because the first line changes velX: velocity (0, -1) with
            // u = 0.5 becomes (-0.5, -1).
            const float vx = d.velX, vy = d.velY;
            d.velX += u * vy;
            d.velY += u * -vx;
        }
        // The position moves with the old velocity and the forces below change it afterwards, so
        // they show from the next tick. The previous position must be stored first, since it is
        // the trail's start.
        d.prevX = d.x;
        d.prevY = d.y;
        d.x += dt * d.velX;
        d.y += dt * d.velY;
        // Scales the position to a unit vector away from the lens centre. A droplet at (0.6, 0.8)
        // with spread 2 and dt 0.5 gains (0.6, 0.8) in velocity; one at the exact centre gains
        // nothing, and the length of 1 avoids a division by zero.
        float len = std::sqrt(d.x * d.x + d.y * d.y);
        if (len < kTinyLength) len = 1.0f;
        d.velX += d.x / len * v.radialSpread * dt;
        d.velY += d.y / len * v.radialSpread * dt;
        d.velY += t.accelY * dt;
        ++i;
    }
}

void KyLensWaterManagerImpl::submit(int viewport, KyTexture* source, KyRenderTarget* destination) {
    KyGfxSort* sort = KyGfxSort::instance();
    if (!m_enabled || !sort || viewport < 0 || viewport >= kMaxViewports) return;
    const KyViewport& v = m_viewports[viewport];
    // Only the live droplets travel with the command.
    const uint32_t size = uint32_t(offsetof(Command, droplets) + sizeof(KyDroplet) * size_t(v.dropletCount));
    // The copy lets the next tick change the droplets while this pass still waits in the queue.
    auto* c = static_cast<Command*>(sort->allocateCommandData(size, 16));
    c->manager = this;
    // draw() looks the targets up by index when it runs, because an earlier queued pass may have
    // swapped them by then.
    c->viewport = viewport;
    // Source and destination are passed as plain pointers with no reference added, so both must
    // outlive the queued command.
    c->source = source;
    c->destination = destination;
    c->fade = v.fade;
    c->count = v.dropletCount;
    c->showTexture = m_tuning.showTexture;
    std::memcpy(static_cast<void*>(c->droplets), v.droplets, sizeof(KyDroplet) * size_t(v.dropletCount));
    sort->submitCommand(KyGfxSortTranslucencyType::Begin, 0, &KyLensWaterManagerImpl::draw);
}

void KyLensWaterManagerImpl::draw(void* data) {
    const Command& c = *static_cast<const Command*>(data);
    KyLensWaterManagerImpl* self = c.manager;
    KyViewport& v = self->m_viewports[c.viewport];
    KyGfx* gfx = KyGfx::instance();
    KyGfxComposer* composer = KyGfxComposer::instance();
    // Leaves before the clear flag is consumed, so a pending clear waits until targets exist.
    // Targets are only created for sizes above zero, which keeps the divisions below valid.
    if (!gfx || !composer || !v.targetA || !v.targetB) return;
    KyPostProcess& post = composer->getPostProcess();
    const Handles& h = self->m_handles;
    const float tw = 1.0f / float(v.width), th = 1.0f / float(v.height);

    // The exchange reads and lowers the flag in one step, so a reset() arriving during the pass
    // raises it again for the next one.
    if (v.needsClear.exchange(false)) {
        KyGfxSetRenderTargetParams clear;
        clear.target = v.targetA;
        clear.colorAction = kKyGfxActionClear;
        clear.clearColor = KyColor(0, 0, 0, 255);
        clear.depthAction = kKyGfxActionClear;
        clear.clearDepth = 1.0f;
        gfx->setRenderTarget(clear);
    }
    KyGfxSetRenderTargetParams params;
    // Target A holds the previous trace and is only read; the new trace goes into B, since a
    // target cannot be sampled while it is being written.
    params.target = v.targetB;
    gfx->setRenderTarget(params);
    if (self->m_fadePipeline) {
        gfx->setPipelineState(self->m_fadePipeline);
        KyShaderProgram* p = self->m_fadePipeline->getProgram();
        if (h.fadePrev >= 0) gfx->setTexture(h.fadePrev, v.targetA->getColorTexture());
        p->setConstantFloat2(h.fadeTexelSize, tw, th);
        p->setConstantFloat(h.fadeAmount, std::trunc(c.fade) / 255.0f);
        post.drawFullScreenQuad();
    }
    if (c.count > 0) self->drawDroplets(c, v);
    // After the swap this texture is the next pass's render target, so it must not stay bound as
    // an input.
    if (h.fadePrev >= 0) gfx->setTexture(h.fadePrev, nullptr);
    if (h.dropletPrev >= 0) gfx->setTexture(h.dropletPrev, nullptr);

    params.target = c.destination;
    gfx->setRenderTarget(params);
    if (c.showTexture) {
        post.copy(v.targetB->getColorTexture());
    } else if (self->m_effectPipeline) {
        gfx->setPipelineState(self->m_effectPipeline);
        KyShaderProgram* p = self->m_effectPipeline->getProgram();
        if (h.effectWater >= 0) gfx->setTexture(h.effectWater, v.targetB->getColorTexture());
        if (h.effectColor >= 0) gfx->setTexture(h.effectColor, c.source);
        // A missing source counts as 1 by 1, which keeps the texel size finite.
        int sw = 1, sh = 1;
        if (c.source) {
            sw = std::max(1, c.source->getWidth());
            sh = std::max(1, c.source->getHeight());
        }
        p->setConstantFloat2(h.effectWaterTexelSize, tw, th);
        p->setConstantFloat2(h.effectColorTexelSize, 1.0f / float(sw), 1.0f / float(sh));
        p->setConstantFloat2(h.effectHeightmapOffset, tw, th);
        post.drawFullScreenQuad();
        if (h.effectWater >= 0) gfx->setTexture(h.effectWater, nullptr);
        if (h.effectColor >= 0) gfx->setTexture(h.effectColor, nullptr);
    }
    // The trace just drawn becomes A, the input of the next pass.
    std::swap(v.targetA, v.targetB);
}

// Adds the droplets to the trace target that draw() has already bound. It needs a count above zero
// and a valid KyGfx, both checked there.
void KyLensWaterManagerImpl::drawDroplets(const Command& c, KyViewport& v) const {
    KyGfx* gfx = KyGfx::instance();
    float* vertices = reinterpret_cast<float*>(KyGfxUtil::getScratchPad(kDrawThreadScratch));
    if (!m_dropletPipeline || !vertices) return;
    const Handles& h = m_handles;
    gfx->setCullMode(KyGfxCullMode::None);
    KyGfxUtil* util = KyGfxUtil::instance();
    if (util && util->getNoDepthState()) gfx->setDepthStencilState(util->getNoDepthState());
    gfx->setPipelineState(m_dropletPipeline);
    KyShaderProgram* p = m_dropletPipeline->getProgram();
    if (h.dropletPrev >= 0) gfx->setTexture(h.dropletPrev, v.targetA->getColorTexture());
    if (h.dropletTexture >= 0) gfx->setTexture(h.dropletTexture, m_dropletTexture);
    // The factor that takes lens x from [-aspect, aspect] to [-1, 1]: at aspect 2, x = 1 becomes
    // 0.5.
    p->setConstantFloat(h.dropletScaleX, 1.0f / v.aspect);
    p->setConstantFloat2(h.dropletTexelSize, 1.0f / float(v.width), 1.0f / float(v.height));
    // Vertices are packed without gaps, 24 floats per droplet, to match the prebuilt indices, so
    // the first `count` index groups fit any number of droplets.
    for (int i = 0; i < c.count; ++i) dropletVertices(c.droplets[i], vertices + 24 * i);
    // Each droplet has 6 vertices and 4 triangles, so 10 droplets pass 60 and 40.
    gfx->drawIndexedPrimitiveUP(KyGfxPrimitiveType::TriangleList, uint32_t(6 * c.count), uint32_t(4 * c.count),
                                m_indices, vertices);
    // Puts back the depth and cull state changed above, so that the following passes do not
    // inherit it.
    if (util && util->getDefaultDepthState()) gfx->setDepthStencilState(util->getDefaultDepthState());
    gfx->setCullMode(KyGfxCullMode::Back);
}
