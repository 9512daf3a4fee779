#include "KyExpansionFileGameMode.h"

#include "KyStartupParams.h"

const KyTypeRecord KyExpansionFileGameMode::kTypeRecord = {"KyExpansionFileGameMode", &KyGameMode::kTypeRecord};

bool KyExpansionFileGameMode::enter() { return true; }
void KyExpansionFileGameMode::exit() {}

std::string KyExpansionFileGameMode::tick(float) {
    std::string next = "TitleSequence";
    KyLaunchOptions::current().lookup("GameMode", next);
    return next;
}
