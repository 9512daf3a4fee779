#pragma once
// Sends "EnableInput" to the root entity of its own project only (the
// nearest template-instance root above it, else the tree's root), not as
// a broadcast: screens of other projects keep their input as it is.
#include "KyUIAction.h"

class KyEnableInputUIAction : public KyUIAction {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    KyRetVal doAction(const KyParams& params) override;

    // The root of the project that holds `entity`.
    static KyEntity* findProjectRoot(KyEntity* entity);
};
