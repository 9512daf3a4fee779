#pragma once
// A note key that executes the input plug named "Plug Name" on the script
// component of the entity getTargetEntity answers, with empty params; with
// no target, script component or plug of that name it does nothing. Only
// its subclasses are registered.
#include "KyStringEnumProperty.h"
#include "KyTimelineNoteKey.h"

#include <string>
#include <vector>

class KyEntity;

class KyCinematicNotePlug : public KyTimelineNoteKey {
public:
    // Offers the target's parameterless input plugs, in stored order.
    class KyPlugNameProperty : public KyStringEnumProperty {
    public:
        KyPlugNameProperty(const char* name, std::string& member, const KyCinematicNotePlug* key)
            : KyStringEnumProperty(name, member), m_key(key) {}
        int32_t getChoiceCount() const override;
        std::string getChoice(int32_t index) const override;

    private:
        const KyCinematicNotePlug* m_key;
    };

    static const KyTypeRecord kTypeRecord;

    KyCinematicNotePlug();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // The plug name, or "???" while it is empty.
    const char* getDisplayName() const override;
    void fire() override;
    virtual KyEntity* getTargetEntity() const = 0;

    void listPlugChoices(std::vector<std::string>& names) const;

    std::string plugName;
};
