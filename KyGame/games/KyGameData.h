#pragma once
// The game's tables and saved documents as the career code reads them: a
// sheet or database of the game utilities and the user's saved document,
// each the null document when its service is missing, and the number test
// the saved values go through.
#include "KyJsonContainer.h"

namespace KyGameData {
const KyJsonContainer& sheet(const char* name);
const KyJsonContainer& database(const char* name);
const KyJsonContainer& userData();
// Int, 64-bit int or float.
bool isNumber(const KyJsonContainer& v);
}  // namespace KyGameData
