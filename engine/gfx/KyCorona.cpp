/*
 * Draws a light's glow as a camera-facing sprite whose alpha falls off with the viewing cone and
 * with distance. draw works per viewport: it marks the corona as wanted there, reads the result of
 * the last visibility test and queues a sprite, whose quad the callback later builds from the
 * render camera. testVisibility consumes those marks and checks the line to each eye, so a corona
 * coming into view waits for one test. The cheap mode draws without waiting.
 */
#include "KyCorona.h"

#include "KyAngleProperty.h"
#include "KyAssetNameProperty.h"
#include "KyBasicProperty.h"
#include "KyCamera.h"
#include "KyGfx.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGfxSortMaterial.h"
#include "KyGfxSortMaterialDesc.h"
#include "KyGfxUtil.h"
#include "KyProperties.h"
#include "KyViewportManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// What the sprite callback reads: 32 bytes copied into the command queue.
struct KyCoronaSprite {
    float position[4];
    KyColor color;
    float size;
    float rotationOffset;
    float rotationAmount;
};
static_assert(sizeof(KyCoronaSprite) == 32);

void coronaSpriteCallback(void* data) {
    KyCoronaSprite s;
    std::memcpy(&s, data, sizeof(s));
    KyGfxSort* sort = KyGfxSort::instance();
    KyGfxUtil* util = KyGfxUtil::instance();
    KyGfx* gfx = KyGfx::instance();
    if (!sort || !util || !gfx) return;
    const KyCamera& camera = sort->getRenderCamera();
    const KyVector3 position(s.position[0], s.position[1], s.position[2]);
    const float screenX = camera.worldToScreen(position).x;
    // Camera-facing: the quad in the plane of the camera's right and up
    // axes (its transform's X and Z rows), turned about the view axis as it
    // crosses the screen.
    KyMatrix billboard = camera.getCameraTransform();
    billboard.setRow(0, billboard.getRow(0) * s.size, 0.0f);
    billboard.setRow(2, billboard.getRow(2) * s.size, 0.0f);
    billboard.setTranslation(position);
    // At screenX 0.5 only the offset turns the quad; at 0.25 a quarter of rotationAmount is added,
    // at 0.75 a quarter is taken away.
    billboard.rotateYLocal((0.5f - screenX) * s.rotationAmount + s.rotationOffset);
    util->getBasicShaders().set3dXyzUvConstants(billboard * camera.getViewProjection(), s.color);
    const float quad[4][5] = {
        {-0.5f, 0, -0.5f, 0, 1}, {0.5f, 0, -0.5f, 1, 1}, {-0.5f, 0, 0.5f, 0, 0}, {0.5f, 0, 0.5f, 1, 0}};
    gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleStrip, 2, quad);
}
}  // namespace

KyCorona::~KyCorona() { releaseSpriteMaterial(m_material); }

void KyCorona::addProperties(KyProperties& p, std::string& textureName) {
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Cheap", cheap));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Draw Distance", drawDistance));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Fade Distance", fadeDistance));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Query Radius", queryRadius));
    p.add(new KyAngleProperty("Cone Angle", coneAngle));
    p.add(new KyAngleProperty("Penumbra Angle", penumbraAngle));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Enable Back Light", backLight));
    p.add(new KyAssetNameProperty("KyTextureAsset", "Texture Name", textureName));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Texture Size Screen Space", screenSpaceSize));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Texture Size", size));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Texture Color", color));
    p.add(new KyAngleProperty("Rotation Offset", rotationOffset));
    p.add(new KyAngleProperty("Rotation Amount", rotationAmount));
}

// The old material goes first, so a failed load leaves null rather than the former texture.
// Variant 2 is the additive blend.
KyGfxSortMaterial* KyCorona::loadTexture(const std::string& textureName) {
    releaseSpriteMaterial(m_material);
    m_material = createSpriteMaterial(2, textureName);
    return m_material;
}

// Reuses the pipeline state of a basic shader and adds the texture, so it returns null until the
// basic shaders are loaded. The caller gives the result back through releaseSpriteMaterial.
KyGfxSortMaterial* KyCorona::createSpriteMaterial(int variant, const std::string& textureName) {
    KyGfxUtil* util = KyGfxUtil::instance();
    KyGfxSort* sort = KyGfxSort::instance();
    KyGfxSortMaterial* bare = util ? util->getBasicShaders().get3dXyzUvMaterial(variant) : nullptr;
    if (!bare || !sort) return nullptr;
    KyGfxSortMaterialDesc desc;
    if (!textureName.empty()) desc.setTexture("tex0", KyGfxSortTextureType::Texture2D, textureName.c_str());
    return sort->createMaterial(bare->getPipelineState(), desc);
}

// Takes the pointer by reference to null it, even when the sort queue is already gone, so a second
// release does nothing.
void KyCorona::releaseSpriteMaterial(KyGfxSortMaterial*& material) {
    if (!material) return;
    if (KyGfxSort* sort = KyGfxSort::instance()) sort->releaseMaterial(material);
    material = nullptr;
}

uint8_t KyCorona::coneAlpha(const KyVector3& position, const KyVector3& axisIn, const KyVector3& eye) const {
    const KyVector3 toEye = eye - position;
    const float half = coneAngle * 0.5f;
    // A positive penumbra fades outward from the cone, a negative one inward. Cone 60 and penumbra
    // 10 degrees give inner 30 and outer 40; at 35 degrees the factor is 0.5.
    const float outer = std::clamp(std::max(half + penumbraAngle, half), 0.0f, 3.1415927f);
    const float inner = std::clamp(std::min(half + penumbraAngle, half), 0.0f, 3.1415925f);
    const float d = toEye.length();
    const KyVector3 t = d > 0.0f ? toEye * (1.0f / d) : KyVector3(0, 0, 0);
    const float axisLength = axisIn.length();
    const KyVector3 axis = axisLength > 0.0f ? axisIn * (1.0f / axisLength) : axisIn;
    float a = dot(axis, t);
    if (backLight) a = std::fabs(a);
    const float angle = std::acos(std::clamp(a, -1.0f, 1.0f));
    // A full cone without a fade is seen from every direction, right behind
    // the light included.
    if (inner >= 3.1415925f) return color.a;
    // With equal bounds, an angle that gets past this test is below inner, so the next line never
    // divides by zero.
    if (angle >= outer) return 0;
    const float cone = angle > inner ? (outer - angle) / (outer - inner) : 1.0f;
    return uint8_t(std::clamp(std::round(float(color.a) * cone), 0.0f, 255.0f));
}

// Fades linearly over the last fadeDistance before drawDistance: with drawDistance 100,
// fadeDistance 20 and alpha 200, distance 90 gives 10 / 20 * 200 = 100. A fadeDistance of zero or
// less turns the fade off and avoids the division.
uint8_t KyCorona::distanceFade(uint8_t alpha, float distance) const {
    if (fadeDistance <= 0.0f || distance <= drawDistance - fadeDistance) return alpha;
    const float faded = (drawDistance - distance) / fadeDistance * float(alpha) + 0.5f;
    return uint8_t(std::clamp(std::trunc(faded), 0.0f, 255.0f));
}

// Gives the alpha draw would use, without touching the visibility state or the queue.
uint8_t KyCorona::fadedAlpha(const KyVector3& position, const KyVector3& axis, const KyVector3& eye) const {
    const float d2 = (eye - position).lengthSquared();
    if (d2 > drawDistance * drawDistance) return 0;
    return distanceFade(coneAlpha(position, axis, eye), std::sqrt(d2));
}

void KyCorona::draw(const KyMatrix& world, const KyGfxDrawParams& params) {
    KyGfxSort* sort = KyGfxSort::instance();
    const KyVector3 position = world.getTranslation();
    const KyVector3 toEye = params.eye - position;
    const float d2 = toEye.lengthSquared();
    if (d2 > drawDistance * drawDistance) return;
    const uint8_t alpha = coneAlpha(position, world.getRow(1), params.eye);
    if (alpha == 0 || !sort) return;
    const int viewport = sort->getViewport();
    // Marked before the visibility check: a hidden corona left unmarked would not be tested again
    // and would stay hidden.
    m_drawn[viewport] = true;
    if (m_visibility[viewport] <= 0.0f && !cheap) return;
    const float d = std::sqrt(d2);
    float spriteSize = size;
    if (screenSpaceSize && params.camera) {
        const float yScale = params.camera->getProjection().m[1][1];
        // Here size is a percentage of the view height at the sprite: with 10 units from eye to
        // sprite, a yScale of 2 and one tile row, the view is 10 high, so size 5 gives 0.5.
        spriteSize = 2.0f * (d - queryRadius) / (yScale != 0.0f ? yScale : 1.0f) * size * 0.01f *
                     params.camera->getTileRows();
    }
    // The sprite sits queryRadius nearer to the eye, at the same point where testVisibility ends
    // its line.
    const KyVector3 p = d > 0.0f ? position + toEye * (queryRadius / d) : position;
    submitSprite(uint32_t(cheap ? KyGfxSortTranslucencyType::AdditiveAboveWater : KyGfxSortTranslucencyType::UiAdditive),
                 m_material, p, KyColor{color.r, color.g, color.b, distanceFade(alpha, d)}, spriteSize, rotationOffset,
                 rotationAmount);
}

// The block is filled before submission, and submitDrawCommand is not handed its address, so
// allocation and submission must stay paired. False means nothing was queued.
bool KyCorona::submitSprite(uint32_t translucencyType, KyGfxSortMaterial* material, const KyVector3& p,
                            const KyColor& color, float size, float rotationOffset, float rotationAmount) {
    KyGfxSort* sort = KyGfxSort::instance();
    if (!sort) return false;
    auto* sprite = static_cast<KyCoronaSprite*>(sort->allocateCommandData(sizeof(KyCoronaSprite), 16));
    if (!sprite) return false;
    sprite->position[0] = p.x;
    sprite->position[1] = p.y;
    sprite->position[2] = p.z;
    sprite->position[3] = 1.0f;
    sprite->color = color;
    sprite->size = size;
    sprite->rotationOffset = rotationOffset;
    sprite->rotationAmount = rotationAmount;
    sort->submitDrawCommand(translucencyType, material, nullptr, &coronaSpriteCallback, 0.0f);
    return true;
}

void KyCorona::testVisibility(const KyVector3& position) {
    const KyViewportManager* viewports = KyViewportManager::instance();
    const int count = viewports ? std::min(viewports->getViewportCount(), kMaxViewports) : 0;
    for (int i = 0; i < count; ++i) {
        // Without a mark from draw the viewport stays at 0 and costs no occlusion query.
        m_visibility[i] = 0.0f;
        if (m_drawn[i]) {
            if (cheap) {
                m_visibility[i] = 1.0f;
            } else {
                const KyVector3 eye = viewports->getViewport(i).camera.getEye();
                const KyVector3 toEye = eye - position;
                const float d = toEye.length();
                const KyVector3 end = d > 0.0f ? position + toEye * (queryRadius / d) : position;
                // The line stops queryRadius short of the light, so geometry closer to it than
                // that on the eye's side does not hide the corona.
                if (!isOccluded(eye, end, occluderMask)) m_visibility[i] = 1.0f;
            }
        }
        m_drawn[i] = false;
    }
}
