#pragma once
// The title screens before the front end: an age-rating screen where the
// edition and the player's country need one, then the maker's logo, each
// faded in from black over ConstantDB "TitleSequence"/"FadeTime", held for
// "WaitTime" (or until "OnNextScreen") and faded out again; then
// "FrontEnd". A screen that cannot be built ends the sequence. Runs that
// start their race by themselves (the launch option "Menus" not "On") show
// no title screens. The front-end music starts on entering. Leaving, it
// fades the picture in again for the front end. Main thread only.
#include "KyEventMap.h"
#include "KyFSM.h"
#include "KyGameMode.h"
#include "KyScreenProject.h"

#include <deque>
#include <string>

class KyTitleSequenceGameMode : public KyGameMode {
public:
    static const KyTypeRecord kTypeRecord;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // The queue from the asset factory's SKU and the system's country.
    KyTitleSequenceGameMode();
    ~KyTitleSequenceGameMode() override;

    // The title screens of an edition (SKU) in a country, first shown first.
    static std::deque<std::string> buildScreenQueue(const std::string& sku, const std::string& country);

    bool enter() override;
    void exit() override;
    std::string tick(float dt) override;
    void draw() override;

    const KyFSM& getStateMachine() const { return m_fsm; }
    const std::deque<std::string>& getScreenQueue() const { return m_queue; }
    const KyScreenProject& getScreen() const { return m_screen; }
    float getFadeTime() const { return m_fadeTime; }
    float getWaitTime() const { return m_waitTime; }

private:
    void buildStates();
    void loadNextScreen();
    void tickWait();

    KyEventMap m_events;
    KyFSM m_fsm;
    KyScreenProject m_screen;
    std::deque<std::string> m_queue;
    float m_fadeTime = 0.0f;
    float m_waitTime = 0.0f;
    bool m_touched = false;
    bool m_touchLogged = false;
    bool m_running = false;
    bool m_shownAny = false;
};
