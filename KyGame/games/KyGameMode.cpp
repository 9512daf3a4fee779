/*
 * Gives modes their base type record and two text helpers, both working through optional entries
 * of the KySetFontMacroEntity services.
 */
#include "KyGameMode.h"

#include "KyLog.h"
#include "KySetFontMacroEntity.h"

const KyTypeRecord KyGameMode::kTypeRecord = {"KyGameMode", nullptr};

void KyGameMode::setTextMacro(const char* name, const std::string& text) {
    const KySetFontMacroEntity::Services& services = KySetFontMacroEntity::services();
    // Without an installed setMacro the text reaches only the log.
    if (services.setMacro) services.setMacro(name, text.c_str());
    kyLog("text macro %s = \"%s\"\n", name, text.c_str());
}

std::string KyGameMode::localise(const std::string& stringId) {
    const KySetFontMacroEntity::Services& services = KySetFontMacroEntity::services();
    return services.getString ? services.getString(stringId.c_str()) : stringId;
}
