#pragma once
// Main-thread submitters of the full-screen and target commands the frame
// composer combines. Each copies its arguments into the render queue's command
// memory and queues one command under the queue's current key state (some set
// fields of it first, as stated); the callback sets the render target on the
// drawing thread and runs the effect of KyPostProcess. Textures and targets
// are referenced, not owned: they must outlive the frame's drawing. A null
// destination is the current display's back buffer. No call clears colour or
// depth unless it says so.
#include "KyGfxSortKey.h"
#include "KyRect.h"
#include "KyVector4.h"

#include <cstdint>

class KyGfxSort;
class KyRenderTarget;
class KyTexture;
struct KyColor;
struct KyGfxDisplay;

class KyPostCommands {
public:
    static constexpr int kMaxCompositePairs = 8;

    struct CompositePair {
        KyTexture* texture = nullptr;
        KyRect rect;
    };

    // The frame's first command (every key field at Begin, sequence 0: begin
    // the scene on `display`, default render states) and its last (full-screen
    // layer End, viewport 7, reflection set, viewport layer End, translucency
    // End, sequence 255: end the scene). The key state is restored.
    static void submitFrameBracket(KyGfxDisplay* display);
    // Viewport layer Depth, translucency Begin: binds `target`, clearing its
    // colour to the render camera's "Clear Color" and its depth to 1.0.
    static void submitSceneTarget(KyRenderTarget* target, uint32_t sequence = 0);
    // At viewport layers Depth and then World: the plane is set at
    // translucency Begin and cleared at End of each layer.
    static void submitClipPlane(const KyVector4& plane);
    // Reflection set, viewport layer World; translucency Foliage (depth) or
    // WaterColor (colour).
    static void submitDepthCopy(KyRenderTarget* source, KyRenderTarget* destination);
    static void submitColorCopy(KyRenderTarget* source, KyRenderTarget* destination);
    static void submitAntiAlias(KyTexture* source, KyRenderTarget* destination, uint32_t sequence = 0);
    static void submitRadialBlur(KyTexture* source, KyRenderTarget* destination, float amount,
                                 uint32_t sequence = 0);
    // Horizontal pass a → b, then vertical b → a: the result is in `a`.
    static void submitBlur(KyRenderTarget* a, KyRenderTarget* b, float amount, uint32_t sequence = 0);
    static void submitGrade(KyTexture* source, KyRenderTarget* destination, const KyColor& contrast,
                            const KyColor& tint, float gammaMin, float gammaMax, float gammaCurve,
                            uint32_t sequence = 0);
    // The anti-alias blend of `source` graded in one pass: what
    // submitAntiAlias into a spare target and submitGrade of it give, with
    // neither the spare target nor the pass between.
    static void submitAntiAliasAndGrade(KyTexture* source, KyRenderTarget* destination, const KyColor& contrast,
                                        const KyColor& tint, float gammaMin, float gammaMax, float gammaCurve,
                                        uint32_t sequence = 0);
    static void submitCopy(KyTexture* texture, KyRenderTarget* destination, uint32_t sequence = 0);
    // Binds `destination`, copies each texture into its rectangle in order
    // (at most kMaxCompositePairs are kept) and resets the viewport to the
    // whole target.
    static void submitComposite(KyRenderTarget* destination, const CompositePair* pairs, int count,
                                uint32_t sequence = 0);
};
