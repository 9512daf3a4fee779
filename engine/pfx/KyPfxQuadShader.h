#pragma once
// The renderer of the quad and orbit-quad patterns: camera-facing, rotated,
// stretched and flip-book-animated textured quads. It owns eight shader
// flavours ("Pfx/Quad/…", indexed clip × 4 + tile × 2 + fog), each with an
// additive and a modulate material, and follows "Effects/SoftParticles".
// Each flavour has a hard twin ("Pfx/Quad/…Hard", without the soft edge's
// code) that draws the quads that are not soft, where the content lists it:
// the same picture, without the per-pixel cost of the disabled fade.
//
// submit (main thread) copies what the render thread needs into one render
// command: a header and the particles that pass the near fade, newest first,
// their alpha already multiplied by it. drawCommand (render thread) builds
// four 32-byte vertices per particle (position 3 floats; colour 4 bytes;
// colour-texture u v and tile-texture u v) and draws them in one call. Owned
// by KyPfx.
#include "KyHook.h"
#include "KyMatrix.h"
#include "KyVector4.h"

#include <cstdint>

class KyBaseTexture;
class KyCamera;
class KyGfxSortMaterial;
class KyPfxQuadPattern;
class KyPfxQuadPatternInstance;
struct KyShaderConstant;
struct KyGfxDrawParams;
struct KyPfxQuadParticle;

class KyPfxQuadShader {
public:
    static constexpr int kFlavourCount = 8;
    // Drawn per pattern instance: 2,048 × 4 vertices × 32 bytes fill the
    // render thread's 256 KB scratch block.
    static constexpr int kMaxDrawn = 2048;
    static constexpr int kVertexBytes = 32;

    struct Vertex {
        float x, y, z;
        uint8_t r, g, b, a;
        float u, v, tileU, tileV;
    };
    static_assert(sizeof(Vertex) == kVertexBytes);

    struct Flavour {
        KyGfxSortMaterial* materials[2] = {nullptr, nullptr};  // additive, modulate
        const KyShaderConstant* clipThreshold = nullptr;
        int colorTexture = -1;
        int tileTexture = -1;
        const KyShaderConstant* softnessEnabled = nullptr;
        const KyShaderConstant* softnessAmount = nullptr;
        const KyShaderConstant* screenSize = nullptr;
        int depthTexture = -1;
    };

    // What one command carries; the particles follow it.
    struct CommandHeader {
        const KyPfxQuadShader* shader;
        int32_t flavour;
        int32_t count;  // particles to draw, at most kMaxDrawn
        const KyPfxQuadPattern* pattern;
        KyMatrix space;  // the system's matrix for "Object" patterns, else identity
        KyVector4 color;  // the system instance's tint
        float scale;      // the system instance's scale
        int32_t blendMode;
        int32_t soft = 0;  // the quads fade into the scene (isSoft at submit)
    };

    // The scene-copy depth texture of a viewport, for soft particles; the
    // frame composer's, installed by the wiring step.
    static inline KyHook<KyBaseTexture*(int viewport)> sceneDepthTexture{"KyPfxQuadShader.sceneDepthTexture"};

    static const char* const kFlavourAssets[kFlavourCount];
    static const char* const kHardFlavourAssets[kFlavourCount];

    // Reads "Effects/SoftParticles" and follows its changes.
    KyPfxQuadShader();
    // Releases the materials and the change handler.
    ~KyPfxQuadShader();
    KyPfxQuadShader(const KyPfxQuadShader&) = delete;
    KyPfxQuadShader& operator=(const KyPfxQuadShader&) = delete;

    // Main thread. Makes the flavours' materials; false when a flavour's
    // shader cannot be made or lacks "gColorTexture". A hard twin that
    // cannot be made is left out (its flavour then draws every quad). Without a device, a
    // render queue or listed shader assets there is nothing to draw with,
    // and init succeeds with no materials.
    bool init();
    void release();

    // Main thread: queues the instance's particles for `params`' camera.
    void submit(const KyGfxDrawParams& params, const KyPfxQuadPatternInstance& instance);
    // Render thread: the command's callback.
    static void drawCommand(void* data);

    // Fills four vertices of one particle for a camera with the given quad
    // axes (right, up) and view normal; the render thread's part, open to
    // tests.
    static void buildVertices(const CommandHeader& header, const KyPfxQuadParticle& particle, const KyVector3& right,
                              const KyVector3& up, const KyVector3& normal, Vertex* out);
    // Right and up of the quads for a camera transform (rows right, forward,
    // up): upright against world Z unless the camera looks straight up or down.
    static void quadAxes(const KyMatrix& cameraTransform, KyVector3& right, KyVector3& up);
    // The flavour a pattern draws with now.
    static int flavourOf(const KyPfxQuadPattern& pattern);
    // Copies into `out` (when given) up to `max` particles, newest first, that
    // lie beyond "Near Fade Min" along the camera's view, their alpha times
    // the near fade; returns how many.
    static int collect(const KyCamera& camera, const KyPfxQuadPatternInstance& instance, KyPfxQuadParticle* out,
                       int max);
    // The system's matrix for "Object" patterns, else the identity.
    static KyMatrix spaceOf(const KyPfxQuadPatternInstance& instance);
    // Whether the quads fade into the scene: never for "UI" sorting.
    static bool isSoft(const KyPfxQuadPattern& pattern, bool softParticlesOn);

    const Flavour& getFlavour(int index) const { return m_flavours[index]; }
    const Flavour& getHardFlavour(int index) const { return m_hardFlavours[index]; }
    // The flavour a command draws with: the hard twin for quads that are not
    // soft where there is one.
    const Flavour& drawnFlavour(int index, bool soft) const {
        return !soft && useHardTwins && m_hardFlavours[index].materials[0] ? m_hardFlavours[index] : m_flavours[index];
    }
    // Off: every quad draws with its flavour, as without the twins (for
    // comparing the two pictures).
    bool useHardTwins = true;
    bool isLoaded() const { return m_flavours[0].materials[0] != nullptr; }
    bool getSoftParticles() const { return m_softParticles; }

private:
    static bool loadFlavour(const char* assetName, Flavour& f);
    void draw(const CommandHeader& header, const KyPfxQuadParticle* particles) const;

    Flavour m_flavours[kFlavourCount];
    Flavour m_hardFlavours[kFlavourCount];
    bool m_softParticles = false;
};
