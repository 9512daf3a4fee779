/*
 * Connects the tutorial script with the player's human driver in both directions. The tick reads
 * the player's gestures and buttons and only reports them through the "Did" outputs; the boat acts
 * when the script answers with a "Do" input, which queues a stunt or injects a boost on the
 * driver. The pause inputs do not touch the driver but go out as broadcasts for others to handle.
 * The driver is looked up on each use, so a missing one just means nothing happens.
 */
#include "KyTutorialLogicEntity.h"

#include "KyEventManager.h"
#include "KyHash.h"
#include "KyHumanDriver.h"
#include "KyInputManager.h"
#include "KyLog.h"
#include "KyScriptComponent.h"
#include "KyScriptNodeContext.h"
#include "KyStringProperty.h"
#include "KyStunt.h"
#include "KyStuntManager.h"
#include "KyTickManager.h"

const KyTypeRecord KyTutorialLogicEntity::kTypeRecord{"KyTutorialLogicEntity", &KyEntity::kTypeRecord};

static void tutorialBroadcast(const char* event) {
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast(event, KyParams());
}

KyTutorialLogicEntity::KyTutorialLogicEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    // Each name serves twice: doStunt looks up the stunt to perform by it, and the tick compares
    // the player's gesture with it.
    getProperties().add(new KyStringProperty("Stunt1 Name", m_stunt1));
    getProperties().add(new KyStringProperty("Stunt2 Name", m_stunt2));
    m_script->addInputPlug("PauseTutorial", KyParamDecl(), this, &KyTutorialLogicEntity::onPauseTutorial);
    m_script->addInputPlug("UnpauseTutorial", KyParamDecl(), this, &KyTutorialLogicEntity::onUnpauseTutorial);
    m_script->addInputPlug("PauseBoats", KyParamDecl(), this, &KyTutorialLogicEntity::onPauseBoats);
    m_script->addInputPlug("UnpauseBoats", KyParamDecl(), this, &KyTutorialLogicEntity::onUnpauseBoats);
    m_script->addInputPlug("DoStunt1", KyParamDecl(), this, &KyTutorialLogicEntity::onDoStunt1);
    m_script->addInputPlug("DoStunt2", KyParamDecl(), this, &KyTutorialLogicEntity::onDoStunt2);
    m_script->addInputPlug("DoBoost", KyParamDecl(), this, &KyTutorialLogicEntity::onDoBoost);
    for (const char* name : {"DidStunt1", "DidStunt2", "DidBoost"}) m_script->addOutputPlug(name, KyParamDecl());
}

void KyTutorialLogicEntity::onPostLoad() {
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyTutorialLogicEntity::tick, KyTickPhase::Decision);
}

void KyTutorialLogicEntity::onPreRelease() {
    // The tick manager was given this entity as the handler's target, so the registration must end
    // before the entity goes away.
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
}

KyRetVal KyTutorialLogicEntity::onPauseTutorial(const KyParams&) {
    tutorialBroadcast("PauseTutorial");
    return KyRetVal::none();
}
KyRetVal KyTutorialLogicEntity::onUnpauseTutorial(const KyParams&) {
    tutorialBroadcast("UnpauseTutorial");
    return KyRetVal::none();
}
KyRetVal KyTutorialLogicEntity::onPauseBoats(const KyParams&) {
    tutorialBroadcast("PauseTutorialBoats");
    return KyRetVal::none();
}
KyRetVal KyTutorialLogicEntity::onUnpauseBoats(const KyParams&) {
    tutorialBroadcast("UnpauseTutorialBoats");
    return KyRetVal::none();
}

void KyTutorialLogicEntity::doStunt(const std::string& name) {
    KyHumanDriver* driver = KyScriptNodeContext::playerHumanDriver();
    const KyStuntManager* stunts = KyStuntManager::instance();
    if (!driver || !stunts) return;
    // The search takes the name's hash and starts from the table's root stunts; a name that is not
    // found is dropped without a log line.
    const KyStunt* stunt = KyStuntManager::findStunt(stunts->getTable().getRootStunts(), hashFnv32(name.c_str()));
    if (!stunt) return;
    kyLog("tutorial: the boat does the stunt %s\n", name.c_str());
    driver->queueStunt(stunt);
}

KyRetVal KyTutorialLogicEntity::onDoStunt1(const KyParams&) {
    doStunt(m_stunt1);
    return KyRetVal::none();
}
KyRetVal KyTutorialLogicEntity::onDoStunt2(const KyParams&) {
    doStunt(m_stunt2);
    return KyRetVal::none();
}

KyRetVal KyTutorialLogicEntity::onDoBoost(const KyParams&) {
    if (KyHumanDriver* driver = KyScriptNodeContext::playerHumanDriver()) {
        kyLog("tutorial: the boat boosts\n");
        // Only raises a flag on the driver; the boost itself is left to the driver.
        driver->injectedBoost = true;
    }
    return KyRetVal::none();
}

void KyTutorialLogicEntity::report(const char* output) {
    kyLog("tutorial: %s\n", output);
    m_script->fire(output);
}

void KyTutorialLogicEntity::tick(float) {
    KyHumanDriver* driver = KyScriptNodeContext::playerHumanDriver();
    if (!driver) return;
    KyInputManager* input = KyInputManager::instance();
    const int32_t pad = driver->getPad();
    // A gesture takes precedence over the button in the same tick, even when it matches neither
    // name and so reports nothing. If both properties hold the same name, only "DidStunt1" fires.
    if (const KyStunt* stunt = driver->findGestureStunt()) {
        if (stunt->name == m_stunt1) report("DidStunt1");
        else if (stunt->name == m_stunt2) report("DidStunt2");
    } else if (input && input->getButtonWasPressed(pad, "Stunt")) {
        // The button does not say which stunt is meant, so both outputs fire and the script uses
        // the one its lesson waits for.
        report("DidStunt1");
        report("DidStunt2");
    }
    // Tested apart from the stunts, so a boost press is reported even in a tick that also reported
    // a stunt.
    if (input && input->getButtonWasPressed(pad, "Boost")) report("DidBoost");
}
