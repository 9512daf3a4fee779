/*
 * Checks an intrusive reference count, the weak references attached to a counted object, and the
 * type records that answer questions of derivation. The count and weak tests share one pattern: a
 * heap object reports its destruction through a counter in the test, and dropping its one strong
 * reference ends it. Weak references are themselves the nodes of a doubly linked list, so the
 * tests check neighbours as well as targets. The type test builds no objects and compares records
 * alone.
 */
#include "KyComponent.h"
#include "KyMotionComponent.h"
#include "KyRefObj.h"
#include "KyTransformComponent.h"
#include "KyTypeRecord.h"
#include "KyWeakRef.h"

#include <memory>

#include <gtest/gtest.h>

namespace {
// Counts its destructions.
struct Probe : KyRefObj {
    // The counter is borrowed and written by the destructor, so it must outlive the probe.
    explicit Probe(int* deaths) : deaths(deaths) {}
    ~Probe() override { ++*deaths; }
    int* deaths;
};
}  // namespace

TEST(KyRefObj, CountStartsAtOneAndLastRemoveDeletes) {
    int deaths = 0;
    Probe* p = new Probe(&deaths);
    EXPECT_EQ(p->refCount, 1);
    p->addRef();
    p->removeRef();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(p->refCount, 1);
    p->removeRef();
    EXPECT_EQ(deaths, 1);
}

TEST(KyWeakRef, ThreeReferencesReadNullAfterTheTargetDies) {
    int deaths = 0;
    Probe* p = new Probe(&deaths);
    // New references link at the front, which puts b in the middle with two neighbours. Its links
    // reading null afterwards therefore shows that they were cleared.
    KyWeakRef<Probe> a(p), b(p), c(p);
    EXPECT_EQ(a.get(), p);
    EXPECT_EQ(c.get(), p);
    EXPECT_TRUE(p->hasWeakRefs());
    p->removeRef();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(a.get(), nullptr);
    EXPECT_EQ(b.get(), nullptr);
    EXPECT_EQ(c.get(), nullptr);
    EXPECT_EQ(b.prevElement(), nullptr);
    EXPECT_EQ(b.nextElement(), nullptr);
}

TEST(KyWeakRef, RemovalFromTheMiddleAndTheHeadKeepsTheChain) {
    int deaths = 0;
    Probe* p = new Probe(&deaths);
    KyWeakRef<Probe> a(p);
    auto b = std::make_unique<KyWeakRef<Probe>>(p);
    auto c = std::make_unique<KyWeakRef<Probe>>(p);
    // List from the head: c, b, a.
    EXPECT_EQ(c->nextElement(), b.get());
    EXPECT_EQ(a.prevElement(), b.get());

    b.reset();  // the middle
    EXPECT_EQ(c->nextElement(), &a);
    EXPECT_EQ(a.prevElement(), c.get());
    EXPECT_EQ(c->prevElement(), nullptr);  // c is still the head

    c.reset();  // the head: a becomes the head
    EXPECT_EQ(a.prevElement(), nullptr);
    EXPECT_EQ(a.nextElement(), nullptr);
    EXPECT_EQ(a.get(), p);

    p->removeRef();
    EXPECT_EQ(a.get(), nullptr);
    EXPECT_FALSE(a.nextElement());
}

TEST(KyWeakRef, SettingAgainRelinksAtTheFrontAndNullUnlinks) {
    int deaths = 0;
    Probe* p = new Probe(&deaths);
    KyWeakRef<Probe> a(p), b(p);  // head b, then a
    // Here a already points at p from the tail, yet set moves it to the front: setting the same
    // target again still relinks.
    a.set(p);                     // head a, then b
    EXPECT_EQ(a.prevElement(), nullptr);
    EXPECT_EQ(a.nextElement(), &b);
    EXPECT_EQ(b.prevElement(), &a);
    EXPECT_EQ(b.nextElement(), nullptr);
    b.set(nullptr);
    EXPECT_EQ(b.get(), nullptr);
    EXPECT_EQ(a.nextElement(), nullptr);
    a.set(nullptr);
    EXPECT_FALSE(p->hasWeakRefs());
    { KyWeakRef<Probe> unset; }  // destroying an unset reference does nothing
    p->removeRef();
    EXPECT_EQ(deaths, 1);
}

TEST(KyWeakRef, MovesBetweenTargets) {
    int deaths = 0;
    Probe* p = new Probe(&deaths);
    Probe* q = new Probe(&deaths);
    KyWeakRef<Probe> a(p);
    // The move must take a off p's list, or p's death below would clear a reference that now
    // belongs to q.
    a.set(q);
    EXPECT_FALSE(p->hasWeakRefs());
    p->removeRef();
    EXPECT_EQ(a.get(), q);
    q->removeRef();
    EXPECT_EQ(a.get(), nullptr);
}

TEST(KyTypeRecord, DerivationWalksTheParentChainByAddress) {
    EXPECT_TRUE(KyTransformComponent::kTypeRecord.isA(&KyComponent::kTypeRecord));
    EXPECT_TRUE(KyMotionComponent::kTypeRecord.isA(&KyComponent::kTypeRecord));
    // A record counts as derived from itself.
    EXPECT_TRUE(KyComponent::kTypeRecord.isA(&KyComponent::kTypeRecord));
    EXPECT_FALSE(KyTransformComponent::kTypeRecord.isA(&KyMotionComponent::kTypeRecord));
    // Same name, other record: not the same class.
    const KyTypeRecord impostor{"KyComponent", nullptr};
    EXPECT_FALSE(KyTransformComponent::kTypeRecord.isA(&impostor));
}
