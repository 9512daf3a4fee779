#pragma once
// Broadcasts "OnSetScreen" with the screen name: the screen's owner shows the project "Screen" in place of the current
// screen.
#include "KyUIAction.h"

#include <string>

class KySetScreenUIAction : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    KySetScreenUIAction();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;

    const std::string& getScreen() const { return m_screen; }
    void setScreen(const std::string& screen) { m_screen = screen; }

private:
    std::string m_screen;
};
