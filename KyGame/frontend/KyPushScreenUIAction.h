#pragma once
// Broadcasts "OnPushScreen" with the screen name: the screen's owner puts the current screen on the screen stack and
// shows the project "Screen".
#include "KyUIAction.h"

#include <string>

class KyPushScreenUIAction : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    KyPushScreenUIAction();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;

    const std::string& getScreen() const { return m_screen; }
    void setScreen(const std::string& screen) { m_screen = screen; }

private:
    std::string m_screen;
};
