/*
 * Runs a police boat on top of the base boat entity. The siren data has to be loaded before
 * onPostLoad, which hooks up the siren drawing and ticking only when there are lights. From then
 * on the decision tick sets the crash threshold and the course distances, the siren tick moves the
 * lights and recolours the minimap icon, and the sound tick steps a small state machine around the
 * one sound the boat holds. onPreRelease drops the sound, the icon and the tick handlers.
 */
#include "KyNuisanceBoatEntity.h"

#include "KyAlEventInstance.h"
#include "Ky3dDrawComponent.h"
#include "KyAssetFactory.h"
#include "KyBoatVisual.h"
#include "KyDataUtil.h"
#include "KyJsonContainer.h"
#include "KyNuisanceDriver.h"
#include "KyNuisanceSpawnerEntity.h"
#include "KyRigidBody.h"
#include "KyTickManager.h"
#include "KyTrackManager.h"
#include "KyTrackSector.h"
#include "KyViewportManager.h"

#include <algorithm>
#include <cmath>

const KyTypeRecord KyNuisanceBoatEntity::kTypeRecord{"KyNuisanceBoatEntity", &KyBoatEntity::kTypeRecord};

KyNuisanceBoatEntity::KyNuisanceBoatEntity() = default;

KyNuisanceBoatEntity::~KyNuisanceBoatEntity() { m_sound.release(); }

// Lights add up while sound names are replaced, so under loadNuisanceData a boat entry that lists
// sirens gets them in addition to those of "Default".
void KyNuisanceBoatEntity::applyNuisanceData(const KyJsonContainer& entry) {
    const KyJsonContainer& sirens = entry["Sirens"];
    if (sirens.getType() == KyJsonContainer::kArray)
        for (int i = 0; i < sirens.size(); ++i) {
            m_sirens.push_back(std::make_unique<KySirenLight>());
            m_sirens.back()->load(sirens[i]);
        }
    KyDataUtil::getValue(entry["SirenSfx"], m_sirenSfx);
    KyDataUtil::getValue(entry["RetireSfx"], m_retireSfx);
    KyDataUtil::getValue(entry["CrashSfx"], m_crashSfx);
}

void KyNuisanceBoatEntity::loadNuisanceData() {
    KyJsonContainer db;
    if (!KyAssetFactory::readDatabase("BoatDB", db)) return;
    applyNuisanceData(db["Default"]);
    // A boat named "Default" would otherwise get its lights twice.
    if (boatName != "Default") applyNuisanceData(db[boatName]);
}

void KyNuisanceBoatEntity::onPostLoad() {
    KyBoatEntity::onPostLoad();
    KyJsonContainer constants;
    float mph = 0.0f;
    if (KyAssetFactory::readDatabase("ConstantDB", constants) &&
        KyDataUtil::getValue(constants["Boat"]["PoliceCrashSpeed"], mph))
        m_policeCrashSpeed = mph * kMphToMs;
    // Qualified because the local JSON named constants hides the member. It is read before
    // tickDecision starts to overwrite that value, so it keeps the threshold used while no camera
    // sees the boat.
    m_normalCrashSpeed = this->constants.crashSpeed;
    if (!m_policeCrashSpeed) m_policeCrashSpeed = m_normalCrashSpeed;
    if (!m_sirens.empty() && !m_sirensDrawn) {
        m_sirensDrawn = true;
        Ky3dDrawComponent& draw = getVisual().getDrawComponent();
        // The boat's handler is copied into the lambda and called first, so the sirens are added
        // to its drawing; m_sirensDrawn keeps a second onPostLoad from wrapping the wrapper.
        std::function<void(const KyGfxDrawParams&)> boatDraw = draw.drawFunction;
        draw.drawFunction = [this, boatDraw](const KyGfxDrawParams& params) {
            if (boatDraw) boatDraw(params);
            drawSirens(params);
        };
    }
    if (KyTickManager* ticks = KyTickManager::instance()) {
        if (!m_sirens.empty()) ticks->registerHandler(this, &KyNuisanceBoatEntity::tickSirens, KyTickPhase::Corona);
        ticks->registerHandler(this, &KyNuisanceBoatEntity::tickSounds, KyTickPhase::Build);
    }
    if (KyTrackManager* track = KyTrackManager::instance()) {
        KyMiniMapIcon icon;
        if (track->getMiniMapIconType("Boat", icon)) track->setMiniMapIcon(this, icon);
    }
    race.finished = false;
    m_soundState = kSoundNone;
}

void KyNuisanceBoatEntity::onPreRelease() {
    KyBoatEntity::onPreRelease();
    m_sound.release();
    if (KyTrackManager* track = KyTrackManager::instance()) track->removeMiniMapIcon(this);
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
}

bool KyNuisanceBoatEntity::isBoosting() const {
    if (const auto* driver = dynamic_cast<const KyNuisanceDriver*>(getDriver())) return driver->isBoostRequested();
    return KyBoatEntity::isBoosting();
}

float KyNuisanceBoatEntity::getBoostEnergy() const { return std::max(KyBoatEntity::getBoostEnergy(), 1.0f); }

void KyNuisanceBoatEntity::recover() {
    if (m_spawner) m_spawner->requestRemove();
}

void KyNuisanceBoatEntity::tickDecision(float dt) {
    KyBoatEntity::tickDecision(dt);
    const KyVector3 position = getModelTransform().getTranslation();
    bool seen = false;
    if (const KyViewportManager* viewports = KyViewportManager::instance())
        for (int i = 0; i < viewports->getViewportCount() && !seen; ++i)
            seen = viewports->getViewport(i).camera.isSphereVisible(position, 0.01f);
    constants.crashSpeed = seen ? m_policeCrashSpeed : m_normalCrashSpeed;

    auto* driver = dynamic_cast<KyNuisanceDriver*>(getDriver());
    const KyTrackSector* sector = driver ? driver->getCurrentSector() : nullptr;
    if (!sector) return;
    // Capped at the sector's end. In a sector of length 200 with startDistance 1000 and
    // distanceToEnd 3000, progress 0.25 gives 50 along it, so 1050 from the start and 2950 to the
    // end.
    const float p = std::min(sector->getProgress(position), 1.0f);
    const float along = p * sector->length;
    m_distanceToEnd = sector->distanceToEnd - along;
    m_distanceFromStart = sector->startDistance + along;
    driver->distanceFromStart = m_distanceFromStart;
}

void KyNuisanceBoatEntity::startSound(const std::string& name, int32_t state) {
    m_sound.release();
    if (m_sound.create(name.c_str())) m_sound.getInstance()->start();
    // Set even when the sound could not be created, so tickSounds does not try again every tick.
    m_soundState = state;
}

// The state goes from none to siren, then to crash or retire, which this method does not leave
// again; a crash is tested first and wins when both hold.
void KyNuisanceBoatEntity::tickSounds(float) {
    if (m_soundState == kSoundNone) {
        startSound(m_sirenSfx, kSoundSiren);
    } else if (m_soundState == kSoundSiren) {
        if (isCrashed() || isCrashPending()) startSound(m_crashSfx, kSoundCrash);
        else if (race.finished) startSound(m_retireSfx, kSoundRetire);
    }
    if (m_sound.getInstance()) {
        const btVector3 v = getBody().getLinearVelocity();
        m_sound.set3dAttributes(getModelTransform().getTranslation(),
                                KyVector3(float(v.x()), float(v.y()), float(v.z())));
    }
}

// Sums the colours weighted by alpha, then caps and rounds each channel. A full red light with
// alpha 255 and a full blue one with alpha 128 give r 1.0, b 0.502 and a 1.502, hence (255, 0,
// 128, 255); no lights give all zeros.
KyColor KyNuisanceBoatEntity::sirenColor(const std::vector<std::unique_ptr<KySirenLight>>& lights) {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
    for (const auto& light : lights) {
        const KyColor& c = light->getColor();
        const float w = float(c.a) / 255.0f;
        r += float(c.r) / 255.0f * w;
        g += float(c.g) / 255.0f * w;
        b += float(c.b) / 255.0f * w;
        a += w;
    }
    const auto byte = [](float x) { return uint8_t(std::lround(std::min(1.0f, x) * 255.0f)); };
    return KyColor(byte(r), byte(g), byte(b), byte(a));
}

void KyNuisanceBoatEntity::drawSirens(const KyGfxDrawParams& params) {
    for (auto& light : m_sirens) light->draw(getModelTransform(), params);
}

void KyNuisanceBoatEntity::tickSirens(float dt) {
    for (auto& light : m_sirens) {
        light->setTransform(getModelTransform());
        light->tick(dt);
    }
    KyTrackManager* track = KyTrackManager::instance();
    if (!track) return;
    KyMiniMapIcon icon;
    // Starts from the icon already set for this boat, so that its other fields are kept and only
    // the colour changes.
    for (const auto& entry : track->getMiniMapIcons())
        if (entry.first == this) icon = entry.second;
    icon.color = sirenColor(m_sirens);
    track->setMiniMapIcon(this, icon);
}
