#pragma once
// Leaves the race: writes "Screen Stack" into the game data's
// "InitialScreenStack" (the front end opens with that stack), then
// broadcasts "OnEndActionGame".
#include "KyUIAction.h"

#include <string>

class KyEndActionGameUIAction : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    KyEndActionGameUIAction();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;

    void setStack(const std::string& stack) { m_stack = stack; }

private:
    std::string m_stack = "Title";
};
