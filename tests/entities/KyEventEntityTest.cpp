/*
 * Checks how entities react to events that reach them from an event service, from a keyboard and
 * from a walk down the entity tree. Each test builds its entities with make(), links their output
 * plugs to labelled plugs of a KyTestProbe, delivers an event and compares the labels the probe
 * logged. Tests that use a keyboard install a local KyKeyboard as the global instance before
 * creating the entities that look it up, and clear it again at the end.
 */
#include "KySceneTestSupport.h"

#include "KyHash.h"
#include "KyKeyboard.h"

namespace {

class KyEventEntityTest : public KySceneTest {};

TEST_F(KyEventEntityTest, GenericEventsReachEntitiesWithTheSameName) {
    auto* a = make<KyGenericEventEntity>("KyGenericEventEntity", "A", R"({"Properties":{"Event Name":"A"}})");
    auto* b = make<KyGenericEventEntity>("KyGenericEventEntity", "B", R"({"Properties":{"Event Name":"B"}})");
    // Without an "Event Name" this entity answers to the empty name, so it must stay silent for
    // "A" and must log "C" for an empty or absent string.
    auto* any = make<KyGenericEventEntity>("KyGenericEventEntity", "Empty");
    auto* p = make<KyTestProbe>("KyTestProbe", "Probe");
    p->listen(a, "OnReceived", "A");
    p->listen(b, "OnReceived", "B");
    p->listen(any, "OnReceived", "C");
    // The broadcaster is also a receiver of its own name, which is why its own "OnReceived" logs
    // "A".
    a->broadcast();
    EXPECT_EQ(p->names(), (std::vector<std::string>{"A"}));
    p->calls.clear();
    KyParams empty;
    empty.addString("");
    events->broadcast("OnGenericEvent", empty);
    events->broadcast("OnGenericEvent", KyParams());  // no string reads as ""
    KyParams other;
    other.addString("a");  // case-sensitive
    events->broadcast("OnGenericEvent", other);
    EXPECT_EQ(p->names(), (std::vector<std::string>{"C", "C"}));
    p->calls.clear();
    a->preRelease();
    a->broadcast();  // reaches others, not itself any more
    EXPECT_TRUE(p->calls.empty());
}

TEST_F(KyEventEntityTest, KeyboardEventsMatchKeyAndModifiersExactly) {
    KyKeyboard keyboard;
    KyKeyboard::setInstance(&keyboard);
    auto* one = make<KyOnKeyboardEventEntity>("KyOnKeyboardEventEntity", "One",
                                              R"({"Properties":{"Key":"1","Dev Only":false}})");
    auto* shifted = make<KyOnKeyboardEventEntity>("KyOnKeyboardEventEntity", "Shifted",
                                                  R"({"Properties":{"Key":"ENTER","Shift":true,"Dev Only":false}})");
    // "Dev Only" is left out here, and the entity is then expected to register no key callback at
    // all.
    auto* dev = make<KyOnKeyboardEventEntity>("KyOnKeyboardEventEntity", "Dev", R"({"Properties":{"Key":"1"}})");
    auto* p = make<KyTestProbe>("KyTestProbe", "Probe");
    p->listen(one, "Trigger", "A");
    p->listen(shifted, "Trigger", "B");
    p->listen(dev, "Trigger", "C");
    EXPECT_FALSE(keyboard.hasCallback(dev));

    keyboard.deliverKeyPressed(2);  // "1"
    keyboard.deliverKeyReleased(2);
    keyboard.deliverKeyPressed(1);  // "0"
    keyboard.deliverKeyPressed(38);  // ENTER without Shift
    EXPECT_EQ(p->names(), (std::vector<std::string>{"A"}));
    // Shift stays down from here on, as no release is delivered. "1" must then not fire again,
    // because One asks for no modifier, and adding Alt must stop Shifted too.
    keyboard.deliverKeyPressed(KyKeyboard::kKeyShift);
    keyboard.deliverKeyPressed(2);  // Shift+1
    keyboard.deliverKeyPressed(38);  // Shift+ENTER
    keyboard.deliverKeyPressed(KyKeyboard::kKeyAlt);
    keyboard.deliverKeyPressed(38);  // Shift+Alt+ENTER
    EXPECT_EQ(p->names(), (std::vector<std::string>{"A", "B"}));

    // Released while the keyboard is still installed, so that the callback can be seen to go away.
    one->preRelease();
    EXPECT_FALSE(keyboard.hasCallback(one));
    // The keyboard is a local, so the global pointer must not outlive it.
    KyKeyboard::setInstance(nullptr);
}

TEST_F(KyEventEntityTest, ListenerRemovedDuringDeliveryIsNotCalled) {
    KyKeyboard keyboard;
    KyKeyboard::setInstance(&keyboard);
    auto* first = make<KyOnKeyboardEventEntity>("KyOnKeyboardEventEntity", "First",
                                                R"({"Properties":{"Key":"1","Dev Only":false}})");
    auto* second = make<KyOnKeyboardEventEntity>("KyOnKeyboardEventEntity", "Second",
                                                 R"({"Properties":{"Key":"1","Dev Only":false}})");
    auto* p = make<KyTestProbe>("KyTestProbe", "Probe");
    p->listen(first, "Trigger", "A");
    p->listen(second, "Trigger", "B");
    // Both entities wait for the same key. Handling the first trigger releases the second entity
    // in the middle of the delivery, so "B" must never be logged.
    p->onCall = [&](const std::string&) { second->preRelease(); };
    keyboard.deliverKeyPressed(2);
    EXPECT_EQ(p->names(), (std::vector<std::string>{"A"}));
    KyKeyboard::setInstance(nullptr);
}

TEST_F(KyEventEntityTest, ProjectEventsFireOnceThroughTheTree) {
    // The probe's plugs name their sources by path from "Root", so the root entity has to be
    // created under that name.
    const char* project = R"({"ChildEntities":[
        {"type":"KyOnProjectInitializedEntity","name":"Init"},
        {"type":"KyOnProjectReleaseEntity","name":"Release"},
        {"type":"KyTestProbe","name":"Log","data":{"Components":{"KyScriptComponent":{"Plugs":{
          "A":{"Connections":[{"EntityName":"Root/Init","PlugName":"Trigger"}]},
          "B":{"Connections":[{"EntityName":"Root/Release","PlugName":"Trigger"}]}}}}}}]})";
    KyEntity* root = make("KyTestScene", "Root", project);
    auto* log = static_cast<KyTestProbe*>(root->findChild("Log"));
    root->handleEventRecursive(hashFnv32("OnProjectInitialized"), KyParams());
    EXPECT_EQ(log->names(), (std::vector<std::string>{"A"}));
    // The log is not cleared in between, so {"A", "B"} also shows that the release event did not
    // fire Init again.
    root->handleEventRecursive(hashFnv32("OnProjectRelease"), KyParams());
    EXPECT_EQ(log->names(), (std::vector<std::string>{"A", "B"}));
}

}  // namespace
