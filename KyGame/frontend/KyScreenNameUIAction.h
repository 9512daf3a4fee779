#pragma once
// Base of the actions that broadcast one event with the project name of
// their "Screen" property; the event's name is the subclass's.
#include "KyUIAction.h"

#include <string>

class KyScreenNameUIAction : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;

    const std::string& getScreen() const { return m_screen; }
    void setScreen(const std::string& screen) { m_screen = screen; }

protected:
    explicit KyScreenNameUIAction(const char* event);

private:
    const char* m_event;
    std::string m_screen;
};
