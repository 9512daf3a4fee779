#pragma once
// A camera lens flare for a light at infinity along the entity's Z axis: a
// chain of sprites on the line from the light's screen point through the
// screen centre, described by an entry of "LensFlareDB" named by "Type".
// Per viewport, a ray toward the light fades it in and out over the
// entry's occlusion fade time (real time, so also while paused); it also
// fades as the light leaves the view direction. The elements are written
// at post-load only and read by the render thread, so pre-release waits for
// the frame being drawn before they go. Main thread, except drawElements.
#include "KyFarLightEntity.h"
#include "KyLensFlareElement.h"

#include <string>
#include <vector>

class KyGfxSortMaterial;
class KyJsonContainer;

class KyLensFlareEntity : public KyFarLightEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);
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

    // The look of one "LensFlareDB" entry (its "Texture" apart).
    static void readEntry(const KyJsonContainer& entry, Params& params, std::vector<KyLensFlareElement>& elements);
    // The angle fade for Z . F.
    static float angleFade(const Params& params, float cosine);

    void tickCorona(float dt) override;
    void draw(const KyGfxDrawParams& params) override;
    static void drawElements(void* data);

    const Params& getParams() const { return m_params; }
    const std::vector<KyLensFlareElement>& getElements() const { return m_elements; }
    bool hasTexture() const { return m_textured; }
    // The sprites' materials (the entry's texture bound) while it has one.
    KyGfxSortMaterial* getModulateMaterial() const { return m_modulate; }
    KyGfxSortMaterial* getAdditiveMaterial() const { return m_additive; }

    bool initiallyVisible = true;
    std::string type;

private:
    void drawLayout(const Ky3dLayoutDrawParams& params) override;
    void release();

    bool m_textured = false;  // the entry's texture asset exists
    KyGfxSortMaterial* m_modulate = nullptr;  // one reference each
    KyGfxSortMaterial* m_additive = nullptr;
    Params m_params;
    std::vector<KyLensFlareElement> m_elements;
};
