#pragma once
// Drives the first viewport's camera from the entity's own transform: it
// looks from the world position along the world Y axis with world Z up.
// While "Enabled" each "Viewports" tick copies the camera into viewport 0
// and sets the full-screen camera's projection to match. Main thread only.
#include "KyCamera.h"
#include "KyEntity.h"

class Ky3dLayoutComponent;
class KyScriptComponent;

class KyTestCameraEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);

    KyTestCameraEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onLoadFinished() override;
    void onPostLoad() override;
    void onPreRelease() override;
    void tick(float dt);
    const KyCamera& getCamera() const { return m_camera; }

    float nearClip = 1.0f;
    float farClip = 500.0f;
    float fov;  // degrees
    bool enabled = true;

private:
    void updateView();

    Ky3dLayoutComponent* m_layout;
    KyScriptComponent* m_script;
    KyCamera m_camera;
};
