/*
 * Tests a text page that counts sort keys, where each deeper level splits them by one more field
 * and counts only keys matching the rows selected before it. The fixture feeds the page seven
 * keys, steers it with key presses and reads the counts back from the drawn text, so selection,
 * counting and printing are checked together. Presses work only with SHIFT down and the page
 * shown, which SetUp arranges. The last test has the sort queue make the page itself, for which
 * the statistics component must exist before postInit.
 */
#include "KyDevStat.h"
#include "KyGfxSort.h"
#include "KyGfxSortDevStat.h"
#include "KyGfxSortKey.h"
#include "KyScopedComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Packs the fields from the top bit down in the order of the page's levels. Nothing is masked, so
// each value must fit its field: a viewport of 8 would spill from bits 55 to 57 into the layer.
uint64_t key(int fsl, int viewport, int reflectionOff, int vpl, int type, int draw) {
    return uint64_t(fsl) << 58 | uint64_t(viewport) << 55 | uint64_t(reflectionOff) << 54 | uint64_t(vpl) << 50 |
           uint64_t(type) << 45 | uint64_t(draw) << 44 | 7;
}

// The page with SHIFT held on a keyboard of its own; keys reach the page
// straight, as the platform keyboard drops development callbacks.
class KyGfxSortDevStatTest : public ::testing::Test {
protected:
    void SetUp() override {
        KyKeyboard::setInstance(&keyboard);
        keyboard.deliverKeyPressed(KyKeyboard::kKeyShift);
        page = std::make_unique<KyGfxSortDevStat>();
        page->shown = true;
        // Four keys have layer 1, Game. Two of them are equal and must both count, and one has
        // viewport 5, beyond the four that the page lists.
        keys = {key(1, 0, 1, 7, 1, 1), key(1, 0, 1, 7, 1, 1), key(1, 1, 1, 7, 10, 0), key(1, 5, 1, 7, 9, 1),
                key(5, 0, 1, 9, 20, 1), key(0, 0, 0, 0, 0, 0), key(15, 7, 1, 10, 22, 0)};
    }
    void TearDown() override {
        // The page goes while its keyboard is still installed; clearing the instance then leaves
        // no pointer to this fixture's member.
        page.reset();
        KyKeyboard::setInstance(nullptr);
    }
    void press(int k) { page->onKeyPressed(k); }
    // The count printed on row `i` of the page.
    int countOf(int i) const {
        std::string text;
        page->draw(text, keys.data(), int(keys.size()));
        const std::string label = page->getRow(i).label;
        const size_t at = text.find(label);
        EXPECT_NE(at, std::string::npos) << label;
        // The count is right-aligned in the six characters after the label, and stoi skips the
        // leading spaces.
        return std::stoi(text.substr(at + label.size(), 6));
    }

    KyKeyboard keyboard;
    std::unique_ptr<KyGfxSortDevStat> page;
    std::vector<uint64_t> keys;
};

TEST_F(KyGfxSortDevStatTest, LevelZeroListsAllAndTheSixteenLayers) {
    EXPECT_STREQ(page->getHeader(), "\n FSL        | Count\n------------+------\n");
    // Row 0 is All, so value n of a field stands on row n + 1: layer 1 is row 2, and 16 layers
    // make 17 rows.
    ASSERT_EQ(page->getRowCount(), 17);
    EXPECT_STREQ(page->getRow(0).label, " All        |");
    EXPECT_STREQ(page->getRow(2).label, " Game       |");
    EXPECT_STREQ(page->getRow(9).label, " MessageBox |");
    EXPECT_EQ(countOf(0), 7) << "All counts every key";
    EXPECT_EQ(countOf(2), 4);
    int sum = 0;
    for (int i = 1; i < page->getRowCount(); ++i) sum += countOf(i);
    // Layers 0, 1, 5 and 15 hold 1 + 4 + 1 + 1 keys, so no key is lost or counted twice.
    EXPECT_EQ(sum, 7);
    std::string text;
    page->draw(text, keys.data(), int(keys.size()));
    EXPECT_EQ(text.rfind("\n\n FSL        | Count\n", 0), 0u);
    EXPECT_NE(text.find("{[255,255,0]} All        |     7\n{[]}"), std::string::npos) << "the selected row in yellow";
    EXPECT_NE(text.find("{[]} Begin      |     1\n{[]}"), std::string::npos);
}

TEST_F(KyGfxSortDevStatTest, DrillingIntoGameCountsOnlyGameKeys) {
    press(KyGfxSortDevStat::kKeyDown);
    press(KyGfxSortDevStat::kKeyDown);  // Game
    press(KyGfxSortDevStat::kKeyRight);
    EXPECT_EQ(page->getLevel(), 1);
    EXPECT_STREQ(page->getHeader(), "\n FSL        | Viewport   | Count\n------------+------------+------\n");
    ASSERT_EQ(page->getRowCount(), 5);
    EXPECT_STREQ(page->getRow(0).label, " Game       | All        |");
    EXPECT_STREQ(page->getRow(2).label, " Game       | Viewport 1 |");
    EXPECT_EQ(countOf(0), 4);
    EXPECT_EQ(countOf(1), 2);
    EXPECT_EQ(countOf(2), 1);
    EXPECT_EQ(countOf(1) + countOf(2) + countOf(3) + countOf(4), 3) << "viewport 5 is not listed";
    // Down to the kind inside Game, viewport 0, reflection off, World, Opaque.
    const int moves[][2] = {{KyGfxSortDevStat::kKeyDown, 1}, {KyGfxSortDevStat::kKeyRight, 1},
                            {KyGfxSortDevStat::kKeyDown, 2}, {KyGfxSortDevStat::kKeyRight, 1},
                            {KyGfxSortDevStat::kKeyDown, 8}, {KyGfxSortDevStat::kKeyRight, 1},
                            {KyGfxSortDevStat::kKeyDown, 2}, {KyGfxSortDevStat::kKeyRight, 1}};
    // Rows are again value + 1: two steps down reach reflection 1, Off; eight reach 7, World; two
    // reach type 1, Opaque.
    for (const auto& m : moves)
        for (int i = 0; i < m[1]; ++i) press(m[0]);
    EXPECT_EQ(page->getLevel(), 5);
    EXPECT_STREQ(page->getRow(2).label,
                 " Game       | Viewport 0 | Off | World    | Opaque             | Draw    |");
    // Only the two equal keys match every selection.
    EXPECT_EQ(countOf(2), 2);
    press(KyGfxSortDevStat::kKeyLeft);
    EXPECT_EQ(page->getField(4).selectedRow, 2) << "moving left keeps the selections";
}

TEST_F(KyGfxSortDevStatTest, EdgesStayPutAndKeysNeedShiftAndAShownPage) {
    press(KyGfxSortDevStat::kKeyUp);
    EXPECT_EQ(page->getField(0).selectedRow, 0) << "UP on row 0";
    // More presses than there are rows, so the selection has to stop on the last one, 16.
    for (int i = 0; i < 20; ++i) press(KyGfxSortDevStat::kKeyDown);
    EXPECT_EQ(page->getField(0).selectedRow, 16);
    for (int i = 0; i < 8; ++i) press(KyGfxSortDevStat::kKeyRight);
    EXPECT_EQ(page->getLevel(), 5) << "RIGHT at level 5";
    // Back to level 4, where a LEFT that wrongly got through would show as level 3.
    press(KyGfxSortDevStat::kKeyLeft);
    page->shown = false;
    press(KyGfxSortDevStat::kKeyLeft);
    EXPECT_EQ(page->getLevel(), 4) << "hidden page";
    // Shown again, so that the released SHIFT is the only reason left to ignore the press.
    page->shown = true;
    keyboard.deliverKeyReleased(KyKeyboard::kKeyShift);
    press(KyGfxSortDevStat::kKeyLeft);
    EXPECT_EQ(page->getLevel(), 4) << "without SHIFT";
}

TEST(KyGfxSortDevStatPage, TheQueueMakesThePageWithTheStatisticsAndPrintsCountersThenItsKeys) {
    {
        KyScopedComponent<KyGfxSort> sort;
        sort.create()->init(false);
        sort->postInit();
        EXPECT_EQ(sort->getDevStat(), nullptr) << "no statistics service, no page";
    }
    KyScopedComponent<KyDevStat> stat;
    stat.create();
    KyScopedComponent<KyGfxSort> sort;
    sort.create()->init(false);
    sort->postInit();
    ASSERT_NE(sort->getDevStat(), nullptr);
    // Set before the submissions, so that both commands are counted on the Game row.
    sort->setFullScreenLayer(KyGfxSortFullScreenLayer::Game);
    sort->submitCommand(KyGfxSortTranslucencyType::Opaque, 0, [](void*) {});
    sort->submitCommand(KyGfxSortTranslucencyType::Opaque, 1, [](void*) {});
    // Taken before submitFrame, while the two commands are still queued.
    const std::string page = sort->formatDevStatPage();
    EXPECT_EQ(page.rfind("Material Count: ", 0), 0u);
    const size_t counters = page.find("IndexBuffer Changes: 0\n");
    const size_t header = page.find("\n\n FSL        | Count\n");
    ASSERT_NE(counters, std::string::npos);
    EXPECT_GT(header, counters);
    EXPECT_NE(page.find(" Game       |     2\n"), std::string::npos);
    sort->submitFrame();  // the stand-in shows no page: nothing printed, nothing shown
    EXPECT_FALSE(sort->getDevStat()->shown);
}
}  // namespace
