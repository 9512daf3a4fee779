#pragma once
// Broadcasts "OnSetScreenStack" with "Screen Stack", a member name of the
// constants' "ScreenStacks": the front end replaces its screen stack by
// that named one and shows its top screen.
#include "KyUIAction.h"

#include <string>

class KySetScreenStackUIAction : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    KySetScreenStackUIAction();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;

    // The constants' "ScreenStacks" (null JSON while the constants are not
    // loaded), which the stack choices of the UI actions list.
    static const KyJsonContainer& screenStacks();

    void setStack(const std::string& stack) { m_stack = stack; }

private:
    std::string m_stack = "Title";
};
