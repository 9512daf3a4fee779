/*
 * Turns the boat's last snapshot and the light of the water under it into the tint, pose, effect
 * levels and bounds that the draw callbacks use. The build tick works in a fixed order: lighting
 * before the colours that depend on it, levels before the effects that take them, and effects
 * before the bounds that enclose them. Entry data has to be loaded before the models, since it
 * names them. The tick handler is registered only between entering and leaving play.
 */
#include "KyBoatVisual.h"

#include "Ky3dDrawComponent.h"
#include "KyAnimatedModelInstance.h"
#include "KyAnimatedSkeleton.h"
#include "KyAnimation.h"
#include "KyAnimationControl.h"
#include "KyCubeTexture.h"
#include "KyBoatDriver.h"
#include "KyBoatEntity.h"
#include "KyConfigManager.h"
#include "KyDataUtil.h"
#include "KyDriverEntity.h"
#include "KyGfxDrawParams.h"
#include "KyGfxDrawShadowParams.h"
#include "KyJsonContainer.h"
#include "KyStaticModelInstance.h"
#include "KyTickManager.h"
#include "KyWater.h"
#include "KyWaterShader.h"
#include "KyWaterSurface.h"
#include "KyWaterSurfaceEntity.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kVisualTiny = 1.1920929e-7f;  // 2^-23
constexpr float kVisualBoostSpeed = 8.9408f;  // 20 mph
constexpr float kVisualSoaringSpeedSquared = 1279.0065f;  // (80 mph)^2

// Moves `level` by `rate` towards `target` (downwards when equal), in [0, 1].
float approachLevel(float level, float target, float rate) {
    // The level does not snap to its target: in mid-range it steps back and forth across it by up
    // to one rate, while at target 0 the clamp brings it to rest at exactly 0.
    level = level < target ? level + rate : level - rate;
    return std::clamp(level, 0.0f, 1.0f);
}
}  // namespace

KyBoatVisual::KyBoatVisual(KyBoatEntity& boat)
    : m_boat(boat), m_draw(std::make_unique<Ky3dDrawComponent>(&boat, false, true)) {
    m_draw->drawFunction = [this](const KyGfxDrawParams& p) { draw(p); };
    m_draw->drawShadowFunction = [this](const KyGfxDrawShadowParams& p) { drawShadow(p); };
}

KyBoatVisual::~KyBoatVisual() {
    // Unregisters the tick handler while the members it uses still exist; it returns at once if
    // the boat already left play.
    leavePlay();
    m_draftingSound.release();
}

void KyBoatVisual::load(const KyJsonContainer& e) {
    KyDataUtil::getValue(e["Animated Model"], animatedModelName);
    KyDataUtil::getValue(e["Static Model"], staticModelName);
    KyDataUtil::getValue(e["Static Model Start Distance"], staticModelStartDistance);
    KyDataUtil::getValue(e["Draw Distance"], drawDistance);
    KyDataUtil::getValue(e["Turn Anim"], turnAnimation);
    // Changed only when the list is present, so an entry with an empty list turns off effects that
    // an earlier entry turned on.
    if (e.hasMember("Pfx") && e["Pfx"].hasMember("BoostEffects")) hasBoostEffects = e["Pfx"]["BoostEffects"].size() > 0;
}

void KyBoatVisual::readConstants(const KyJsonContainer& db) {
    KyDataUtil::getValue(db["Graphics"]["Ambient Color"], ambientColor);
    KyDataUtil::getValue(db["Graphics"]["Diffuse Color"], diffuseColor);
    KyDataUtil::getValue(db["Boat"]["DraftingSfx"], draftingSfx);
}

void KyBoatVisual::loadModels() { m_models.loadModels(animatedModelName, staticModelName, turnAnimation); }

void KyBoatVisual::enterPlay() {
    // Keeps a second call from registering the handler twice.
    if (m_inPlay) return;
    m_inPlay = true;
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyBoatVisual::tickBuild, KyTickPhase::Build);
    m_draw->show();
}

void KyBoatVisual::leavePlay() {
    if (!m_inPlay) return;
    m_inPlay = false;
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    m_draw->hide();
}

// Only the draw component is hidden: m_inPlay stays set and the build handler stays registered
// until leavePlay.
void KyBoatVisual::hide() { m_draw->hide(); }

KyColor KyBoatVisual::tint(const KyColor& a, const KyColor& d, float f) {
    // Adding 0.5 before the cast rounds to nearest: 128 and 255 at f = 0.5 give 191.5, stored as
    // 192. f has to stay in [0, 1] for the result to fit a byte.
    auto mix = [f](uint8_t x, uint8_t y) { return uint8_t(float(x) * (1.0f - f) + float(y) * f + 0.5f); };
    return KyColor{mix(a.r, d.r), mix(a.g, d.g), mix(a.b, d.b), mix(a.a, d.a)};
}

void KyBoatVisual::updateLighting() {
    const KyVector3 position = m_boat.getModelTransform().getTranslation();
    // Full light and no reflection cube are the values for a boat with no water surface under it.
    m_lightValue = 1.0f;
    KyBaseTexture* environment = nullptr;
    if (const KyWater* water = KyWater::instance())
        if (const KyWaterSurface* surface = water->findSurface(position, true)) {
            m_lightValue = surface->sampleWaterMap(position);
            // The surface entity's reflection cube is what the hull and the
            // driver reflect.
            if (const auto* entity = dynamic_cast<const KyWaterSurfaceEntity*>(surface->owner))
                if (const KyWaterShader* shader = entity->getShader()) environment = shader->getReflectionCubeTexture();
        }
    m_models.getPatch().setTexture("EnvironmentTexture", environment);
    if (KyDriverEntity* driver = m_boat.getDriverEntity()) driver->setEnvironmentTexture(environment);
    const KyConfigManager* config = KyConfigManager::instance();
    const bool lowShaders = config && config->getInt("Gfx/ShaderLOD") == 0;
    // At shader LOD 0 the factor is 1, so the tint is the plain diffuse colour; the effect colour
    // below still follows the light value.
    m_shadowFactor = lowShaders ? 1.0f : m_lightValue;
    m_tint = tint(ambientColor, diffuseColor, m_shadowFactor);
    const KyGfxSettings& s = m_boat.getCamera().getGfxSettings();
    const KyColor& pa = s.pfxAmbientColor;
    const KyColor& pd = s.pfxDiffuseColor;
    const uint8_t a[4] = {pa.r, pa.g, pa.b, pa.a}, d[4] = {pd.r, pd.g, pd.b, pd.a};
    // Blends each channel from ambient to diffuse by the light, scaled to [0, 1]: ambient 51,
    // diffuse 255 and light 0.5 give 0.2 + 0.8 * 0.5 = 0.6.
    for (int i = 0; i < 4; ++i)
        m_effectColor[i] = float(a[i]) / 255.0f + (float(d[i]) - float(a[i])) / 255.0f * m_lightValue;
}

void KyBoatVisual::updateLevels(float dt) {
    const KyVector3& v = m_snapshot.velocity;
    const float speed = v.length();
    // In mph, as the ratios below convert speeds before dividing by it. The modifier is a
    // fraction: 0.1 raises the top speed by 10%.
    const float top = (1.0f + m_boat.topSpeedModifier) * m_boat.getEngine().getSettings().maxForwardSpeed;

    // The boost target is 0 up to 20 mph and full from 40 mph; 30 mph gives 0.5.
    const float a = hasBoostEffects && m_boat.isBoosting() ? std::clamp((speed - kVisualBoostSpeed) / kVisualBoostSpeed, 0.0f, 1.0f)
                                                           : 0.0f;
    // With no part of the hull submerged, the boost target is cut to a quarter.
    const float g = m_snapshot.submergedVolume >= kVisualTiny ? 1.0f : 0.25f;
    // Rises by 0.5 a second and falls by 1, so a full rise takes 2 s and a full fall 1 s.
    m_boostLevel = m_boostLevel < g * a ? m_boostLevel + 0.5f * dt : m_boostLevel - dt;
    m_boostLevel = std::clamp(m_boostLevel, 0.0f, 1.0f);

    const float cameraSpeed = m_boat.getCamera().getVelocity().length();
    // Uses the camera's speed, not the boat's. A camera at top speed with full boost gives 1 + 3 =
    // 4, so the ratio is not limited to 1.
    m_speedRatio = (top > 0.0f ? cameraSpeed * KyBoatEntity::kMsToMph / top : 0.0f) + 3.0f * m_boostLevel;

    // Soaring needs 80 mph and then grows with clearance from 5 m to 10 m: 7.5 m gives 0.5.
    const float soarTarget = v.lengthSquared() >= kVisualSoaringSpeedSquared
                                 ? std::clamp((m_snapshot.lowestClearance - 5.0f) * 0.2f, 0.0f, 1.0f)
                                 : 0.0f;
    m_soaringLevel = approachLevel(m_soaringLevel, soarTarget, 2.0f * dt);

    const float r = top > 0.0f ? speed * KyBoatEntity::kMsToMph / top : 0.0f;
    // Drafting counts only above half the top speed: a ratio of 0.75 gives a weight of 0.5.
    const float w = r <= 0.5f ? 0.0f : r >= 1.0f ? 1.0f : (r - 0.5f) * 2.0f;
    m_draftLevel = approachLevel(m_draftLevel, w * m_boat.draftValue, 2.0f * dt);

    // Only a local racer hears itself drafting; a boat becomes a racer
    // after its data is read, so the test is made here.
    const KyBoatDriver* driver = m_boat.getDriver();
    const bool localRacer = m_boat.race.racer && driver && driver->isLocal();
    if (!draftingSfx.empty()) {
        // The sound starts above 0.1 but is released only near 0, so a level wavering around 0.1
        // does not restart it. Being a local racer matters only for the start.
        if (!m_draftingSound.getInstance() && m_draftLevel > 0.1f && localRacer) {
            if (m_draftingSound.create(draftingSfx.c_str()) && m_draftingSound.getInstance())
                m_draftingSound.getInstance()->start();
        } else if (m_draftingSound.getInstance() && m_draftLevel <= kVisualTiny) {
            m_draftingSound.release();
        }
    }
}

void KyBoatVisual::tickBuild(float dt) {
    updateLighting();
    // Maps steering from [-1, 1] to a position in [0, 1]; straight ahead is 0.5, the middle of the
    // turn clip.
    m_models.tickPose(dt, (std::clamp(m_snapshot.animSteering, -1.0f, 1.0f) + 1.0f) * 0.5f);
    m_models.setColor(m_tint);
    // The driver copies this visual's tint, so this must follow updateLighting.
    if (KyDriverEntity* driver = m_boat.getDriverEntity()) driver->tickAnimation(dt);
    updateLevels(dt);
    // The effects trail the boat: ticked every frame, drawn or not, so the
    // particles they lay (and the random numbers they draw) do not depend
    // on what the cameras see.
    KyBoatPfxController& pfx = m_boat.getPfx();
    KyBoatPfxController::Levels levels;
    levels.soaring = m_soaringLevel;
    levels.draft = m_draftLevel;
    levels.effectColor = KyVector4(m_effectColor[0], m_effectColor[1], m_effectColor[2], m_effectColor[3]);
    levels.transformPosition = m_boat.getTransformAnim().getPosition();
    levels.velocity = m_snapshot.velocity;
    levels.submergedFraction = m_snapshot.submergedFraction;
    levels.submergedVolume = m_snapshot.submergedVolume;
    levels.throttle = m_snapshot.throttle;
    pfx.tick(dt, levels);
    const KyMatrix& world = m_boat.getModelTransform();
    KyAabb bounds(m_models.getLocalBounds(), world);
    // The effects' bounds are joined to the hull's, so visibility also takes in a trail that
    // reaches beyond the boat.
    if (pfx.hasBounds()) bounds.add(pfx.getBounds());
    m_draw->updateVisibility(bounds);
}

void KyBoatVisual::draw(const KyGfxDrawParams& params) {
    m_lastDrawn = 0;
    if (m_boat.isBlinkHidden()) return;
    const KyMatrix& world = m_boat.getModelTransform();
    const float d = distance(params.eye, world.getTranslation());
    if (d > drawDistance) return;
    if (params.flag) {
        // Reflections: the static model only, never while ghosted.
        if (!m_boat.isGhosted()) m_models.drawStatic(world, params, d);
        return;
    }
    m_lastDrawn = m_models.draw(world, params, d, staticModelStartDistance, drawDistance);
    // The draft effects only for the camera that follows this boat.
    m_boat.getPfx().draw(params, params.camera == &m_boat.getCamera());
}

void KyBoatVisual::drawShadow(const KyGfxDrawShadowParams& params) {
    m_lastShadow = 0;
    if (m_boat.isBlinkHidden()) return;
    const KyMatrix& world = m_boat.getModelTransform();
    const float d = distance(params.eye, world.getTranslation());
    // No distance test is made here; the model set gets the distance with both limits.
    m_lastShadow = m_models.drawShadow(world, params, d, staticModelStartDistance, drawDistance);
}

void KyBoatVisual::applyPaint() {
    const KyColor &c1 = m_boat.getPaintColor(0), &c2 = m_boat.getPaintColor(1), &c3 = m_boat.getPaintColor(2);
    m_models.paint(c1, c2, c3, m_boat.getPaintDecalName(), m_boat.decalNumber);
    // The driver takes its decal from the boat's patch, so the models are painted first.
    if (KyDriverEntity* driver = m_boat.getDriverEntity())
        driver->applyPaint(c1, c2, c3, m_models.getPatch().getTexture("DecalTexture"));
}
