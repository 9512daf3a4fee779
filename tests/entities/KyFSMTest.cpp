/*
 * Drives KyFSM through its public calls to pin down how guard texts are parsed, which transition
 * is taken and when state callbacks run. A test adds states first, then transitions that refer to
 * them by name, calls begin() to enter the first state, sets or pulses conditions and calls
 * evaluate(). Results are read from the current state, from the stored transitions and their
 * expression nodes, or from a log of enter and exit callbacks.
 */
#include "KyFSM.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Logs enter and exit calls of the watched states in one list, so that their order across states
// can be compared. The handlers keep a pointer to the recorder, so it must stay in place while the
// machine can call them.
struct Recorder {
    std::vector<std::string> log;
    void watch(KyFSM::KyState* s) {
        const std::string n = s->name;
        s->onEnter = [this, n] { log.push_back(n + " enter"); };
        s->onExit = [this, n] { log.push_back(n + " exit"); };
    }
};
}  // namespace

// An operator takes everything to its right as its second operand, and a leading "!" negates all
// that follows. With A false and B and C true, "A & B | C" is A & (B | C), hence false, where the
// usual precedence would give true.
TEST(KyFSM, ExpressionsHaveNoPrecedence) {
    struct Case {
        const char* text;
        bool a, b, c, expected;
    };
    const Case cases[] = {
        {"A & B | C", false, true, true, false},  // A and (B or C)
        {"A & B | C", true, false, true, true},
        {"A | B & C", false, true, false, false},  // A or (B and C)
        {"!A & B", true, false, false, true},     // not (A and B)
        {"!A & B", true, true, false, false},
        {"!(A) & B", false, false, false, true},  // still not (A and B)
        {"(!A) & B", false, true, false, true},
        {"(A | B) & C", false, true, true, true},
        {"A B", true, false, false, true},  // trailing tokens ignored
        {"", false, false, false, true},
        {"A & ", true, false, false, true},  // the end of the text reads as true
        {"A & ", false, true, true, false},
        {"A |", false, false, false, true},
    };
    for (const Case& c : cases) {
        // A new machine for each row keeps conditions and the current state from carrying over.
        KyFSM fsm;
        fsm.addState("Start");
        fsm.addState("Done");
        fsm.addTransition("Start", "Done", c.text);
        fsm.begin();
        // Set after the transition is added, since a name that no guard mentions is ignored. That
        // also makes it harmless to set B and C for texts that use only A.
        fsm.setCondition("A", c.a);
        fsm.setCondition("B", c.b);
        fsm.setCondition("C", c.c);
        fsm.evaluate();
        EXPECT_EQ(fsm.isInState("Done"), c.expected) << c.text << " a=" << c.a << " b=" << c.b << " c=" << c.c;
    }
}

TEST(KyFSM, MalformedTextsAndUnknownStatesAreRefused) {
    const char* refused[] = {"A_B", "A\tB", "& A", "A && B", "(A", "A-B", ")"};
    for (const char* text : refused) {
        KyFSM fsm;
        fsm.addState("Start");
        fsm.addState("Done");
        fsm.addTransition("Start", "Done", text);
        // States keep the order in which they were added, so index 0 is "Start". A refused text
        // must leave no transition behind, not one that is always true.
        EXPECT_TRUE(fsm.getStates()[0]->transitions.empty()) << text;
    }
    KyFSM fsm;
    fsm.addState("Start");
    // An empty guard is valid by itself, so only the unknown state name can cause the refusal,
    // first as target and then as source.
    fsm.addTransition("Start", "Nowhere", "");
    fsm.addTransition("Nowhere", "Start", "");
    EXPECT_TRUE(fsm.getStates()[0]->transitions.empty());
    fsm.setCondition("NeverMentioned", true);  // ignored, no crash
    // The parentheses balance, so this text is refused for its nesting depth of 300 alone.
    std::string deep(300, '(');
    deep += "A";
    deep += std::string(300, ')');
    fsm.addTransition("Start", "Start", deep.c_str());
    EXPECT_TRUE(fsm.getStates()[0]->transitions.empty());
}

TEST(KyFSM, FirstTrueTransitionWinsAndNodesAreShared) {
    KyFSM fsm;
    fsm.addState("A");
    fsm.addState("B");
    fsm.addState("C");
    fsm.addTransition("A", "B", "X");
    fsm.addTransition("A", "C", "X");
    fsm.addTransition("B", "C", "Y & X");
    fsm.addTransition("C", "A", "X & Y");
    // The order of operands does not matter for sharing: "Y & X" and "X & Y" use the same node,
    // and both plain "X" guards use the condition node.
    EXPECT_EQ(fsm.getExpressionCount(), 3u);  // X, Y, and one shared And node
    fsm.begin();
    fsm.setCondition("X", true);
    // X makes both transitions of A true, and the one to B was added first. The machine then rests
    // in B, because Y is still false.
    fsm.evaluate();
    EXPECT_TRUE(fsm.isInState("B"));
}

TEST(KyFSM, GuardNodesOfEveryKindAreShared) {
    KyFSM fsm;
    fsm.addState("A");
    for (const char* text : {"!X", "!X", "", "", "X | Y", "Y | X", "(X)"}) fsm.addTransition("A", "A", text);
    // X, Not X, True, Y, one Or node.
    EXPECT_EQ(fsm.getExpressionCount(), 5u);
    const auto& t = fsm.getStates()[0]->transitions;
    // Self transitions and repeated guards are all kept, one per text. Only their expression nodes
    // are shared.
    ASSERT_EQ(t.size(), 7u);
    EXPECT_EQ(t[0].expression, t[1].expression);
    EXPECT_NE(dynamic_cast<KyFSM::KyNotExpression*>(t[0].expression), nullptr);
    EXPECT_NE(dynamic_cast<KyFSM::KyTrueExpression*>(t[2].expression), nullptr);
    EXPECT_EQ(t[2].expression, t[3].expression);
    EXPECT_NE(dynamic_cast<KyFSM::KyOrExpression*>(t[4].expression), nullptr);
    EXPECT_EQ(t[4].expression, t[5].expression);
    // Parentheses make no node of their own: "(X)" is the very node that "!X" negates.
    EXPECT_EQ(t[6].expression, static_cast<KyFSM::KyNotExpression*>(t[0].expression)->operand);
    EXPECT_NE(dynamic_cast<KyFSM::KyConditionExpression*>(t[6].expression), nullptr);
}

TEST(KyFSM, PulsesLastOneEvaluate) {
    KyFSM fsm;
    fsm.addState("A");
    fsm.addState("B");
    fsm.addTransition("A", "B", "Go");
    fsm.addTransition("B", "A", "Back");
    fsm.begin();
    fsm.pulseCondition("Back");  // not used by A's transitions: lost
    fsm.evaluate();
    EXPECT_TRUE(fsm.isInState("A"));
    fsm.pulseCondition("Go");
    fsm.evaluate();
    EXPECT_TRUE(fsm.isInState("B"));
    // Had the early "Back" pulse been kept, this call would return the machine to A.
    fsm.evaluate();
    EXPECT_TRUE(fsm.isInState("B"));
}

TEST(KyFSM, FromEveryStateIncludesTheTargetItself) {
    KyFSM fsm;
    Recorder r;
    r.watch(fsm.addState("A"));
    r.watch(fsm.addState("X"));
    // An empty source name stands for all states present at this moment, here A and X.
    fsm.addTransition("", "X", "Reset");
    r.watch(fsm.addState("Late"));  // added afterwards: no transition
    EXPECT_TRUE(fsm.getStates()[2]->transitions.empty());
    fsm.begin();
    fsm.setCondition("Reset", true);
    fsm.evaluate();
    // Reset is still true, so X takes its own transition and is left and entered again, which
    // gives the last two log entries.
    fsm.evaluate();
    EXPECT_EQ(r.log, (std::vector<std::string>{"A enter", "A exit", "X enter", "X exit", "X enter"}));
}

TEST(KyFSM, PassThroughChainAndTimeInState) {
    KyFSM fsm;
    Recorder r;
    r.watch(fsm.addState("A"));
    KyFSM::KyState* p = fsm.addState("P");
    p->passThrough = true;
    r.watch(p);
    r.watch(fsm.addState("B"));
    // Starts at a value the machine would not report, so a tick handler that never ran cannot pass
    // for 0.
    float ticked = -1.0f;
    fsm.getStates()[0]->onTick = [&](float) { ticked = fsm.getTimeInState(); };
    fsm.addTransition("A", "P", "Ready");
    fsm.addTransition("P", "B", "");
    fsm.begin();
    fsm.tick(0.5f);
    EXPECT_EQ(ticked, 0.0f);  // time is added after the tick callback
    EXPECT_EQ(fsm.getTimeInState(), 0.5f);
    fsm.setCondition("Ready", true);
    // A single call goes from A through P to B, since P is a pass-through state with an always
    // true guard. P still gets its enter and exit calls and counts as the previous state.
    fsm.evaluate();
    EXPECT_TRUE(fsm.isInState("B"));
    EXPECT_EQ(fsm.getPreviousState()->name, "P");
    EXPECT_EQ(fsm.getTimeInState(), 0.0f);
    EXPECT_EQ(r.log, (std::vector<std::string>{"A enter", "A exit", "P enter", "P exit", "B enter"}));
}

TEST(KyFSM, PassThroughCycleEnds) {
    KyFSM fsm;
    fsm.addState("Start");
    KyFSM::KyState* p = fsm.addState("P");
    KyFSM::KyState* q = fsm.addState("Q");
    p->passThrough = q->passThrough = true;
    int enters = 0;
    p->onEnter = q->onEnter = [&] { ++enters; };
    // With these guards always true, P and Q would hand over to each other forever. The test fixes
    // only that evaluate() returns after one to four enters, not in which state it stops.
    fsm.addTransition("Start", "P", "");
    fsm.addTransition("P", "Q", "");
    fsm.addTransition("Q", "P", "");
    fsm.begin();
    fsm.evaluate();  // must return
    EXPECT_LE(enters, 4);
    EXPECT_GE(enters, 1);
}
