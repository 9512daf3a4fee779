#pragma once
// The typed value property tracks: keys of one class, the value between two
// keys by the type's rule, written through the bound property's stored-form
// setter (which converts, compares and runs the change watcher only when
// the value changed).
#include "KyBasicProperty.h"
#include "KyTimelineValuePropertyTrack.h"

#include <cstdint>

namespace KyTimelinePropertyLerp {
inline float lerp(float a, float b, float u) { return a + (b - a) * u; }
inline int32_t lerp(int32_t a, int32_t b, float u) {
    const float v = float(a) + float(b - a) * u;
    return int32_t(v > 0.0f ? v + 0.5f : v - 0.5f);
}
inline uint8_t lerpByte(uint8_t a, uint8_t b, float u) { return uint8_t(float(a) * (1.0f - u) + float(b) * u + 0.5f); }
inline KyColor lerp(const KyColor& a, const KyColor& b, float u) {
    return {lerpByte(a.r, b.r, u), lerpByte(a.g, b.g, u), lerpByte(a.b, b.b, u), lerpByte(a.a, b.a, u)};
}
inline KyRect lerp(const KyRect& a, const KyRect& b, float u) {
    return {lerp(a.x, b.x, u), lerp(a.y, b.y, u), lerp(a.width, b.width, u), lerp(a.height, b.height, u)};
}
inline KyVector2 lerp(const KyVector2& a, const KyVector2& b, float u) {
    return {lerp(a.x, b.x, u), lerp(a.y, b.y, u)};
}
inline KyVector3 lerp(const KyVector3& a, const KyVector3& b, float u) {
    return {lerp(a.x, b.x, u), lerp(a.y, b.y, u), lerp(a.z, b.z, u)};
}
}  // namespace KyTimelinePropertyLerp

template <typename Key, int32_t Code>
class KyTimelineTypedPropertyTrack : public KyTimelineValuePropertyTrack {
public:
    using T = typename Key::ValueType;
    using Property = KyBasicProperty<T, Code>;

    KyTimelineTypedPropertyTrack() : KyTimelineValuePropertyTrack(Code) {}

    void interpolate(const KyTimelineKey& a, const KyTimelineKey& b, float u) override {
        if (!a.isA<Key>() || !b.isA<Key>()) return;
        write(KyTimelinePropertyLerp::lerp(static_cast<const Key&>(a).value, static_cast<const Key&>(b).value, u));
    }
    void setFromKey(const KyTimelineKey& key) override {
        if (key.isA<Key>()) write(static_cast<const Key&>(key).value);
    }

private:
    void write(const T& storedValue) {
        if (auto* p = dynamic_cast<Property*>(getBoundProperty())) p->setFromData(storedValue);
    }
};
