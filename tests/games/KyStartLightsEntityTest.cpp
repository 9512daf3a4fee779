// The start's script sources: one output per start-light step, named by the
// step, fired by the game's "OnStartLightSequence"; "OnPreGameEnter" fires
// "Trigger". The start lights listen only between post-load and pre-release.
#include "KyEventManager.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KyStartLightsEntity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// An entity whose input plugs append their own names to `fired`.
class Recorder : public KyEntity {
public:
    Recorder() : KyEntity(0) { m_script = addComponent(new KyScriptComponent(this, 100, true)); }
    // Adds an input plug named like the output and connects the source's output to it, so one
    // firing appends one name. The callback keeps the pointer and not a copy of the text, so the
    // text must outlive the plug; the string literals passed here do.
    void listenTo(KyScriptComponent& source, const char* output) {
        KyScriptPlug* in = m_script->addInputPlug(output, KyParamDecl(), [this, output](const KyParams&) {
            fired.push_back(output);
            return KyRetVal::none();
        });
        KyScriptPlug* out = source.getPlug(output);
        // A failed assertion leaves only this helper, before the null plug is used; the calling
        // test goes on.
        ASSERT_NE(out, nullptr) << output;
        out->connect(in);
    }
    std::vector<std::string> fired;

private:
    KyScriptComponent* m_script;
};

// Sends the step's name as the event's first and only parameter.
void step(const char* name) {
    KyParams p;
    p.addString(name);
    KyEventManager::instance()->broadcast("OnStartLightSequence", p);
}

// Input plugs get the prefix "in:", so comparing with plain output names also proves that the
// script has no inputs, and it checks the order of the plugs.
std::vector<std::string> plugNames(const KyScriptComponent& script) {
    std::vector<std::string> names;
    for (const KyScriptPlug* plug : script.getPlugs()) names.push_back(plug->isInput() ? "in:" + plug->getName() : plug->getName());
    return names;
}

// The event manager is a fixture member, so it exists before the body creates an entity and
// outlives the body's locals.
struct StartLights : ::testing::Test {
    KyScopedComponent<KyEventManager> events{std::in_place};
    const KyJsonContainer constants = parse(R"({"StartLightSequence": [
        {"Time": 1, "Event": "Ready"}, {"Time": 2, "Event": "Set"}, {"Time": 3, "Event": "Go"}]})");
};
}  // namespace

TEST_F(StartLights, OutputsFollowTheSequenceAndEachStepFiresItsOwn) {
    KyStartLightsEntity lights(constants);
    EXPECT_EQ(plugNames(*lights.getScript()), (std::vector<std::string>{"Ready", "Set", "Go"}));
    Recorder r;
    for (const char* name : {"Ready", "Set", "Go"}) r.listenTo(*lights.getScript(), name);

    // The recorder is already connected here, so an empty list can only mean that the entity did
    // not react to the event.
    step("Go");
    EXPECT_TRUE(r.fired.empty()) << "not listening before post-load";
    lights.onPostLoad();
    // The steps come in another order than the sequence, and each known one still fires. "go"
    // fires nothing because names are matched with their case.
    for (const char* name : {"Set", "Nope", "", "go", "Go", "Ready"}) step(name);
    EXPECT_EQ(r.fired, (std::vector<std::string>{"Set", "Go", "Ready"})) << "unknown names fire nothing";
    // Two malformed events: one whose parameter is the number 2, one with no parameter at all. The
    // count must stay at the three names already recorded.
    KyParams number;
    number.addInt(2);
    KyEventManager::instance()->broadcast("OnStartLightSequence", number);
    KyEventManager::instance()->broadcast("OnStartLightSequence", KyParams());
    EXPECT_EQ(r.fired.size(), 3u) << "a step that is not a string fires nothing";

    lights.onPreRelease();
    step("Ready");
    EXPECT_EQ(r.fired.size(), 3u) << "not listening after pre-release";
}

TEST_F(StartLights, ConstantsWithoutASequenceGiveNoOutputs) {
    // The sequence is missing, not an array, or empty. The entity must still go through post-load,
    // a step and pre-release without outputs.
    for (const char* text : {R"({})", R"({"StartLightSequence": 5})", R"({"StartLightSequence": []})"}) {
        KyStartLightsEntity lights(parse(text));
        EXPECT_TRUE(plugNames(*lights.getScript()).empty()) << text;
        lights.onPostLoad();
        step("Go");
        lights.onPreRelease();
    }
    KyStartLightsEntity fromFactory;  // no asset factory: no ConstantDB
    EXPECT_TRUE(plugNames(*fromFactory.getScript()).empty());
}

TEST_F(StartLights, PreGameEnterFiresTriggerAtEachPreGameEnter) {
    // onPostLoad is not called on this entity, yet the event below fires its output: it listens
    // from construction, unlike the start lights.
    KyOnPreGameEnterEntity pre;
    Recorder r;
    r.listenTo(*pre.getScript(), "Trigger");
    KyEventManager::instance()->broadcast("OnPreGameEnter", KyParams());
    // A start-light event between the two must not add a third "Trigger".
    KyEventManager::instance()->broadcast("OnStartLightSequence", KyParams());
    KyEventManager::instance()->broadcast("OnPreGameEnter", KyParams());
    EXPECT_EQ(r.fired, (std::vector<std::string>{"Trigger", "Trigger"}));
}
