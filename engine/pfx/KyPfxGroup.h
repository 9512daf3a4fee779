#pragma once
// A node that only organises: groups hold groups and systems. Every particle
// asset loads into one root group, whose own name stays empty.
#include "KyPfxNode.h"

class KyPfxGroup final : public KyPfxNode {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
