// The out-of-bounds registry: sphere pre-test, first registered volume wins,
// recover time left alone when nothing holds the position.
#include "KyOutOfBoundsManager.h"
#include "KyScopedComponent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Holds every position within `half` of its centre on each axis.
class BoxVolume final : public KyOutOfBoundsManager::KyOutOfBoundsIF {
public:
    BoxVolume(const KyVector3& c, float h) : centre(c), half(h) {}
    bool isInside(const KyVector3& p) override {
        ++asked;
        return std::abs(p.x - centre.x) <= half && std::abs(p.y - centre.y) <= half && std::abs(p.z - centre.z) <= half;
    }
    KyVector3 centre;
    float half;
    int asked = 0;
};

}  // namespace

TEST(OutOfBounds, EmptyListAnswersFalseAndLeavesTheRecoverTime) {
    KyScopedComponent<KyOutOfBoundsManager> manager(std::in_place);
    ASSERT_EQ(KyOutOfBoundsManager::instance(), manager.get());
    float recover = 42.0f;
    EXPECT_FALSE(manager->isOutOfBounds(KyVector3(0, 0, 0), recover));
    EXPECT_EQ(recover, 42.0f);
}

TEST(OutOfBounds, FirstRegisteredVolumeWinsAndRemovalFallsThrough) {
    KyScopedComponent<KyOutOfBoundsManager> manager(std::in_place);
    BoxVolume first({0, 0, 0}, 5), second({2, 0, 0}, 5), never({0, 0, 0}, 1);
    manager->addVolume(&first, first.centre, 8.67f, 1.0f);
    manager->addVolume(&second, second.centre, 8.67f, 3.0f);

    float recover = 0.0f;
    EXPECT_TRUE(manager->isOutOfBounds(KyVector3(1, 0, 0), recover));
    EXPECT_EQ(recover, 1.0f);
    EXPECT_EQ(second.asked, 0);

    manager->removeVolume(&never);  // never added: nothing changes
    EXPECT_EQ(manager->getVolumeCount(), 2);
    manager->removeVolume(&first);
    EXPECT_TRUE(manager->isOutOfBounds(KyVector3(1, 0, 0), recover));
    EXPECT_EQ(recover, 3.0f);

    // Inside the sphere but outside the box: asked, and false.
    recover = 9.0f;
    EXPECT_FALSE(manager->isOutOfBounds(KyVector3(2, 0, 7.5f), recover));
    EXPECT_EQ(recover, 9.0f);
}

TEST(OutOfBounds, OnlyPositionsStrictlyInsideTheBoundingSphereAreTested) {
    KyScopedComponent<KyOutOfBoundsManager> manager(std::in_place);
    BoxVolume volume({0, 0, 0}, 100);  // holds everything it is asked about
    manager->addVolume(&volume, volume.centre, 4.0f, 2.0f);
    float recover = 0.0f;
    EXPECT_FALSE(manager->isOutOfBounds(KyVector3(0, 4, 0), recover));  // exactly on the sphere
    EXPECT_EQ(volume.asked, 0);
    EXPECT_TRUE(manager->isOutOfBounds(KyVector3(0, 3.99f, 0), recover));
    EXPECT_EQ(volume.asked, 1);

    // Added twice, removed once: one entry stays.
    manager->addVolume(&volume, volume.centre, 4.0f, 5.0f);
    manager->removeVolume(&volume);
    EXPECT_TRUE(manager->isOutOfBounds(KyVector3(0, 0, 0), recover));
    EXPECT_EQ(recover, 5.0f);
}
