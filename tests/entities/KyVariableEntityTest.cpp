/*
 * Exercises small logic entities through their script plugs: variables, a counter, setters and
 * integer arithmetic. A test calls an input by name, then reads the entity's getter or the events
 * that a probe recorded from watched outputs. Data moves in two ways: a push sends parameters out
 * of an output into connected inputs, while arithmetic operands are pulled, the output plug being
 * called for an answer. The probe can stand on either end, watching outputs or answering operands.
 * Properties come from JSON and are loaded before the input that uses them is called.
 */
#include "KyAddIntegerConstantEntity.h"
#include "KyAddIntegersEntity.h"
#include "KyBooleanEntity.h"
#include "KyCounterEntity.h"
#include "KyFastContainerData.h"
#include "KyIntegerEntity.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyLogicTestSupport.h"
#include "KySetBooleanEntity.h"
#include "KySetIntegerEntity.h"
#include "KySetStringEntity.h"
#include "KyStringEntity.h"
#include "KySubtractIntegersEntity.h"

#include <climits>
#include <memory>

namespace {
// The holder owns the data behind the returned root, so it is declared by the caller and outlives
// the call. Passing the same holder again frees the earlier data. JSON that does not parse marks
// the test as failed but does not stop it.
KyFastContainer loadProperties(std::unique_ptr<KyFastContainerData>& holder, const char* json) {
    KyJsonContainer c;
    KyJsonReader reader;
    EXPECT_TRUE(reader.loadFromString(c, json));
    holder = std::make_unique<KyFastContainerData>(c);
    return holder->getRoot();
}

// This and the next two build a list with one typed argument. The type travels with the value,
// which lets tests hand an input the wrong type on purpose.
KyParams boolParams(bool v) {
    KyParams p;
    p.addBool(v);
    return p;
}
KyParams intParams(int32_t v) {
    KyParams p;
    p.addInt(v);
    return p;
}
KyParams stringParams(const char* v) {
    KyParams p;
    p.addString(v);
    return p;
}
}  // namespace

// An input that leaves the value as it was fires nothing. On a change, OnChanged comes first and
// then the output for the new value. A missing or mistyped argument reads as false, so it changes
// a true entity and leaves a false one alone.
TEST(KyBooleanEntity, ChangesFireOnChangedThenTheMatchingOutput) {
    struct Case {
        bool start;
        const char* input;
        KyParams params;
        std::vector<std::string> fired;
        bool after;
    };
    const std::vector<Case> cases = {
        {false, "Set", boolParams(false), {}, false},
        {false, "Set", boolParams(true), {"OnChanged", "OnChangedTrue"}, true},
        {true, "Set", KyParams{}, {"OnChanged", "OnChangedFalse"}, false},  // missing reads false
        {false, "Set", KyParams{}, {}, false},
        {true, "Set", intParams(1), {"OnChanged", "OnChangedFalse"}, false},  // mistyped reads false
        {false, "SetTrue", KyParams{}, {"OnChanged", "OnChangedTrue"}, true},
        {true, "SetTrue", KyParams{}, {}, true},
        {true, "SetFalse", KyParams{}, {"OnChanged", "OnChangedFalse"}, false},
        {false, "SetFalse", KyParams{}, {}, false},
        {false, "Toggle", KyParams{}, {"OnChanged", "OnChangedTrue"}, true},
        {true, "Toggle", KyParams{}, {"OnChanged", "OnChangedFalse"}, false},
    };
    for (const Case& c : cases) {
        Owned<KyBooleanEntity> b;
        Owned<KyLogicProbe> probe;
        // Set before the probe watches, so that events from preparing the row are not counted.
        b->setValue(c.start);
        for (const char* out : {"OnChanged", "OnChangedTrue", "OnChangedFalse"}) probe->watch(b.e, out);
        call(b.e, c.input, c.params);
        EXPECT_EQ(probe->names(), c.fired) << c.input << " from " << c.start;
        EXPECT_EQ(b->getValue(), c.after) << c.input;
        const KyRetVal got = call(b.e, "Get");
        EXPECT_EQ(got.type, KyRetVal::kBool);
        EXPECT_EQ(got.boolValue, c.after);
        // The outputs carry no arguments; a receiver has to call Get to learn the new value.
        for (const auto& ev : probe->events) EXPECT_EQ(ev.params.getSize(), 0);
    }
}

// Variables start at 0 and "", so setting those, passing no argument or clearing is no change.
// After that the integer goes to -7 and back to 0, giving two events, and the string goes to
// "Boat", "boat" and "", giving three; the repeated "Boat" adds none.
TEST(KyIntegerAndStringEntities, SameValueFiresNothingAndGetAnswersTheCurrentValue) {
    Owned<KyIntegerEntity> i;
    Owned<KyStringEntity> s;
    Owned<KyLogicProbe> probe;
    probe->watch(i.e, "OnChanged", "int");
    probe->watch(s.e, "OnChanged", "string");

    call(i.e, "Set", intParams(0));
    call(i.e, "Set", KyParams{});
    call(s.e, "Set", stringParams(""));
    call(s.e, "Clear");
    EXPECT_TRUE(probe->events.empty());

    call(i.e, "Set", intParams(-7));
    call(i.e, "Set", stringParams("9"));  // mistyped: 0
    EXPECT_EQ(call(i.e, "Get").intValue, 0);
    call(s.e, "Set", stringParams("Boat"));
    // The text is compared before the next Set, so the check does not depend on how long the
    // returned pointer stays valid.
    const KyRetVal first = call(s.e, "Get");
    ASSERT_EQ(first.type, KyRetVal::kString);
    EXPECT_STREQ(first.stringValue, "Boat");
    call(s.e, "Set", stringParams("Boat"));
    call(s.e, "Set", stringParams("boat"));  // content differs by case
    EXPECT_STREQ(call(s.e, "Get").stringValue, "boat");
    call(s.e, "Clear");
    EXPECT_STREQ(call(s.e, "Get").stringValue, "");
    EXPECT_EQ(probe->names(), (std::vector<std::string>{"int", "int", "string", "string", "string"}));
}

// With target 2 the trigger fires on arriving at 2 from below and again from above, not on passing
// beyond it. Where both outputs fire, Trigger comes before OnChanged.
TEST(KyCounterEntity, TriggerFiresOnLandingOnTheTargetThenOnChangedOnEveryStep) {
    Owned<KyCounterEntity> c;
    std::unique_ptr<KyFastContainerData> data;
    c->getProperties().load(loadProperties(data, R"({"Initial Count": 0, "Target Count": 2})"));
    Owned<KyLogicProbe> probe;
    probe->watch(c.e, "Trigger");
    probe->watch(c.e, "OnChanged");

    struct Step {
        const char* input;
        int32_t count;
        std::vector<std::string> fired;
    };
    const std::vector<Step> steps = {
        {"Inc", 1, {"OnChanged"}},
        {"Inc", 2, {"Trigger", "OnChanged"}},
        {"Inc", 3, {"OnChanged"}},
        {"Dec", 2, {"Trigger", "OnChanged"}},
        {"Dec", 1, {"OnChanged"}},
        {"Dec", 0, {"OnChanged"}},
        {"Dec", -1, {"OnChanged"}},  // no lower limit
    };
    // The caller's arguments must come out of both outputs unchanged, so the counter can sit in
    // the middle of a chain.
    const KyParams params = sampleParams();
    for (const Step& s : steps) {
        // The counter keeps its count from step to step, but the events are cleared so that each
        // row lists only its own.
        probe->events.clear();
        call(c.e, s.input, params);
        EXPECT_EQ(c->getCount(), s.count);
        EXPECT_EQ(probe->names(), s.fired) << s.input << " to " << s.count;
        for (const auto& ev : probe->events) EXPECT_TRUE(sameParams(ev.params, params));
        EXPECT_EQ(call(c.e, "GetCount").intValue, s.count);
    }
}

// Only a step can fire Trigger, not the starting state. Counting up from 2147483647 wraps to
// -2147483648, which is the target here, so that step does fire.
TEST(KyCounterEntity, StartingOnTheTargetDoesNotFireAndTheCountWraps) {
    Owned<KyCounterEntity> c;
    std::unique_ptr<KyFastContainerData> data;
    c->getProperties().load(loadProperties(data, R"({"Initial Count": 2147483647, "Target Count": -2147483648})"));
    Owned<KyLogicProbe> probe;
    probe->watch(c.e, "Trigger");
    call(c.e, "Inc");
    EXPECT_EQ(c->getCount(), INT_MIN);
    EXPECT_EQ(probe->events.size(), 1u);

    Owned<KyCounterEntity> d;
    Owned<KyLogicProbe> p2;
    // Inc moves the count from 0 to 1, away from the target, and is silent; Dec brings it back to
    // 0 and fires.
    p2->watch(d.e, "Trigger");  // count 0 == target 0 from the start
    call(d.e, "Inc");
    EXPECT_TRUE(p2->events.empty());
    call(d.e, "Dec");
    EXPECT_EQ(p2->events.size(), 1u);
}

// Each setter sends the value from its own properties. Trigger is called with sample arguments to
// show that these are not passed on: a variable reads its first argument, so forwarded ones would
// end up stored instead of true, -12 or "Lap".
TEST(KySetEntities, TriggerPushesOneFreshValueIntoSetters) {
    std::unique_ptr<KyFastContainerData> data;
    Owned<KySetBooleanEntity> sb;
    Owned<KySetIntegerEntity> si;
    Owned<KySetStringEntity> ss;
    Owned<KyBooleanEntity> b;
    Owned<KyIntegerEntity> i;
    Owned<KyStringEntity> s;
    sb->getProperties().load(loadProperties(data, R"({"Value": true})"));
    si->getProperties().load(loadProperties(data, R"({"Value": -12})"));
    ss->getProperties().load(loadProperties(data, R"({"Value": "Lap"})"));
    sb->getScript()->getPlug("Set")->connect(b->getScript()->getPlug("Set"));
    si->getScript()->getPlug("Set")->connect(i->getScript()->getPlug("Set"));
    ss->getScript()->getPlug("Set")->connect(s->getScript()->getPlug("Set"));
    // The count is read on the receiving plug, so a connection made from the output is known at
    // both ends.
    ASSERT_EQ(b->getScript()->getPlug("Set")->getConnectionCount(), 1);

    call(sb.e, "Trigger", sampleParams());
    call(si.e, "Trigger", sampleParams());
    call(ss.e, "Trigger", sampleParams());
    EXPECT_TRUE(b->getValue());
    EXPECT_EQ(i->getValue(), -12);
    EXPECT_EQ(s->getValue(), "Lap");
}

TEST(KySetStringEntity, EmptyValueSendsOneNulAndOverlongTextSendsNothing) {
    Owned<KySetStringEntity> ss;
    Owned<KyLogicProbe> probe;
    probe->watch(ss.e, "Set");
    call(ss.e, "Trigger");
    ASSERT_EQ(probe->events.size(), 1u);
    // Four bytes for the type and one for the closing NUL: an empty string is still an argument,
    // unlike an empty list.
    EXPECT_EQ(probe->events[0].params.getSize(), 4 + 1);
    KyParams::KyAccessor a(probe->events[0].params);
    EXPECT_EQ(a.peekType(), KyParams::kString);
    EXPECT_STREQ(a.getString(), "");

    // The text shares 256 bytes with its type and its NUL. Length 251 gives 4 + 251 + 1 = 256 and
    // just fits; 252 would need 257, so the argument is left out. The output fires even then, with
    // an empty list.
    struct Case {
        size_t length;
        int32_t size;
    };
    for (const Case c : {Case{251, 256}, Case{252, 0}, Case{100000, 0}}) {
        std::unique_ptr<KyFastContainerData> data;
        const std::string json = R"({"Value": ")" + std::string(c.length, 'x') + R"("})";
        ss->getProperties().load(loadProperties(data, json.c_str()));
        probe->events.clear();
        call(ss.e, "Trigger");
        ASSERT_EQ(probe->events.size(), 1u);
        EXPECT_EQ(probe->events[0].params.getSize(), c.size) << c.length;
    }
}

// An operand that is unconnected or does not answer with an int counts as 0: with only B = 6 the
// difference is 0 - 6 = -6. Sums and differences wrap around, so INT_MAX + 1 gives INT_MIN and
// INT_MIN - 1 gives INT_MAX.
TEST(KyArithmeticEntities, OperandsAbsentOrPresentTable) {
    // A and B: the answer type given to the operand, or none for unconnected.
    struct Case {
        int aType;  // 0 unconnected, 1 int, 3 bool, 4 string
        int32_t a;
        int bType;
        int32_t b;
        int32_t constant;
        int32_t sumC, sumAB, diffAB;
    };
    const std::vector<Case> cases = {
        {0, 0, 0, 0, 5, 5, 0, 0},
        {1, 4, 0, 0, 5, 9, 4, 4},
        {0, 0, 1, 6, 5, 5, 6, -6},
        {1, 4, 1, 6, -1, 3, 10, -2},
        {3, 1, 4, 0, 5, 5, 0, 0},  // non-int answers count as absent
        {1, INT_MAX, 1, 1, 1, INT_MIN, INT_MIN, INT_MAX - 1},
        {1, INT_MIN, 1, 1, 0, INT_MIN, INT_MIN + 1, INT_MAX},
    };
    // The bool is true and the text is a number, so a conversion would show up as 1 or 12 instead
    // of the expected 0. For these two types the row's own value is ignored.
    auto answerFor = [](int type, int32_t v) {
        if (type == 1) return KyRetVal::fromInt(v);
        if (type == 3) return KyRetVal::fromBool(true);
        return KyRetVal::fromString("12");
    };
    int row = 0;
    for (const Case& c : cases) {
        Owned<KyAddIntegerConstantEntity> addC;
        Owned<KyAddIntegersEntity> add;
        Owned<KySubtractIntegersEntity> sub;
        Owned<KyLogicProbe> probe;
        std::unique_ptr<KyFastContainerData> data;
        const std::string json = R"({"C": )" + std::to_string(c.constant) + "}";
        addC->getProperties().load(loadProperties(data, json.c_str()));
        // Without an answer the plug stays unconnected, which is the absent case. The constant
        // adder has only A to connect; its second operand is the property C.
        if (c.aType) {
            probe->answer(addC.e, "A", answerFor(c.aType, c.a), KyRetVal::kInt);
            probe->answer(add.e, "A", answerFor(c.aType, c.a), KyRetVal::kInt);
            probe->answer(sub.e, "A", answerFor(c.aType, c.a), KyRetVal::kInt);
        }
        if (c.bType) {
            probe->answer(add.e, "B", answerFor(c.bType, c.b), KyRetVal::kInt);
            probe->answer(sub.e, "B", answerFor(c.bType, c.b), KyRetVal::kInt);
        }
        EXPECT_EQ(call(addC.e, "A + C").intValue, c.sumC) << row;
        EXPECT_EQ(call(add.e, "A + B").intValue, c.sumAB) << row;
        const KyRetVal d = call(sub.e, "A - B");
        EXPECT_EQ(d.type, KyRetVal::kInt);
        EXPECT_EQ(d.intValue, c.diffAB) << row;

        // The same result can also be pushed: In returns nothing and sends the difference through
        // Out. The sample arguments given to In must not follow it, so the list holds four bytes
        // of type and four of value.
        probe->watch(sub.e, "Out");
        EXPECT_EQ(call(sub.e, "In", sampleParams()).type, KyRetVal::kNone);
        ASSERT_EQ(probe->events.size(), 1u);
        const KyParams& out = probe->events[0].params;
        EXPECT_EQ(out.getSize(), 8);  // exactly one int
        KyParams::KyAccessor a(out);
        EXPECT_EQ(a.getInt(), c.diffAB);
        ++row;
    }
}

// Connects real entities instead of the probe. Each operand plug calls the getter it is connected
// to, so the sum uses the values at the time of the call: 40 from the variable and 2 from the
// counter.
TEST(KyArithmeticEntities, ReadsAGetterOfAnIntegerVariable) {
    Owned<KyIntegerEntity> var;
    Owned<KyCounterEntity> counter;
    Owned<KyAddIntegersEntity> add;
    var->setValue(40);
    call(counter.e, "Inc");
    call(counter.e, "Inc");
    add->getScript()->getPlug("A")->connect(var->getScript()->getPlug("Get"));
    add->getScript()->getPlug("B")->connect(counter->getScript()->getPlug("GetCount"));
    EXPECT_EQ(call(add.e, "A + B").intValue, 42);
    // A returning output takes one connection only.
    Owned<KyIntegerEntity> other;
    // A second answer would leave the operand ambiguous, so the count must stay at 1 after
    // connecting another getter.
    add->getScript()->getPlug("A")->connect(other->getScript()->getPlug("Get"));
    EXPECT_EQ(add->getScript()->getPlug("A")->getConnectionCount(), 1);
}
