#pragma once
// Invisible geometry that makes the scene shimmer behind it: a static model
// whose material writes the distortion amount, drawn only into the heat-haze
// manager's amount map of the viewport's scene pass and only while the eye
// is within "Draw Distance". Script inputs "Show" and "Hide". The layout
// preview draws the model additively and leaves the manager alone.
#include "KyEntity.h"
#include "KyGfxSortKey.h"
#include "KyMatrix.h"

#include <cfloat>
#include <string>

class Ky3dDrawComponent;
class Ky3dLayoutComponent;
class KyScriptComponent;
class KyStaticModelAsset;
struct Ky3dLayoutDrawParams;
struct KyGfxDrawParams;

class KyHeatHazeEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create();
    // Sort-material variants of the model's materials.
    static constexpr int kOpaqueVariant = 0;
    static constexpr int kAdditiveVariant = 2;

    KyHeatHazeEntity();
    ~KyHeatHazeEntity() override;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onLoadFinished() override { reloadModel(); }
    void onPostLoad() override;
    void onPreRelease() override;

    void draw(const KyGfxDrawParams& params);
    void drawLayout(const Ky3dLayoutDrawParams& params);
    // Queues every part of the model with the transform's scale applied first.
    void drawModel(const KyGfxDrawParams& params, int variant, KyGfxSortTranslucencyType type);
    static void drawMeshPart(void* data);

    // Reloads "Model Asset" and refreshes the bounds.
    void reloadModel();
    void updateBounds();
    KyStaticModelAsset* getModel() const { return m_model; }
    Ky3dDrawComponent* getDrawComponent() const { return m_draw; }
    void setModelAsset(const std::string& name) {
        m_modelAsset = name;
        reloadModel();
    }
    void setDrawDistance(float distance) { m_drawDistance = distance; }

private:
    bool m_initiallyVisible = true;
    std::string m_modelAsset;
    float m_drawDistance = FLT_MAX;
    KyStaticModelAsset* m_model = nullptr;
    Ky3dLayoutComponent* m_layout;
    Ky3dDrawComponent* m_draw;
    KyScriptComponent* m_script;
};
