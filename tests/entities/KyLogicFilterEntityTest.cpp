/*
 * Checks script-logic entities one at a time by firing their own input plugs and looking at what
 * comes back or goes out. A probe entity is wired to each one: it answers the operand questions
 * the entity asks and logs its output firings in order, together with their parameter packs.
 * Questions to the entity return a bool through askBool, while triggers are judged by the logged
 * events. Most tests walk a table and build entity and probe anew for each row, so no wiring or
 * state carries over. Tests that install a service or a query hook take it down again, because
 * those are shared by the whole process.
 */
#include "KyAssetRuleEntity.h"
#include "KyAssetServiceIF.h"
#include "KyBuildFilterEntity.h"
#include "KyCheckFPSEntity.h"
#include "KyCompareBooleansEntity.h"
#include "KyCompareIntegerToConstantEntity.h"
#include "KyCompareIntegersEntity.h"
#include "KyCompareStringsEntity.h"
#include "KyDevBoolEntity.h"
#include "KyFakeSys.h"
#include "KyFastContainerData.h"
#include "KyIfEntity.h"
#include "KyIntegerFilterEntity.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyLogicTestSupport.h"
#include "KyOnOffSwitchEntity.h"
#include "KyOneShotFilterEntity.h"
#include "KySortedFastObjectEnumProperty.h"
#include "KySysCapsEntity.h"
#include "KyTickManager.h"

#include <map>
#include <memory>

namespace {
// The parsed container and the reader live only for this call; the baked copy is what the caller
// owns. A parse error is reported but does not stop the function, so the caller gets a non-null
// result even then.
std::unique_ptr<KyFastContainerData> bake(const char* json) {
    KyJsonContainer c;
    KyJsonReader reader;
    EXPECT_TRUE(reader.loadFromString(c, json));
    return std::make_unique<KyFastContainerData>(c);
}

// Goes through call, so a missing plug is reported there and comes back as a none value, which
// then fails the type check as well. Neither check aborts the test, and the input's name in the
// message tells which question failed.
bool askBool(KyEntity* e, const char* input) {
    const KyRetVal r = call(e, input);
    EXPECT_EQ(r.type, KyRetVal::kBool) << input;
    return r.boolValue;
}
}  // namespace

TEST(KyCompareBooleansEntity, OperandTable) {
    // -1: A or B unconnected.
    struct Case {
        int a, b;
        bool equal;
    };
    // An unconnected operand counts as false, not as a value of its own: in the last row A is
    // unconnected and B answers false, so they are equal, while {1, -1} compares true with false.
    for (const Case c : {Case{1, 0, false}, Case{1, 1, true}, Case{0, 0, true}, Case{-1, -1, true},
                         Case{1, -1, false}, Case{-1, 0, true}}) {
        Owned<KyCompareBooleansEntity> cmp;
        Owned<KyLogicProbe> probe;
        if (c.a >= 0) probe->answer(cmp.e, "A", KyRetVal::fromBool(c.a == 1));
        if (c.b >= 0) probe->answer(cmp.e, "B", KyRetVal::fromBool(c.b == 1));
        EXPECT_EQ(askBool(cmp.e, "A == B"), c.equal) << c.a << " " << c.b;
    }
}

TEST(KyCompareIntegersEntity, SignedComparisonsWithUnconnectedOperandsReadingZero) {
    struct Case {
        bool connected;
        int32_t a, b;
        // >, >=, <, <=, ==, !=
        bool expect[6];
    };
    // The rows catch wrong arithmetic as well as wrong operators. Compared as unsigned, -1 would
    // be greater than 1. In the last row a 32-bit a - b would wrap to -1 and make the largest int
    // look like the smaller one. The minimum is written as -2147483647 - 1 because 2147483648 does
    // not fit an int.
    const Case cases[] = {
        {false, 0, 0, {false, true, false, true, true, false}},
        {true, -1, 1, {false, false, true, true, false, true}},
        {true, 5, 5, {false, true, false, true, true, false}},
        {true, 2147483647, -2147483647 - 1, {true, true, false, false, false, true}},
    };
    // The order must match the columns of expect, since both are read with the same index.
    const char* inputs[] = {"A > B", "A >= B", "A < B", "A <= B", "A == B", "A != B"};
    for (const Case& c : cases) {
        Owned<KyCompareIntegersEntity> cmp;
        Owned<KyLogicProbe> probe;
        // Without connections a and b serve only the failure message, and the expected column is
        // that of 0 against 0.
        if (c.connected) {
            probe->answer(cmp.e, "A", KyRetVal::fromInt(c.a));
            probe->answer(cmp.e, "B", KyRetVal::fromInt(c.b));
        }
        for (int i = 0; i < 6; ++i) EXPECT_EQ(askBool(cmp.e, inputs[i]), c.expect[i]) << inputs[i] << " " << c.a;
    }
}

TEST(KyCompareStringsEntity, ByteForByteAndCaseSensitive) {
    struct Case {
        const char* a;  // null: unconnected
        const char* b;
        bool equal;
    };
    // An unconnected operand reads as empty text, so null equals both null and "" but differs from
    // "x".
    for (const Case c : {Case{"Boat", "boat", false}, Case{"", "", true}, Case{nullptr, nullptr, true},
                         Case{"x", nullptr, false}, Case{nullptr, "", true}, Case{"Lap 1", "Lap 1", true}}) {
        Owned<KyCompareStringsEntity> cmp;
        Owned<KyLogicProbe> probe;
        if (c.a) probe->answer(cmp.e, "A", KyRetVal::fromString(c.a));
        if (c.b) probe->answer(cmp.e, "B", KyRetVal::fromString(c.b));
        EXPECT_EQ(askBool(cmp.e, "A == B"), c.equal) << (c.a ? c.a : "-") << " / " << (c.b ? c.b : "-");
    }
}

TEST(KyCompareStringsEntity, AnOperandThatReusesItsTextIsReadBeforeItChanges) {
    // Both operands wired to the same getter-like input that rewrites its
    // own buffer on every question: B's text must be kept before A asks.
    Owned<KyCompareStringsEntity> cmp;
    Owned<KyLogicProbe> probe;
    // Static, so that the lambda can use both without capturing them and the text outlives the
    // call that returns it. The counter is set back to 0 below because a static keeps its value if
    // the test runs again in the same process.
    static std::string buffer;
    static int asked = 0;
    asked = 0;
    KyScriptInputPlug* in = probe->script->addInputPlug("Get", KyParamDecl(), [](const KyParams&) {
        buffer = ++asked == 1 ? "first" : "second";
        return KyRetVal::fromString(buffer.c_str());
    }, KyRetVal::kString);
    cmp->getScript()->getPlug("A")->connect(in);
    cmp->getScript()->getPlug("B")->connect(in);
    // The two answers are "first" and "second", hence unequal. An entity that merely held both
    // pointers until the end would find "second" behind each of them and report equality.
    EXPECT_FALSE(askBool(cmp.e, "A == B"));
}

TEST(KyCompareIntegerToConstantEntity, ConstantFiveTable) {
    struct Case {
        int operand;  // 99: unconnected (reads 0)
        bool gt, ge, lt, le, eq;
    };
    // The operand stands on the left of the constant: 6 is Greater than 5 and 4 is Less. The 99
    // row compares 0 with 5, so it expects the same flags as 4.
    for (const Case c : {Case{5, false, true, false, true, true}, Case{6, true, true, false, false, false},
                         Case{4, false, false, true, true, false}, Case{99, false, false, true, true, false}}) {
        Owned<KyCompareIntegerToConstantEntity> cmp;
        Owned<KyLogicProbe> probe;
        loadProps(cmp.e, R"({"Constant": 5})");
        if (c.operand != 99) probe->answer(cmp.e, "Integer", KyRetVal::fromInt(c.operand));
        EXPECT_EQ(askBool(cmp.e, "Greater"), c.gt) << c.operand;
        EXPECT_EQ(askBool(cmp.e, "GreaterEqual"), c.ge) << c.operand;
        EXPECT_EQ(askBool(cmp.e, "Less"), c.lt) << c.operand;
        EXPECT_EQ(askBool(cmp.e, "LessEqual"), c.le) << c.operand;
        EXPECT_EQ(askBool(cmp.e, "Equal"), c.eq) << c.operand;
    }
}

TEST(KyIntegerFilterEntity, RoutesByTheFirstIntAndPassesEveryValueOn) {
    struct Case {
        int32_t value;
        KyParams params;
        const char* fired;
    };
    KyParams intThenString;
    intThenString.addInt(3);
    intThenString.addString("rest");
    KyParams stringFirst;
    stringFirst.addString("3");
    // A pack that does not begin with an int counts as 0. The string "3" is not converted: it
    // matches Value 0 and misses Value 3. With intThenString only the leading 3 decides, and the
    // string behind it is just carried along.
    std::vector<Case> cases = {{0, KyParams{}, "Equal"},
                               {0, stringFirst, "Equal"},
                               {3, stringFirst, "NotEqual"},
                               {3, intThenString, "Equal"},
                               {4, intThenString, "NotEqual"}};
    for (const Case& c : cases) {
        Owned<KyIntegerFilterEntity> f;
        Owned<KyLogicProbe> probe;
        const std::string json = R"({"Value": )" + std::to_string(c.value) + "}";
        loadProps(f.e, json.c_str());
        probe->watch(f.e, "Equal");
        probe->watch(f.e, "NotEqual");
        call(f.e, "Input", c.params);
        // Exactly one event means that the other output stayed silent; it also has to hold before
        // events[0] is read, hence ASSERT.
        ASSERT_EQ(probe->events.size(), 1u);
        EXPECT_EQ(probe->events[0].plug, c.fired) << c.value;
        EXPECT_TRUE(sameParams(probe->events[0].params, c.params));
    }
}

TEST(KyIfEntity, OnlyABoolOperandRoutes) {
    struct Case {
        int operand;  // -1 unconnected, 0/1 bool, 2 an int answer
        std::vector<std::string> fired;
    };
    for (const Case& c : {Case{-1, {}}, Case{0, {"False"}}, Case{1, {"True"}}, Case{2, {}}}) {
        Owned<KyIfEntity> e;
        Owned<KyLogicProbe> probe;
        probe->watch(e.e, "True");
        probe->watch(e.e, "False");
        if (c.operand == 0 || c.operand == 1) probe->answer(e.e, "Operand", KyRetVal::fromBool(c.operand == 1));
        // The plug declares a bool so that it can be connected, yet answers the int 1. The entity
        // must look at the type of the answer itself: 1 is not taken as true, and neither output
        // fires.
        if (c.operand == 2) probe->answer(e.e, "Operand", KyRetVal::fromInt(1), KyRetVal::kBool);
        const KyParams params = sampleParams();
        call(e.e, "Trigger", params);
        EXPECT_EQ(probe->names(), c.fired) << c.operand;
        for (const auto& ev : probe->events) EXPECT_TRUE(sameParams(ev.params, params));
    }
}

TEST(KyOnOffSwitchEntity, InitiallyOffBlocksUntilTurnedOn) {
    Owned<KyOnOffSwitchEntity> sw;
    Owned<KyLogicProbe> probe;
    loadProps(sw.e, R"({"Initially On": false})");
    probe->watch(sw.e, "Out");
    const KyParams params = sampleParams();
    // outs is the running total of Out firings after the step, not the number the step adds.
    // TurnOn leaves it at 0, so switching on does not send the blocked In later, and a second
    // TurnOn does not toggle the switch back off.
    const struct {
        const char* input;
        size_t outs;
    } steps[] = {{"In", 0}, {"TurnOn", 0}, {"TurnOn", 0}, {"In", 1}, {"In", 2}, {"TurnOff", 2}, {"In", 2}};
    for (const auto& s : steps) {
        call(sw.e, s.input, params);
        EXPECT_EQ(probe->events.size(), s.outs) << s.input;
    }
    EXPECT_TRUE(sameParams(probe->events[0].params, params));
    // No properties are loaded here, so this sees the constructor's default, which is on.
    Owned<KyOnOffSwitchEntity> byDefault;
    EXPECT_TRUE(byDefault->isOn());
}

TEST(KyOneShotFilterEntity, PassesOnceUntilResetAndSetShotBlocksWithoutFiring) {
    Owned<KyOneShotFilterEntity> f;
    Owned<KyLogicProbe> probe;
    probe->watch(f.e, "Out");
    // outs is again a running total. Reset fires nothing itself but lets the next In through,
    // raising 1 to 2; SetShot after the second Reset uses up that new chance, so the last In
    // leaves the total at 2.
    const struct {
        const char* input;
        size_t outs;
    } steps[] = {{"In", 1}, {"In", 1}, {"Reset", 1}, {"In", 2}, {"Reset", 2}, {"SetShot", 2}, {"In", 2}};
    for (const auto& s : steps) {
        call(f.e, s.input);
        EXPECT_EQ(probe->events.size(), s.outs) << s.input;
    }
}

// Both halves pin down the order inside In: the filter must mark itself as shot before it fires
// Out. Marked afterwards, the loop would pass again and again, and a Reset arriving from Out would
// be overwritten.
TEST(KyOneShotFilterEntity, FeedbackIntoInIsBlockedAndResetFromOutStaysReset) {
    Owned<KyOneShotFilterEntity> f;
    Owned<KyLogicProbe> probe;
    int fired = 0;
    KyOneShotFilterEntity* self = f.e;
    KyScriptInputPlug* loop = probe->script->addInputPlug("Loop", KyParamDecl(), [&fired, self](const KyParams& p) {
        ++fired;
        // The limit of 10 lets a filter that fails to block end in a failed expectation instead of
        // endless recursion.
        if (fired < 10) call(self, "In", p);
        return KyRetVal::none();
    });
    f->getScript()->getPlug("Out")->connect(loop);
    call(f.e, "In");
    EXPECT_EQ(fired, 1);

    Owned<KyOneShotFilterEntity> g;
    g->getScript()->getPlug("Out")->connect(g->getScript()->getPlug("Reset"));
    call(g.e, "In");
    EXPECT_FALSE(g->isShot());
}

TEST(KyQueryEntities, BuildFilterFiresRetailAndDevBoolFiresFalse) {
    Owned<KyBuildFilterEntity> build;
    Owned<KyDevBoolEntity> dev;
    Owned<KyLogicProbe> probe;
    for (const char* out : {"Debug", "Release", "Retail"}) probe->watch(build.e, out);
    // Both entities report to one probe, so the prefix keeps their events apart. The temporary
    // string lives until watch returns, and watch makes its own copy of the label.
    for (const char* out : {"True", "False"}) probe->watch(dev.e, out, (std::string("dev.") + out).c_str());
    loadProps(dev.e, R"({"Variable": "Cheats/AllBoats"})");
    const KyParams params = sampleParams();
    call(build.e, "Trigger", params);
    // The second trigger shows that the filter fires every time, unlike a one-shot.
    call(build.e, "Trigger", params);
    call(dev.e, "Trigger", params);
    EXPECT_EQ(probe->names(), (std::vector<std::string>{"Retail", "Retail", "dev.False"}));
    for (const auto& ev : probe->events) EXPECT_TRUE(sameParams(ev.params, params));
}

TEST(KySysCapsEntity, CapabilityFlagsAndGamePadSlots) {
    Owned<KySysCapsEntity> caps;
    EXPECT_FALSE(askBool(caps.e, "HasKeyboard"));  // no system service
    {
        // The same entity said false just before and says true now, so it consults the service
        // when asked rather than keeping an answer from its construction.
        KyFakeSys sys;
        sys.keyboardPresent = true;
        sys.mousePresent = true;
        EXPECT_TRUE(askBool(caps.e, "HasKeyboard"));
        EXPECT_TRUE(askBool(caps.e, "HasMouse"));
        EXPECT_FALSE(askBool(caps.e, "HasTouch"));
        EXPECT_FALSE(askBool(caps.e, "HasAccel"));
    }
    // Static so that the lambda needs no capture. The range test in the lambda keeps a slot
    // outside 0 to 7 from indexing past the array.
    static bool connected[8] = {};
    KySysCapsEntity::gamePadQuery() = [](int32_t slot) { return slot >= 0 && slot < 8 && connected[slot]; };
    EXPECT_FALSE(askBool(caps.e, "HasGamePad"));
    // Only the last slot is connected, so a search that stops early or looks at slot 0 alone would
    // fail here.
    connected[7] = true;
    EXPECT_TRUE(askBool(caps.e, "HasGamePad"));
    connected[2] = true;
    connected[7] = false;
    EXPECT_TRUE(askBool(caps.e, "HasGamePad"));
    connected[2] = false;
    EXPECT_FALSE(askBool(caps.e, "HasGamePad"));
    // The hook is static and would otherwise stay in force for later tests.
    KySysCapsEntity::gamePadQuery() = nullptr;
}

TEST(KyCheckFPSEntity, ThresholdIsInclusiveAndOutputsGetEmptyParams) {
    KyFakeSys sys;
    KyTickManager* tm = KyTickManager::create();
    tm->init();
    auto runAt = [&](double fps) {
        // Runs 25 frames at the new rate before each check, so that the measured rate has moved on
        // from the previous case; at 60 frames per second that is about 0.42 s of simulated time.
        for (int i = 0; i < 25; ++i) {
            sys.advance(1.0 / fps);
            tm->tick();
        }
    };
    struct Case {
        double fps;
        const char* fired;
    };
    // No threshold is loaded, so the entity's default applies: 30 still passes and 29 does not.
    for (const Case c : {Case{30.0, "Pass"}, Case{29.0, "Fail"}, Case{60.0, "Pass"}}) {
        runAt(c.fps);
        Owned<KyCheckFPSEntity> check;
        Owned<KyLogicProbe> probe;
        probe->watch(check.e, "Pass");
        probe->watch(check.e, "Fail");
        call(check.e, "Trigger", sampleParams());
        ASSERT_EQ(probe->events.size(), 1u);
        EXPECT_EQ(probe->events[0].plug, c.fired) << c.fps << " measured " << tm->getFps();
        // The trigger carried a filled pack, so size 0 shows that it is not passed on.
        EXPECT_EQ(probe->events[0].params.getSize(), 0);
    }
    tm->resetInstance();
    delete tm;
}

namespace {
// Asset service stub in which only the metadata and the rule test carry content; the asset queries
// return null, empty or zero.
class KyRuleService final : public KyAssetServiceIF {
public:
    explicit KyRuleService(const char* metaJson) : meta(bake(metaJson)) {}
    KyAsset* createAsset(const char*, const char*, uint32_t) override { return nullptr; }
    void releaseAsset(KyAsset*) override {}
    bool doesAssetExist(const char*, const char*) override { return false; }
    void getAssetNames(const char*, std::vector<std::string>& names) override { names.clear(); }
    std::string getAssetName(const KyAsset*) override { return ""; }
    KyFastContainer getTemplateRoot(const KyAsset*) override { return KyFastContainer::null; }
    int32_t getDBEntryCount(const KyAsset*) override { return 0; }
    const char* getDBEntryName(const KyAsset*, int32_t) override { return nullptr; }
    KyFastContainer getSpreadsheetRows(const KyAsset*) override { return KyFastContainer::null; }
    KyFastContainer getMetaData() override { return meta->getRoot(); }
    // Being present in the map is what counts: an entry stored as false would still make the rule
    // hold.
    bool testAssetRule(const char* name) override { return holding.count(name) != 0; }

    std::unique_ptr<KyFastContainerData> meta;
    std::map<std::string, bool> holding;
};
}  // namespace

TEST(KyAssetRuleEntity, ChoicesAreSortedRuleNamesAndTriggerRoutesByTheRule) {
    KyRuleService service(R"({"AssetRules": {"a": "x", "Desktop": "y", "B": "z"}, "MetaData": {}})");
    service.holding["Desktop"] = true;
    KyAssetServiceIF::setInstance(&service);
    {
        Owned<KyAssetRuleEntity> rule;
        auto* prop = static_cast<KyStringEnumProperty*>(rule->getProperties().find("Rule"));
        ASSERT_NE(prop, nullptr);
        ASSERT_EQ(prop->getChoiceCount(), 3);
        // Sorted by character code, where capitals come before small letters, so "a" ends up
        // behind "Desktop". The choices are the keys of AssetRules; their values play no part. An
        // index past the end gives an empty string.
        EXPECT_EQ(prop->getChoice(0), "B");
        EXPECT_EQ(prop->getChoice(1), "Desktop");
        EXPECT_EQ(prop->getChoice(2), "a");
        EXPECT_EQ(prop->getChoice(3), "");

        Owned<KyLogicProbe> probe;
        probe->watch(rule.e, "True");
        probe->watch(rule.e, "False");
        const KyParams params = sampleParams();
        // One entity is reloaded for each text, and the events add up: the rule that holds gives
        // True, then the unknown name and the empty object each give False.
        for (const char* json : {R"({"Rule": "Desktop"})", R"({"Rule": "Unknown"})", R"({})"})
            loadProps(rule.e, json), call(rule.e, "Trigger", params);
        EXPECT_EQ(probe->names(), (std::vector<std::string>{"True", "False", "False"}));
        EXPECT_TRUE(sameParams(probe->events[0].params, params));
    }
    KyRuleService noRules(R"({"MetaData": {}})");
    KyAssetServiceIF::setInstance(&noRules);
    {
        Owned<KyAssetRuleEntity> rule;
        EXPECT_EQ(static_cast<KyStringEnumProperty*>(rule->getProperties().find("Rule"))->getChoiceCount(), 0);
    }
    // Cleared while noRules still exists, since the instance is set by address and must not
    // outlive the object. The entity created next has to cope without a service: the rule name
    // loads, and Trigger takes the False route.
    KyAssetServiceIF::setInstance(nullptr);
    Owned<KyAssetRuleEntity> without;
    Owned<KyLogicProbe> probe;
    probe->watch(without.e, "False");
    loadProps(without.e, R"({"Rule": "Desktop"})");
    call(without.e, "Trigger");
    EXPECT_EQ(probe->events.size(), 1u);
}
