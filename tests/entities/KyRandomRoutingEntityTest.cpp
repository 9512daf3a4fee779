/*
 * Checks script entities that route a trigger to numbered outputs or relay it, along with a font
 * macro setter and the group entities. A probe connected to the outputs records names and
 * parameters in order of arrival, and tests compare that record with what was sent. Random picks
 * come from one of two shared generators, a general one and a net-game one, so tests that rely on
 * particular draws reseed them first. The shuffle settles its order at post-load, so its outputs
 * have to be connected, and its generator seeded, before that.
 */
#include "KyFastContainerData.h"
#include "KyGroupEntity.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyLogicTestSupport.h"
#include "KyRand.h"
#include "KyRandomShuffleEntity.h"
#include "KyRandomTriggerEntity.h"
#include "KyScriptGroupEntity.h"
#include "KyScriptGroupInputEntity.h"
#include "KyScriptGroupOutputEntity.h"
#include "KySetFontMacroEntity.h"
#include "KyTriggerArrayEntity.h"
#include "KyTriggerForwarderEntity.h"

#include <map>
#include <set>

namespace {
// The outputs are named by their number, starting from "1".
void watchNumbered(KyLogicProbe* probe, KyScriptEntity* e, int n) {
    for (int k = 1; k <= n; ++k) probe->watch(e, std::to_string(k).c_str());
}

// Draws made from a generator since it was seeded with `seed`.
int drawsSince(KyRand& used, int32_t seed) {
    // This takes a draw of its own from `used`, so the generator is one step further on
    // afterwards.
    const float next = used.rand();
    // Replays the sequence from the same seed. After four draws `used` yields the fifth value,
    // which the replay meets at n = 4. The result is -1 if no match turns up within 1000 values.
    KyRand reference(seed);
    for (int n = 0; n < 1000; ++n)
        if (reference.rand() == next) return n;
    return -1;
}
}  // namespace

TEST(KyRandomTriggerEntity, WeightTable) {
    struct Case {
        const char* props;
        int triggers;
        std::vector<std::string> fired;  // empty entries skipped: exact sequence expected
        int draws;                       // -1: not checked
    };
    // With no weights set, nothing fires and nothing is drawn. A lone weight wins each time at one
    // draw a trigger, but with "No Repeat" it is barred after its first turn: the three later
    // triggers fire nothing and draw nothing.
    const std::vector<Case> cases = {
        {R"({})", 5, {}, 0},
        {R"({"Weight 1": -1, "Weight 2": 1})", 0, {}, 0},
        {R"({"Weight 3": 2})", 4, {"3", "3", "3", "3"}, 4},
        {R"({"Weight 3": 2, "No Repeat": true})", 4, {"3"}, 1},
        {R"({"Weight 8": 0.5})", 2, {"8", "8"}, 2},
    };
    for (const Case& c : cases) {
        Owned<KyRandomTriggerEntity> r;
        Owned<KyLogicProbe> probe;
        loadProps(r.e, c.props);
        watchNumbered(probe.e, r.e, 8);
        // Done after the entity is loaded and watched, so that the count below covers the triggers
        // alone.
        KyRand::global().reseed(99);
        for (int i = 0; i < c.triggers; ++i) call(r.e, "Trigger", sampleParams());
        EXPECT_EQ(probe->names(), c.fired) << c.props;
        // The parameters given to "Trigger" must arrive at the chosen output as they were.
        for (const auto& ev : probe->events) EXPECT_TRUE(sameParams(ev.params, sampleParams()));
        if (c.draws >= 0) {
            EXPECT_EQ(drawsSince(KyRand::global(), 99), c.draws) << c.props;
        }
    }
}

TEST(KyRandomTriggerEntity, NoRepeatAlternatesBetweenTwoEqualWeights) {
    Owned<KyRandomTriggerEntity> r;
    Owned<KyLogicProbe> probe;
    loadProps(r.e, R"({"Weight 1": 1, "Weight 2": 1, "No Repeat": true})");
    watchNumbered(probe.e, r.e, 8);
    for (int i = 0; i < 9; ++i) call(r.e, "Trigger");
    const auto names = probe->names();
    ASSERT_EQ(names.size(), 9u);
    // With two candidates and no repeats, each pick is forced to be the other one, so this holds
    // for any seed.
    for (size_t i = 1; i < names.size(); ++i) EXPECT_NE(names[i], names[i - 1]) << i;
    // The index counts from 0 while the output names count from 1, so output "1" is index 0.
    EXPECT_EQ(r->getLastIndex(), names.back() == "1" ? 0 : 1);
}

TEST(KyRandomTriggerEntity, WeightsOneAndThreeGiveAboutAQuarter) {
    Owned<KyRandomTriggerEntity> r;
    Owned<KyLogicProbe> probe;
    loadProps(r.e, R"({"Weight 1": 1, "Weight 2": 3})");
    watchNumbered(probe.e, r.e, 8);
    // A fixed seed makes the share the same on each run.
    KyRand::global().reseed(2024);
    const int n = 8000;
    for (int i = 0; i < n; ++i) call(r.e, "Trigger");
    int ones = 0;
    for (const auto& name : probe->names()) ones += name == "1";
    EXPECT_EQ(probe->events.size(), size_t(n));
    // Weights 1 and 3 give output "1" a share of 1 / 4. Over 8000 picks the standard deviation is
    // about 0.005, so 0.02 allows roughly four of them.
    EXPECT_NEAR(double(ones) / n, 0.25, 0.02);
}

TEST(KyRandomTriggerEntity, NetGameSyncDrawsFromTheSynchronisedGenerator) {
    // Two "machines": entities whose net-game generator was seeded alike
    // pick alike, whatever the general generator does meanwhile.
    std::vector<std::string> picks[2];
    for (int machine = 0; machine < 2; ++machine) {
        Owned<KyRandomTriggerEntity> r;
        Owned<KyLogicProbe> probe;
        loadProps(r.e, R"({"Net Game Sync": true, "Weight 1": 1, "Weight 2": 1, "Weight 3": 1, "Weight 4": 1})");
        watchNumbered(probe.e, r.e, 8);
        KyRand::netGame().reseed(4242);
        // The general generators start differently, from 11 and 555, so picks drawn from them
        // would be expected to differ between the two runs.
        KyRand::global().reseed(machine == 0 ? 1 + 10 : 555);
        KyRand::netGame().rand();  // the same earlier draw on both
        for (int i = 0; i < 30; ++i) {
            call(r.e, "Trigger");
            // Moves the general generator on between triggers; the picks must not depend on it.
            KyRand::global().rand();
        }
        picks[machine] = probe->names();
    }
    EXPECT_EQ(picks[0], picks[1]);
    // Rules out a match that comes merely from picking the same output each time.
    EXPECT_GT(std::set<std::string>(picks[0].begin(), picks[0].end()).size(), 1u);
}

TEST(KyRandomShuffleEntity, ConnectedOutputsFireOncePerCycleInOneFixedOrder) {
    Owned<KyRandomShuffleEntity> s;
    Owned<KyLogicProbe> probe;
    // Connected before postLoad(), which collects the outputs that have a connection at that time.
    for (const char* k : {"2", "5", "9"}) probe->watch(s.e, k);
    s->postLoad();
    ASSERT_EQ(s->getOrder().size(), 3u);
    probe->watch(s.e, "30");  // connected after post-load: never takes part
    for (int i = 0; i < 9; ++i) call(s.e, "Trigger", sampleParams());
    const auto names = probe->names();
    ASSERT_EQ(names.size(), 9u);
    // The first cycle is compared as a set, because its order is random.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.begin() + 3), (std::set<std::string>{"2", "5", "9"}));
    // Later cycles repeat the first one exactly: the order is not shuffled again when it runs out.
    for (size_t i = 3; i < 9; ++i) EXPECT_EQ(names[i], names[i % 3]);
    // Unlike the random trigger, the shuffle does not hand on the parameters it was triggered
    // with.
    for (const auto& ev : probe->events) EXPECT_EQ(ev.params.getSize(), 0);
}

TEST(KyRandomShuffleEntity, NothingConnectedFiresNothingAndASecondPostLoadAppends) {
    Owned<KyRandomShuffleEntity> empty;
    empty->postLoad();
    EXPECT_EQ(call(empty.e, "Trigger").type, KyRetVal::kNone);
    EXPECT_TRUE(empty->getOrder().empty());

    Owned<KyRandomShuffleEntity> s;
    Owned<KyLogicProbe> probe;
    probe->watch(s.e, "1");
    probe->watch(s.e, "32");
    s->postLoad();
    // Does not empty the order, so the second post-load adds the same two outputs again, making
    // four entries.
    s->preRelease();
    s->postLoad();
    EXPECT_EQ(s->getOrder().size(), 4u);
}

TEST(KyRandomShuffleEntity, NetGameSyncShufflesAlikeOnEveryMachine) {
    std::vector<KyScriptPlug*> orders[2];
    std::vector<std::string> names[2];
    for (int machine = 0; machine < 2; ++machine) {
        Owned<KyRandomShuffleEntity> s;
        Owned<KyLogicProbe> probe;
        loadProps(s.e, R"({"Net Game Sync": true})");
        for (int k = 1; k <= 32; ++k) probe->watch(s.e, std::to_string(k).c_str());
        // Seeded before postLoad(), where the shuffle makes its draws. Only the general generator
        // differs between the two runs.
        KyRand::netGame().reseed(31337);
        KyRand::global().reseed(machine + 1);
        s->postLoad();
        // 32 triggers make one full cycle, so the recorded names show the whole order.
        for (int i = 0; i < 32; ++i) call(s.e, "Trigger");
        names[machine] = probe->names();
    }
    EXPECT_EQ(names[0], names[1]);
}

TEST(KyTriggerArrayAndForwarder, PassTheirParamsOnUnchanged) {
    Owned<KyTriggerArrayEntity> a;
    Owned<KyTriggerForwarderEntity> f;
    Owned<KyLogicProbe> probe;
    watchNumbered(probe.e, a.e, 8);
    probe->watch(f.e, "OnTrigger");
    const KyParams params = sampleParams();
    // One trigger fires all eight outputs, in ascending order, before the forwarder is called.
    call(a.e, "Trigger", params);
    call(f.e, "Trigger", params);
    EXPECT_EQ(probe->names(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "OnTrigger"}));
    for (const auto& ev : probe->events) EXPECT_TRUE(sameParams(ev.params, params));
}

TEST(KySetFontMacroEntity, RawTextAndStringIdsSetTheNamedMacro) {
    static std::map<std::string, std::string> macros;
    static int lookups = 0;
    macros.clear();
    lookups = 0;
    // The services are shared by all entities of this type, so they are put back to empty at the
    // end of the test.
    KySetFontMacroEntity::services().setMacro = [](const char* name, const char* text) { macros[name] = text; };
    KySetFontMacroEntity::services().getString = [](const char* id) {
        ++lookups;
        // An unknown id comes back as "@" plus the id, which shows that the entity uses the
        // lookup's answer as it is.
        return std::string(id) == "GREETING" ? std::string("Hello") : std::string("@") + id;
    };
    auto text = [](const char* t) {
        KyParams p;
        p.addString(t);
        return p;
    };
    Owned<KySetFontMacroEntity> m;
    Owned<KySetFontMacroEntity> unnamed;
    loadProps(m.e, R"({"Macro Name": "PLAYER"})");
    call(m.e, "SetRawText", text("Ada"));
    EXPECT_EQ(macros["PLAYER"], "Ada");
    call(m.e, "SetRawText", text("Bo"));
    EXPECT_EQ(macros["PLAYER"], "Bo");
    call(m.e, "SetStringID", text("GREETING"));
    EXPECT_EQ(macros["PLAYER"], "Hello");
    call(m.e, "SetStringID", text("MISSING"));
    EXPECT_EQ(macros["PLAYER"], "@MISSING");
    call(m.e, "SetRawText");  // missing value: the empty text
    EXPECT_EQ(macros["PLAYER"], "");
    const int before = lookups;
    // Without a macro name both calls stop early: the map keeps its single entry, and the string
    // id is not even looked up.
    call(unnamed.e, "SetRawText", text("x"));
    call(unnamed.e, "SetStringID", text("GREETING"));
    EXPECT_EQ(macros.size(), 1u);
    EXPECT_EQ(lookups, before);  // no lookup without a macro name
    KySetFontMacroEntity::services() = {};
}

TEST(KyScriptGroupRelays, ParamsCrossEveryRelayUnchangedInConnectionOrder) {
    Owned<KyScriptGroupInputEntity> in;
    Owned<KyScriptGroupOutputEntity> out;
    Owned<KyTriggerForwarderEntity> outside;
    Owned<KyLogicProbe> probe;
    // outside.OnTrigger -> in.In; in.Out -> out.In and a probe; out.Out -> probe.
    outside->getScript()->getPlug("OnTrigger")->connect(in->getScript()->getPlug("In"));
    // Connected before the probe, so the signal runs through `out` to its end first. That is why
    // "after" is recorded ahead of "inner".
    in->getScript()->getPlug("Out")->connect(out->getScript()->getPlug("In"));
    probe->watch(in.e, "Out", "inner");
    probe->watch(out.e, "Out", "after");
    const KyParams params = sampleParams();
    call(outside.e, "Trigger", params);
    EXPECT_EQ(probe->names(), (std::vector<std::string>{"after", "inner"}));
    for (const auto& ev : probe->events) EXPECT_TRUE(sameParams(ev.params, params));

    // "Out" declares no parameters: inputs that declare some cannot wire to it.
    Owned<KySetFontMacroEntity> typed;
    // The connection is refused quietly, and the count of 0 is what shows it.
    in->getScript()->getPlug("Out")->connect(typed->getScript()->getPlug("SetRawText"));
    EXPECT_EQ(typed->getScript()->getPlug("SetRawText")->getConnectionCount(), 0);
}

TEST(KyGroupEntities, TypeRecordsFlagsAndStoredProperties) {
    Owned<KyGroupEntity> group;
    Owned<KyScriptGroupEntity> scriptGroup;
    Owned<KyScriptGroupInputEntity> in;
    Owned<KyScriptGroupOutputEntity> out;
    EXPECT_TRUE(group->hasFlag(KyEntity::kFlagContainer));
    EXPECT_TRUE(scriptGroup->hasFlag(KyEntity::kFlagContainer));
    EXPECT_FALSE(in->hasFlag(KyEntity::kFlagContainer));
    EXPECT_NE(group->getComponent<Ky3dLayoutComponent>(), nullptr);
    // The script group is a container without a script component of its own, whereas its input and
    // output entities do have plugs.
    EXPECT_EQ(scriptGroup->getComponent<KyScriptComponent>(), nullptr);
    EXPECT_TRUE(in->isA<KyScriptGroupConnectionEntity>());
    EXPECT_TRUE(out->isA<KyScriptGroupConnectionEntity>());
    EXPECT_FALSE(in->isA<KyScriptGroupOutputEntity>());
    EXPECT_STREQ(in->getTypeRecord()->className, "KyScriptGroupInputEntity");
    // The input and output types share this middle type, which itself derives directly from
    // KyEntity.
    EXPECT_EQ(KyScriptGroupConnectionEntity::kTypeRecord.parent, &KyEntity::kTypeRecord);

    loadProps(scriptGroup.e, R"({"Collapsed": true, "Width": 400})");
    KyJsonContainer saved;
    scriptGroup->getProperties().save(saved);
    EXPECT_EQ(saved["Width"].asInt(), 400);
    EXPECT_TRUE(saved["Collapsed"].asBool());
}
