#include "KyParams.h"
#include "KyPersistentBooleanEntity.h"
#include "KyPersistentIntegerEntity.h"
#include "KyPersistentOneShotFilterEntity.h"
#include "KyPersistentStringEntity.h"
#include "KyStorageManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
struct Choice {
    bool save;
    bool cloud;
};

class PersistentTest : public ::testing::Test {
protected:
    void SetUp() override { sm = KyStorageManager::create(); }
    void TearDown() override {
        for (KyEntity* e : entities) e->removeRef();
        sm->resetInstance();
        delete sm;
    }
    // An entity of type T loaded from its "Properties".
    template <typename T>
    T* make(const std::string& name, Choice c) {
        KyJsonContainer props;
        props["Name"].putValue(name);
        props["Save"].putValue(c.save);
        props["Cloud Save"].putValue(c.cloud);
        T* e = static_cast<T*>(T::create());
        e->getProperties().loadJson(props);
        entities.push_back(e);
        return e;
    }
    const KyJsonContainer& stored(const KyJsonContainer& doc, const char* name) {
        return doc["PersistentData"][name];
    }

    KyStorageManager* sm = nullptr;
    std::vector<KyEntity*> entities;
    KyParams none;
};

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
        const std::string name = "Flag" + std::to_string(n++);
        auto* e = make<KyPersistentBooleanEntity>(name, c.choice);
        e->onSetTrue(none);
        KyJsonContainer* docs[] = {&sm->getGameData(), &sm->getSharedData(), &sm->getUserData()};
        for (int d = 0; d < 3; ++d)
            EXPECT_EQ(stored(*docs[d], name.c_str()).getType() == KyJsonContainer::kBool, d == c.document) << name;
        EXPECT_TRUE(e->onGet(none));
    }
}

TEST_F(PersistentTest, SameNameSharesOnlyWithTheSameChoice) {
    auto* kept = make<KyPersistentIntegerEntity>("Runs", {true, false});
    auto* alsoKept = make<KyPersistentIntegerEntity>("Runs", {true, false});
    auto* transient = make<KyPersistentIntegerEntity>("Runs", {false, false});
    EXPECT_EQ(kept->onGet(none), 0);  // never set
    kept->onSet(intParam(5));
    transient->onSet(intParam(9));
    EXPECT_EQ(alsoKept->onGet(none), 5);
    EXPECT_EQ(transient->onGet(none), 9);
    EXPECT_EQ(stored(sm->getSharedData(), "Runs").getType(), uint32_t(KyJsonContainer::kInt));
}

TEST_F(PersistentTest, ReadsConvertByTypeAndStoresReplace) {
    auto* flag = make<KyPersistentBooleanEntity>("Mixed", {false, false});
    auto* number = make<KyPersistentIntegerEntity>("Mixed", {false, false});
    auto* text = make<KyPersistentStringEntity>("Mixed", {false, false});
    EXPECT_STREQ(text->onGet(none), "");

    flag->onSet(boolParam(true));
    EXPECT_EQ(number->onGet(none), 0);  // a bool reads 0
    text->onSet(stringParam("hello"));  // replaces the bool
    EXPECT_STREQ(text->onGet(none), "hello");
    EXPECT_FALSE(flag->onGet(none));
    number->onSet(intParam(3));
    EXPECT_FALSE(flag->onGet(none));  // an int reads false
    EXPECT_STREQ(text->onGet(none), "");

    KyJsonContainer& entry = sm->getGameData()["PersistentData"]["Mixed"];
    entry.putValue(int64_t(0x100000007ll));
    EXPECT_EQ(number->onGet(none), 7);  // low 32 bits
    entry.putValue(-2.9f);
    EXPECT_EQ(number->onGet(none), -2);  // toward zero

    // A parameter of another type stores the reader's zero value.
    number->onSet(stringParam("12"));
    EXPECT_EQ(entry.getType(), uint32_t(KyJsonContainer::kInt));
    EXPECT_EQ(number->onGet(none), 0);
    flag->onSet(none);
    EXPECT_EQ(entry.getType(), uint32_t(KyJsonContainer::kBool));
}

TEST_F(PersistentTest, EmptyNameWritesNothing) {
    auto* flag = make<KyPersistentBooleanEntity>("", {true, false});
    auto* gate = make<KyPersistentOneShotFilterEntity>("", {true, false});
    int fired = 0;
    gate->setOutput([&](const KyParams&) { ++fired; });
    flag->onSetTrue(none);
    gate->onIn(none);
    gate->onSetShot(none);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(flag->onGet(none));
    EXPECT_FALSE(sm->getSharedData().hasMember("PersistentData"));
}

TEST_F(PersistentTest, PersistentDataThatIsNotAnObjectIsReplaced) {
    sm->getUserData()["PersistentData"].putValue(4);
    auto* e = make<KyPersistentStringEntity>("Pilot", {false, true});
    e->onSet(stringParam("Ada"));
    EXPECT_EQ(sm->getUserData()["PersistentData"]["Pilot"].asString(), "Ada");
}

TEST_F(PersistentTest, OneShotFilterPassesOnceAndSharesItsFlag) {
    auto* gate = make<KyPersistentOneShotFilterEntity>("Intro", {false, true});
    auto* flag = make<KyPersistentBooleanEntity>("Intro", {false, true});
    std::vector<int32_t> fired;
    bool flagDuringOut = true;
    gate->setOutput([&](const KyParams& p) {
        KyParams::KyAccessor in(p);
        fired.push_back(in.getInt());
        flagDuringOut = flag->onGet(none);  // stored only after "Out" returns
    });
    gate->onIn(intParam(1));
    gate->onIn(intParam(2));
    EXPECT_EQ(fired, std::vector<int32_t>({1}));
    EXPECT_FALSE(flagDuringOut);
    EXPECT_TRUE(flag->onGet(none));

    gate->onReset(none);
    gate->onIn(intParam(3));
    EXPECT_EQ(fired, std::vector<int32_t>({1, 3}));

    gate->onReset(none);
    gate->onSetShot(none);  // blocked without firing
    gate->onIn(intParam(4));
    flag->onSetFalse(none);
    gate->onIn(intParam(5));
    flag->onSetTrue(none);
    gate->onIn(intParam(6));
    EXPECT_EQ(fired, std::vector<int32_t>({1, 3, 5}));
}

TEST_F(PersistentTest, ValuesReachTheSavedBlobAndComeBack) {
    auto* e = make<KyPersistentIntegerEntity>("SandboxRuns", {true, false});
    e->onSet(intParam(2));
    KyArray<uint8_t> blob;
    ASSERT_TRUE(KyStorageManager::writeBlob(sm->getSharedData(), blob));
    sm->getSharedData().clear();
    EXPECT_EQ(e->onGet(none), 0);
    ASSERT_TRUE(sm->loadSharedData(blob.data(), uint32_t(blob.size())));  // the document is replaced whole
    EXPECT_EQ(e->onGet(none), 2);
    EXPECT_TRUE(e->isA<KyPersistentBaseEntity>());
    EXPECT_STREQ(e->getTypeRecord()->className, "KyPersistentIntegerEntity");
}
