// The recursive pattern: particles without a child effect, a child placed at
// its particle and released with it, soft and hard stops of the parent, the
// box during "Start Delay", and nesting that runs the pools dry.
#include "KyPfxQuadTestFixture.h"
#include "KyPfxRecursiveParticle.h"
#include "KyPfxRecursivePatternInstance.h"
#include "KyPfxResources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
// "Spark": a quad fountain; "S": a recursive fountain of `emit` whose
// particles carry `child`.
std::string pfxNested(const std::string& child, const std::string& emit, const std::string& pattern = "") {
    return std::string(R"({"ChildNodes": {
      "Spark": {"Type": "KyPfxSystem", "BaseType": "system", "ChildNodes": {)") +
           KyPfxQuadTestFixture::quadPattern(
               "", KyPfxQuadTestFixture::process("Emit", "KyPfxEmitQuadFountain",
                                                 R"("Spawn Per Second": 20, "Min Lifespan": 0.5, "Max Lifespan": 0.5)")) +
           R"(}},
      "S": {"Type": "KyPfxSystem", "BaseType": "system", "ChildNodes": {)" +
           KyPfxQuadTestFixture::quadPattern(R"("Child Pfx": ")" + child + "\"" + pattern,
                                             KyPfxQuadTestFixture::process("Emit", "KyPfxEmitRecursiveFountain", emit),
                                             "KyPfxRecursivePattern") +
           "}}}}";
}
}  // namespace

class KyPfxRecursivePatternTest : public KyPfxQuadTestFixture {
protected:
    KyPfxSystemInstance* nested(const std::string& child, const std::string& emit, const std::string& pattern = "") {
        EXPECT_TRUE(addGroup("G", pfxNested(child, emit, pattern).c_str()));
        return m_pfx->createSystemInstance("S");
    }
    static KyPfxRecursivePatternInstance& recursive(const KyPfxSystemInstance& s) {
        return *static_cast<KyPfxRecursivePatternInstance*>(s.getPatternInstances().getHead());
    }
    static std::vector<KyPfxRecursiveParticle*> carriers(const KyPfxSystemInstance& s) {
        std::vector<KyPfxRecursiveParticle*> out;
        for (KyPfxParticle* p = recursive(s).getParticles().getHead(); p; p = p->getNext())
            out.push_back(static_cast<KyPfxRecursiveParticle*>(p));
        return out;
    }
    int32_t systemsInUse() const { return m_pfx->getResources().getUsedCount(KyPfxResources::kSystems); }
};

// Without a child effect the particles still move and age, and the box stays
// the zero box.
TEST_F(KyPfxRecursivePatternTest, AnEmptyChildPathGivesMovingParticlesAndTheZeroBox) {
    for (const char* child : {"", "Nowhere"}) {
        KyPfxSystemInstance* s = nested(child, R"("Max Spawn Count": 2, "Spawn Per Second": 100)");
        ASSERT_NE(s, nullptr);
        s->start();
        s->tick(0.1f, false);
        const auto live = carriers(*s);
        ASSERT_EQ(live.size(), 2u) << child;
        const KyVector3 before = live[0]->position;
        s->tick(0.1f, false);
        for (const KyPfxRecursiveParticle* p : live) EXPECT_EQ(p->child, nullptr) << child;
        EXPECT_NEAR(live[0]->position.z - before.z, 0.5f, 1e-5f) << "5 m/s for 0.1 s";
        EXPECT_EQ(recursive(*s).getAabb().min, KyVector3()) << child;
        EXPECT_EQ(recursive(*s).getAabb().max, KyVector3()) << child;
        EXPECT_EQ(systemsInUse(), 1);
        m_pfx->releaseSystemInstance(s);
        m_pfx->removeEffectGroup("G");
    }
}

// Each particle's child runs at the particle, turned by its rotation and
// tinted by its colour; a particle at its lifespan survives the tick, one
// past it dies with its child in the same tick.
TEST_F(KyPfxRecursivePatternTest, AChildFollowsItsParticleAndIsReleasedInTheTickItDies) {
    KyPfxSystemInstance* s = nested("Spark", R"("Max Spawn Count": 1, "Spawn Per Second": 1000,
        "Min Lifespan": 0.25, "Max Lifespan": 0.25, "Min Rotation": {"X": 0, "Y": 0, "Z": 90},
        "Max Rotation": {"X": 0, "Y": 0, "Z": 90}, "Min Color": {"R": 255, "G": 0, "B": 0, "A": 255},
        "Max Color": {"R": 255, "G": 0, "B": 0, "A": 255})");
    ASSERT_NE(s, nullptr);
    s->start();
    s->tick(0.125f, false);
    ASSERT_EQ(carriers(*s).size(), 1u);
    KyPfxRecursiveParticle& p = *carriers(*s)[0];
    ASSERT_NE(p.child, nullptr);
    EXPECT_EQ(systemsInUse(), 2);
    p.age = 0.0f;  // emitted part-way into the tick; aligned for the steps below
    s->tick(0.125f, false);
    const KyPfxSystemInstance& child = *p.child;
    EXPECT_EQ(child.getMatrix().getTranslation(), p.position);
    EXPECT_NEAR(std::fabs(child.getMatrix().getRow(0).y), 1.0f, 1e-5f) << "turned 90 degrees about Z";
    EXPECT_NEAR(child.getRotation().z, 1.5707964f, 1e-5f);
    EXPECT_EQ(child.getColor().y, 0.0f);
    EXPECT_GT(child.getParticleCount(), 0) << "the child ticked and emitted";
    s->tick(0.125f, false);
    ASSERT_EQ(carriers(*s).size(), 1u) << "age 0.25 = lifespan: still alive";
    s->tick(0.125f, false);
    EXPECT_TRUE(carriers(*s).empty());
    EXPECT_EQ(systemsInUse(), 1) << "the child went with its particle";
    m_pfx->releaseSystemInstance(s);
    EXPECT_EQ(m_pfx->getResources().getUsedCount(KyPfxResources::kParticles), 0);
}

// A soft stop of the parent stops every child on its next tick: the children
// emit no more and age out. A hard stop releases them all at once.
TEST_F(KyPfxRecursivePatternTest, StopsReachEveryChildSoftOnTheNextTickHardAtOnce) {
    KyPfxSystemInstance* s = nested("Spark", R"("Max Spawn Count": 3, "Spawn Per Second": 1000,
        "Min Lifespan": 10, "Max Lifespan": 10)");
    ASSERT_NE(s, nullptr);
    s->start();
    s->tick(0.1f, false);
    s->tick(0.1f, false);
    ASSERT_EQ(carriers(*s).size(), 3u);
    EXPECT_EQ(systemsInUse(), 4);
    s->stop(false);
    for (const KyPfxRecursiveParticle* p : carriers(*s)) EXPECT_TRUE(p->child->isRunning()) << "not before the tick";
    s->tick(0.1f, false);
    std::vector<int32_t> counts;
    for (const KyPfxRecursiveParticle* p : carriers(*s)) {
        EXPECT_EQ(p->child->getState(), KyPfxSystemInstance::kStopping);
        counts.push_back(p->child->getParticleCount());
    }
    m_pfx->getResources().particlesCreatedThisFrame = 0;
    s->tick(0.1f, false);
    EXPECT_EQ(m_pfx->getResources().particlesCreatedThisFrame, 0) << "no child emits once stopping";

    s->start();
    s->tick(0.1f, false);
    ASSERT_GT(systemsInUse(), 1);
    s->stop(true);
    EXPECT_EQ(systemsInUse(), 1) << "every child released by the hard stop";
    EXPECT_TRUE(carriers(*s).empty());
    m_pfx->releaseSystemInstance(s);
}

// During "Start Delay" the children are not ticked, yet the box is still the
// union of their boxes.
TEST_F(KyPfxRecursivePatternTest, TheBoxDuringTheStartDelayIsTheUnionOfTheChildrensBoxes) {
    KyPfxSystemInstance* s = nested("Spark", R"("Spawn Per Second": 0)", R"(, "Start Delay": 1)");
    ASSERT_NE(s, nullptr);
    s->start();
    const KyVector3 places[] = {{-5.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 2.0f}};
    for (const KyVector3& at : places) {
        auto* p = static_cast<KyPfxRecursiveParticle*>(recursive(*s).createParticle());
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->child, nullptr);
        KyMatrix m = KyMatrix::kIdentity;
        m.setTranslation(at);
        p->child->setMatrix(m);
        p->child->tick(0.1f, false);
        ASSERT_GT(p->child->getParticleCount(), 0);
    }
    KyAabb expected;
    for (const KyPfxRecursiveParticle* p : carriers(*s)) expected.add(p->child->getAabb());
    const int32_t childParticles = carriers(*s)[0]->child->getParticleCount();
    s->tick(0.1f, false);
    EXPECT_EQ(carriers(*s)[0]->child->getParticleCount(), childParticles) << "not ticked during the delay";
    EXPECT_EQ(recursive(*s).getAabb().min, expected.min);
    EXPECT_EQ(recursive(*s).getAabb().max, expected.max);
    EXPECT_LT(expected.min.x, -4.0f);
    EXPECT_GT(expected.max.y, 2.0f);
    m_pfx->releaseSystemInstance(s);
}

// An effect whose particles carry the effect itself nests until the system
// pool runs out; then new particles carry nothing, and one release returns
// every pool whole.
TEST_F(KyPfxRecursivePatternTest, SelfNestingStopsAtThePoolsAndReleasesWhole) {
    KyPfxSystemInstance* s = nested("S", R"("Spawn Per Second": 50, "Min Lifespan": 5, "Max Lifespan": 5)");
    ASSERT_NE(s, nullptr);
    s->start();
    for (int i = 0; i < 20; ++i) s->tick(0.1f, false);
    const KyPfxResources& r = m_pfx->getResources();
    EXPECT_EQ(r.getFreeCount(KyPfxResources::kSystems), 0) << "the nesting ran the system pool dry";
    m_pfx->releaseSystemInstance(s);
    for (int pool = 0; pool < KyPfxResources::kPoolCount; ++pool)
        EXPECT_EQ(r.getUsedCount(KyPfxResources::Pool(pool)), 0) << pool;
}
