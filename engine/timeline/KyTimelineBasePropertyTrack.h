#pragma once
// Base of the tracks that animate one named property: of the layer itself,
// or of the entity getTargetEntity answers (entity and UI actor tracks).
// "Property Name" is a plain name or "Component/Name". The property is
// found and bound at start (only when its type code is the track's) and put
// back to its value at load at start and at stop, so a cinematic leaves
// animated properties as the project loaded them. A destroyed property
// reads null and the track stops writing.
#include "KyStringEnumProperty.h"
#include "KyTimelineTrack.h"
#include "KyWeakRef.h"

#include <string>

class KyEntity;
class KyProperty;

class KyTimelineBasePropertyTrack : public KyTimelineTrack {
public:
    // Offers the names of the properties the track could drive.
    class KyPropertyNameProperty : public KyStringEnumProperty {
    public:
        KyPropertyNameProperty(const char* name, std::string& member, const KyTimelineBasePropertyTrack* track)
            : KyStringEnumProperty(name, member), m_track(track) {}
        int32_t getChoiceCount() const override;
        std::string getChoice(int32_t index) const override;

    private:
        const KyTimelineBasePropertyTrack* m_track;
    };

    static const KyTypeRecord kTypeRecord;

    explicit KyTimelineBasePropertyTrack(int32_t typeCode);
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onStart() override;
    void onStop() override;
    // The entity whose properties are driven; null: the layer's own.
    virtual KyEntity* getTargetEntity() const { return nullptr; }

    KyProperty* findProperty() const;
    KyProperty* getBoundProperty() const { return m_bound.get(); }
    int32_t getTypeCode() const { return m_typeCode; }
    // Every property name the track could drive, in the order of choice.
    void listChoices(std::vector<std::string>& names) const;

    std::string propertyName;

private:
    int32_t m_typeCode;
    KyWeakRef<KyProperty> m_bound;
};
