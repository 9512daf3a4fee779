#pragma once
// Base of the process definitions: a piece of behaviour attached to a
// pattern (an emitter, a per-tick modifier, a constraint). Concrete classes
// name their instance class, which is constructed in a pool slot.
#include "KyPfxNode.h"

#include <cstddef>

class KyPfxProcessInstance;

class KyPfxProcess : public KyPfxNode {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // Bytes of the instance class; it must fit the process-instance slot.
    virtual size_t getInstanceSize() const = 0;
    // Constructs the instance class in `memory` (a pool slot).
    virtual KyPfxProcessInstance* constructInstance(void* memory) const = 0;

protected:
    KyPfxProcess() = default;
};
