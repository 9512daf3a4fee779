#pragma once
// The renderer of the trail patterns: joins a trail's points, newest first,
// into one triangle strip, either a flat trail that always faces the camera
// ("2D Trail") or a ribbon spanned along each point's own axis ("3D
// Ribbon"). One shader ("Pfx/Trail") with an additive and a modulate
// material; follows "Effects/SoftParticles". Its hard twin ("Pfx/TrailHard",
// without the soft edge's code), where the content lists it, draws the
// trails that are not soft: the same picture without the per-pixel cost of
// the disabled fade.
//
// submit (main thread) copies what the render thread needs into one render
// command: a header and every point. drawCommand (render thread) builds two
// 24-byte vertices per point (position 3 floats; u along the trail and v
// across it; colour 4 bytes) for at most kMaxDrawn points and draws them as
// one strip. Owned by KyPfx.
#include "KyMatrix.h"
#include "KyVector3.h"

#include <cstdint>

class KyBaseTexture;
class KyGfxSortMaterial;
class KyPfxTrailPattern;
class KyPfxTrailPatternInstance;
struct KyShaderConstant;
struct KyGfxDrawParams;

class KyPfxTrailShader {
public:
    static constexpr int kVertexBytes = 24;
    // 5,461 points × 2 vertices × 24 bytes fit the render thread's 256 KB
    // scratch block; points beyond are copied but not drawn.
    static constexpr int kMaxDrawn = 5461;
    static constexpr const char* kShaderAsset = "Pfx/Trail";
    static constexpr const char* kHardShaderAsset = "Pfx/TrailHard";

    struct Vertex {
        float x, y, z;
        float u, v;
        uint8_t r, g, b, a;
    };
    static_assert(sizeof(Vertex) == kVertexBytes);

    // One point as the command carries it.
    struct Point {
        float position[3];
        float axis[3];  // the ribbon axis
        float texCoord;
        uint8_t color[4];
        float halfWidth;
    };

    // What one command carries; `count` points follow it.
    struct CommandHeader {
        const KyPfxTrailShader* shader;
        const KyPfxTrailPattern* pattern;
        KyMatrix space;  // the system's matrix for "Object" patterns, else identity
        int32_t count;   // points copied, at most kMaxDrawn
        int32_t blendMode;
        int32_t soft = 0;  // the strip fades into the scene (isSoft at submit)
    };

    // Reads "Effects/SoftParticles" and follows its changes.
    KyPfxTrailShader();
    // Releases the materials and the change handler.
    ~KyPfxTrailShader();
    KyPfxTrailShader(const KyPfxTrailShader&) = delete;
    KyPfxTrailShader& operator=(const KyPfxTrailShader&) = delete;

    // Main thread. Makes the two materials; false when "Pfx/Trail" cannot
    // be made or lacks "gColorTexture" (the hard twin is then left out
    // too: every trail draws with "Pfx/Trail"). Without a device, a render queue or
    // listed shader assets there is nothing to draw with, and init succeeds
    // with no materials.
    bool init();
    void release();

    // Main thread: queues the instance's points for `params`' camera;
    // nothing with fewer than two points.
    void submit(const KyGfxDrawParams& params, const KyPfxTrailPatternInstance& instance);
    // Render thread: the command's callback.
    static void drawCommand(void* data);

    // The colour bytes of a point: truncate(point × instance × 255 + 0.5)
    // per channel, saturated to [0, 255].
    static void colorBytes(const float point[4], const float tint[4], uint8_t out[4]);
    // Two vertices per point into `out` (2 × count), for a camera at `eye`.
    // A 2D point whose side cannot be found (its neighbours at its own place,
    // or the trail running straight along the view) takes its neighbour's
    // side direction; with none to be found at all the strip has no width.
    static void buildVertices(const CommandHeader& header, const Point* points, const KyVector3& eye, Vertex* out);

    bool isLoaded() const { return m_materials[0] != nullptr; }
    bool isHardLoaded() const { return m_hardMaterials[0] != nullptr; }
    // Whether a trail of `pattern` fades into the scene: never for "UI" sorting.
    static bool isSoft(const KyPfxTrailPattern& pattern, bool softParticlesOn);
    // The additive (0) or modulate (1) material a trail draws with: the hard
    // twin's for one that is not soft, where there is one.
    KyGfxSortMaterial* drawnMaterial(int blend, bool soft) const {
        return !soft && useHardTwin && m_hardMaterials[0] ? m_hardMaterials[blend] : m_materials[blend];
    }
    // Off: every trail draws with "Pfx/Trail", as without the twin (for
    // comparing the two pictures).
    bool useHardTwin = true;
    bool getSoftParticles() const { return m_softParticles; }
    int getColorTextureIndex() const { return m_colorTexture; }
    const KyShaderConstant* getSoftnessEnabled() const { return m_softnessEnabled; }

private:
    void draw(const CommandHeader& header, const Point* points) const;

    KyGfxSortMaterial* m_materials[2] = {nullptr, nullptr};  // additive, modulate
    KyGfxSortMaterial* m_hardMaterials[2] = {nullptr, nullptr};
    int m_colorTexture = -1;
    int m_hardColorTexture = -1;
    const KyShaderConstant* m_softnessEnabled = nullptr;
    const KyShaderConstant* m_softnessAmount = nullptr;
    const KyShaderConstant* m_screenSize = nullptr;
    int m_depthTexture = -1;
    bool m_softParticles = false;
};
