#pragma once
// A camera lens flare for a light at infinity along the entity's Z axis: a
// chain of sprites on the line from the light's screen point through the
// screen centre, described by an entry of "LensFlareDB" named by "Type".
// Per viewport, a ray toward the light fades it in and out over the
// entry's occlusion fade time (real time, so also while paused); it also
// fades as the light leaves the view direction. The elements are written
// at post-load only and read by the render thread, so pre-release waits for
// the frame being drawn before they go. Main thread, except drawElements.
#include "KyEntity.h"
#include "KyLensFlareElement.h"
#include "KyMotionComponentIF.h"

#include <string>
#include <vector>

class Ky3dDrawComponent;
class Ky3dLayoutComponent;
class KyGfxSortMaterial;
class KyJsonContainer;
class KyMotionComponent;
class KyScriptComponent;
struct Ky3dLayoutDrawParams;
struct KyGfxDrawParams;

class KyLensFlareEntity : public KyEntity, public KyMotionComponentIF {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);
    static constexpr int kMaxViewports = 8;
    // Elements beyond this many are ignored.
    static constexpr int kMaxElements = 64;

    struct Params {
        float fadeStartAngle = 80.0f;  // degrees
        float fadeEndAngle = 90.0f;
        float occlusionFadeTime = 0.25f;
        bool additive = true;
        float cosStart = 0.0f, cosEnd = 0.0f;
    };

    KyLensFlareEntity();
    ~KyLensFlareEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    void onPreRelease() override;

    void onMotionUpdate() override;
    void onMotionActivate(KyEntity*) override {}
    void onMotionDeactivate(KyEntity*) override {}

    // The look of one "LensFlareDB" entry (its "Texture" apart).
    static void readEntry(const KyJsonContainer& entry, Params& params, std::vector<KyLensFlareElement>& elements);
    // The angle fade for Z . F.
    static float angleFade(const Params& params, float cosine);

    void tickCorona(float dt);
    void draw(const KyGfxDrawParams& params);
    static void drawElements(void* data);
    void show();
    void hide();

    const Params& getParams() const { return m_params; }
    const std::vector<KyLensFlareElement>& getElements() const { return m_elements; }
    bool hasTexture() const { return m_textured; }
    float getVisibility(int viewport) const { return m_visibility[viewport & 7]; }
    bool wasDrawn(int viewport) const { return m_drawn[viewport & 7]; }
    Ky3dDrawComponent* getDraw() const { return m_draw; }
    KyScriptComponent* getScript() const { return m_script; }

    bool initiallyVisible = true;
    std::string type;

private:
    void drawLayout(const Ky3dLayoutDrawParams& params);
    void release();

    bool m_shown = false;
    bool m_textured = false;  // the entry's texture asset exists
    KyGfxSortMaterial* m_material = nullptr;  // the basic shader's; not owned
    Params m_params;
    std::vector<KyLensFlareElement> m_elements;
    bool m_drawn[kMaxViewports] = {};
    float m_visibility[kMaxViewports] = {};
    Ky3dLayoutComponent* m_layout;
    Ky3dDrawComponent* m_draw;
    KyScriptComponent* m_script;
    KyMotionComponent* m_motion;
};
