#pragma once
// One playable effect: its children are patterns, and every system instance
// (KyPfxSystemInstance) is built from one of these.
#include "KyPfxNode.h"

class KyPfxSystem final : public KyPfxNode {
public:
    static const KyTypeRecord kTypeRecord;

    KyPfxSystem();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // "Duration", seconds: a running instance stops emitting once its time
    // reaches it; 0 or less runs until stopped.
    float getDuration() const { return m_duration; }

private:
    float m_duration = 0.0f;
};
