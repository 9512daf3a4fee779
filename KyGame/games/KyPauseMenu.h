#pragma once
// The in-race pause menu, as far as it goes until the UI screens exist: it
// takes the owner's pause and resume requests and, while open with "pause
// the game", holds one pause request on the tick manager (so the game clock
// stops) and sets the game utility's game-paused flag. Screens, background
// and overlay follow with the UI. Every pause is undone at destruction.
// Main thread only.
#include "KyEventMap.h"
#include "KyPauseRequest.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KyPauseMenu {
public:
    KyPauseMenu();
    ~KyPauseMenu();
    KyPauseMenu(const KyPauseMenu&) = delete;
    KyPauseMenu& operator=(const KyPauseMenu&) = delete;

    // Ignored while open or while popups are blocked. An empty screen uses
    // the default screen.
    void pause(const std::string& screen, bool pauseGame, bool glitchEffect, int32_t inputMask);
    void unpause();
    void tick(float dt);
    void draw() {}

    bool isOpen() const { return m_open; }
    const std::string& getCurrentScreen() const { return m_currentScreen; }
    const std::string& getDefaultScreen() const { return m_defaultScreen; }
    void setDefaultScreen(const std::string& screen) { m_defaultScreen = screen; }
    // Which pads may work the open menu (bit i: pad i).
    int32_t getInputMask() const { return m_inputMask; }

private:
    void setOpen(bool open);

    KyEventMap m_events;
    bool m_open = false;
    bool m_pausesGame = true;
    bool m_glitchEffect = true;
    bool m_unpauseRequested = false;
    int32_t m_inputMask = 255;
    std::string m_defaultScreen = "Screens/Pause";
    std::string m_currentScreen;
    std::vector<std::string> m_screenStack;
    std::unique_ptr<KyPauseRequest> m_pauseRequest;
};
