/*
 * Passes named events to the current analytics instance and builds two JSON posts for the web
 * service. Each post first checks that the data it depends on is there and returns false before
 * sending if not. The posts work without an analytics instance, but they do need the game services
 * for the player's identity.
 */
#include "KyAnalyticsManager.h"

#include "KyFontMacros.h"
#include "KyGameServicesManager.h"
#include "KyJsonContainer.h"
#include "KyWebService.h"

void KyAnalyticsManager::logAnalyticEvent(const std::string& name, const KyJsonContainer& params) {
    if (s_instance) s_instance->logEvent(name, params);
}

bool KyAnalyticsManager::recordSignedIn() {
    const KyGameServicesManager* services = KyGameServicesManager::instance();
    if (!services || !services->isSignedIn()) return false;
    const KyWebService& web = KyWebService::current();
    KyJsonContainer body;
    std::string authId;
    // The id must encipher before the body is filled; the plain user id is never put into the
    // post.
    if (!web.hasAddress() || !web.encipherAuthId(services->getUserId(), authId)) return false;
    body["AuthType"].putValue(services->getAuthenticationType());
    body["AuthID"].putValue(authId);
    return web.postAndForget(kSignedInPath, body);
}

void KyAnalyticsManager::buildCareerResult(const CareerResult& r, const std::string& gamerTag,
                                           const std::string& version, KyJsonContainer& out) {
    // Members left in a reused container would otherwise go out with this result.
    out.clear();
    out["UserID"].putValue(gamerTag);
    out["Version"].putValue(version);
    out["Event"].putValue(r.eventName);
    out["Place"].putValue(r.place);
    out["Score"].putValue(r.score);
    out["Misses"].putValue(r.misses);
    out["Boat"].putValue(r.boat);
    out["Accel"].putValue(r.accel);
    out["Speed"].putValue(r.speed);
    out["Handling"].putValue(r.handling);
    out["Boost"].putValue(r.boost);
    out["Experience"].putValue(r.experience);
    out["Currency"].putValue(r.currency);
    out["Level"].putValue(r.level);
}

bool KyAnalyticsManager::recordCareerResult(const CareerResult& result) {
    const KyGameServicesManager* services = KyGameServicesManager::instance();
    // The services pointer is tested before the gamer tag is read through it.
    if (!result.human || result.eventName.empty() || !services || services->getGamerTag().empty()) return false;
    const KyFontMacros* macros = KyFontMacros::instance();
    KyJsonContainer body;
    // Without font macros the version is sent as empty text; that alone does not hold the result
    // back.
    buildCareerResult(result, services->getGamerTag(), macros ? macros->getMacro("APP_VERSION") : std::string(), body);
    return KyWebService::current().postAndForget(kCareerResultPath, body);
}
