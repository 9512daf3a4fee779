#pragma once
// The keys of the typed property tracks: one "Value" of the track's type,
// in the stored (data) form of the driven property. Each typed key class
// derives from this with its own type record.
#include "KyBasicProperty.h"
#include "KyTimelineKey.h"

template <typename T, int32_t Code>
class KyTimelinePropertyKey : public KyTimelineKey {
public:
    using ValueType = T;

    explicit KyTimelinePropertyKey(const T& initial = T()) : value(initial) {
        m_properties.add(new KyBasicProperty<T, Code>("Value", value));
    }

    T value;
};
