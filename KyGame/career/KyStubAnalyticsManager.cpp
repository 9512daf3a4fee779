/*
 * Runs an event's parameters through the JSON writer into a local string that is dropped on
 * return.
 */
#include "KyStubAnalyticsManager.h"

#include "KyJsonContainer.h"
#include "KyJsonWriter.h"

void KyStubAnalyticsManager::logEvent(const std::string& name, const KyJsonContainer& params) {
    (void)name;
    KyJsonWriter writer;
    writer.configCompact(true);
    std::string text;
    writer.saveToString(params, text);
}
