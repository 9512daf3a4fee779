/*
 * Draws the sprite of a light without a position, using a handshake per viewport between draw and
 * tickCorona. draw marks its viewport and submits the sprite only while that viewport's visibility
 * is above zero. tickCorona casts one ray for each marked viewport, stores 1 or 0 and clears the
 * mark, so a viewport that was not drawn costs no ray and goes dark.
 */
#include "KyDirectionalCoronaEntity.h"

#include "Ky3dLayoutDrawParams.h"
#include "KyAngleProperty.h"
#include "KyAssetNameProperty.h"
#include "KyBasicProperty.h"
#include "KyCamera.h"
#include "KyCorona.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyLensFlareRayTestResult.h"
#include "KyTransformComponent.h"
#include "KyViewportManager.h"

#include <algorithm>
#include <new>

const KyTypeRecord KyDirectionalCoronaEntity::kTypeRecord{"KyDirectionalCoronaEntity", &KyEntity::kTypeRecord};

KyEntity* KyDirectionalCoronaEntity::create(const char*) { return new (std::nothrow) KyDirectionalCoronaEntity(); }

KyDirectionalCoronaEntity::KyDirectionalCoronaEntity() {
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Initially Visible", initiallyVisible));
    p.add(new KyAssetNameProperty("KyTextureAsset", "Texture Name", textureName));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Texture Size", textureSize));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Texture Color", textureColor));
    p.add(new KyAngleProperty("Rotation Offset", rotationOffset));
    p.add(new KyAngleProperty("Rotation Amount", rotationAmount));
}

KyDirectionalCoronaEntity::~KyDirectionalCoronaEntity() { KyCorona::releaseSpriteMaterial(m_material); }

void KyDirectionalCoronaEntity::onPostLoad() {
    // A second post-load would otherwise overwrite the pointer and lose the reference it holds.
    KyCorona::releaseSpriteMaterial(m_material);
    m_material = KyCorona::createSpriteMaterial(2, textureName);
    if (initiallyVisible) show();
    registerCoronaTick();
}

void KyDirectionalCoronaEntity::onPreRelease() {
    hide();
    KyCorona::releaseSpriteMaterial(m_material);
    unregisterTicks();
}

KyVector3 KyDirectionalCoronaEntity::spritePosition(const KyCamera& camera) const {
    const KyVector3 y = getTransform()->getWorldTransform().getRow(1);
    // Row 1 is the Y axis. With a unit-length row and a far distance of 1000, the sprite lands 999
    // units from the eye.
    return camera.getEye() - y * (camera.getFar() - 1.0f);
}

float KyDirectionalCoronaEntity::spriteSize(const KyCamera& camera) const {
    const float p = camera.getProjection().m[1][1];
    // For a perspective projection, 2 * distance / p is the view height at that distance. With
    // textureSize 10, far 1001, p 2 and one tile row, the result is 0.1 * 2 * 1000 / 2 = 100
    // units, a tenth of the 1000 visible there. A zero p is replaced by 1 to avoid the division by
    // zero.
    return textureSize * 0.01f * 2.0f * (camera.getFar() - 1.0f) / (p != 0.0f ? p : 1.0f) * camera.getTileRows();
}

void KyDirectionalCoronaEntity::tickCorona(float) {
    const KyViewportManager* viewports = KyViewportManager::instance();
    const int count = viewports ? std::min(viewports->getViewportCount(), kMaxViewports) : 0;
    const KyVector3 y = getTransform()->getWorldTransform().getRow(1);
    for (int i = 0; i < count; ++i) {
        m_visibility[i] = 0.0f;
        if (m_drawn[i]) {
            const KyCamera& camera = viewports->getViewport(i).camera;
            const KyVector3 eye = camera.getEye();
            // The ray ends at the point spritePosition returns, so it covers just the stretch
            // between eye and sprite.
            if (!KyLensFlareRayTestResult::isOccluded(eye, eye - y * (camera.getFar() - 1.0f))) m_visibility[i] = 1.0f;
        }
        m_drawn[i] = false;
    }
}

void KyDirectionalCoronaEntity::draw(const KyGfxDrawParams& params) {
    KyGfxSort* sort = KyGfxSort::instance();
    if (!sort || !params.camera) return;
    const int v = sort->getViewport();
    // Marked even while the sprite is dark: without the mark tickCorona would cast no ray here and
    // the sprite could never reappear.
    m_drawn[v] = true;
    if (m_visibility[v] <= 0.0f) return;
    KyCorona::submitSprite(uint32_t(KyGfxSortTranslucencyType::UiAdditive), m_material, spritePosition(*params.camera),
                           textureColor, spriteSize(*params.camera), rotationOffset, rotationAmount);
}

void KyDirectionalCoronaEntity::drawLayout(const Ky3dLayoutDrawParams& params) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util || !params.camera) return;
    const KyMatrix& viewProj = params.camera->getViewProjection();
    KyMatrix frame = getTransform()->getWorldTransform();
    util->drawArrowLines(textureColor, 4.0f, 1.0f, 1.0f, frame * viewProj);
    frame.rotateYLocal(1.5707964f);
    util->drawArrowLines(textureColor, 4.0f, 1.0f, 1.0f, frame * viewProj);
}
