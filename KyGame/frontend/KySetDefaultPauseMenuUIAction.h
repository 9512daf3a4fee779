#pragma once
// Broadcasts "SetDefaultPauseMenu" with the screen name: later pauses without a screen of their own open the project "Screen".
#include "KyUIAction.h"

#include <string>

class KySetDefaultPauseMenuUIAction : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    KySetDefaultPauseMenuUIAction();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;

    const std::string& getScreen() const { return m_screen; }
    void setScreen(const std::string& screen) { m_screen = screen; }

private:
    std::string m_screen;
};
