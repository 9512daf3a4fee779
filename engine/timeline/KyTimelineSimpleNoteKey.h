#pragma once
// A note key that delivers a fixed event name (static text of the class,
// not saved) with empty params to the event map of its track's layer; a
// layer without a handler of that name ignores it.
#include "KyTimelineNoteKey.h"

class KyTimelineLayer;

class KyTimelineSimpleNoteKey : public KyTimelineNoteKey {
public:
    static const KyTypeRecord kTypeRecord;

    explicit KyTimelineSimpleNoteKey(const char* eventName) : m_eventName(eventName) {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void fire() override;

    const char* getEventName() const { return m_eventName; }

protected:
    // The layer that owns this key's track; null when unattached.
    KyTimelineLayer* getOwningLayer() const;

private:
    const char* m_eventName;
};
