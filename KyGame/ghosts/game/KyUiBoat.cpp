/*
 * Builds a boat and its driver from database entries, paints them and runs the driver's clips
 * through a state machine. setConfig loads models and skeletons and fills the two patches the
 * models draw with. tickFsm evaluates the transitions, whose enter callbacks put a randomly picked
 * clip on the driver skeleton; tickAnimation poses the models and draw renders them. A clip's end
 * comes back through onAnimationEvent as a condition for the machine. Skeletons and animation
 * controls are raw pointers with hand-kept reference counts.
 */
#include "KyUiBoat.h"

#include "KyAnimatedModelInstance.h"
#include "KyAnimatedSkeleton.h"
#include "KyAnimation.h"
#include "KyAnimationControl.h"
#include "KyAssetFactory.h"
#include "KyBoatModelSet.h"
#include "KyDataUtil.h"
#include "KyGfxDrawParams.h"
#include "KyJsonContainer.h"
#include "KyRand.h"
#include "KyTexture.h"

KyUiBoat::Hooks& KyUiBoat::hooks() {
    static Hooks h;
    return h;
}

KyUiBoat::KyUiBoat() {
    loadList("Action", m_actions);
    loadList("Idle", m_idles);
    loadList("SkinChange", m_skinChanges);
    KyFSM::KyState* s = m_fsm.addState("Action");
    s->onEnter = [this] { play(m_actions); };
    s = m_fsm.addState("Idle");
    s->onEnter = [this] { play(m_idles); };
    s = m_fsm.addState("IdleRepeat");
    s->passThrough = true;
    // Counts the idles between two actions. Arriving with 0 draws 2 or 3 and repeats; later
    // arrivals count down and Repeat turns false at 0. A draw of 2 gives the first idle plus two
    // repeats, three in all, and a draw of 3 gives four. A skin change does not reset the counter,
    // so the idles after it go on from the old count.
    s->onEnter = [this] {
        if (m_idleRepeats > 0) --m_idleRepeats;
        else m_idleRepeats = KyRand::global().rand() < 0.5f ? 2 : 3;
        m_fsm.setCondition("Repeat", m_idleRepeats > 0);
    };
    s = m_fsm.addState("SkinChange");
    s->onEnter = [this] { play(m_skinChanges); };
    m_fsm.addState("Custom");
    m_fsm.addTransition("", "Custom", "CustomAnimsEnabled");
    m_fsm.addTransition("", "SkinChange", "OnDriverSkinChanged");
    m_fsm.addTransition("Action", "Idle", "AnimDone");
    m_fsm.addTransition("Idle", "IdleRepeat", "AnimDone");
    m_fsm.addTransition("IdleRepeat", "Idle", "Repeat");
    // Without a condition of its own, this is the way out once Repeat is false.
    m_fsm.addTransition("IdleRepeat", "Action", "");
    m_fsm.addTransition("SkinChange", "Idle", "AnimDone");
    m_fsm.begin();
}

KyUiBoat::~KyUiBoat() {
    if (m_transform) m_transform->removeRef();
    if (m_boatSkeleton) m_boatSkeleton->removeRef();
    m_fsm.end();
    if (m_driverSkeleton) m_driverSkeleton->removeRef();
    // The lists own the reference each control was created with. m_playing only points at one of
    // these controls, so it is not released.
    for (auto* list : {&m_actions, &m_idles, &m_skinChanges})
        for (KyAnimationControl* c : *list) c->removeRef();
    m_boatPatch.clear();
    m_driverPatch.clear();
}

// Leaves the list empty when the table cannot be read; play accepts an empty list. Names that are
// not strings or have no asset are skipped, so the list may be shorter than the table's.
void KyUiBoat::loadList(const char* key, std::vector<KyAnimationControl*>& list) {
    KyJsonContainer driverDB;
    if (!KyAssetFactory::readDatabase("DriverDB", driverDB)) return;
    const KyJsonContainer& names = driverDB["Default"]["Animations"][key];
    KyAssetFactory* factory = KyAssetFactory::instance();
    for (int i = 0; i < names.size(); ++i) {
        std::string name;
        if (!names[i].getValue(name) || !factory || !factory->doesAssetExist("KyAnimationAsset", name.c_str())) continue;
        auto* control = new KyAnimationControl(name.c_str());
        // A control whose animation did not load is dropped here, so listed controls have an
        // animation.
        if (!control->animation) {
            control->removeRef();
            continue;
        }
        // The clip must come to an end: Action, Idle and SkinChange are left on its AnimDone
        // event.
        control->setLooping(false);
        control->eventListener = this;
        list.push_back(control);
    }
}

// Without a skeleton or clips nothing changes, and whatever was playing stays.
void KyUiBoat::play(const std::vector<KyAnimationControl*>& list) {
    if (!m_driverSkeleton || list.empty()) return;
    // With four clips a random value of 0.6 gives 2.4, so index 2. The clamp keeps the index valid
    // should the product reach the list's size.
    const size_t i = std::min(size_t(KyRand::global().rand() * float(list.size())), list.size() - 1);
    KyAnimationControl* control = list[i];
    // Controls are reused, so one that has played before still stands where it stopped and must be
    // rewound.
    control->setLocalTime(0.0f);
    m_driverSkeleton->clearAnimationControls();
    m_driverSkeleton->addAnimationControl(control);
    m_playing = control;
}

// The machine is ended before the swap and begun after it, so that its first state picks a clip
// for the new skeleton. Null is accepted and leaves the driver without one.
void KyUiBoat::setDriverSkeleton(KyAnimatedSkeleton* skeleton) {
    m_fsm.end();
    // Taking the new reference first keeps the skeleton alive when the current one is passed in
    // again.
    if (skeleton) skeleton->addRef();
    if (m_driverSkeleton) m_driverSkeleton->removeRef();
    m_driverSkeleton = skeleton;
    m_playing = nullptr;
    // Conditions from before the swap must not steer the restarted machine. This includes
    // CustomAnimsEnabled, so custom animations have to be enabled again afterwards.
    m_fsm.clearConditions();
    m_fsm.begin();
}

// Before the first configuration this is false, which makes setConfig paint even when given
// default values.
bool KyUiBoat::isSameConfig(const Config& c) const {
    return m_hasConfig && c.decal == m_config.decal && c.racingNumber == m_config.racingNumber &&
           c.colors[0] == m_config.colors[0] && c.colors[1] == m_config.colors[1] && c.colors[2] == m_config.colors[2];
}

// Boat, driver and paint are compared separately, so a change of colours reloads no model and a
// new boat with the same paint keeps its patches.
void KyUiBoat::setConfig(const Config& config) {
    const bool boatChanged = !m_hasConfig || config.boat != m_config.boat;
    const bool driverChanged = !m_hasConfig || config.driver != m_config.driver;
    if (boatChanged) {
        if (m_transform) m_transform->removeRef();
        if (m_boatSkeleton) m_boatSkeleton->removeRef();
        m_transform = nullptr;
        m_boatSkeleton = nullptr;
        ++m_boatLoads;
        KyJsonContainer boatDB;
        if (KyAssetFactory::readDatabase("BoatDB", boatDB)) {
            // A boat's entry names what differs from the "Default" entry.
            const KyJsonContainer& entry = boatDB[config.boat.c_str()];
            const KyJsonContainer& fallback = boatDB["Default"];
            std::string model, transform;
            // The default is read first and the boat's own value over it. A boat that names only
            // its model therefore keeps the default transform animation and collision box.
            KyDataUtil::getValue(fallback["Animated Model"], model);
            KyDataUtil::getValue(entry["Animated Model"], model);
            KyDataUtil::getValue(fallback["Transform Anim"], transform);
            KyDataUtil::getValue(entry["Transform Anim"], transform);
            KyDataUtil::getValue(fallback["Collision Box"], m_collisionBox);
            KyDataUtil::getValue(entry["Collision Box"], m_collisionBox);
            if (!model.empty()) {
                if (!m_boatModel) {
                    m_boatModel = std::make_unique<KyAnimatedModelInstance>();
                    // The model points at the member patch, so later repaints reach it without
                    // setting this again.
                    m_boatModel->shaderPatch = &m_boatPatch;
                }
                m_boatModel->setModelAsset(model);
                if (m_boatModel->skeleton) m_boatSkeleton = new KyAnimatedSkeleton(m_boatModel->skeleton);
            }
            KyAssetFactory* factory = KyAssetFactory::instance();
            if (m_boatSkeleton && !transform.empty() && factory &&
                factory->doesAssetExist("KyAnimationAsset", transform.c_str())) {
                m_transform = new KyAnimationControl(transform.c_str());
                // Time must not move this control by itself: tickAnimation sets its position from
                // transformPosition.
                m_transform->timeFactor = 0.0f;
                m_boatSkeleton->addAnimationControl(m_transform);
            }
        }
    }
    if (driverChanged) {
        ++m_driverLoads;
        KyJsonContainer driverDB;
        std::string model;
        if (KyAssetFactory::readDatabase("DriverDB", driverDB)) {
            KyDataUtil::getValue(driverDB["Default"]["Animated Model"], model);
            KyDataUtil::getValue(driverDB[config.driver.c_str()]["Animated Model"], model);
        }
        if (!model.empty()) {
            if (!m_driverModel) {
                m_driverModel = std::make_unique<KyAnimatedModelInstance>();
                m_driverModel->shaderPatch = &m_driverPatch;
            }
            m_driverModel->setModelAsset(model);
            // The first driver skeleton is kept for the later drivers.
            if (m_driverModel->skeleton && !m_driverSkeleton) {
                // Created with one reference, which is dropped below once setDriverSkeleton has
                // taken its own. That call also restarts the machine, so the Action clip that had
                // no skeleton to play on in the constructor can start now.
                auto* skeleton = new KyAnimatedSkeleton(m_driverModel->skeleton);
                setDriverSkeleton(skeleton);
                skeleton->removeRef();
            }
        }
    }
    if (!isSameConfig(config)) {
        for (int i = 0; i < 3; ++i) {
            KyColor c{0, 0, 0, 255};
            // A missing hook or an unknown name gives opaque black, whatever the lookup left in c.
            if (!hooks().lookupColor || !hooks().lookupColor(config.colors[i].c_str(), c)) c = {0, 0, 0, 255};
            m_paint[i] = c;
        }
        for (KyModelPatch* patch : {&m_boatPatch, &m_driverPatch}) {
            patch->clear();
            patch->setColor("PaintColor1", m_paint[0]);
            patch->setColor("PaintColor2", m_paint[1]);
            patch->setColor("PaintColor3", m_paint[2]);
        }
        // Set even when none is built, as the racing boats' is: drawing then
        // unbinds a texture another display boat left bound.
        KyBoatModelSet::Hooks& boatHooks = KyBoatModelSet::hooks();
        if (boatHooks.createDecalTexture.isInstalled()) {
            KyTexture* decal =
                boatHooks.createDecalTexture(config.decal, config.racingNumber, m_paint[0], m_paint[1], m_paint[2]);
            m_boatPatch.setTexture("DecalTexture", decal);
            m_driverPatch.setTexture("DecalTexture", decal);
            if (decal) decal->removeRef();  // the patches hold their own
        }
        ++m_paintCount;
    }
    // Stored last because the comparisons above, isSameConfig included, need the previous
    // configuration.
    m_config = config;
    m_hasConfig = true;
}

// The driver's controls are removed at once, but the state changes only when tickFsm next
// evaluates. Custom has no enter callback, so the machine adds no clip there and the owner's
// controls stay.
void KyUiBoat::enableCustomAnims() {
    if (m_driverSkeleton) m_driverSkeleton->clearAnimationControls();
    m_playing = nullptr;
    m_fsm.setCondition("CustomAnimsEnabled", true);
}

void KyUiBoat::tickAnimation(float dt) {
    if (m_boatSkeleton) {
        // transformPosition is a fraction of the clip: 0.25 of a two-second animation shows its
        // pose at 0.5 seconds. It has to be set before the skeleton is advanced and built.
        if (m_transform && m_transform->animation)
            m_transform->setLocalTime(m_transform->animation->getEndTime() * transformPosition);
        m_boatSkeleton->advance(dt);
        m_boatSkeleton->build();
        if (m_boatModel) m_boatModel->setPose(m_boatSkeleton);
    }
    if (m_boatModel) m_boatModel->swapMatrixBuffers();
    if (m_driverSkeleton) {
        m_driverSkeleton->advance(dt);
        m_driverSkeleton->build();
        // The driver skeleton is kept across driver changes and may be replaced by the owner, so
        // its pose is passed on only if the model uses the same skeleton asset.
        if (m_driverModel && m_driverModel->skeleton == m_driverSkeleton->skeleton) m_driverModel->setPose(m_driverSkeleton);
    }
    if (m_driverModel) m_driverModel->swapMatrixBuffers();
}

void KyUiBoat::draw(const KyGfxDrawParams& params) {
    if (m_boatModel && m_boatModel->hasModel()) {
        m_boatModel->color = boatTint;
        m_boatModel->draw(displayMatrix, params, 0.0f);
    }
    if (m_driverModel && m_driverModel->hasModel()) {
        m_driverModel->color = driverTint;
        // The offset is applied first, in the boat's space, so moving displayMatrix carries the
        // driver along.
        m_driverModel->draw(driverOffset * displayMatrix, params, 0.0f);
    }
}

void KyUiBoat::tickFsm(float dt) {
    m_fsm.evaluate();
    m_fsm.tick(dt);
}

void KyUiBoat::onAnimationEvent(uint32_t nameHash, const KyJsonContainer&) {
    // Pulsed rather than set, so that one clip's end does not also push the machine out of the
    // state it enters next.
    if (nameHash == kAnimDone) m_fsm.pulseCondition("AnimDone");
}
