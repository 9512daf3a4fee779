#pragma once
// Owns the screen's split into up to eight viewports, each viewport's camera,
// the display safe zone and the per-viewport values the frame composer reads
// (UI fitting transform, water level under the camera, blur amounts). Ticks in
// phase "Build"; while the safe zone is below 1 it draws a black frame around
// the safe area. Main thread only.
#include "KyCamera.h"
#include "KyMatrix.h"
#include "KyRect.h"
#include "KySystemComponent.h"
#include "KyVector3.h"

#include <cstdint>

class KyViewportManager final : public KySystemComponentT<KyViewportManager> {
public:
    static constexpr const char* kComponentName = "KyViewportManager";
    static constexpr int kMaxViewports = 8;

    struct WaterLevel {
        float current = 0.0f;
        float start = 0.0f;
        float target = 0.0f;
        float startDistance = 0.0f;
    };

    struct Viewport {
        KyRect rect{0, 0, 1, 1};      // layout rectangle, normalised, y down
        KyRect safeRect{0, 0, 1, 1};  // rect shrunk by the safe zone, pixel-snapped
        KyCamera camera;
        KyMatrix uiTransform;
        KyMatrix uiInverseTransform;
        WaterLevel waterLevel;
        float radialBlurAmount = 0.0f;
        float blurAmount = 0.0f;
        Viewport();
    };

    // The water layer above answers the nearest enabled surface below `eye`
    // inside the box eye ± extent: its height and horizontal distance. False
    // when none answers. Installed by the program's wiring step.
    using WaterQuery = bool (*)(const KyVector3& eye, float extent, float& height, float& distance);
    static void setWaterQuery(WaterQuery query) { s_waterQuery = query; }
    // The UI's authoring aspect (width / height); installed by the wiring step,
    // 1620 / 1080 without one.
    using UiAspectSource = float (*)();
    static void setUiAspectSource(UiAspectSource source) { s_uiAspect = source; }

    KyViewportManager();
    ~KyViewportManager() override;

    bool init();
    void release() override;

    void clearLayout() { m_count = 0; }
    // Clamps to 0..8; the same count as now changes nothing. Counts 1-6 assign
    // the layout table's rectangles; 7 and 8 keep the previous rectangles.
    int setViewportCount(int count);
    int getViewportCount() const { return m_count; }
    // Indices outside 0..7 read a default record and are ignored by setters.
    const Viewport& getViewport(int index) const;
    void setCamera(int index, const KyCamera& camera);
    void setScreenCameraProjection(float fovV, float aspect, float nearDistance, float farDistance);
    const KyCamera& getScreenCamera() const { return m_screenCamera; }
    void setRadialBlurAmount(int index, float amount);
    void setBlurAmount(int index, float amount);
    void clearBlurAmounts();
    float getSafeZone() const { return m_safeZone; }
    const KyRect& getSafeRect() const { return m_safeRect; }

    void updateSafeZones();
    void tick(float seconds);
    void draw();

    // Rounds each edge to the nearest whole pixel of a width x height screen
    // (halves away from zero) and returns the rectangle in fractions again.
    static KyRect snapRectToPixels(const KyRect& rect, int width, int height);

private:
    static bool validIndex(int index) { return index >= 0 && index < kMaxViewports; }
    static void drawFrameCallback(void* data);
    bool displaySize(int& width, int& height) const;

    int m_count = 0;
    Viewport m_viewports[kMaxViewports];
    float m_safeZone = 1.0f;
    KyRect m_safeRect{0, 0, 1, 1};
    KyCamera m_screenCamera;

    inline static WaterQuery s_waterQuery = nullptr;
    inline static UiAspectSource s_uiAspect = nullptr;
};
