#pragma once
// A camera placement in a front-end project: its transform is the eye, its
// forward (world Y) axis the view direction and its world Z axis up; an
// optional "Target" entity is looked at instead. "Activate", the editor's
// "Test" and, when "Initially Active", the end of loading broadcast
// "OnSetFrontEndCamera" (eye, target, up) for whatever shows the front-end
// scene. A target that is gone reads as none. Main thread only.
#include "KyEntity.h"
#include "KyVector3.h"

class KyScriptComponent;
class Ky3dLayoutComponent;
struct Ky3dLayoutDrawParams;

class KyFrontEndCameraEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr const char* kEventName = "OnSetFrontEndCamera";

    struct KyView {
        KyVector3 eye, target, up;
    };

    KyFrontEndCameraEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;

    KyView getView() const;
    void broadcast() const;
    // Layout view: a line to the target, or an arrow along the forward axis.
    void drawLayout(const Ky3dLayoutDrawParams& params) const;

    bool isInitiallyActive() const { return m_initiallyActive; }
    KyScriptComponent* getScript() const { return m_script; }

private:
    KyEntity* getTarget() const;
    void onTest() { broadcast(); }

    bool m_initiallyActive = true;
    KyScriptComponent* m_script;
    Ky3dLayoutComponent* m_layout;
};
