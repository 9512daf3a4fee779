#pragma once
// An audio event name; choices: the event names of every loaded sound bank.
// The wiring step installs the audio service's list with setEventNames.
#include "KyHook.h"
#include "KyNameSourceIF.h"
#include "KyStringEnumProperty.h"

class KyAudioEventNameProperty : public KyStringEnumProperty {
public:
    using KyStringEnumProperty::KyStringEnumProperty;

    int32_t getType() const override { return kAudioEventName; }
    int32_t getChoiceCount() const override {
        const KyNameSourceIF* events = s_events.get();
        return events ? events->getNameCount() : 0;
    }
    std::string getChoice(int32_t index) const override;

    static void setEventNames(const KyNameSourceIF* events) { s_events = events; }

private:
    inline static KyHook<const KyNameSourceIF*> s_events{"KyAudioEventNameProperty.eventNames"};
};
