/*
 * Sends one configured analytics event per trigger, or just once when the one-shot setting is on.
 * The sent flag lives in the object and is not a property.
 */
#include "KyLogAnalyticEventEntity.h"

#include "KyAnalyticsManager.h"
#include "KyBasicProperty.h"
#include "KyJsonContainer.h"
#include "KyStringProperty.h"

const KyTypeRecord KyLogAnalyticEventEntity::kTypeRecord{"KyLogAnalyticEventEntity", &KyGameActionEntity::kTypeRecord};

KyLogAnalyticEventEntity::KyLogAnalyticEventEntity() {
    KyProperties& p = getProperties();
    p.add(new KyStringProperty("Event Name", eventName));
    p.add(new KyStringProperty("Param Name", paramName));
    p.add(new KyStringProperty("Param Value", paramValue));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("One Shot", oneShot));
}

KyRetVal KyLogAnalyticEventEntity::onTrigger(const KyParams&) {
    if (oneShot && m_sent) return KyRetVal::none();
    // Set before the manager is looked up, so a trigger without a manager uses up the single shot
    // too. It is also set while oneShot is off, so switching that on later blocks further events.
    m_sent = true;
    KyJsonContainer values;
    values[paramName].putValue(paramValue);
    if (KyAnalyticsManager* analytics = KyAnalyticsManager::instance()) analytics->logEvent(eventName, values);
    return KyRetVal::none();
}
