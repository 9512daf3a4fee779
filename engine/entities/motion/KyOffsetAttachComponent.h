#pragma once
// Attaches children at fixed offsets in the owner's frame (short name
// "OffsetAttach"); node names are ignored.
#include "KyAttachComponent.h"

class KyOffsetAttachComponent : public KyAttachComponent {
public:
    static const KyTypeRecord kTypeRecord;

    explicit KyOffsetAttachComponent(KyEntity* owner) : KyAttachComponent(owner) {}

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    const char* getShortName() const override { return "OffsetAttach"; }
};
