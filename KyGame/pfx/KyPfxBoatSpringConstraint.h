#pragma once
// Pulls particles toward the linked boat with a spring: once older than
// "Start Delay", velocity += ((T - position) "Spring Coeff" - (velocity - V)
// "Damping Coeff") dt with T and V the boat's position and velocity (the
// origin and rest without a boat). Positions are taken as stored, whatever
// the pattern's "Space". Registered for any pattern.
#include "KyPfxProcess.h"

class KyPfxBoatSpringConstraint final : public KyPfxProcess {
public:
    static const KyTypeRecord kTypeRecord;

    KyPfxBoatSpringConstraint();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    size_t getInstanceSize() const override;
    KyPfxProcessInstance* constructInstance(void* memory) const override;

    static KyPfxProcess* create() { return new KyPfxBoatSpringConstraint(); }

    float springCoeff = 1.0f;   // per second squared
    float dampingCoeff = 1.0f;  // per second
    float startDelay = 0.0f;    // seconds of particle age
};
