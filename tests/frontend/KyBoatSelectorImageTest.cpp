// The selector's decal and number pictures: every skin broadcast is kept,
// also while hidden, the number's colours resolve through "Colors" (black
// for an unknown name), a short broadcast reads a number of 0, and nothing
// is drawn before a picture exists or when fully faded.
#include "KyBoatSelectorDecalEntity.h"
#include "KyBoatSelectorNumberEntity.h"
#include "KyEventManager.h"
#include "KyFrameManagers.h"
#include "KyGameUtil.h"
#include "KyParams.h"
#include "KyParseJson.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KyUI.h"

#include <gtest/gtest.h>

namespace {
void skinChange(const char* decal, int32_t number, const char* c1, const char* c2, const char* c3) {
    KyParams p;
    p.addString(decal);
    p.addInt(number);
    for (const char* c : {c1, c2, c3}) p.addString(c);
    KyEventManager::instance()->broadcast("OnBoatSelectorSkinChange", p);
}
}  // namespace

TEST(BoatSelectorImage, EverySkinIsKeptAndTheNumbersColoursResolveThroughTheSheet) {
    KyFrameManagers managers;
    KyScopedComponent<KyUI> ui{std::in_place};
    KyScopedComponent<KyGameUtil> util{std::in_place};
    util->setSheet("Colors", parse(R"([["Name", "R", "G", "B"], ["Red", 255, 0, 0], ["Sky", 90, 170, 240]])"));
    KyBoatSelectorDecalEntity decal;
    KyBoatSelectorNumberEntity number;
    decal.findProperty("Visible")->setValue(parse("false"), false);
    skinChange("Star", 42, "Red", "Sky", "Nowhere");
    EXPECT_EQ(decal.getDecalName(), "Star") << "hidden, it still follows the skin";
    EXPECT_EQ(number.getDecalNumber(), 42);
    EXPECT_EQ(number.getColor(0), (KyColor{255, 0, 0, 255}));
    EXPECT_EQ(number.getColor(1), (KyColor{90, 170, 240, 255}));
    EXPECT_EQ(number.getColor(2), (KyColor{0, 0, 0, 255})) << "an unknown colour";
    EXPECT_EQ(number.getTexture(), nullptr) << "no pictures without the game's drawing utility";
    number.draw();  // nothing to draw, nothing drawn

    KyParams shortSkin;
    shortSkin.addString("Anchor");
    KyEventManager::instance()->broadcast("OnBoatSelectorSkinChange", shortSkin);
    EXPECT_EQ(number.getDecalName(), "Anchor");
    EXPECT_EQ(number.getDecalNumber(), 0) << "a missing number";
    EXPECT_EQ(number.getColorName(0), "");
}
