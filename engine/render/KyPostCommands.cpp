/*
 * Turns full-screen passes and render-target changes into queued draw commands. A submitter packs
 * its arguments into a small struct, copies that through postSubmit into queue memory and names a
 * callback; when the queue plays the command, the callback gets the struct back and drives KyGfx
 * or KyPostProcess. The two halves are joined by that struct and by the key state of KyGfxSort,
 * which decides when the command runs. Submitters do nothing without a queue, and callbacks do
 * nothing without a device.
 */
#include "KyPostCommands.h"

#include "KyColor.h"
#include "KyGfx.h"
#include "KyGfxComposer.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyRenderTarget.h"
#include "KyTexture.h"

#include <cstring>

namespace {
using Layer = KyGfxSortViewportLayer;
using Type = KyGfxSortTranslucencyType;

// Key fields the submitters change, restored afterwards.
struct KyPostCommandsKeySaver {
    explicit KyPostCommandsKeySaver(KyGfxSort& s) : sort(s), saved(s.getKeyState()) {}
    ~KyPostCommandsKeySaver() {
        // The setters take plain values, so each field is masked out and shifted down: were a mask
        // 0x70 with shift 4, a saved 0x30 would give 3. A submitter that changes a field beyond
        // these four needs a line here too.
        sort.setFullScreenLayer(KyGfxSortFullScreenLayer((saved & KyGfxSortKey::kFullScreenLayerMask) >>
                                                         KyGfxSortKey::kFullScreenLayerShift));
        sort.setViewport(int((saved & KyGfxSortKey::kViewportMask) >> KyGfxSortKey::kViewportShift));
        sort.setReflectionLayer(int((saved & KyGfxSortKey::kReflectionMask) >> KyGfxSortKey::kReflectionShift));
        sort.setViewportLayer(
            KyGfxSortViewportLayer((saved & KyGfxSortKey::kViewportLayerMask) >> KyGfxSortKey::kViewportLayerShift));
    }
    KyGfxSort& sort;
    uint64_t saved;
};

// T is copied as raw bytes and no destructor runs here, so it must be trivially copyable: no
// strings or containers. The allocation has to come before submitCommand, which is handed no data
// pointer of its own.
template <typename T>
void postSubmit(KyGfxSort& sort, const T& data, Type type, uint32_t sequence, KyGfxSortCallback callback) {
    std::memcpy(sort.allocateCommandData(sizeof(T), 16), &data, sizeof(T));
    sort.submitCommand(type, sequence, callback);
}

void bindTarget(KyRenderTarget* target) {
    KyGfxSetRenderTargetParams params;
    params.target = target;
    KyGfx::instance()->setRenderTarget(params);
}

// Binds `destination` and answers the post-process set; null (nothing
// bound) without a device or a composer.
KyPostProcess* postTarget(KyRenderTarget* destination) {
    KyGfxComposer* composer = KyGfxComposer::instance();
    // A non-null answer also proves that the device exists, which is why postBlur and
    // postComposite use KyGfx::instance() afterwards without a check.
    if (!composer || !KyGfx::instance()) return nullptr;
    bindTarget(destination);
    return &composer->getPostProcess();
}

struct KyPostFrameData {
    KyGfxDisplay* display;
};
void postFrameBegin(void* data) {
    KyGfx* gfx = KyGfx::instance();
    if (!gfx || !gfx->beginScene(static_cast<KyPostFrameData*>(data)->display)) return;
    if (KyGfxUtil* util = KyGfxUtil::instance()) util->setDefaultRenderStates();
}
void postFrameEnd(void*) {
    if (KyGfx* gfx = KyGfx::instance()) gfx->endScene();
}

struct KyPostTargetData {
    KyRenderTarget* target;
};
void postSceneTarget(void* data) {
    KyGfx* gfx = KyGfx::instance();
    if (!gfx) return;
    KyGfxSetRenderTargetParams params;
    params.target = static_cast<KyPostTargetData*>(data)->target;
    params.colorAction = kKyGfxActionClear;
    // Read when the command runs, not when it is submitted, so the clear colour is that of the
    // render camera at drawing time.
    params.clearColor = KyGfxSort::instance()->getRenderCamera().getGfxSettings().clearColor;
    params.depthAction = kKyGfxActionClear;
    params.clearDepth = 1.0f;
    gfx->setRenderTarget(params);
}

struct KyPostPlaneData {
    KyVector4 plane;
};
void postSetPlane(void* data) {
    if (KyGfx* gfx = KyGfx::instance()) gfx->setClipPlane(static_cast<KyPostPlaneData*>(data)->plane);
}
void postClearPlane(void*) {
    // The zero plane means no clipping; without this command the plane would go on cutting what is
    // drawn later.
    if (KyGfx* gfx = KyGfx::instance()) gfx->setClipPlane(KyVector4(0, 0, 0, 0));
}

struct KyPostCopyTargetsData {
    KyRenderTarget* source;
    KyRenderTarget* destination;
};
void postDepthCopy(void* data) {
    auto* d = static_cast<KyPostCopyTargetsData*>(data);
    if (KyGfx* gfx = KyGfx::instance()) gfx->copyRenderTarget(d->destination, d->source, false, true);
}
void postColorCopy(void* data) {
    auto* d = static_cast<KyPostCopyTargetsData*>(data);
    if (KyGfx* gfx = KyGfx::instance()) gfx->copyRenderTarget(d->destination, d->source, true, false);
}

// Shared by three callbacks; only postRadialBlur reads amount, and the other submitters fill it
// with 0.
struct KyPostEffectData {
    KyTexture* source;
    KyRenderTarget* destination;
    float amount;
};
void postAntiAlias(void* data) {
    auto* d = static_cast<KyPostEffectData*>(data);
    if (KyPostProcess* pp = postTarget(d->destination)) pp->antiAlias(d->source);
}
void postRadialBlur(void* data) {
    auto* d = static_cast<KyPostEffectData*>(data);
    if (KyPostProcess* pp = postTarget(d->destination)) pp->radialBlur(d->source, d->amount);
}
void postCopy(void* data) {
    auto* d = static_cast<KyPostEffectData*>(data);
    if (KyPostProcess* pp = postTarget(d->destination)) pp->copy(d->source);
}

struct KyPostBlurData {
    KyRenderTarget* a;
    KyRenderTarget* b;
    float amount;
};
void postBlur(void* data) {
    auto* d = static_cast<KyPostBlurData*>(data);
    // Each target serves once as texture and once as destination, so a missing one drops the whole
    // blur. They must also differ, since the first pass reads A while B is bound.
    if (!d->a || !d->b) return;
    KyPostProcess* pp = postTarget(d->b);
    if (!pp) return;
    // With amount 2 the first pass steps by (2, 0) texels and the second by (0, 2), which together
    // blur in both directions.
    pp->gaussBlur(d->a->getColorTexture(), d->amount, 0.0f);
    // A's texture must not stay bound while A becomes the target.
    KyGfx::instance()->setTexture(0, nullptr);
    bindTarget(d->a);
    pp->gaussBlur(d->b->getColorTexture(), 0.0f, d->amount);
}

// The colours are held by value: the submitters receive them by reference, and the caller's
// objects may be gone when the command runs.
struct KyPostGradeData {
    KyTexture* source;
    KyRenderTarget* destination;
    KyColor contrast;
    KyColor tint;
    float gammaMin, gammaMax, gammaCurve;
    bool antiAliasFirst;
};
void postGrade(void* data) {
    auto* d = static_cast<KyPostGradeData*>(data);
    if (KyPostProcess* pp = postTarget(d->destination))
        pp->tintContrast(d->source, d->contrast, d->tint, d->gammaMin, d->gammaMax, d->gammaCurve,
                         d->antiAliasFirst);
}

// The pairs sit inside the struct so that the single copy in postSubmit carries them; a pointer to
// the caller's array could dangle by drawing time.
struct KyPostCompositeData {
    KyRenderTarget* destination;
    int count;
    KyPostCommands::CompositePair pairs[KyPostCommands::kMaxCompositePairs];
};
void postComposite(void* data) {
    auto* d = static_cast<KyPostCompositeData*>(data);
    KyPostProcess* pp = postTarget(d->destination);
    if (!pp) return;
    KyGfx* gfx = KyGfx::instance();
    for (int i = 0; i < d->count; ++i) {
        // Rectangles are fractions of the target, so (0, 0, 0.5, 1) fills its left half. The quad
        // spans the viewport, and a later pair overwrites an earlier one where they overlap.
        gfx->setViewport(d->pairs[i].rect);
        pp->copy(d->pairs[i].texture);
    }
    gfx->setViewport(KyRect(0, 0, 1, 1));
}
}  // namespace

void KyPostCommands::submitFrameBracket(KyGfxDisplay* display) {
    KyGfxSort* sort = KyGfxSort::instance();
    if (!sort) return;
    KyPostCommandsKeySaver saver(*sort);
    sort->setFullScreenLayer(KyGfxSortFullScreenLayer::Begin);
    sort->setViewport(0);
    sort->setReflectionLayer(0);
    sort->setViewportLayer(Layer::Begin);
    postSubmit(*sort, KyPostFrameData{display}, Type::Begin, 0, &postFrameBegin);
    // The end command is queued right away, whatever else the frame still submits; its key, not
    // the moment of submission, puts it last.
    sort->setFullScreenLayer(KyGfxSortFullScreenLayer::End);
    sort->setViewport(7);
    sort->setReflectionLayer(1);
    sort->setViewportLayer(Layer::End);
    postSubmit(*sort, KyPostFrameData{display}, Type::End, 255, &postFrameEnd);
}

void KyPostCommands::submitSceneTarget(KyRenderTarget* target, uint32_t sequence) {
    KyGfxSort* sort = KyGfxSort::instance();
    if (!sort) return;
    // The viewport layer stays at Depth after the call, so the caller sets it again before
    // submitting to another layer.
    sort->setViewportLayer(Layer::Depth);
    postSubmit(*sort, KyPostTargetData{target}, Type::Begin, sequence, &postSceneTarget);
}

void KyPostCommands::submitClipPlane(const KyVector4& plane) {
    KyGfxSort* sort = KyGfxSort::instance();
    if (!sort) return;
    // Setting and clearing within each layer keeps the plane away from commands outside the two;
    // the queue is left at layer World. The clear needs no data, so it is submitted without an
    // allocation.
    for (Layer layer : {Layer::Depth, Layer::World}) {
        sort->setViewportLayer(layer);
        postSubmit(*sort, KyPostPlaneData{plane}, Type::Begin, 0, &postSetPlane);
        sort->submitCommand(Type::End, 0, &postClearPlane);
    }
}

void KyPostCommands::submitDepthCopy(KyRenderTarget* source, KyRenderTarget* destination) {
    KyGfxSort* sort = KyGfxSort::instance();
    if (!sort) return;
    // Both key fields keep these values after the call. The translucency type alone separates this
    // copy from the one in submitColorCopy.
    sort->setReflectionLayer(1);
    sort->setViewportLayer(Layer::World);
    postSubmit(*sort, KyPostCopyTargetsData{source, destination}, Type::Foliage, 0, &postDepthCopy);
}

void KyPostCommands::submitColorCopy(KyRenderTarget* source, KyRenderTarget* destination) {
    KyGfxSort* sort = KyGfxSort::instance();
    if (!sort) return;
    sort->setReflectionLayer(1);
    sort->setViewportLayer(Layer::World);
    postSubmit(*sort, KyPostCopyTargetsData{source, destination}, Type::WaterColor, 0, &postColorCopy);
}

void KyPostCommands::submitAntiAlias(KyTexture* source, KyRenderTarget* destination, uint32_t sequence) {
    if (KyGfxSort* sort = KyGfxSort::instance())
        postSubmit(*sort, KyPostEffectData{source, destination, 0.0f}, Type::Begin, sequence, &postAntiAlias);
}

void KyPostCommands::submitRadialBlur(KyTexture* source, KyRenderTarget* destination, float amount,
                                      uint32_t sequence) {
    if (KyGfxSort* sort = KyGfxSort::instance())
        postSubmit(*sort, KyPostEffectData{source, destination, amount}, Type::Begin, sequence, &postRadialBlur);
}

void KyPostCommands::submitBlur(KyRenderTarget* a, KyRenderTarget* b, float amount, uint32_t sequence) {
    if (KyGfxSort* sort = KyGfxSort::instance())
        postSubmit(*sort, KyPostBlurData{a, b, amount}, Type::Begin, sequence, &postBlur);
}

void KyPostCommands::submitGrade(KyTexture* source, KyRenderTarget* destination, const KyColor& contrast,
                                 const KyColor& tint, float gammaMin, float gammaMax, float gammaCurve,
                                 uint32_t sequence) {
    if (KyGfxSort* sort = KyGfxSort::instance())
        postSubmit(*sort,
                   KyPostGradeData{source, destination, contrast, tint, gammaMin, gammaMax, gammaCurve, false},
                   Type::Begin, sequence, &postGrade);
}

void KyPostCommands::submitAntiAliasAndGrade(KyTexture* source, KyRenderTarget* destination, const KyColor& contrast,
                                             const KyColor& tint, float gammaMin, float gammaMax, float gammaCurve,
                                             uint32_t sequence) {
    // Differs from submitGrade only in the last field, which makes tintContrast choose a fused
    // pipeline.
    if (KyGfxSort* sort = KyGfxSort::instance())
        postSubmit(*sort, KyPostGradeData{source, destination, contrast, tint, gammaMin, gammaMax, gammaCurve, true},
                   Type::Begin, sequence, &postGrade);
}

void KyPostCommands::submitCopy(KyTexture* texture, KyRenderTarget* destination, uint32_t sequence) {
    if (KyGfxSort* sort = KyGfxSort::instance())
        postSubmit(*sort, KyPostEffectData{texture, destination, 0.0f}, Type::Begin, sequence, &postCopy);
}

void KyPostCommands::submitComposite(KyRenderTarget* destination, const CompositePair* pairs, int count,
                                     uint32_t sequence) {
    KyGfxSort* sort = KyGfxSort::instance();
    if (!sort) return;
    KyPostCompositeData data{};
    data.destination = destination;
    // Bounds the index into the fixed array: -1 becomes 0 and 12 becomes 8. With 0 the pairs
    // pointer is not read, yet the command still binds the destination and resets the viewport.
    data.count = count < 0 ? 0 : (count > kMaxCompositePairs ? kMaxCompositePairs : count);
    for (int i = 0; i < data.count; ++i) data.pairs[i] = pairs[i];
    postSubmit(*sort, data, Type::Begin, sequence, &postComposite);
}
