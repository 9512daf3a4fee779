#pragma once
// One pooled carrier of a fire-and-forget effect: a system instance and the
// draw component that shows it. KyPfxManager owns every one of them, hands
// them out by handle and takes them back; callers never keep the pointer
// across frames. Kept out of the entity repository. Main thread only.
#include "KyEntity.h"
#include "KyListElement.h"

#include <cstdint>

class Ky3dDrawComponent;
class KyPfxSystemInstance;

class KyPfxEntity final : public KyEntity, public KyListElement<KyPfxEntity> {
public:
    static const KyTypeRecord kTypeRecord;

    // The draw component starts with "Reflect" off and "Shadow" on.
    KyPfxEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // Handed out: reflection and shadow off until the caller asks for them.
    void onPostLoad() override;
    // Taken back: hidden.
    void onPreRelease() override;

    void setReflect(bool reflect);
    void setShadow(bool shadow);

    Ky3dDrawComponent& getDrawComponent() const { return *m_draw; }
    // Null while the entity is free.
    KyPfxSystemInstance* getSystemInstance() const { return m_system; }
    void setSystemInstance(KyPfxSystemInstance* system) { m_system = system; }
    int32_t getSlotIndex() const { return m_slot; }
    uint32_t getGeneration() const { return m_generation; }
    void setSlot(int32_t slot, uint32_t generation) {
        m_slot = slot;
        m_generation = generation;
    }
    void setGeneration(uint32_t generation) { m_generation = generation; }

private:
    Ky3dDrawComponent* m_draw;
    KyPfxSystemInstance* m_system = nullptr;
    int32_t m_slot = 0;
    uint32_t m_generation = 1;
};
