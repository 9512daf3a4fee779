#pragma once
// The game's own drawing utility beside the engine's KyGfxUtil: the UI effect
// materials (grey-scale, glitch, AR), the two front-end full-screen pipelines
// and their lines textures, and the water spray's pipeline; the textures made
// for boat decals and racing numbers; the driver names above boats, lightning
// bolts, and the grey-scale, glitch and AR 2D draws and the full-screen lines
// effect. Created second in the game list.
//
// Threads: init, release and the texture builders run on the main thread
// (the builders flush the render queue first); the draw functions only copy
// their arguments into the queue, and their callbacks run on the drawing
// thread. Textures handed to draws are not referenced: callers keep them
// alive until the frame is drawn.
#include "KyColor.h"
#include "KyRect.h"
#include "KySystemComponent.h"
#include "KyVector2.h"
#include "KyVector3.h"

#include <cstdint>
#include <string>
#include <vector>

class KyGfxSortMaterial;
class KyPipelineState;
class KyTexture;
class KyTextureData;
class KyTextureAsset;
struct KyGfxDrawParams;
struct KyMatrix;
struct KyShaderConstant;

class KyGameGfxUtil final : public KySystemComponentT<KyGameGfxUtil> {
public:
    static constexpr const char* kComponentName = "KyGameGfxUtil";
    // Subdivision depth of a bolt: 2^(detail − 1) segments; at 13 a bolt's
    // points and strip vertices still fit the 256 KB scratch pad.
    static constexpr int32_t kMinBoltDetail = 1;
    static constexpr int32_t kMaxBoltDetail = 13;
    // Blank composite when a boat has neither a decal nor a number picture.
    static constexpr int32_t kBlankDecalWidth = 32;
    static constexpr int32_t kBlankDecalHeight = 16;
    // Beyond this distance (metres) a driver name is not drawn; it fades out
    // linearly from kDriverNameFadeStart.
    static constexpr float kDriverNameHideDistance = 100.0f;
    static constexpr float kDriverNameFadeStart = 50.0f;

    struct BoatDecal {
        std::string decalName;
        int32_t racingNumber = 0;
        KyColor color1{0, 0, 0, 255};
        KyColor color2{0, 0, 0, 255};
        KyColor color3{0, 0, 0, 255};
    };

    // Copied into command data: the texture is not referenced.
    struct LightningBolt {
        KyVector3 start;
        KyVector3 end;
        float displacement = 0.0f;  // amplitude of the largest midpoint offset
        int32_t boltCount = 1;      // bolts between the same ends
        int32_t detail = 1;         // clamped to kMinBoltDetail … kMaxBoltDetail
        float width = 0.1f;         // strip width, metres
        KyColor color{255, 255, 255, 255};
        int32_t seed = 1;
        KyTexture* texture = nullptr;  // "tex0"
        float textureRepeat = 1.0f;    // V grows by this / (segments + 1) per point
        bool additive = true;          // additive (opaque queue), else modulated (translucent)
    };

    struct LinesEffectParams {
        float linesCoord = 1.0f;     // the lines' scroll, in repeats
        float glitchCoord = 1.0f;
        float linesStrength = 1.0f;  // 0 no lines .. 1 full
        KyTexture* glitchTexture = nullptr;  // null: the basic pipeline
    };

    // The composite decal texture's pixels before upload: each level's
    // tightly packed RGBA rows, level 0 first.
    struct DecalImage {
        int32_t width = 0, height = 0;
        std::vector<std::vector<uint8_t>> levels;
    };

    KyGameGfxUtil() = default;
    ~KyGameGfxUtil() override;

    // Only with an asset factory and a device. Content that lists shader
    // assets must hold the six shaders of this component, else false with a
    // log line naming the missing one (nothing is kept). Without any shader
    // content nothing loads and init succeeds.
    bool init();
    void release() override;

    // --- decal and number textures (main thread) -----------------------------
    // "Decals/Numbers/%02d" of the number.
    static std::string numberAssetName(int32_t number);
    static std::string decalAssetName(const std::string& name) { return "Decals/" + name; }
    // New textures with one reference for the caller, or null (missing
    // picture, not four bytes a pixel, size mismatch in the composite).
    KyTexture* createDecalTexture(const std::string& decalName);
    KyTexture* createNumberTexture(int32_t number, const KyColor& colorA, const KyColor& colorB);
    KyTexture* createBoatDecalTexture(const BoatDecal& decal);
    KyTexture* createBoatDecalTexture(const std::string& decalName, int32_t racingNumber, const KyColor& color1,
                                      const KyColor& color2, const KyColor& color3);
    // The pure steps under the builders; null data stands for a missing picture.
    static void recolorNumber(const uint8_t* src, uint8_t* dst, int32_t pixels, const KyColor& a, const KyColor& b);
    static bool composeBoatDecal(const KyTextureData* decal, const KyTextureData* number, const BoatDecal& colors,
                                 DecalImage& out);

    // --- 3D draws (main thread) ------------------------------------------------
    // `matrix` is the boat's world matrix; the text stands 1.5 m along its up axis.
    void drawDriverName(const KyGfxDrawParams& params, const KyMatrix& matrix, float alpha, const char* name);
    // The alpha factor a driver name gets at distance d (0: not drawn).
    static float driverNameFade(float d);
    // Where the name stands, and the text alpha it is drawn with there (0:
    // not drawn: behind the camera, or 100 m or more from the eye).
    static KyVector3 driverNamePoint(const KyMatrix& matrix);
    static float driverNameAlpha(const KyGfxDrawParams& params, const KyMatrix& matrix, float alpha);
    void drawLightningBolt(const KyGfxDrawParams& params, const LightningBolt& bolt);
    // Segments per bolt of a detail, after clamping.
    static int32_t boltSegments(int32_t detail);
    // Offsets the interior points lo < k < hi around the chord, in pre-order
    // (a midpoint before the midpoints of its halves, left half first), the
    // amplitude halving at each level. Used by the bolt callback and tests.
    template <typename Rand>
    static void displaceMidpoints(KyVector3* points, int lo, int hi, float amplitude, Rand& rand);

    // --- UI effect draws (main thread; 2D, the current KyGfxUtil transform) ----
    void drawGrayScaleTexture(float depth, KyTexture* texture, KyTexture* mask, const KyColor& color,
                              const KyRect& rect, const KyRect& textureRect);
    void drawGlitchTexture(float depth, KyTexture* texture, KyTexture* glitchTexture, float glitchCoord,
                           bool grayScale, const KyColor& color, const KyRect& rect, bool flipX, bool flipY);
    void drawARFilledRectangle2d(float depth, const KyColor& color, const KyRect& rect);
    void drawARTexture2d(float depth, KyTexture* texture, const KyColor& color, const KyRect& rect,
                         const KyRect& textureRect);
    void drawAROutlinedBoxes(float depth, KyTexture* insideTexture, KyTexture* outsideTexture, const KyColor& color,
                             const KyColor& fillColor, const KyVector2& borderWidths, const KyRect* rects,
                             int count, const KyVector2& frame);
    // The full-screen lines effect from `source` into `destination` (null:
    // the back buffer), queued at translucency Begin with `sequence`.
    void submitLinesEffect(const LinesEffectParams& params, KyTexture* source, class KyRenderTarget* destination,
                           uint32_t sequence);

    // --- what the draws use (null until init) ---------------------------------------
    enum UiMaterial { kGrayScale, kGrayScaleMask, kGlitch, kGlitchGrayScale, kAR, kUiMaterialCount };
    static const char* uiShaderName(UiMaterial material);
    KyGfxSortMaterial* getUiMaterial(UiMaterial material) const { return m_ui[material].material; }
    KyPipelineState* getFrontEndBasicPipeline() const { return m_frontEndBasic; }
    KyPipelineState* getFrontEndGlitchPipeline() const { return m_frontEndGlitch; }
    KyPipelineState* getWaterSprayPipeline() const { return m_waterSpray; }
    KyTexture* getLinesTexture() const;
    KyTexture* getARLinesTexture() const;

    // The constant and sampler handles of one UI material's program; null
    // handles and sampler −1 where the program lacks the name.
    struct UiHandles {
        KyGfxSortMaterial* material = nullptr;
        const KyShaderConstant* transform = nullptr;
        const KyShaderConstant* color = nullptr;
        const KyShaderConstant* glitchCoord = nullptr;
        const KyShaderConstant* screenSize = nullptr;
        const KyShaderConstant* linesHeight = nullptr;
        int tex0 = -1, tex1 = -1, glitchTexture = -1, linesTexture = -1;
    };
    const UiHandles& getUiHandles(UiMaterial material) const { return m_ui[material]; }

private:
    bool load();
    bool loadUiMaterial(UiMaterial material);
    bool loadWaterSpray();

    UiHandles m_ui[kUiMaterialCount];
    KyTextureAsset* m_arLinesTexture = nullptr;  // "UI/Video_LinesAR"
    KyPipelineState* m_frontEndBasic = nullptr;  // one reference each
    KyPipelineState* m_frontEndGlitch = nullptr;
    KyTextureAsset* m_linesTexture = nullptr;  // "UI/Video_Lines"
    KyPipelineState* m_waterSpray = nullptr;
};

template <typename Rand>
void KyGameGfxUtil::displaceMidpoints(KyVector3* points, int lo, int hi, float amplitude, Rand& rand) {
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        const KyVector3 base = (points[lo] + points[hi]) * 0.5f;
        const float x = (rand.rand() - 0.5f) * amplitude;
        const float y = (rand.rand() - 0.5f) * amplitude;
        const float z = (rand.rand() - 0.5f) * amplitude;
        points[mid] = KyVector3(base.x + x, base.y + y, base.z + z);
        if (mid - lo <= 1) {
            // The halves of a two-segment span have no interior points.
            return;
        }
        amplitude *= 0.5f;
        displaceMidpoints(points, lo, mid, amplitude, rand);
        lo = mid;
    }
}
