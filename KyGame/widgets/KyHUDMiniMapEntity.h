#pragma once
// The HUD's mini map: a window onto the track's top-down picture, centred
// on the viewport boat and turned with its chase camera (the camera's right
// to the screen's right, its forward up), shaped and tinted on the card by
// the shader "UI/MiniMap" with the "Mask Image", and one icon for every
// entity that registered a mini-map icon with the track manager, placed by
// its world position, turned with it when its type rotates, faded out
// between the two clip ratios or pinned to the outer one when its type
// clamps. The viewport boat always wears the "Owner" type.
//
// Picture, placement and look come from "MiniMapDB": "Default", then the
// current track's member, for "Origin", "Scale", "ViewDist", "Softness",
// "WaterColor" and "ClipRatio"; the track's "Texture"; the marker images of
// "Default"/"Types". Without a map texture nothing is drawn at all.
//
// The queued commands carry copies of what changes per frame; the render
// thread also reads the settings, textures and shader handles fixed at
// construction, so the destructor flushes the render queue before it lets
// them go. Main thread only, apart from the two render callbacks.
#include "KyColor.h"
#include "KyEntity.h"
#include "KyFastTrig.h"
#include "KyMatrix.h"
#include "KyRect.h"
#include "KyTrackManager.h"
#include "KyUIAnchor.h"
#include "KyUIImageProperty.h"
#include "KyVector2.h"

#include <cstdint>
#include <map>
#include <vector>

class KyGfxSortMaterial;
class KyParams;
class KyScriptComponent;
class KyShaderAsset;
class KyTexture;
class KyTextureAsset;
struct KyShaderConstant;

class KyHUDMiniMapEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr const char* kShaderName = "UI/MiniMap";
    // The map's layer lies this far behind the icons.
    static constexpr float kMapDepthOffset = 3.5762793e-7f;

    struct Settings {
        KyVector2 origin{0.5f, 0.5f};  // texture coordinate of the world origin
        float scale = 1.0f;            // metres per texel
        float viewDist = 250.0f;       // metres from the window's centre to its edge
        float softness = 0.0f;
        KyColor waterColor{255, 255, 255, 128};
        float clip1 = 0.75f, clip2 = 0.8f;  // fractions of viewDist
    };
    // Where the window looks this frame.
    struct View {
        KyRect rect;  // screen fractions, anchored
        KyVector2 centre{0.0f, 0.0f};
        float heading = 0.0f;  // radians
    };
    // One icon as queued.
    struct Icon {
        float x = 0.0f, y = 0.0f, yaw = 0.0f;
        KyTexture* texture = nullptr;
        float width = 0.0f, height = 0.0f;  // screen fractions
        bool clamp = false, rotate = false;
        KyColor color{255, 255, 255, 255};
        int32_t depth = 0;
    };
    // The map vertex: window position, corner within the window, map
    // coordinate.
    struct Vertex {
        float x, y, u0, v0, u1, v1;
    };

    KyHUDMiniMapEntity();
    ~KyHUDMiniMapEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    // Queues the map and icon commands.
    virtual void draw();

    // The strip over the window: top-left, bottom-left, top-right,
    // bottom-right, for a map of width x height texels.
    static void buildMapStrip(const Settings& settings, int32_t width, int32_t height, const View& view,
                              Vertex out[4]);
    // Where an icon lands in screen fractions and its alpha factor; false
    // when it is not drawn.
    static bool placeIcon(const Settings& settings, const View& view, const Icon& icon, KyVector2& at, float& alpha);
    // The same with the sine and cosine of view.heading worked out once.
    static bool placeIcon(const Settings& settings, const View& view, const KySinCos& heading, const Icon& icon,
                          KyVector2& at, float& alpha);
    // The icon's transform: the unit quad turned (when it rotates), sized,
    // moved to `at`, then through `transform`.
    static KyMatrix iconMatrix(const View& view, const Icon& icon, const KyVector2& at, const KyMatrix& transform);
    // The corners (-1/2, 1/2), (1/2, 1/2), (1/2, -1/2), (-1/2, -1/2) of the
    // unit quad through iconMatrix with no outer transform: where the icon's
    // batched quad lies before the 2D transform.
    static void iconCorners(const View& view, const Icon& icon, const KyVector2& at, KyVector2 out[4]);
    // The icon colour with its alpha byte times `alpha`, rounded half away
    // from zero.
    static KyColor iconColor(const KyColor& color, float alpha);

    void buildView(View& out) const;
    // The registered icons in drawing order (largest depth first).
    void buildIcons(std::vector<Icon>& out) const;

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    int32_t getViewport() const { return m_viewport; }
    const Settings& getSettings() const { return m_settings; }
    KyTexture* getMapTexture() const;
    KyTexture* getMarkerTexture(uint32_t typeId) const;
    const KyMiniMapIcon& getOwnerType() const { return m_owner; }
    KyGfxSortMaterial* getMaterial() const { return m_material; }
    KyScriptComponent* getScript() const { return m_script; }

    // The render side of the map command.
    void drawMap(const KyMatrix& transform, const View& view) const;

private:
    void loadSettings();

    KyScriptComponent* m_script;
    bool m_visible = true;
    KyRect m_rect{0.0f, 0.0f, 100.0f, 100.0f};
    KyUIAnchor m_anchor;
    KyUIImageProperty m_mask;
    int32_t m_viewport = 0;

    KyShaderAsset* m_shader = nullptr;
    KyGfxSortMaterial* m_material = nullptr;
    const KyShaderConstant* m_mapTransform = nullptr;
    const KyShaderConstant* m_waterColor = nullptr;
    const KyShaderConstant* m_distMinMax = nullptr;
    const KyShaderConstant* m_screenSize = nullptr;
    const KyShaderConstant* m_linesHeight = nullptr;
    int m_mapSampler = -1, m_maskSampler = -1, m_linesSampler = -1;

    Settings m_settings;
    KyTextureAsset* m_mapTexture = nullptr;
    std::map<uint32_t, KyTextureAsset*> m_markers;
    std::vector<Icon> m_icons;  // this frame's, copied into the queue
    KyMiniMapIcon m_owner;  // white, no rotation or clamp, depth 0 until found
};
