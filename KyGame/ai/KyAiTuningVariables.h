#pragma once
// How one AI boat drives: its brain and personality names and skill from
// the "Opponents" sheet, and the personality's timings, lead and
// performance from "PersonalityDB". Every key is optional; a missing one
// keeps its default.
#include "KyJsonContainer.h"

#include <cstdint>
#include <string>

class KyAiTuningVariables {
public:
    virtual ~KyAiTuningVariables() = default;

    // The row of `opponentName` ("Default" when empty) of the sheet (an
    // array of rows, row 0 the header), then the personality of that name
    // in the database. An unknown name reads the header row itself.
    void load(const std::string& opponentName, const KyJsonContainer& opponents, const KyJsonContainer& personalities);
    // The same from the asset factory's "Opponents" spreadsheet and
    // "PersonalityDB" database.
    void load(const std::string& opponentName);
    // The personality's entry (null when it does not exist).
    static const KyJsonContainer* findPersonality(const KyJsonContainer& personalities, const std::string& name);

    std::string brainName = "null";
    std::string personalityName;
    int32_t skill = 1;
    float throttleDownFrequency = 5.0f;  // s
    float throttleDownBendiness = 1.0f;
    float acceleration = 0.0f, topSpeed = 0.0f, traction = 0.0f, powerSlide = 0.0f;
    bool hasPerformance = false;
    float airborneControlCoeff = 0.0f;
    float reactionTime = 0.5f;  // s
    float maximumLead = 0.0f;   // m
    bool hasPersonality = false;
};
