/*
 * Checks entities that keep a named bool, int or string in one of the storage manager's three
 * documents, and a one-shot gate that keeps its state the same way. The name and two storage flags
 * select an entry under "PersistentData", so entities that agree on all of these work on the same
 * entry, even when their types differ. Tests drive the entities through their script plugs and
 * then look at the documents directly. The storage manager has to exist before a plug is called
 * and is reset after the entities are released.
 */
#include "KyLogicTestSupport.h"
#include "KyParams.h"
#include "KyPersistentBooleanEntity.h"
#include "KyPersistentIntegerEntity.h"
#include "KyPersistentOneShotFilterEntity.h"
#include "KyPersistentStringEntity.h"
#include "KyScopedComponent.h"
#include "KyStorageManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
// The two storage flags of an entity. `cloud` decides first; `save` matters when `cloud` is false.
struct Choice {
    bool save;
    bool cloud;
};

class PersistentTest : public ::testing::Test {
protected:
    void SetUp() override { sm.create(); }
    void TearDown() override {
        // Released before the storage manager is reset, so none of these entities outlives the
        // documents it works on. Each pointer in the list stands for one reference, so a test must
        // not release these itself.
        for (KyEntity* e : entities) e->removeRef();
        sm.reset();
    }
    // An entity of type T loaded from its "Properties".
    template <typename T>
    T* make(const std::string& name, Choice c) {
        KyJsonContainer props;
        props["Name"].putValue(name);
        props["Save"].putValue(c.save);
        props["Cloud Save"].putValue(c.cloud);
        // The entity gets its properties straight from JSON and is used without a post-load step.
        T* e = static_cast<T*>(T::create(nullptr));
        e->getProperties().loadJson(props);
        entities.push_back(e);
        return e;
    }
    // Runs `f` for every firing of the gate's "Out".
    void onOut(KyPersistentOneShotFilterEntity* gate, std::function<void(const KyParams&)> f) {
        // The probe joins `entities` so that TearDown releases it too. `f` is copied into the
        // plug's handler, but locals it captures by reference must live as long as the gate can
        // fire.
        auto* probe = new KyLogicProbe();
        entities.push_back(probe);
        KyScriptInputPlug* in = probe->script->addInputPlug("Seen", KyParamDecl(), [f](const KyParams& p) {
            f(p);
            return KyRetVal::none();
        });
        gate->getScript()->getPlug("Out")->connect(in);
        // Without this check a failed connection would let a test that expects no firing pass.
        // ASSERT_EQ returns from this helper alone, not from the calling test.
        ASSERT_EQ(in->getConnectionCount(), 1);
    }
    // Taking the document as const means that asking about an absent name cannot add it.
    const KyJsonContainer& stored(const KyJsonContainer& doc, const char* name) {
        return doc["PersistentData"][name];
    }

    KyScopedComponent<KyStorageManager> sm;
    std::vector<KyEntity*> entities;
    KyParams none;
};

// One overload for each value type, because each "Get" answers in a different field of the return
// value.
bool get(KyPersistentBooleanEntity* e) { return call(e, "Get").boolValue; }
int32_t get(KyPersistentIntegerEntity* e) { return call(e, "Get").intValue; }
const char* get(KyPersistentStringEntity* e) { return call(e, "Get").stringValue; }

KyParams boolParam(bool v) {
    KyParams p;
    p.addBool(v);
    return p;
}
KyParams intParam(int32_t v) {
    KyParams p;
    p.addInt(v);
    return p;
}
KyParams stringParam(const char* v) {
    KyParams p;
    p.addString(v);
    return p;
}
}  // namespace

TEST_F(PersistentTest, StorageFlagsPickTheDocument) {
    struct Case {
        Choice choice;
        int document;  // 0 game, 1 shared, 2 user data
    };
    const Case cases[] = {
        {{false, true}, 2},
        {{true, true}, 2},
        {{true, false}, 1},
        {{false, false}, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A fresh name for each row, "Flag0" to "Flag3", since the documents keep the entries of
        // earlier rows.
        const std::string name = "Flag" + std::to_string(n++);
        auto* e = make<KyPersistentBooleanEntity>(name, c.choice);
        call(e, "SetTrue");
        KyJsonContainer* docs[] = {&sm->getGameData(), &sm->getSharedData(), &sm->getUserData()};
        // All three documents are examined, so a value that also lands in a second document fails
        // as well.
        for (int d = 0; d < 3; ++d)
            EXPECT_EQ(stored(*docs[d], name.c_str()).getType() == KyJsonContainer::kBool, d == c.document) << name;
        EXPECT_TRUE(get(e));
    }
}

TEST_F(PersistentTest, SameNameSharesOnlyWithTheSameChoice) {
    auto* kept = make<KyPersistentIntegerEntity>("Runs", {true, false});
    auto* alsoKept = make<KyPersistentIntegerEntity>("Runs", {true, false});
    // Same name but a different choice, so this one has its own entry in another document: the 9
    // stored through it leaves the 5 alone.
    auto* transient = make<KyPersistentIntegerEntity>("Runs", {false, false});
    EXPECT_EQ(get(kept), 0);  // never set
    call(kept, "Set", intParam(5));
    call(transient, "Set", intParam(9));
    EXPECT_EQ(get(alsoKept), 5);
    EXPECT_EQ(get(transient), 9);
    EXPECT_EQ(stored(sm->getSharedData(), "Runs").getType(), uint32_t(KyJsonContainer::kInt));
}

TEST_F(PersistentTest, ReadsConvertByTypeAndStoresReplace) {
    // Three types on one name and one choice share a single entry, so each "Set" changes what the
    // other two read.
    auto* flag = make<KyPersistentBooleanEntity>("Mixed", {false, false});
    auto* number = make<KyPersistentIntegerEntity>("Mixed", {false, false});
    auto* text = make<KyPersistentStringEntity>("Mixed", {false, false});
    EXPECT_STREQ(get(text), "");

    call(flag, "Set", boolParam(true));
    EXPECT_EQ(get(number), 0);  // a bool reads 0
    call(text, "Set", stringParam("hello"));  // replaces the bool
    EXPECT_STREQ(get(text), "hello");
    EXPECT_FALSE(get(flag));
    call(number, "Set", intParam(3));
    EXPECT_FALSE(get(flag));  // an int reads false
    EXPECT_STREQ(get(text), "");

    // This reference is used again after later "Set" calls, so those have to change the entry in
    // place.
    KyJsonContainer& entry = sm->getGameData()["PersistentData"]["Mixed"];
    entry.putValue(int64_t(0x100000007ll));
    EXPECT_EQ(get(number), 7);  // low 32 bits
    entry.putValue(-2.9f);
    EXPECT_EQ(get(number), -2);  // toward zero

    // A parameter of another type stores the reader's zero value.
    call(number, "Set", stringParam("12"));
    // The entry held a float until now, so finding an int proves that the call did write. The text
    // "12" is not parsed, and 0 is stored.
    EXPECT_EQ(entry.getType(), uint32_t(KyJsonContainer::kInt));
    EXPECT_EQ(get(number), 0);
    // With no parameter at all a value is still stored: the entry turns from int to bool.
    call(flag, "Set");
    EXPECT_EQ(entry.getType(), uint32_t(KyJsonContainer::kBool));
}

TEST_F(PersistentTest, EmptyNameWritesNothing) {
    auto* flag = make<KyPersistentBooleanEntity>("", {true, false});
    auto* gate = make<KyPersistentOneShotFilterEntity>("", {true, false});
    int fired = 0;
    onOut(gate, [&](const KyParams&) { ++fired; });
    call(flag, "SetTrue");
    // A gate without a name never fires, rather than firing each time for want of a stored flag.
    call(gate, "In");
    call(gate, "SetShot");
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(get(flag));
    // Not even the enclosing object is created, which a lookup through the writing path would have
    // left behind.
    EXPECT_FALSE(sm->getSharedData().hasMember("PersistentData"));
}

TEST_F(PersistentTest, PersistentDataThatIsNotAnObjectIsReplaced) {
    sm->getUserData()["PersistentData"].putValue(4);
    auto* e = make<KyPersistentStringEntity>("Pilot", {false, true});
    // The number 4 cannot hold members, so the store first has to put an object in its place.
    call(e, "Set", stringParam("Ada"));
    EXPECT_EQ(sm->getUserData()["PersistentData"]["Pilot"].asString(), "Ada");
}

TEST_F(PersistentTest, OneShotFilterPassesOnceAndSharesItsFlag) {
    auto* gate = make<KyPersistentOneShotFilterEntity>("Intro", {false, true});
    // Shares the gate's entry through the same name and choice, so it can both watch and change
    // whether the gate is open.
    auto* flag = make<KyPersistentBooleanEntity>("Intro", {false, true});
    std::vector<int32_t> fired;
    // Starts as true so that the check for false below holds only if the handler ran and read the
    // flag.
    bool flagDuringOut = true;
    onOut(gate, [&](const KyParams& p) {
        KyParams::KyAccessor in(p);
        fired.push_back(in.getInt());
        flagDuringOut = get(flag);  // stored only after "Out" returns
    });
    // "In" declares no parameters but hands on what it is given, so each recorded number tells
    // which call got through.
    call(gate, "In", intParam(1));
    call(gate, "In", intParam(2));
    EXPECT_EQ(fired, std::vector<int32_t>({1}));
    EXPECT_FALSE(flagDuringOut);
    EXPECT_TRUE(get(flag));

    call(gate, "Reset");
    call(gate, "In", intParam(3));
    EXPECT_EQ(fired, std::vector<int32_t>({1, 3}));

    call(gate, "Reset");
    call(gate, "SetShot");  // blocked without firing
    call(gate, "In", intParam(4));
    // The gate reads the shared entry on each "In": clearing it here lets 5 through, and setting
    // it again stops 6.
    call(flag, "SetFalse");
    call(gate, "In", intParam(5));
    call(flag, "SetTrue");
    call(gate, "In", intParam(6));
    EXPECT_EQ(fired, std::vector<int32_t>({1, 3, 5}));
}

TEST_F(PersistentTest, ValuesReachTheSavedBlobAndComeBack) {
    auto* e = make<KyPersistentIntegerEntity>("SandboxRuns", {true, false});
    call(e, "Set", intParam(2));
    KyArray<uint8_t> blob;
    ASSERT_TRUE(KyStorageManager::writeBlob(sm->getSharedData(), blob));
    sm->getSharedData().clear();
    // The entity holds no copy of its own: once the document is cleared it reads as never set.
    EXPECT_EQ(get(e), 0);
    ASSERT_TRUE(sm->loadSharedData(blob.data(), uint32_t(blob.size())));  // the document is replaced whole
    EXPECT_EQ(get(e), 2);
    EXPECT_TRUE(e->isA<KyPersistentBaseEntity>());
    EXPECT_STREQ(e->getTypeRecord()->className, "KyPersistentIntegerEntity");
}

TEST(PersistentPlugs, EachTypeDeclaresItsPlugsInOrderOnAWideEnabledComponent) {
    // What one plug should look like; a plug here has at most one parameter.
    struct Plug {
        const char* name;
        bool input;
        int32_t param;  // -1: none
        int32_t returns;
    };
    struct Type {
        KyEntity* (*create)(const char*);
        std::vector<Plug> plugs;
    };
    const Type types[] = {
        {&KyPersistentBooleanEntity::create,
         {{"Set", true, KyParams::kBool, KyRetVal::kNone},
          {"SetTrue", true, -1, KyRetVal::kNone},
          {"SetFalse", true, -1, KyRetVal::kNone},
          {"Get", true, -1, KyRetVal::kBool}}},
        {&KyPersistentIntegerEntity::create,
         {{"Set", true, KyParams::kInt, KyRetVal::kNone}, {"Get", true, -1, KyRetVal::kInt}}},
        {&KyPersistentStringEntity::create,
         {{"Set", true, KyParams::kString, KyRetVal::kNone}, {"Get", true, -1, KyRetVal::kString}}},
        {&KyPersistentOneShotFilterEntity::create,
         {{"In", true, -1, KyRetVal::kNone},
          {"Reset", true, -1, KyRetVal::kNone},
          {"SetShot", true, -1, KyRetVal::kNone},
          {"Out", false, -1, KyRetVal::kNone}}},
    };
    for (const Type& t : types) {
        // Nothing is loaded, so the plugs and the component's settings must already be in place
        // when create() returns.
        KyEntity* e = t.create(nullptr);
        ASSERT_NE(e, nullptr);
        const KyScriptComponent* script = e->getComponent<KyScriptComponent>();
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(script->getWidth(), 150);
        EXPECT_TRUE(script->isEnabled());
        const auto& plugs = script->getPlugs();
        ASSERT_EQ(plugs.size(), t.plugs.size()) << e->getTypeRecord()->className;
        // Compared index by index, so declaring the same plugs in another order fails.
        for (size_t i = 0; i < plugs.size(); ++i) {
            const Plug& want = t.plugs[i];
            SCOPED_TRACE(std::string(e->getTypeRecord()->className) + " " + want.name);
            EXPECT_EQ(plugs[i]->getName(), want.name);
            EXPECT_EQ(plugs[i]->isInput(), want.input);
            EXPECT_EQ(plugs[i]->getReturnType(), want.returns);
            EXPECT_EQ(plugs[i]->getParamDecl().count, want.param < 0 ? 0 : 1);
            // The first parameter type is looked at only where one is expected.
            if (want.param >= 0) {
                EXPECT_EQ(plugs[i]->getParamDecl().types[0], want.param);
            }
        }
        e->removeRef();
    }
}
