// Plugs, connections, firing, references, and the script component's load
// and save forms.
#include "KyFastContainerData.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyScriptComponent.h"

#include "KyEntityTestSupport.h"
#include "KyScriptTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Creation hook for the loads below. It makes the two script types itself and passes any other
// name, such as KyTestLeaf, on to KyTestWorld::create.
KyEntity* createScriptType(const char* type) {
    const std::string t = type;
    if (t == "KyTestScriptEntity") return new KyTestScriptEntity();
    if (t == "KyTestOtherScriptEntity") return new KyTestOtherScriptEntity();
    return KyTestWorld::create(type);
}

// Loads a tree of entities from JSON and releases it after the test. SetUp runs once the members
// are constructed, so the creation hook it installs is the one in force during the test, whatever
// the construction of world did. The call log is static and shared between tests, hence the
// clearing at both ends.
class KyScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        KyTestScriptEntity::log().clear();
        KyEntity::hooks().createEntity = &createScriptType;
    }
    void TearDown() override {
        // Tests that build their own entities leave root null. The tree is released here, while
        // data and world still exist, because the fixture's members are destroyed only after
        // TearDown.
        if (root) root->removeRef();
        KyTestScriptEntity::log().clear();
    }

    // A root "Root" of script entities loaded from the JSON text of its data.
    KyEntity* load(const std::string& dataText) { return loadJson(parseJson(dataText)); }
    // Overwrites data and root without releasing an earlier tree, so a test that loads twice must
    // first call removeRef on root and set it to null. The name is set before load because the
    // paths in the JSON start with "Root".
    KyEntity* loadJson(const KyJsonContainer& json) {
        data = std::make_unique<KyFastContainerData>(json);
        root = new KyTestScriptEntity();
        root->setName("Root");
        root->load(data->getRoot());
        root->finishLoad(nullptr, 0x811c9dc5u);
        return root;
    }
    // The cast is unchecked: the path must name a KyTestScriptEntity. Entities of another type,
    // such as "Root/Other", are fetched with root->findEntity instead. A path that finds nothing
    // must be caught by the caller before use.
    KyTestScriptEntity* get(const char* path) { return static_cast<KyTestScriptEntity*>(root->findEntity(path)); }
    // The entity must have a script component, as the result of getComponent is used at once. A
    // name the component does not hold gives null, which the removal test relies on.
    static KyScriptPlug* plug(KyEntity* e, const char* name) {
        return e->getComponent<KyScriptComponent>()->getPlug(name);
    }

    KyTestWorld world;
    std::unique_ptr<KyFastContainerData> data;
    // Holds the one reference that comes from new. Null means TearDown has nothing to release.
    KyEntity* root = nullptr;
};

// One pairing of an output and an input, with the expected verdict. The first argument of
// KyParamDecl is the number of parameters and the rest are their type numbers in order, so
// KyParamDecl(3, 0, 2, 4) declares three.
struct RuleCase {
    int32_t outReturn;
    KyParamDecl outDecl;
    int32_t inReturn;
    KyParamDecl inDecl;
    bool connects;
};

// Two conditions must both hold. The input's parameter list must be a prefix of the output's:
// against 0, 2, 4 the list 0, 2 passes, while 0, 4 fails at its second entry, where 4 meets 2. And
// an output with a non-zero return needs an input with the same return, while an output with
// return 0 accepts any.
TEST(KyScriptPlug, ConnectionRuleTable) {
    const RuleCase cases[] = {
        {0, KyParamDecl(1, 14), 0, KyParamDecl(), true},          // no parameters accept any output
        {0, KyParamDecl(1, 14), 0, KyParamDecl(1, 14), true},     // same declaration
        {0, KyParamDecl(1, 14), 0, KyParamDecl(2, 14, 0), false}, // input declares more
        {0, KyParamDecl(1, 14), 0, KyParamDecl(1, 0), false},     // other type
        {0, KyParamDecl(3, 0, 2, 4), 0, KyParamDecl(2, 0, 2), true},  // prefix
        {0, KyParamDecl(3, 0, 2, 4), 0, KyParamDecl(2, 0, 4), false}, // not a prefix
        {0, KyParamDecl(), 3, KyParamDecl(), true},               // an answer nobody asked for
        {1, KyParamDecl(), 1, KyParamDecl(), true},               // query of the same type
        {1, KyParamDecl(), 0, KyParamDecl(), false},              // query needs an answer
        {1, KyParamDecl(), 3, KyParamDecl(), false},              // answer of another type
    };
    for (const RuleCase& c : cases) {
        // Fresh plugs for each row, so the counts below come from this row alone. The input is
        // declared last and so goes first, while a connected output still lists it.
        KyScriptOutputPlug out("Out", c.outReturn, c.outDecl);
        KyScriptInputPlug in("In", c.inReturn, c.inDecl);
        EXPECT_EQ(out.canConnect(&in), c.connects) << c.outReturn << "/" << c.inReturn << " " << c.inDecl.count;
        EXPECT_EQ(in.canConnect(&out), c.connects) << "order of the two must not matter";
        // Called for refused pairs too: connect has to apply the rule itself and leave both lists
        // empty, not just one of them.
        out.connect(&in);
        EXPECT_EQ(out.getConnectionCount(), c.connects ? 1 : 0);
        EXPECT_EQ(in.getConnectionCount(), c.connects ? 1 : 0);
    }
}

TEST(KyScriptPlug, SameKindsTwiceAndReturningOutputsRefuse) {
    KyScriptInputPlug a("A", 0, KyParamDecl()), b("B", 0, KyParamDecl());
    KyScriptOutputPlug c("C", 0, KyParamDecl()), d("D", 0, KyParamDecl());
    a.connect(&b);
    c.connect(&d);
    EXPECT_EQ(a.getConnectionCount() + b.getConnectionCount() + c.getConnectionCount() + d.getConnectionCount(), 0);

    c.connect(&a);
    // The same pair again from the other end. Either plug may start a connection, but a pair is
    // held once, so both counts stay at 1.
    a.connect(&c);
    EXPECT_EQ(c.getConnectionCount(), 1);
    EXPECT_EQ(a.getConnectionCount(), 1);

    KyScriptOutputPlug ask("Ask", 1, KyParamDecl());
    KyScriptInputPlug q1("Q1", 1, KyParamDecl()), q2("Q2", 1, KyParamDecl());
    ask.connect(&q1);
    // An output that expects an answer can return just one, so it holds a single connection. The
    // second attempt is refused and does not replace q1.
    ask.connect(&q2);
    ASSERT_EQ(ask.getConnectionCount(), 1);
    EXPECT_EQ(ask.getConnections()[0], &q1);
    EXPECT_EQ(q2.getConnectionCount(), 0);
    // A plain output may still feed the answering input.
    KyScriptOutputPlug plain("Plain", 0, KyParamDecl());
    // The limit belongs to the asking output, not to the input: q1 is already linked to ask and
    // still takes a second output.
    plain.connect(&q1);
    EXPECT_EQ(q1.getConnectionCount(), 2);
}

TEST(KyScriptPlug, FiringRunsInputsInConnectionOrderWithTheSameParams) {
    std::vector<std::string> calls;
    KyScriptOutputPlug out("Out", 0, KyParamDecl(1, KyParams::kInt));
    KyScriptInputPlug first("First", 0, KyParamDecl(1, KyParams::kInt));
    // Declares no parameters and a return of 3, yet its handler still reads 42. The declaration
    // decides who may connect, and does not trim what is passed on.
    KyScriptInputPlug second("Second", 3, KyParamDecl());
    KyScriptInputPlug late("Late", 0, KyParamDecl());
    first.setHandler([&](const KyParams& p) {
        KyParams::KyAccessor a(p);
        calls.push_back("first " + std::to_string(a.getInt()));
        // The connection list grows while execute is walking it. A walk that fixed its length at
        // the start would miss late, and one holding iterators could be left with invalid ones if
        // the list reallocates.
        out.connect(&late);  // connected while firing: runs in this firing too
        return KyRetVal::none();
    });
    second.setHandler([&](const KyParams& p) {
        KyParams::KyAccessor a(p);
        calls.push_back("second " + std::to_string(a.getInt()));
        return KyRetVal::fromBool(true);
    });
    late.setHandler([&](const KyParams&) {
        calls.push_back("late");
        return KyRetVal::none();
    });
    // Connected in the opposite order to their declaration, so the expected calls can only come
    // from connection order.
    out.connect(&second);
    out.connect(&first);
    KyParams params;
    params.addInt(42);
    const KyRetVal r = out.execute(params);
    EXPECT_EQ(r.type, KyRetVal::kNone) << "answers of a plain output are discarded";
    EXPECT_EQ(calls, (std::vector<std::string>{"second 42", "first 42", "late"}));

    // An input's own connections are never followed.
    calls.clear();
    // The handler runs again and tries once more to connect out to late. That pair exists already,
    // so nothing is added, and since first does not fire back through out, one call is logged.
    first.execute(params);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 42"}));
}

TEST(KyScriptPlug, QueryReturnsTheAnswerOfItsOneConnection) {
    KyScriptOutputPlug ask("Ask", 1, KyParamDecl());
    // An unconnected query returns kNone, not a default number, so a caller must look at the type
    // before reading the value.
    EXPECT_EQ(ask.execute(KyParams()).type, KyRetVal::kNone);
    KyScriptInputPlug answer("Answer", 1, KyParamDecl());
    answer.setHandler([](const KyParams&) { return KyRetVal::fromInt(12); });
    ask.connect(&answer);
    const KyRetVal r = ask.execute(KyParams());
    EXPECT_EQ(r.type, KyRetVal::kInt);
    EXPECT_EQ(r.intValue, 12);
}

TEST(KyScriptPlug, DestroyedPlugLeavesNoPointerBehind) {
    // On the heap so that dropping the only reference destroys the plug while its peers live on.
    // The destructor has to remove the plug from the list of each peer.
    auto* out = new KyScriptOutputPlug("Out", 0, KyParamDecl());
    KyScriptInputPlug a("A", 0, KyParamDecl()), b("B", 0, KyParamDecl());
    out->connect(&a);
    out->connect(&b);
    out->removeRef();
    EXPECT_EQ(a.getConnectionCount(), 0);
    EXPECT_EQ(b.getConnectionCount(), 0);

    KyScriptOutputPlug keep("Keep", 0, KyParamDecl());
    // The same from the input's end. A stale entry left in keep would make the execute below call
    // into a destroyed plug.
    auto* in = new KyScriptInputPlug("In", 0, KyParamDecl());
    keep.connect(in);
    in->removeRef();
    EXPECT_EQ(keep.getConnectionCount(), 0);
    EXPECT_EQ(keep.execute(KyParams()).type, KyRetVal::kNone);
}

TEST(KyScriptPlug, DisconnectRemovesBothSides) {
    KyScriptOutputPlug out("Out", 0, KyParamDecl());
    KyScriptInputPlug a("A", 0, KyParamDecl()), b("B", 0, KyParamDecl());
    out.connect(&a);
    out.connect(&b);
    // Started from the input, with the output as argument, and it must still clear the entry on
    // both sides. The other connection stays and moves up to index 0.
    a.disconnect(&out);
    ASSERT_EQ(out.getConnectionCount(), 1);
    EXPECT_EQ(out.getConnections()[0], &b);
    EXPECT_EQ(a.getConnectionCount(), 0);
}

TEST_F(KyScriptTest, RemovePlugKeepsOrderAndDisconnects) {
    KyTestScriptEntity a, b;
    a.setName("A");
    b.setName("B");
    // Linked first so that removing the plug has a connection to undo; otherwise the count of 0 on
    // B's side would prove nothing.
    plug(&a, "Out")->connect(plug(&b, "In"));
    KyScriptPlug* out = plug(&a, "Out");
    a.script->removePlug(out);
    EXPECT_EQ(plug(&a, "Out"), nullptr);
    EXPECT_EQ(plug(&b, "In")->getConnectionCount(), 0);
    std::vector<std::string> names;
    for (KyScriptPlug* p : a.script->getPlugs()) names.push_back(p->getName());
    // The whole ordered list is compared, not just its size, because removal must close the gap
    // without moving the other plugs around.
    EXPECT_EQ(names, (std::vector<std::string>{"In", "Entity", "Query", "OutEntity", "Ask"}));
    KyScriptInputPlug stranger("X", 0, KyParamDecl());
    a.script->removePlug(&stranger);  // not held: ignored
    EXPECT_EQ(a.script->getPlugs().size(), 5u);
}

TEST_F(KyScriptTest, LoadConnectsByLongNameFromEitherSideOnce) {
    // Siblings all exist before any of them loads, so the first meeting
    // connects and the mirrored element is a duplicate; names that do not
    // resolve, undeclared plugs and refused pairs are skipped.
    load(R"({"ChildEntities": [
        {"type": "KyTestScriptEntity", "name": "A", "data": {"Components": {"KyScriptComponent": {
            "Position": {"X": 10, "Y": -4},
            "Plugs": {"Out": {"Connections": [
                {"EntityName": "Root/C", "PlugName": "In"},
                {"EntityName": "Root/B", "PlugName": "In"},
                {"EntityName": "Root/Nobody", "PlugName": "In"},
                {"EntityName": "Root/B", "PlugName": "NoSuchPlug"},
                {"EntityName": "Root/B", "PlugName": "Out"}]},
              "Undeclared": {"Connections": [{"EntityName": "Root/B", "PlugName": "In"}]}}}}}},
        {"type": "KyTestScriptEntity", "name": "B", "data": {"Components": {"KyScriptComponent": {
            "Plugs": {"In": {"Connections": [{"EntityName": "Root/A", "PlugName": "Out"}]}}}}}},
        {"type": "KyTestScriptEntity", "name": "C", "data": {}},
        {"type": "KyTestLeaf", "name": "Plain", "data": {}}
    ]})");
    KyTestScriptEntity* a = get("Root/A");
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->script->getPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(a->script->getPosition().y, -4.0f);
    KyScriptPlug* out = plug(a, "Out");
    // Of the five entries under "Out", two survive: C.In and B.In. "Root/Nobody" finds no entity,
    // "NoSuchPlug" finds no plug, and B's "Out" is an output like this one and is refused.
    ASSERT_EQ(out->getConnectionCount(), 2);
    // The order is that of the entries in the JSON, C before B, although B comes first among the
    // siblings. Firing below follows the same order.
    EXPECT_EQ(out->getConnections()[0]->getOwner()->getOwner()->getName(), "C");
    EXPECT_EQ(out->getConnections()[1]->getOwner()->getOwner()->getName(), "B");
    // Three places could add to this count: A's "Out", B's own mirrored entry and A's
    // "Undeclared". The mirror is a duplicate and the undeclared plug is not created from the
    // data, so it stays at 1.
    EXPECT_EQ(plug(get("Root/B"), "In")->getConnectionCount(), 1);

    out->execute(KyParams());
    EXPECT_EQ(KyTestScriptEntity::log(), (std::vector<std::string>{"C.In", "B.In"}));
}

// A reference can be stated by its holder under "Refs" or by its target under "RefConnections",
// and either is enough to link the two. "Any" takes types that "Next" refuses, as "Root/Other"
// shows for Gate1 and Wrong.
TEST_F(KyScriptTest, ReferencesResolveByLongNameAndRequiredType) {
    load(R"({"ChildEntities": [
        {"type": "KyTestScriptEntity", "name": "Gate1", "data": {"Components": {"KyScriptComponent": {
            "Refs": {"Next": "Root/Gates/Gate2", "Any": "Root/Other"}}}}},
        {"type": "KyTestScriptEntity", "name": "Self", "data": {"Components": {"KyScriptComponent": {
            "Refs": {"Next": "Root/Self", "Any": 5}}}}},
        {"type": "KyTestScriptEntity", "name": "Wrong", "data": {"Components": {"KyScriptComponent": {
            "Refs": {"Next": "Root/Other", "Any": "Root/Plain"}}}}},
        {"type": "KyTestScriptEntity", "name": "Gates", "data": {"ChildEntities": [
            {"type": "KyTestScriptEntity", "name": "Gate2", "data": {"Components": {"KyScriptComponent": {
                "RefConnections": [{"EntityName": "Root/Gate1", "RefName": "Next"},
                                   {"EntityName": "Root/Wrong", "RefName": "Any"},
                                   {"EntityName": "Root/Nobody", "RefName": "Next"}]}}}}]}},
        {"type": "KyTestOtherScriptEntity", "name": "Other", "data": {}},
        {"type": "KyTestLeaf", "name": "Plain", "data": {}}
    ]})");
    KyTestScriptEntity* gate1 = get("Root/Gate1");
    KyEntity* gate2 = root->findEntity("Root/Gates/Gate2");
    ASSERT_NE(gate2, nullptr);
    EXPECT_EQ(gate1->script->getRef("Next")->getRefEntity(), gate2);
    EXPECT_EQ(gate1->script->getRef("Next")->getRefEntity<KyTestScriptEntity>(), gate2);
    EXPECT_EQ(gate1->script->getRef("Any")->getRefEntity(), root->findEntity("Root/Other"));

    // Never its own entity; a number is no name.
    EXPECT_EQ(get("Root/Self")->script->getRef("Next")->getRefEntity(), nullptr);
    EXPECT_EQ(get("Root/Self")->script->getRef("Any")->getRefEntity(), nullptr);
    // "Next" requires a KyTestScriptEntity; Plain has no script component.
    EXPECT_EQ(get("Root/Wrong")->script->getRef("Next")->getRefEntity(), nullptr);
    // Plain has no script component, but Gate2's side names Wrong's "Any".
    EXPECT_EQ(get("Root/Wrong")->script->getRef("Any")->getRefEntity(), gate2);
    // Gate1 loaded before Gate2 existed: the link came from Gate2's side.
    KyScriptComponent* target = gate2->getComponent<KyScriptComponent>();
    // Gate2 lists three holders. Gate1's "Next" and Wrong's "Any" link in that order, and
    // "Root/Nobody" is skipped without leaving an empty slot, which gives 2.
    ASSERT_EQ(target->getRefConnections().size(), 2u);
    EXPECT_EQ(target->getRefConnections()[0], gate1->script->getRef("Next"));
}

TEST_F(KyScriptTest, DestroyingATargetClearsTheReferencesToIt) {
    // Built by hand without a tree or a load, so that each entity can be destroyed at a chosen
    // moment. The test owns the references and must release each one itself.
    auto* a = new KyTestScriptEntity();
    auto* b = new KyTestScriptEntity();
    a->script->getRef("Next")->connectTo(b->script);
    a->script->getRef("Any")->connectTo(a->script);  // own entity: refused
    EXPECT_EQ(a->script->getRef("Next")->getRefEntity(), b);
    EXPECT_EQ(a->script->getRef("Any")->getRefEntity(), nullptr);
    // The target's destruction has to reach back to its holders; otherwise getRefEntity would hand
    // out a destroyed entity.
    b->removeRef();
    EXPECT_EQ(a->script->getRef("Next")->getRefEntity(), nullptr);
    // And the other way: a holder that goes leaves the target's list empty.
    auto* c = new KyTestScriptEntity();
    // "Next" was emptied when b died and takes a new target here, so a cleared reference can be
    // used again.
    a->script->getRef("Next")->connectTo(c->script);
    a->removeRef();
    EXPECT_TRUE(c->script->getRefConnections().empty());
    c->removeRef();
}

TEST_F(KyScriptTest, SaveSortsConnectionsAndWritesNullForEmptyMembers) {
    load(R"({"ChildEntities": [
        {"type": "KyTestScriptEntity", "name": "S", "data": {}},
        {"type": "KyTestScriptEntity", "name": "a", "data": {"ChildEntities": [
            {"type": "KyTestScriptEntity", "name": "y", "data": {}}]}},
        {"type": "KyTestScriptEntity", "name": "b", "data": {"ChildEntities": [
            {"type": "KyTestScriptEntity", "name": "x", "data": {}}]}},
        {"type": "KyTestScriptEntity", "name": "Idle", "data": {}}
    ]})");
    // Peers named like the plugs of the Part's example: (b/x, In), (a/y,
    // Query) and (a/y, Entity) are written in byte order of entity, then plug.
    KyTestScriptEntity* s = get("Root/S");
    KyScriptComponent* bx = get("Root/b/x")->script;
    KyScriptComponent* ay = get("Root/a/y")->script;
    auto* shared = static_cast<KyScriptOutputPlug*>(s->script->addOutputPlug("Many", KyParamDecl(1, 14)));
    // Connected in exactly the reverse of the expected order: b/x In, a/y In, a/y Entity. Saving
    // in connection order would therefore fail the checks below. Entity comes before In because
    // the plug name breaks the tie between equal entity names.
    shared->connect(bx->getPlug("In"));
    shared->connect(ay->getPlug("In"));
    shared->connect(ay->getPlug("Entity"));
    KyJsonContainer saved;
    s->script->onSave(saved);
    const KyJsonContainer& many = saved["Plugs"]["Many"]["Connections"];
    ASSERT_EQ(many.size(), 3);
    EXPECT_EQ(many[0]["EntityName"].asString(), "Root/a/y");
    EXPECT_EQ(many[0]["PlugName"].asString(), "Entity");
    EXPECT_EQ(many[1]["EntityName"].asString(), "Root/a/y");
    EXPECT_EQ(many[1]["PlugName"].asString(), "In");
    EXPECT_EQ(many[2]["EntityName"].asString(), "Root/b/x");
    EXPECT_FALSE(saved["Plugs"].hasMember("Out")) << "unconnected plugs write nothing";
    // S was given no position in its data and nothing refers to it, so both members are left out
    // altogether.
    EXPECT_FALSE(saved.hasMember("Position"));
    EXPECT_FALSE(saved.hasMember("RefConnections"));

    KyJsonContainer idle;
    get("Root/Idle")->script->onSave(idle);
    // Empty members are not all treated alike: "Plugs" and "Refs" are present with a null value,
    // while "RefConnections" is absent. Code reading saved data has to accept both forms.
    EXPECT_TRUE(idle.hasMember("Plugs"));
    EXPECT_EQ(idle["Plugs"].getType(), KyJsonContainer::kNull);
    EXPECT_TRUE(idle.hasMember("Refs"));
    EXPECT_EQ(idle["Refs"].getType(), KyJsonContainer::kNull);
    EXPECT_FALSE(idle.hasMember("RefConnections"));
}

TEST_F(KyScriptTest, SavedGraphLoadsBackTheSameLinks) {
    load(R"({"ChildEntities": [
        {"type": "KyTestScriptEntity", "name": "A", "data": {"Components": {"KyScriptComponent": {
            "Position": {"X": 3, "Y": 4},
            "Plugs": {"Out": {"Connections": [{"EntityName": "Root/B", "PlugName": "In"}]}},
            "Refs": {"Next": "Root/B"}}}}},
        {"type": "KyTestScriptEntity", "name": "B", "data": {}}
    ]})");
    KyJsonContainer saved;
    root->save(saved);
    const KyJsonContainer& bScript = saved["ChildEntities"][1]["data"]["Components"]["KyScriptComponent"];
    // B was loaded with empty data, so this entry can only come from the live link. Saving writes
    // a connection on both of its ends, and a reference likewise on the next line.
    EXPECT_EQ(bScript["Plugs"]["In"]["Connections"][0]["EntityName"].asString(), "Root/A");
    EXPECT_EQ(bScript["RefConnections"][0]["RefName"].asString(), "Next");
    // The first tree must go before the second load, which overwrites root. Setting root to null
    // means it no longer points at the released tree. The saved container is a local of the test
    // and outlives that tree.
    root->removeRef();
    root = nullptr;

    loadJson(saved);
    KyTestScriptEntity* a = get("Root/A");
    EXPECT_FLOAT_EQ(a->script->getPosition().y, 4.0f);
    // The saved data now states the link twice, once under A and once under B. The second meeting
    // is a duplicate, so both ends still count 1; the reference list checked at the end follows
    // the same rule.
    EXPECT_EQ(plug(a, "Out")->getConnectionCount(), 1);
    EXPECT_EQ(plug(get("Root/B"), "In")->getConnectionCount(), 1);
    EXPECT_EQ(a->script->getRef("Next")->getRefEntity(), get("Root/B"));
    EXPECT_EQ(get("Root/B")->script->getRefConnections().size(), 1u);
}

TEST_F(KyScriptTest, TemplateInstanceSavesOnlyAddedLinks) {
    load(R"({"ChildEntities": [
        {"type": "KyTestScriptEntity", "name": "A", "data": {"Components": {"KyScriptComponent": {
            "Position": {"X": 3, "Y": 4},
            "Plugs": {"Out": {"Connections": [{"EntityName": "Root/B", "PlugName": "In"},
                                              {"EntityName": "Root/C", "PlugName": "In"}]}},
            "Refs": {"Next": "Root/B"}}}}},
        {"type": "KyTestScriptEntity", "name": "B", "data": {}},
        {"type": "KyTestScriptEntity", "name": "C", "data": {}},
        {"type": "KyTestScriptEntity", "name": "D", "data": {}}
    ]})");
    // Marks the present state of the tree as the template's. Called on the root, it covers the
    // children too, as A's and B's saves below show. Links made before this call are left out of
    // later saves, so the order matters.
    root->captureDefaults();
    KyTestScriptEntity* a = get("Root/A");
    // Added after the capture. In memory "Out" now has three connections, B, C and D, but only D
    // is new and gets written.
    plug(a, "Out")->connect(plug(get("Root/D"), "In"));
    KyJsonContainer saved;
    a->script->onSave(saved);
    const KyJsonContainer& out = saved["Plugs"]["Out"]["Connections"];
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out[0]["EntityName"].asString(), "Root/D");
    EXPECT_FALSE(saved.hasMember("Position")) << "unchanged since the capture";
    EXPECT_EQ(saved["Refs"].getType(), KyJsonContainer::kNull) << "the reference comes from the template";

    KyJsonContainer bSaved;
    get("Root/B")->script->onSave(bSaved);
    // This plug has a connection, but one from the template, so its entry is written with a null
    // list. A plug with no connections at all has no entry, as the sorting test shows for "Out".
    EXPECT_EQ(bSaved["Plugs"]["In"]["Connections"].getType(), KyJsonContainer::kNull);
    // Null for the same reason: A's reference to B exists but is not new. With no references at
    // all the member would be missing, as it is for Idle.
    EXPECT_EQ(bSaved["RefConnections"].getType(), KyJsonContainer::kNull);

    // Only Y changes, from 4 to 5, while X keeps its captured 3. One differing coordinate is
    // enough for the position to be written.
    a->script->setPosition({3.0f, 5.0f});
    KyJsonContainer moved;
    a->script->onSave(moved);
    EXPECT_TRUE(moved.hasMember("Position"));
}

TEST_F(KyScriptTest, PropertiesAndWidth) {
    KyTestOtherScriptEntity e;
    KyScriptComponent* script = e.script;
    EXPECT_STREQ(script->getShortName(), "Script");
    // These are the values before any load: disabled, trace on, width 150. The load below changes
    // the first and the last, so its checks cannot pass on the defaults.
    EXPECT_FALSE(script->isEnabled());
    EXPECT_TRUE(script->isScriptTrace());
    EXPECT_EQ(script->getWidth(), 150);
    ASSERT_EQ(script->getProperties().size(), 3);
    EXPECT_STREQ(script->getProperties()[0]->getName(), "Enable");
    EXPECT_STREQ(script->getProperties()[1]->getName(), "Script Trace");
    EXPECT_STREQ(script->getProperties()[2]->getName(), "Width");
    // A property's path is the component's short name, a slash and the property's name, so
    // changing either name changes the path.
    EXPECT_NE(e.findProperty("Script/Width"), nullptr);
    // Width is given twice on purpose. The properties set it to 120, then the top-level member
    // sets it to 90; reading them in the other order would leave 120.
    KyFastContainerData d(parseJson(R"({"Properties": {"Enable": true, "Width": 120}, "Width": 90})"));
    script->load(d.getRoot());
    EXPECT_TRUE(script->isEnabled());
    EXPECT_EQ(script->getWidth(), 90) << "the top-level member is read after the properties";
}

}  // namespace
