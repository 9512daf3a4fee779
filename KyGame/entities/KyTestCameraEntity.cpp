/*
 * Feeds a camera built from the entity's transform and lens properties into the viewport manager.
 * The view matrix is refreshed when the transform changes or loading ends, while the projection is
 * rebuilt on each enabled tick, so edits to the clip planes or field of view show at the next
 * tick. The tick handler is registered after loading and removed before release.
 */
#include "KyTestCameraEntity.h"

#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyBasicProperty.h"
#include "KyGameUtil.h"
#include "KyGfxUtil.h"
#include "KyScriptComponent.h"
#include "KyTickManager.h"
#include "KyTransformComponent.h"
#include "KyViewportManager.h"

#include <new>

namespace {
// Multiply for radians, divide for degrees: 60 degrees x 0.0174533 = 1.0472 radians.
constexpr float kDegToRad = 0.017453292f;

// The game's vertical field of view in degrees; 60 when the constants
// give none.
float testCameraDefaultFov() {
    const float radians = KyGameUtil::getVerticalFov();
    return radians > 0.0f ? radians / kDegToRad : 60.0f;
}
}  // namespace

const KyTypeRecord KyTestCameraEntity::kTypeRecord{"KyTestCameraEntity", &KyEntity::kTypeRecord};

KyEntity* KyTestCameraEntity::create(const char*) { return new (std::nothrow) KyTestCameraEntity(); }

KyTestCameraEntity::KyTestCameraEntity() : KyEntity(0), fov(testCameraDefaultFov()) {
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_script = addComponent(new KyScriptComponent(this, 150, false));
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& params) {
        KyGfxUtil* util = KyGfxUtil::instance();
        if (!util || !params.camera || !params.draw) return;
        util->drawArrowLines(KyColor{0x80, 0xFF, 0x80, 0xFF}, 10.0f, 1.0f, 1.0f,
                             getTransform()->getWorldTransform() * params.camera->getViewProjection());
    };
    getTransform()->setChangeCallback([this]() { updateView(); });
    getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Near Clip", nearClip));
    getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Far Clip", farClip));
    getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Fov", fov));
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Enabled", enabled));
}

void KyTestCameraEntity::onLoadFinished() { updateView(); }

void KyTestCameraEntity::onPostLoad() {
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyTestCameraEntity::tick, KyTickPhase::Viewports);
}

void KyTestCameraEntity::onPreRelease() {
    // Without this the tick manager would keep calling a released entity.
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
}

void KyTestCameraEntity::updateView() {
    const KyMatrix& m = getTransform()->getWorldTransform();
    const KyVector3 eye = m.getTranslation();
    // The target lies one Y axis ahead of the eye: from (0, 0, 5) with a Y row of (0, 1, 0) the
    // camera looks at (0, 1, 5).
    m_camera.setViewMatrix(eye, eye + m.getRow(1), m.getRow(2));
}

void KyTestCameraEntity::tick(float) {
    // Disabling only stops the updates; nothing here restores an earlier camera.
    if (!enabled) return;
    const float fovV = fov * kDegToRad;
    const float aspect = KyGameUtil::getDisplayAspectRatio();
    // Set before setCamera(), so that the viewport's copy carries this tick's projection.
    m_camera.setProjection(fovV, aspect, nearClip, farClip, true);
    if (KyViewportManager* viewports = KyViewportManager::instance()) {
        viewports->setCamera(0, m_camera);
        viewports->setScreenCameraProjection(fovV, aspect, nearClip, farClip);
    }
}
