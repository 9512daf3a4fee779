#pragma once
// Asks the net-game manager to create a match (with the difficulty and
// privacy the front end chose); nothing without a manager.
#include "KyUIAction.h"

class KyNetGameCreateMatchEntity : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;
};
