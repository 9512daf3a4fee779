#pragma once
// One time-stamped value of a track. "Time" is its first property and snaps
// to whole frames of the owning timeline (key -> track -> layer -> timeline;
// 30 frames per second while any link is missing). Main thread only.
#include "KyCineTimeProperty.h"
#include "KyProperties.h"
#include "KyTypeRecord.h"

#include <string>

class KyFastContainer;
class KyJsonContainer;
class KyTimelineTrack;

class KyTimelineKey : public KyCineTimeProperty::KyGetFpsIF {
public:
    // Named "KyTimelineKey", no parent; the class name is written as
    // "KeyType".
    static const KyTypeRecord kTypeRecord;

    KyTimelineKey();
    KyTimelineKey(const KyTimelineKey&) = delete;
    KyTimelineKey& operator=(const KyTimelineKey&) = delete;

    int32_t getFps() const override;
    virtual const KyTypeRecord* getTypeRecord() const { return &kTypeRecord; }
    virtual ~KyTimelineKey();
    // The factory's display name of this key's class; "" when unregistered.
    virtual const char* getDisplayName() const;
    // True for keys that mark a moment rather than a value to move toward.
    virtual bool isInstant() const { return false; }

    // One "Keys" element: "Guid" when it is text, then the properties.
    void load(const KyFastContainer& data);
    void save(KyJsonContainer& json) const;

    template <typename T>
    bool isA() const {
        return getTypeRecord()->isA(&T::kTypeRecord);
    }

    KyTimelineTrack* getTrack() const { return m_track; }
    void setTrack(KyTimelineTrack* track) { m_track = track; }
    const std::string& getGuid() const { return m_guid; }
    void setGuid(const std::string& guid) { m_guid = guid; }
    float getTime() const { return m_time; }
    // Sets the time as it is, unsnapped (tests and tools).
    void setTime(float seconds) { m_time = seconds; }
    KyProperties& getProperties() { return m_properties; }
    const KyProperties& getProperties() const { return m_properties; }

protected:
    KyProperties m_properties;

private:
    KyTimelineTrack* m_track = nullptr;
    std::string m_guid;
    float m_time = 0.0f;
};
