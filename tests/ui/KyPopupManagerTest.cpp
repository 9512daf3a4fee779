// Dialogs and message boxes on the recording device, ticked by the tick
// manager's "Final" phase on a fixed real step: the ids and refusals, the
// fades and their background, the queue, closing by id and with a result,
// the pause of the game and of "bus:/game", which pop-up the pads reach,
// a pop-up without a screen, and the pop-up entities' plugs and texts.
#include "KyAudio.h"
#include "KyCloseMessageBoxEntity.h"
#include "KyDialogEntity.h"
#include "KyFastContainerData.h"
#include "KyFontMacros.h"
#include "KyFrameManagers.h"
#include "KyInputManager.h"
#include "KyMessageBoxEntity.h"
#include "KyNullGfx.h"
#include "KyParseJson.h"
#include "KyPopupManager.h"
#include "KyScriptComponent.h"
#include "KyScriptInputPlug.h"
#include "KySdlTouch.h"
#include "KyUIScreenTestContent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Drives the pop-up manager frame by frame and checks states, ids, answers, pauses, input and
// draws. The fixture brings up a recording graphics device, test content, input, audio and text
// macros beneath the manager; a test then requests a pop-up, runs frames until its channel reaches
// a state, and reads the channel or the collected answers. A requested pop-up waits in its
// channel's queue until a tick shows it, so a frame has to run between asking and looking. Later
// tests drive the same manager through the pop-up entities and their script plugs. The frame
// counts below follow from this step.
constexpr float kPopupStep = 0.05f;

// Each entry stands for one case. "Plain" and "Slow" list no results; "Broken" names a project
// that exists but whose root is not a pop-up screen; "NoProject" names one that the fixture does
// not supply. "SimpleA" sets its own fade time and colour, while the dialogs leave both out, so
// the defaults can be checked on them.
const char* const kPopupTestDB = R"({
  "Dialogs": {
    "Plain": {"ProjectAsset": "Test/DialogScreen"},
    "Pick": {"ProjectAsset": "Test/DialogScreen", "Results": ["OnYes", "OnNo"]},
    "Other": {"ProjectAsset": "Test/DialogScreen", "Results": ["OnOther"]},
    "Slow": {"ProjectAsset": "Test/SlowScreen"},
    "Broken": {"ProjectAsset": "Test/NotAScreen"},
    "NoProject": {"ProjectAsset": "Test/Nowhere", "Results": ["OnYes"]}
  },
  "MessageBoxes": {
    "SimpleA": {"ProjectAsset": "Test/BoxScreen", "Results": ["OnA"], "MinFadeTime": 0.5,
                "BackgroundColor": {"R": 10, "G": 20, "B": 30, "A": 200}}
  }
})";

// A screen whose pad "Select" closes the shown pop-up of `closer`'s kind
// with `result`.
std::string popupScreen(const char* closer, const char* property, const char* result) {
    // The three arguments are pasted into the JSON as they are, so a quote or backslash in one
    // would break the document. The pad's "Trigger" output finds the closing entity by the path
    // "Root/Close", so the two names have to change together.
    return std::string(R"({"RootEntity": {"type": "KyUIScreenEntity", "data": {"ChildEntities": [
        {"type": "KyUIGamePadInputEntity", "name": "Pad", "data": {"Properties": {"Channel": "Select"},
          "Components": {"KyScriptComponent": {"Plugs": {"Trigger": {"Connections": [
            {"EntityName": "Root/Close", "PlugName": "Trigger"}]}}}}}},
        {"type": ")") + closer + R"(", "name": "Close", "data": {"Properties": {")" + property + R"(": ")" +
           result + R"("}}}]}}})";
}

// Both fades last 0.8 s, longer than the default minimum of 0.3 s, so the screen and not the
// minimum decides when the pop-up becomes Active.
const char* const kPopupSlowScreen = R"({"RootEntity": {"type": "KyUIScreenEntity", "data": {"ChildEntities": [
    {"type": "KyUIImageEntity", "name": "Panel", "data": {
      "Components": {"KyTransitionComponent": {"Properties": {"Transition": "Fade", "Duration In": 0.8,
                                                              "Duration Out": 0.8}}}}}]}}})";

const char* const kPopupInputDB = R"({"Buttons": [
    {"Name": "Up"}, {"Name": "Down"}, {"Name": "Left"}, {"Name": "Right"}, {"Name": "Select"},
    {"Name": "Back"}, {"Name": "UIAction1"}, {"Name": "UIAction2"}, {"Name": "Pause"}]})";

// Records the firings of an entity's output plugs, in order.
struct PopupPlugLog : KyEntity {
    PopupPlugLog() : KyEntity(0) { m_script = addComponent(new KyScriptComponent(this, 100, true)); }
    void listen(KyScriptComponent* script, const char* output) {
        const std::string name = output;
        // The callback keeps its own copy of the name, because the local string ends with this
        // call, and a bare pointer to the log, which must therefore outlive the firings it
        // records. The "In" prefix gives each output an input plug of its own.
        KyScriptInputPlug* in = m_script->addInputPlug(("In" + name).c_str(), KyParamDecl(), [this, name](const KyParams&) {
            fired.push_back(name);
            return KyRetVal::none();
        });
        script->getPlug(output)->connect(in);
    }
    // One list for all outputs, so that a test can compare the order across plugs, such as "OnYes"
    // before "OnClosed".
    std::vector<std::string> fired;

private:
    KyScriptComponent* m_script;
};
}  // namespace

class PopupManagerTest : public ::testing::Test {
protected:
    // The extra databases and projects are filled in before open() brings the content up, and the
    // pop-up manager comes last, once the parts beneath it are running. A failed ASSERT ends
    // SetUp; googletest then skips the test body but still calls TearDown.
    void SetUp() override {
        managers.tm->setFixedStep(kPopupStep);
        gfx.create();
        ASSERT_TRUE(gfx->init(nullptr));
        content.extraDBs["PopupDB"] = kPopupTestDB;
        content.extraProjects["Test/DialogScreen"] = popupScreen("KyCloseDialogEntity", "Dialog Result", "OnYes");
        content.extraProjects["Test/BoxScreen"] = popupScreen("KyCloseMessageBoxEntity", "MessageBox Result", "OnA");
        content.extraProjects["Test/SlowScreen"] = kPopupSlowScreen;
        content.extraProjects["Test/NotAScreen"] = R"({"RootEntity": {"type": "KyContainerEntity", "data": {}}})";
        ASSERT_TRUE(content.open());
        touch.create();
        ASSERT_TRUE(touch->init());
        input.create();
        ASSERT_TRUE(input->initFromData(parse(kPopupInputDB), "Full"));
        audio.create();
        KyAlAudioSystem::Output out;
        out.loopback = true;
        out.realTime = false;
        ASSERT_TRUE(audio->init(out, 8));
        macros.create();
        ASSERT_TRUE(macros->init());
        popups.create();
        ASSERT_TRUE(popups->init());
    }
    // The reverse of SetUp, so the pop-up manager goes while the components beneath it are still
    // up.
    void TearDown() override {
        popups.reset();
        macros.reset();
        audio.reset();
        input.reset();
        touch.reset();
        content.close();
        gfx.reset();
    }
    // One frame of the tick manager (the pop-ups tick in "Final"), with the
    // named buttons of pad 0 down.
    void frame(const std::vector<const char*>& held = {}) {
        // Buttons are pressed ahead of the tick so that this frame's tick sees them; a later
        // frame() without names presses nothing.
        for (const char* name : held) input->pressButton(0, name);
        managers.tm->tick();
    }
    // Frames until the channel is in `state`, at most `limit`; -1 if never.
    int framesUntil(int32_t channel, const char* state, int limit = 200) {
        // A frame runs before each look at the state, so the count starts at 1 even when the
        // channel is already there. The default limit of 200 frames is 10 s of stepped time, and
        // -1 makes the callers' ASSERT_GT(..., 0) fail instead of looping on.
        for (int f = 1; f <= limit; ++f) {
            frame();
            if (std::string(popups->getState(channel)) == state) return f;
        }
        return -1;
    }
    int32_t dialog(const char* type, std::vector<std::string>* results = nullptr, bool pause = false) {
        KyPopupManager::KyPopupParams p;
        p.typeName = type;
        p.pauseGame = pause;
        // The callback copies the pointer, not the vector, so the vector has to outlive the
        // answer; with null the answer is dropped. The id is passed on as it comes, 0 meaning a
        // refused request.
        return popups->showDialog(p, [results](const std::string& r) {
            if (results) results->push_back(r);
        });
    }
    int32_t gamePauses() const {
        const auto& states = audio->getBusStates();
        const auto it = states.find(KyPopupManager::kGameBus);
        // A bus that is not in the map has no pause to count, so "not listed" and "count 0" both
        // read as 0.
        return it == states.end() ? 0 : it->second.pauseCount;
    }
    float fade(int32_t channel) const { return popups->getChannel(channel).fadeAlpha; }

    // Declared first and so destroyed last: the managers outlast the components declared below,
    // even when those are released by their destructors.
    KyFrameManagers managers;
    KyScopedComponent<KyNullGfx> gfx;
    KyUIScreenTestContent content;
    KyScopedComponent<KySdlTouch> touch;
    KyScopedComponent<KyInputManager> input;
    KyScopedComponent<KyAudio> audio;
    KyScopedComponent<KyFontMacros> macros;
    KyScopedComponent<KyPopupManager> popups;
};

TEST_F(PopupManagerTest, AnUnknownTypeOrMissingProjectReturnsZeroDropsTheCallbackAndStillUsesAnId) {
    std::vector<std::string> results;
    // The refusals have different causes: no such entry, an entry whose project is missing, and a
    // dialog name looked up among the message boxes. They use up the ids 1, 2 and 3, so the first
    // accepted request gets 4.
    EXPECT_EQ(dialog("NoSuchType", &results), 0);
    EXPECT_EQ(dialog("NoProject", &results), 0);
    KyPopupManager::KyPopupParams p;
    p.typeName = "Plain";  // a dialog type, asked for as a message box
    EXPECT_EQ(popups->showMessageBox(p, nullptr), 0);
    EXPECT_EQ(dialog("Plain", &results), 4) << "three ids went to the refused requests";
    // Twenty frames are 1 s, well past the 0.3 s fade, so a callback kept by mistake would have
    // had time to run.
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_TRUE(results.empty());
    EXPECT_STREQ(popups->getState(KyPopupManager::kMessageBoxChannel), "Inactive");
}

TEST_F(PopupManagerTest, WithoutTransitionsTheFadeInTakesTheMinimumFadeTimeOverTheDefaultBackground) {
    const int32_t id = dialog("Plain");
    frame();
    EXPECT_STREQ(popups->getState(KyPopupManager::kDialogChannel), "FadeIn");
    EXPECT_EQ(popups->getCurrentId(KyPopupManager::kDialogChannel), id);
    // A bare pointer into the channel's current pop-up. It is read before closeDialog() below and
    // must not be used once the channel has moved on.
    const KyPopupManager::KyPopup* shown = popups->getChannel(KyPopupManager::kDialogChannel).current.get();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->backgroundColor, KyColor(0, 0, 0, 90));
    EXPECT_FLOAT_EQ(shown->minFadeTime, 0.3f);
    ASSERT_NE(shown->screen, nullptr);
    EXPECT_EQ(shown->screen->getFullScreenLayer(), KyGfxSortFullScreenLayer::Dialog);
    EXPECT_EQ(shown->screen->getInputUtil().getPriority(), 0x4000);
    EXPECT_EQ(content.ui->getTopSlot(), KyUI::kDialogSlot);
    // 0.3 s at 0.05 s a frame: the fade's time reaches 0.3 s in its seventh
    // tick (the first tick is at time 0), and the next frame is Active.
    const int toActive = framesUntil(KyPopupManager::kDialogChannel, "Active");
    // Tick n sees the time (n - 1) * 0.05 s, so 0.3 s comes at tick 7 and Active at frame 8. The
    // frame() at the top already spent one of these, which leaves 7.
    EXPECT_EQ(toActive, 7);
    EXPECT_EQ(fade(KyPopupManager::kDialogChannel), 1.0f);

    // A screen whose fade lasts 0.8 s holds the fade-in until it is done.
    popups->closeDialog("OnYes");
    // The channel has to be free first: a request made during the fade-out would wait in the
    // queue, and that wait would be counted into the slow fade.
    ASSERT_GT(framesUntil(KyPopupManager::kDialogChannel, "Inactive"), 0);
    dialog("Slow");
    frame();
    const int slow = framesUntil(KyPopupManager::kDialogChannel, "Active");
    // 0.8 s at 0.05 s a frame is 16 steps. The range allows for a frame or two around the start
    // and end of the transition, yet still rules out the 7 frames of the minimum fade.
    EXPECT_GE(slow, 15);
    EXPECT_LE(slow, 18);
}

TEST_F(PopupManagerTest, TwoDialogsInOneFrameFollowEachOtherOverABackgroundThatNeverBrightens) {
    std::vector<std::string> first, second;
    const int32_t a = dialog("Pick", &first);
    const int32_t b = dialog("Pick", &second);
    // Both requests come before any tick, so both start in the queue and the first tick takes out
    // the older one. The count is 8 here and not 7 because no frame ran before it.
    ASSERT_EQ(framesUntil(KyPopupManager::kDialogChannel, "Active"), 8);
    EXPECT_EQ(popups->getCurrentId(KyPopupManager::kDialogChannel), a);
    EXPECT_EQ(popups->getChannel(KyPopupManager::kDialogChannel).queue.size(), 1u);
    popups->closeDialog("OnNo");
    bool sawSecond = false;
    for (int f = 0; f < 40 && !sawSecond; ++f) {
        frame();
        // Checked in each frame from the close to the switch, so a dip of a single frame between
        // the two dialogs fails the test. If the second dialog does not come within 40 frames, the
        // loop ends and sawSecond reports it.
        EXPECT_EQ(fade(KyPopupManager::kDialogChannel), 1.0f) << "frame " << f;
        sawSecond = popups->getCurrentId(KyPopupManager::kDialogChannel) == b;
    }
    EXPECT_TRUE(sawSecond);
    EXPECT_EQ(first, (std::vector<std::string>{"OnNo"}));
    EXPECT_TRUE(second.empty());
    // Another 2 s let the second dialog settle, to catch a first callback that would run again
    // after its pop-up is gone.
    for (int f = 0; f < 40; ++f) frame();
    EXPECT_EQ(first.size(), 1u) << "the first callback fires once";
}

TEST_F(PopupManagerTest, ClosingAQueuedIdRemovesItAtTheNextTickAndCloseAllLeavesTheShownDialog) {
    std::vector<std::string> shownResults, queuedResults, lastResults;
    const int32_t shown = dialog("Plain", &shownResults);
    const int32_t queued = dialog("Plain", &queuedResults);
    const int32_t last = dialog("Plain", &lastResults);
    // After this tick the first dialog is the current one and the queue holds the other two.
    frame();
    popups->closePopup(queued);
    // The close request is noted but not yet carried out: the queue keeps both entries until the
    // next tick takes out `queued`, which brings `last` to the front.
    EXPECT_EQ(popups->getChannel(KyPopupManager::kDialogChannel).queue.size(), 2u);
    frame();
    ASSERT_EQ(popups->getChannel(KyPopupManager::kDialogChannel).queue.size(), 1u);
    EXPECT_EQ(popups->getChannel(KyPopupManager::kDialogChannel).queue.front()->id, last);
    EXPECT_EQ(popups->getCurrentId(KyPopupManager::kDialogChannel), shown);

    popups->closeAllPopups();
    // Thirty frames are 1.5 s, enough for a fade-out of the shown dialog to be noticed if
    // closeAllPopups() had started one.
    for (int f = 0; f < 30; ++f) frame();
    EXPECT_EQ(popups->getCurrentId(KyPopupManager::kDialogChannel), shown) << "the shown dialog stays";
    EXPECT_STREQ(popups->getState(KyPopupManager::kDialogChannel), "Active");
    EXPECT_TRUE(popups->getChannel(KyPopupManager::kDialogChannel).queue.empty());
    // Closed by id while shown: no answer either.
    popups->closePopup(shown);
    // Closing by id takes the channel to Inactive as closeDialog() does, but the callback is not
    // run.
    EXPECT_GT(framesUntil(KyPopupManager::kDialogChannel, "Inactive"), 0);
    EXPECT_TRUE(shownResults.empty());
    EXPECT_TRUE(queuedResults.empty());
    EXPECT_TRUE(lastResults.empty());
}

TEST_F(PopupManagerTest, PauseGameHoldsOnePauseAndTheGameBusFromTheFadeInToTheEndOfTheFadeOut) {
    // The later counts are compared with this value, so that they measure the pop-up's own request
    // and not one held before it.
    const int32_t before = managers.tm->getPauseRequestCount();
    dialog("Plain", nullptr, true);
    frame();
    EXPECT_EQ(managers.tm->getPauseRequestCount(), before + 1);
    EXPECT_EQ(gamePauses(), 1);
    ASSERT_GT(framesUntil(KyPopupManager::kDialogChannel, "Active"), 0);
    popups->closeDialog("OnYes");
    // Stops at the first frame of the fade-out, where a pause given back too early would show.
    ASSERT_GT(framesUntil(KyPopupManager::kDialogChannel, "FadeOut"), 0);
    EXPECT_EQ(managers.tm->getPauseRequestCount(), before + 1) << "still held while fading out";
    EXPECT_EQ(gamePauses(), 1);
    ASSERT_GT(framesUntil(KyPopupManager::kDialogChannel, "Inactive"), 0);
    EXPECT_EQ(managers.tm->getPauseRequestCount(), before);
    EXPECT_EQ(gamePauses(), 0);
    // Without the flag nothing pauses.
    dialog("Plain");
    frame();
    EXPECT_EQ(managers.tm->getPauseRequestCount(), before);
    EXPECT_EQ(gamePauses(), 0);
}

TEST_F(PopupManagerTest, AMessageBoxAboveADialogTakesAllPadInput) {
    std::vector<std::string> dialogResults, boxResults;
    dialog("Plain", &dialogResults);
    // The dialog has to be Active first, so that it could take the button if the box above did not
    // keep it.
    ASSERT_GT(framesUntil(KyPopupManager::kDialogChannel, "Active"), 0);
    KyPopupManager::KyPopupParams p;
    p.typeName = "SimpleA";
    popups->showMessageBox(p, [&](const std::string& r) { boxResults.push_back(r); });
    ASSERT_GT(framesUntil(KyPopupManager::kMessageBoxChannel, "Active"), 0);
    const KyPopupManager::KyPopup* box = popups->getChannel(KyPopupManager::kMessageBoxChannel).current.get();
    ASSERT_TRUE(box && box->screen);
    EXPECT_EQ(box->screen->getFullScreenLayer(), KyGfxSortFullScreenLayer::MessageBox);
    // Higher than the dialog's 0x4000, which puts the box ahead of the dialog when input is handed
    // out.
    EXPECT_EQ(box->screen->getInputUtil().getPriority(), 0x8000);
    EXPECT_EQ(box->backgroundColor, KyColor(10, 20, 30, 200));
    EXPECT_EQ(content.ui->getTopSlot(), KyUI::kMessageBoxSlot);
    // The first frame brings the press to the box's pad entity, whose trigger closes the box with
    // "OnA"; the second gives the fade-out time to begin, and its start runs the callback.
    frame({"Select"});
    frame();
    EXPECT_EQ(boxResults, (std::vector<std::string>{"OnA"}));
    EXPECT_TRUE(dialogResults.empty()) << "the dialog below heard nothing";
    // The box has to be gone before the button is pressed again, or it would still be in front of
    // the dialog.
    ASSERT_GT(framesUntil(KyPopupManager::kMessageBoxChannel, "Inactive"), 0);
    EXPECT_EQ(content.ui->getTopSlot(), KyUI::kDialogSlot);
    // With the box gone the same button reaches the dialog.
    frame({"Select"});
    frame();
    EXPECT_EQ(dialogResults, (std::vector<std::string>{"OnYes"}));
}

TEST_F(PopupManagerTest, APopupWithoutAScreenCountsAsClosedByIdAndGivesThePauseBack) {
    std::vector<std::string> results;
    const int32_t before = managers.tm->getPauseRequestCount();
    // The project exists, so the request is accepted and gets an id. That it holds no usable
    // screen shows in the states that follow, not in the return value.
    EXPECT_NE(dialog("Broken", &results, true), 0);
    std::vector<std::string> states;
    for (int f = 0; f < 10; ++f) {
        frame();
        states.push_back(popups->getState(KyPopupManager::kDialogChannel));
        EXPECT_EQ(fade(KyPopupManager::kDialogChannel), 0.0f) << "no background lights up";
    }
    // With no screen to fade in, the channel spends one frame in FadeIn, goes to FadeOut without
    // passing through Active, and is free again in the third frame.
    EXPECT_EQ(states[0], "FadeIn");
    EXPECT_EQ(states[1], "FadeOut");
    EXPECT_EQ(states[2], "Inactive");
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(managers.tm->getPauseRequestCount(), before);
    EXPECT_EQ(gamePauses(), 0);
    EXPECT_EQ(content.ui->getTopSlot(), 0);
    // The channel goes on with the next pop-up.
    dialog("Plain", &results);
    EXPECT_GT(framesUntil(KyPopupManager::kDialogChannel, "Active"), 0);
}

TEST_F(PopupManagerTest, TheBackgroundIsQueuedWithTheFadesAlphaBehindThePopup) {
    dialog("Plain");
    frame();
    frame();  // the fade's second tick, at 0.05 s: alpha 0.05 / 0.3
    const float alpha = fade(KyPopupManager::kDialogChannel);
    EXPECT_NEAR(alpha, 1.0f / 6.0f, 1e-5f);
    // Cleared just before drawing, so that the recording holds this pass alone. draw() queues the
    // rectangle in the sort; submitFrame() and flush() then turn it into the draw call that is
    // counted.
    gfx->clearRecording();
    popups->draw();
    gfx->beginScene(nullptr);
    content.sort->submitFrame();
    content.sort->flush();
    ASSERT_EQ(gfx->getDraws().size(), 1u) << "the screen has no elements; the rectangle alone";
}

TEST_F(PopupManagerTest, ExitingTheAppClosesEverythingWithoutCallingBack) {
    std::vector<std::string> results;
    // One dialog will be shown and the other still queued when the app exits, so both cases are
    // covered.
    dialog("Plain", &results, true);
    dialog("Plain", &results, true);
    ASSERT_GT(framesUntil(KyPopupManager::kDialogChannel, "Active"), 0);
    managers.em->broadcast("OnExitApp", KyParams());
    // No tick runs after the broadcast, so the manager has to finish inside it: no fade-out, an
    // empty queue, and the pause given back at once.
    EXPECT_STREQ(popups->getState(KyPopupManager::kDialogChannel), "Inactive");
    EXPECT_EQ(popups->getCurrentId(KyPopupManager::kDialogChannel), 0);
    EXPECT_TRUE(popups->getChannel(KyPopupManager::kDialogChannel).queue.empty());
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(managers.tm->getPauseRequestCount(), 0);
    EXPECT_EQ(gamePauses(), 0);
}

// The pop-up entities over the same database.
class PopupEntitiesTest : public PopupManagerTest {};

TEST_F(PopupEntitiesTest, ADialogsResultsBecomePlugsAndTheFirstResultFiresItsPlugThenOnClosed) {
    KyDialogEntity e;
    // The value is parsed as JSON, hence the inner quotes. The plugs exist as soon as setValue()
    // returns, in the order of the type's "Results".
    e.findProperty("Type")->setValue(parse("\"Pick\""), true);
    ASSERT_EQ(e.getResultPlugs().size(), 2u);
    EXPECT_EQ(e.getResultPlugs()[0]->getName(), "OnYes");
    EXPECT_EQ(e.getResultPlugs()[1]->getName(), "OnNo");
    PopupPlugLog log;
    // The type has to be set before this loop: getPlug() gives null for a name the entity does not
    // have, and listen() uses the plug unchecked.
    for (const char* plug : {"OnYes", "OnNo", "OnClosed"}) log.listen(e.getScript(), plug);
    e.getScript()->fire("Show");
    const int32_t id = e.getPopupId();
    EXPECT_NE(id, 0);
    // While its id is not 0 the entity counts as waiting, so this firing adds no second pop-up to
    // the queue.
    e.getScript()->fire("Show");
    EXPECT_EQ(e.getPopupId(), id) << "a second firing while waiting does nothing";
    EXPECT_EQ(popups->getChannel(KyPopupManager::kDialogChannel).queue.size(), 1u);
    ASSERT_GT(framesUntil(KyPopupManager::kDialogChannel, "Active"), 0);
    popups->closeDialog("OnYes");
    frame();  // the screen's tick sees the result
    frame();  // and the fade-out's enter answers
    EXPECT_EQ(log.fired, (std::vector<std::string>{"OnYes", "OnClosed"}));
    EXPECT_EQ(e.getPopupId(), 0);

    // A result that is no result of the type fires only "OnClosed".
    log.fired.clear();
    ASSERT_GT(framesUntil(KyPopupManager::kDialogChannel, "Inactive"), 0);
    // The answer set the id back to 0, so the same entity can show its dialog again.
    e.getScript()->fire("Show");
    ASSERT_GT(framesUntil(KyPopupManager::kDialogChannel, "Active"), 0);
    // "Show" is a plug of this entity, but an input and not a result. The answer has to be matched
    // against the result plugs alone; looked up among all plugs it could fire "Show" again.
    popups->closeDialog("Show");
    frame();
    frame();
    EXPECT_EQ(log.fired, (std::vector<std::string>{"OnClosed"}));
}

TEST_F(PopupEntitiesTest, ChangingTheTypeReplacesTheResultPlugsAndTheirConnections) {
    KyDialogEntity e;
    EXPECT_TRUE(e.getResultPlugs().empty()) << "the default type \"\" has no results";
    e.findProperty("Type")->setValue(parse("\"Pick\""), true);
    PopupPlugLog log;
    log.listen(e.getScript(), "OnYes");
    // Good until the type changes. The change removes the plug, so the test looks it up by name
    // from then on.
    KyScriptPlug* yes = e.getScript()->getPlug("OnYes");
    ASSERT_EQ(yes->getConnectionCount(), 1);
    e.findProperty("Type")->setValue(parse("\"Other\""), true);
    EXPECT_EQ(e.getScript()->getPlug("OnYes"), nullptr);
    EXPECT_EQ(e.getScript()->getPlug("OnNo"), nullptr);
    ASSERT_EQ(e.getResultPlugs().size(), 1u);
    EXPECT_EQ(e.getResultPlugs()[0]->getName(), "OnOther");
    // Connections are not carried over: the new type's plug starts with none, although "OnYes" had
    // one.
    EXPECT_EQ(e.getResultPlugs()[0]->getConnectionCount(), 0);
    // Loading a type rebuilds as well, also when the load puts the default back.
    const KyFastContainerData pick(parse(R"({"Type": "Pick"})"));
    e.getProperties().load(pick.getRoot());
    EXPECT_EQ(e.getResultPlugs().size(), 2u);
    const KyFastContainerData none(parse(R"({})"));
    // The empty document names no "Type", so the property goes back to its default and the two
    // plugs of "Pick" have to go. The test calls onLoadFinished() itself to complete the load.
    e.getProperties().load(none.getRoot());
    e.onLoadFinished();
    EXPECT_TRUE(e.getResultPlugs().empty());
    // The entity's own plugs are not result plugs and have to survive the rebuilds.
    EXPECT_NE(e.getScript()->getPlug("Show"), nullptr);
    EXPECT_NE(e.getScript()->getPlug("OnClosed"), nullptr);
}

TEST_F(PopupEntitiesTest, ShowWithoutAProjectLeavesTheIdAtZeroAndTheNextFiringTriesAgain) {
    KyDialogEntity e;
    e.findProperty("Type")->setValue(parse("\"NoProject\""), true);
    e.getScript()->fire("Show");
    // The manager refuses this type with id 0. As 0 also means "not waiting", the entity is not
    // stuck and can show "Plain" next.
    EXPECT_EQ(e.getPopupId(), 0);
    e.findProperty("Type")->setValue(parse("\"Plain\""), true);
    e.getScript()->fire("Show");
    EXPECT_NE(e.getPopupId(), 0);
}

TEST_F(PopupEntitiesTest, AMessageBoxSetsItsTextsAsMacrosAndAMissingHeadingShowsTheId) {
    KyMessageBoxEntity e;
    // The entity is constructed directly and not by a load, so the test calls this step itself.
    e.postLoad();
    ASSERT_EQ(e.getResultPlugs().size(), 1u) << "the default type SimpleA is built at construction";
    EXPECT_EQ(e.getResultPlugs()[0]->getName(), "OnA");
    e.findProperty("Heading String ID")->setValue(parse("\"No_Such_Heading\""), false);
    e.findProperty("String ID")->setValue(parse("\"Signout_Body\""), false);
    e.findProperty("Text A")->setValue(parse("\"Common_OK\""), false);
    PopupPlugLog log;
    for (const char* plug : {"OnA", "OnClosed"}) log.listen(e.getScript(), plug);
    e.getScript()->fire("Create");
    ASSERT_NE(e.getPopupId(), 0);
    frame();
    // Read after a tick has run. An id without a string comes out as "@" and the id, while a known
    // one gives its text, "Common_OK" becoming "OK".
    EXPECT_EQ(macros->getMacro("MB_HEADING"), "@No_Such_Heading");
    EXPECT_EQ(macros->getMacro("MB_BODY"), content.strings->getString("Signout_Body"));
    EXPECT_EQ(macros->getMacro("MB_BUTTON_A"), "OK");
    ASSERT_GT(framesUntil(KyPopupManager::kMessageBoxChannel, "Active"), 0);
    frame({"Select"});
    frame();
    EXPECT_EQ(log.fired, (std::vector<std::string>{"OnA", "OnClosed"}));
    // Pre-release closes a waiting box by id and leaves the entity idle.
    e.getScript()->fire("Create");
    ASSERT_NE(e.getPopupId(), 0);
    // No frame runs between "Create" and this call, so the request is still waiting when the
    // entity gives it up.
    e.preRelease();
    EXPECT_EQ(e.getPopupId(), 0);
}

TEST_F(PopupEntitiesTest, TheShippedSimpleABoxShowsItsTextsAndItsButtonClosesItWithOnA) {
    // The game's own "PopupDB" and message-box screens.
    popups.reset();
    // The same order as in TearDown: the manager goes before the content it reads, and both come
    // back the other way round. The extras are cleared while the content is closed, so the
    // reopened one does not hold the test's screens.
    content.close();
    content.extraDBs.clear();
    content.extraProjects.clear();
    content.extraDBs["PopupDB"] = "";
    ASSERT_TRUE(content.open());
    popups.create();
    ASSERT_TRUE(popups->init());
    for (const char* type : {"SimpleA", "SimpleAB", "SimpleWait"}) {
        SCOPED_TRACE(type);
        std::vector<std::string> results;
        KyPopupManager::KyPopupParams p;
        p.typeName = type;
        // The values are string ids, not texts: "Signout_Heading" reaches its macro as "Signed
        // out".
        p.macros = {{"MB_HEADING", "Signout_Heading"}, {"MB_BODY", "Signout_Body"}, {"MB_BUTTON_A", "Common_OK"},
                    {"MB_BUTTON_B", "Common_Cancel"}};
        ASSERT_NE(popups->showMessageBox(p, [&](const std::string& r) { results.push_back(r); }), 0);
        ASSERT_GT(framesUntil(KyPopupManager::kMessageBoxChannel, "Active"), 0);
        EXPECT_EQ(macros->getMacro("MB_HEADING"), "Signed out");
        frame({"Select"});
        frame();
        // With no button to press, this box is closed from code. Unlike a close by id, closing
        // with a result runs the callback and hands it that same result.
        if (std::string(type) == "SimpleWait") {
            EXPECT_TRUE(results.empty()) << "a waiting box has no button";
            popups->closeMessageBox("");
            frame();
            frame();
            EXPECT_EQ(results, (std::vector<std::string>{""}));
        } else {
            EXPECT_EQ(results, (std::vector<std::string>{"OnA"}));
        }
        // `results` lives for one pass and the callback refers to it, so the box has to be
        // finished before the loop goes on. The next type then also finds the channel free.
        ASSERT_GT(framesUntil(KyPopupManager::kMessageBoxChannel, "Inactive"), 0);
    }
    KyPopupManager::KyPopupParams quit;
    quit.typeName = "QuitRace";
    std::vector<std::string> answer;
    ASSERT_NE(popups->showDialog(quit, [&](const std::string& r) { answer.push_back(r); }), 0);
    ASSERT_GT(framesUntil(KyPopupManager::kDialogChannel, "Active"), 0);
    // "Back" alone answers this dialog: the test does not call closeDialog(), yet "OnNo" arrives.
    frame({"Back"});
    frame();
    EXPECT_EQ(answer, (std::vector<std::string>{"OnNo"}));
}
