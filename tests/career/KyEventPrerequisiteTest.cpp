// Event locks: the "PlaceInEvent" formula on the stored best places, the
// row above as "PrevEvent", and formulas that do not evaluate leaving their
// event open.
#include "KyEventPrerequisiteExpression.h"
#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KyParseJson.h"

#include <gtest/gtest.h>

#include <string>

namespace {
KyJsonContainer prerequisitePlaces(const char* places) {
    KyJsonContainer user;
    user["Stats"]["Events"] = parse(places);
    return user;
}

bool prerequisiteHolds(const KyJsonContainer& user, const char* formula, bool& result, std::string* errors = nullptr) {
    KyEventPrerequisiteExpression e(user);
    const bool ok = e.parse(formula);
    result = e.getResult();
    if (errors) *errors = e.getErrorText();
    return ok;
}
}  // namespace

TEST(EventPrerequisite, PlaceInEventComparesTheStoredBestPlace) {
    const KyJsonContainer user = prerequisitePlaces(R"({"E1": {"Place": 3}, "E2": {"Place": 1}, "F": {"Place": 2.9},
                                               "Big": {"Place": 4294967297}, "Text": {"Place": "1"}})");
    const struct {
        const char* formula;
        bool result;
    } cases[] = {
        {"PlaceInEvent(E1, 3)", true},
        {"PlaceInEvent(E1, 2)", false},
        {"PlaceInEvent(E1, 3rd)", true},        // the leading digits
        {"PlaceInEvent(E1, third)", false},     // no digits read as 0
        {"PlaceInEvent(Absent, 98)", false},    // no stored place is 99
        {"PlaceInEvent(Absent, 99)", true},
        {"PlaceInEvent(F, 2)", true},           // a float place truncates
        {"PlaceInEvent(Big, 9)", false},        // a 64-bit place holds at the int range
        {"PlaceInEvent(Text, 5)", false},       // a place that is no number is none
        // "!" negates everything after it: the whole conjunction, not its
        // first term (E2 is won, E1 is not).
        {"!PlaceInEvent(E2, 1) && PlaceInEvent(E1, 1)", true},
        {"(!PlaceInEvent(E2, 1)) && PlaceInEvent(E1, 3)", false},
        {"PlaceInEvent(E1, 1) || PlaceInEvent(E2, 1)", true},
    };
    for (const auto& c : cases) {
        bool result = !c.result;
        EXPECT_TRUE(prerequisiteHolds(user, c.formula, result)) << c.formula;
        EXPECT_EQ(result, c.result) << c.formula;
    }
}

TEST(EventPrerequisite, AFormulaThatDoesNotEvaluateReportsWhy) {
    const KyJsonContainer user = prerequisitePlaces("{}");
    bool result = false;
    std::string errors;
    EXPECT_FALSE(prerequisiteHolds(user, "Foo(E1, 3)", result, &errors));
    EXPECT_NE(errors.find("Function Foo not found in expression.\n"), std::string::npos) << errors;
    for (const char* bad : {"PlaceInEvent(E1 3)", "PlaceInEvent(E1, 3) > 1", "PlaceInEvent(E1, 3"})
        EXPECT_FALSE(prerequisiteHolds(user, bad, result)) << bad;
}

TEST(EventPrerequisite, LocksFollowTheRowAboveAndOpenOnBadFormulas) {
    const KyJsonContainer events = parse(R"J([
        ["Event", "Series", "Prerequisite"],
        ["E1", "S1", "PlaceInEvent(PrevEvent, 3)"],
        ["E2", "S1", "PlaceInEvent(PrevEvent, 3)"],
        ["E3", "S2", ""],
        ["Typo", "S3", "PlaceInEvent(E1 3)"],
        ["Greater", "S3", "PlaceInEvent(E1, 3) > 0"],
        ["Unknown", "S3", "Foo(E1)"],
        ["Number", "S3", 5]])J");
    KyJsonContainer user = prerequisitePlaces("{}");
    // The first event's "PrevEvent" is the header's "Event": never placed, so locked.
    EXPECT_TRUE(KyGameUtil::isEventLocked(events, user, "E1"));
    EXPECT_TRUE(KyGameUtil::isEventLocked(events, user, "E2"));
    user["Stats"]["Events"]["E1"]["Place"].putValue(4);
    EXPECT_TRUE(KyGameUtil::isEventLocked(events, user, "E2")) << "4th is not enough";
    user["Stats"]["Events"]["E1"]["Place"].putValue(3);
    EXPECT_FALSE(KyGameUtil::isEventLocked(events, user, "E2"));
    user["Stats"]["Events"]["Event"]["Place"].putValue(1);
    EXPECT_FALSE(KyGameUtil::isEventLocked(events, user, "E1")) << "the header's name is a place key like any other";

    user = prerequisitePlaces("{}");
    for (const char* open : {"E3", "Typo", "Greater", "Unknown", "Number", "NotInTheSheet"})
        EXPECT_FALSE(KyGameUtil::isEventLocked(events, user, open)) << open;

    // A series is locked by its first event.
    EXPECT_TRUE(KyGameUtil::isSeriesLocked(events, user, "S1"));
    EXPECT_FALSE(KyGameUtil::isSeriesLocked(events, user, "S2"));
    EXPECT_FALSE(KyGameUtil::isSeriesLocked(events, user, "Nowhere")) << "the header row's event is open";
    EXPECT_FALSE(KyGameUtil::isEventLocked(KyJsonContainer(), user, "E1")) << "no sheet";
}
