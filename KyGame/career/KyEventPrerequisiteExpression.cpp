/*
 * Supplies the place lookup and number parsing behind the one function that event formulas can
 * call. The lambda given to addFunction reads the user data when the formula runs, and a lower
 * place is better, so 2 satisfies a limit of 3.
 */
#include "KyEventPrerequisiteExpression.h"

#include "KyJsonContainer.h"

#include <climits>
#include <cmath>

KyEventPrerequisiteExpression::KyEventPrerequisiteExpression(const KyJsonContainer& userData) {
    addFunction("PlaceInEvent", [&userData](const std::string& event, const std::string& place) {
        return bestPlace(userData, event) <= leadingInteger(place);
    });
}

int32_t KyEventPrerequisiteExpression::bestPlace(const KyJsonContainer& userData, const std::string& event) {
    const KyJsonContainer& v = userData["Stats"]["Events"][event]["Place"];
    switch (v.getType()) {
    case KyJsonContainer::kInt:
    case KyJsonContainer::kInt64: {
        const int64_t place = v.asInt64();
        // Clamped before the cast, since a 64-bit place may not fit the narrower result.
        return int32_t(place < INT32_MIN ? INT32_MIN : place > INT32_MAX ? INT32_MAX : place);
    }
    case KyJsonContainer::kFloat: {
        const double place = std::trunc(double(v.asFloat()));
        if (!std::isfinite(place)) return kNoPlace;
        return int32_t(place < double(INT32_MIN) ? INT32_MIN : place > double(INT32_MAX) ? INT32_MAX : place);
    }
    default:
        return kNoPlace;
    }
}

int32_t KyEventPrerequisiteExpression::leadingInteger(const std::string& text) {
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is:
        // "3rd" gives 3, "-2" gives 0.
        if (value > INT32_MAX) return INT32_MAX;
    }
    return int32_t(value);
}
