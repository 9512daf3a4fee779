#include "KyTitleSequenceGameMode.h"

const KyTypeRecord KyTitleSequenceGameMode::kTypeRecord = {"KyTitleSequenceGameMode", &KyGameMode::kTypeRecord};

bool KyTitleSequenceGameMode::enter() { return true; }
void KyTitleSequenceGameMode::exit() {}
std::string KyTitleSequenceGameMode::tick(float) { return "FrontEnd"; }
