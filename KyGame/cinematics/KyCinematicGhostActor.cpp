/*
 * Replays a recorded run as a ghost boat inside a cinematic and reports its motion as the layer's
 * own. Loading builds the ghost from the recording asset and the chosen look, a start brings it
 * into the level, and each advance steps it to the timeline's time and copies its position,
 * velocity and rotation back. A stop takes it out again but keeps the object for the next run;
 * releaseGhost drops it.
 */
#include "KyCinematicGhostActor.h"

#include "KyAssetFactory.h"
#include "KyBasicProperty.h"
#include "KyFastContainerData.h"
#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyGenericAsset.h"
#include "KyGhostBoatEntity.h"
#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KyStringProperty.h"

#include <atomic>

namespace {
// Goes up with each ghost built and never down, so it numbers names uniquely and is not a count of
// living ghosts.
std::atomic<int32_t> g_ghostActorCount{0};
}  // namespace

const KyTypeRecord KyCinematicGhostActor::kTypeRecord{"KyCinematicGhostActor", &KyCinematicActor::kTypeRecord};

KyCinematicGhostActor::KyCinematicGhostActor() {
    using BoolProperty = KyBasicProperty<bool, KyProperty::kBool>;
    KyProperties& p = getProperties();
    p.add(new KyStringProperty("Recording", recording));
    p.add(new KyStringProperty("Boat", boat));
    p.add(new KyStringProperty("Driver", driver));
    p.add(new KyStringProperty("Skin", skin));
    p.add(new KyBasicProperty<int32_t, KyProperty::kInt>("DecalNumber", decalNumber));
    p.add(new BoolProperty("UsePlayerSkin", usePlayerSkin));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("PlaybackStartTime", playbackStartTime));
    p.add(new BoolProperty("PlayAudio", playAudio));
    p.add(new BoolProperty("ForceFlatWake", forceFlatWake));
}

KyCinematicGhostActor::~KyCinematicGhostActor() { releaseGhost(); }

int32_t KyCinematicGhostActor::getGhostCount() { return g_ghostActorCount.load(); }

void KyCinematicGhostActor::releaseGhost() {
    if (!m_ghost) return;
    m_ghost->stopPlayback();
    m_ghost->preRelease();
    m_ghost->removeRef();
    m_ghost = nullptr;
}

void KyCinematicGhostActor::onLoad(const KyFastContainer&) { rebuildGhost(); }

void KyCinematicGhostActor::rebuildGhost() {
    releaseGhost();
    KyAssetFactory* factory = KyAssetFactory::instance();
    // Without an existing recording the layer stays empty, and the look properties have no effect.
    if (recording.empty() || !factory || !factory->doesAssetExist<KyGenericAsset>(recording.c_str())) return;
    KyGenericAsset* asset = factory->createAsset<KyGenericAsset>(recording.c_str());
    if (!asset) return;
    // Numbered after the asset is obtained, so failed builds use up no number.
    const std::string name = "GhostActor" + std::to_string(g_ghostActorCount++);

    KyGhostBoatEntity::Overrides look;
    look.boat = boat;
    look.driver = driver;
    look.decalNumber = decalNumber;
    const KyGameUtil* util = KyGameUtil::instance();
    if (!skin.empty() && util) util->getSkinNames(skin, look.decal, look.colors[0], look.colors[1], look.colors[2]);
    // Applied after the named skin and the layer's own properties, so the player's choice wins. If
    // the profile has no record of the boat, just the boat and driver names change, and the paint
    // set above remains.
    if (const KyGameManager* profile = usePlayerSkin ? KyGameManager::instance() : nullptr) {
        look.boat = profile->getCurrentBoatName();
        look.driver = profile->getCurrentDriverName();
        if (const KyGameManager::Boat* record = profile->findBoat(profile->getCurrentBoatName())) {
            look.decal = record->decalName;
            look.decalNumber = record->decalNumber;
            look.colors[0] = record->color1;
            look.colors[1] = record->color2;
            look.colors[2] = record->color3;
        }
    }
    m_ghost = new KyGhostBoatEntity(asset->getBytes(), asset->getByteCount(), &look);
    m_ghost->setName(name);
    // The ghost has no properties to read, but load still needs a root object.
    KyJsonContainer empty;
    empty.makeObject();
    const KyFastContainerData data(empty);
    m_ghost->load(data.getRoot());
    m_ghost->finishLoad(nullptr, kFnv32Basis);
    // Released last, because the ghost is constructed from the asset's bytes.
    factory->releaseAsset(asset);
}

void KyCinematicGhostActor::onStart() {
    KyCinematicActor::onStart();
    if (!m_ghost) return;
    // Done at each start rather than at load, as the counterpart of preRelease in onStop.
    m_ghost->postLoad();
    m_ghost->startPlayback(playAudio, forceFlatWake);
}

void KyCinematicGhostActor::onAdvance(float time) {
    if (!m_ghost) return;
    // The ghost takes a step, not an absolute time. With time 2.0, a start offset of 5.0 and the
    // ghost at 6.9, the step is 0.1. Working from the ghost's own clock keeps rounding errors from
    // adding up, and the first advance covers the start offset.
    m_ghost->advance(time + playbackStartTime - m_ghost->getTime());
    setPositionAndVelocity(m_ghost->getPosition(), m_ghost->getVelocity());
    setRotation(m_ghost->getRotation());
}

// m_ghost is kept, so a later start can play it again without rebuilding it from the asset.
void KyCinematicGhostActor::onStop() {
    if (!m_ghost) return;
    m_ghost->stopPlayback();
    m_ghost->preRelease();
}
