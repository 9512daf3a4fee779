/*
 * Starts the clock, then takes the country and language from the local Steam object. The country
 * is stored first because mapLanguage needs it.
 */
#include "KySteamSys.h"

#include "KyLocalSteam.h"

bool KySteamSys::init() {
    if (!initClock()) return false;
    const KyLocalSteam& steam = KyLocalSteam::get();
    m_country = steam.getIPCountry();
    m_language = mapLanguage(steam.getCurrentGameLanguage(), m_country);
    return true;
}

std::string KySteamSys::mapLanguage(const std::string& steamLanguage, const std::string& country) {
    struct Entry {
        const char* steam;
        const char* code;
    };
    static const Entry kTable[] = {
        {"german", "de"}, {"french", "fr"}, {"italian", "it"}, {"portuguese", "pt"}, {"russian", "ru"},
    };
    // Spanish depends on the country: "ES" gives "es", anything else, an empty country included,
    // "es-la".
    if (steamLanguage == "spanish") return country == "ES" ? "es" : "es-la";
    for (const Entry& e : kTable)
        if (steamLanguage == e.steam) return e.code;
    return "en";
}
