// UI actions: "Trigger" runs the action, here the loading screen's skip,
// which every listener of "OnSkipLoadingScreen" hears at once, and the
// show-tip action, which asks the tip manager for its best tip.
#include "KyEventMap.h"
#include "KyFrameManagers.h"
#include "KyParseJson.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KyShowTipUIAction.h"
#include "KySkipLoadingScreenUIAction.h"
#include "KyStorageManager.h"
#include "KyTipManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

TEST(UIAction, TriggerOnTheSkipActionBroadcastsOnSkipLoadingScreen) {
    KyFrameManagers managers;
    int heard = 0;
    KyEventMap listener;
    // The handler counts through a reference, so heard is declared before the listener and
    // outlives it.
    listener.registerHandler("OnSkipLoadingScreen", [&](const KyParams&) { ++heard; });
    KySkipLoadingScreenUIAction skip;
    EXPECT_TRUE(skip.isA<KyUIAction>());
    KyScriptComponent* script = skip.getComponent<KyScriptComponent>();
    ASSERT_NE(script, nullptr);
    // No frame runs between firing and the check below, so the event has to reach the listener
    // within the call.
    script->fire("Trigger");
    script->fire("Trigger");
    EXPECT_EQ(heard, 2);
}

TEST(UIAction, TriggerOnTheShowTipActionOpensTheBestTip) {
    KyFrameManagers managers;
    KyScopedComponent<KyStorageManager> storage(std::in_place);
    KyScopedComponent<KyTipManager> tips(std::in_place);
    tips->setDatabase(parse(R"({"Tips": {"Boost": {"Priority": 5, "StringID": "Tip_Boost"}}})"));
    std::vector<std::string> bodies;
    // Replaces the message box with a recorder that returns 1 for the first box and never calls
    // the close callback. It holds a reference to bodies, so the hook must be cleared before
    // bodies goes out of scope.
    KyTipManager::hooks().showMessageBox = [&](const char*, const std::map<std::string, std::string>& params,
                                               KyTipManager::CloseCallback) {
        bodies.push_back(params.at("MB_BODY"));
        return int32_t(bodies.size());
    };
    KyShowTipUIAction show;
    EXPECT_TRUE(show.isA<KyUIAction>());
    show.getComponent<KyScriptComponent>()->fire("Trigger");
    // Unlike the skip action, a second trigger has no further effect here: the only tip has been
    // shown already, so no second body is recorded.
    show.getComponent<KyScriptComponent>()->fire("Trigger");
    KyTipManager::hooks().showMessageBox = nullptr;
    EXPECT_EQ(bodies, std::vector<std::string>{"Tip_Boost"}) << "the one tip, once";
}
