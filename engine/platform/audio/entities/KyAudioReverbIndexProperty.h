#pragma once
// A reverb preset chosen from KyAudio's "Reverbs" table: choice i is preset
// i's name with the value i.
#include "KyAudio.h"
#include "KyIntEnumProperty.h"

class KyAudioReverbIndexProperty final : public KyIntEnumProperty {
public:
    using KyIntEnumProperty::KyIntEnumProperty;

    int32_t getChoiceCount() const override {
        KyAudio* audio = KyAudio::instance();
        return audio ? int32_t(audio->getPresets().size()) : 0;
    }
    const char* getChoiceName(int32_t index) const override {
        if (index < 0 || index >= getChoiceCount()) return nullptr;
        return KyAudio::instance()->getPresets()[size_t(index)].name.c_str();
    }
    int32_t getChoiceValue(int32_t index) const override { return index; }
};
