// Birds and bolts on the OpenGL device, read back: a flock's birds drawn as
// one batch of camera-facing sprites in their colour, and a lightning
// entity's ribbon between it and its target while it flashes.
#include "KyFastContainerData.h"
#include "KyFlockEntity.h"
#include "KyGameGfxUtil.h"
#include "KyGfxDrawParams.h"
#include "KyGlBasicDrawFixture.h"
#include "KyLightningEntity.h"
#include "KyParseJson.h"
#include "KyScriptComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Renders entities into a small square frame and judges them by the pixels read back. The camera
// stands at y = -20 and looks at the origin with Z up, so world X runs to the right and world Z
// upwards in the picture. A test loads its entities at given places, submits them with
// draw(view()), renders with drawFrame() and then samples single pixels or counts lit ones.
class KyFlockLightningGlTest : public KyGlBasicDrawFixture {
protected:
    static constexpr int kSize = 128;

    void SetUp() override {
        openBasicDraw("flocks", kSize, kSize);
        // A skip inside the helper only returns from the helper, so SetUp has to stop here itself
        // before it builds anything on the device.
        if (IsSkipped()) return;
        m_game.create();
        ASSERT_TRUE(m_game->init());
        m_camera.setProjection(1.0f, 1.0f, 0.5f, 200.0f);
        m_camera.setViewMatrix(KyVector3(0, -20, 0), KyVector3(0, 0, 0), KyVector3(0, 0, 1));
    }
    void TearDown() override {
        for (KyEntity* e : m_entities) {
            e->preRelease();
            e->removeRef();
        }
        // Teardown runs against the order of creation: entities first, then the game utility, then
        // the drawing device.
        m_entities.clear();
        m_game.reset();
        closeBasicDraw();
    }
    template <typename T>
    T* load(const std::string& properties, const KyVector3& at) {
        auto* e = new T();
        e->setName("Entity" + std::to_string(m_entities.size()));
        const KyFastContainerData data(parse(("{\"Properties\": {" + properties + "}}").c_str()));
        e->load(data.getRoot());
        e->finishLoad(nullptr, 0x811c9dc5u);
        // The entity is placed before postLoad, so whatever that call sets up already sees the
        // final position.
        e->getTransform()->setWorldPosition(at, false);
        e->postLoad();
        m_entities.push_back(e);
        return e;
    }
    KyGfxDrawParams view() const {
        KyGfxDrawParams p(m_camera);
        p.eye = m_camera.getEye();
        return p;
    }
    // The right and bottom edges are excluded, so (0, mid, 8, mid + 1) is one row of eight pixels.
    // A pixel counts as lit when its channels add up to more than 60, which lets a nearly black
    // background pass as clear.
    int litPixels(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgb c = pixel(x, y);
                n += c.r + c.g + c.b > 60;
            }
        return n;
    }

    KyScopedComponent<KyGameGfxUtil> m_game;
    KyCamera m_camera;
    std::vector<KyEntity*> m_entities;
};

TEST_F(KyFlockLightningGlTest, BirdsAreDrawnAsOneBatchOfSprites) {
    // Equal colours and equal scale limits take the chance out of the birds' looks, so the pixel
    // thresholds below hold for any seed.
    KyFlockEntity* flock = load<KyFlockEntity>(R"("Flocker Count": 3, "Bird Color 1": {"R": 255, "G": 220, "B": 40, "A": 255},
        "Bird Color 2": {"R": 255, "G": 220, "B": 40, "A": 255}, "Bird Scale Min": 2, "Bird Scale Max": 2)",
                                                KyVector3(0, 0, 0));
    auto& birds = flock->getFlockers();
    const KyVector3 spots[3] = {KyVector3(-4, 0, 3), KyVector3(0, 0, -0.5f), KyVector3(4, 0, 3)};
    for (int i = 0; i < 3; ++i) {
        birds[size_t(i)].orientation.setTranslation(spots[i]);
        birds[size_t(i)].frame = 0;  // no bob
    }
    const int before = m_sort->getSubmitEntryCount();
    flock->draw(view());
    EXPECT_EQ(m_sort->getSubmitEntryCount(), before + 1) << "all birds of the view in one command";
    drawFrame();
    // Each bird covers its own spot; between them the frame stays clear.
    auto toPixel = [](const KyVector3& p, int& x, int& y) {
        // Half the view angle is 0.5 radians and the birds are 20 away, which gives about 5.86
        // pixels per unit. The bird at (-4, 0, 3) therefore lands on pixel (40, 46).
        const float half = kSize * 0.5f, scale = half / (20.0f * std::tan(0.5f));
        x = int(half + p.x * scale);
        y = int(half - p.z * scale);
    };
    for (const KyVector3& p : spots) {
        int x, y;
        toPixel(p, x, y);
        const Rgb c = pixel(x, y);
        EXPECT_GT(c.r, 200) << p.x << "," << p.z;
        EXPECT_GT(c.g, 170);
        EXPECT_LT(c.b, 90);
    }
    EXPECT_EQ(litPixels(0, 0, 16, 16), 0) << "the corner is not drawn";
}

TEST_F(KyFlockLightningGlTest, AFlashDrawsTheRibbonToTheTarget) {
    // No displacement makes the ribbon straight, and equal duration limits give the flash a known
    // length of 1.
    auto* bolt = load<KyLightningEntity>(R"("Displacement": 0, "Bolt Count": 1, "Detail": 3, "Width": 1.5,
        "Color": {"R": 90, "G": 160, "B": 255, "A": 255}, "Min Duration": 1, "Max Duration": 1)",
                                         KyVector3(-6, 0, 0));
    // The second entity serves only as the target's position; it is never triggered or drawn.
    auto* mast = load<KyLightningEntity>("", KyVector3(6, 0, 0));
    bolt->getScript()->getRef("Target")->connectTo(mast->getScript());
    bolt->draw(view());
    drawFrame();
    EXPECT_EQ(litPixels(0, 0, kSize, kSize), 0) << "nothing before the trigger";
    bolt->getScript()->fire("Trigger");
    ASSERT_TRUE(bolt->isRunning());
    bolt->draw(view());
    drawFrame();
    const int mid = kSize / 2;
    // The entities project to about x = 29 and x = 99, so the samples at 34, 64 and 94 lie just
    // within the ends, while the first eight columns lie well outside.
    for (int x : {mid - 30, mid, mid + 30}) {
        const Rgb c = pixel(x, mid);
        EXPECT_GT(c.b, 200) << x;
        EXPECT_GT(c.g, 120) << x;
    }
    EXPECT_EQ(litPixels(0, 0, kSize, mid - 12), 0) << "a straight ribbon, well clear of the top";
    EXPECT_EQ(litPixels(0, mid, 8, mid + 1), 0) << "the ribbon ends at the entities";
}

}  // namespace
