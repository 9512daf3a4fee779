#pragma once
// The formula an "Events" row's "Prerequisite" cell holds, for example
// PlaceInEvent(PrevEvent, 3). It knows one function of two arguments,
// "PlaceInEvent" (event, place): true when the player's best place in that
// event (the user data's "Stats"/"Events"/<event>/"Place"; 99 when none is
// stored) is at most the place argument read as a decimal integer (its
// leading digits; 0 when there are none). Each lock question builds one,
// sets "PrevEvent" and evaluates it once.
#include "KyExpression.h"

#include <cstdint>
#include <string>

class KyJsonContainer;

class KyEventPrerequisiteExpression final : public KyExpression {
public:
    static constexpr int32_t kNoPlace = 99;

    // Reads the places from `userData` (a document with a "Stats" section);
    // it must outlive the expression.
    explicit KyEventPrerequisiteExpression(const KyJsonContainer& userData);

    // The stored best place of an event in `userData` (an int, a 64-bit
    // int or a float truncated); kNoPlace when there is none.
    static int32_t bestPlace(const KyJsonContainer& userData, const std::string& event);
    // The leading decimal digits of `text` (0 without any), held at the
    // int range.
    static int32_t leadingInteger(const std::string& text);
};
