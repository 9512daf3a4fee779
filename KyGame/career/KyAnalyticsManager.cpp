#include "KyAnalyticsManager.h"

void KyAnalyticsManager::logAnalyticEvent(const std::string& name, const KyJsonContainer& params) {
    if (s_instance) s_instance->logEvent(name, params);
}
