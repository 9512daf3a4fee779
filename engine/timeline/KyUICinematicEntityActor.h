#pragma once
// "Entity": drives one UI element below the cinematic's root, the first
// entity named "Entity Name" in depth-first pre-order (each child before its
// own children; the root itself is never tested). At start it binds the
// element (one reference held until stop) and takes its local position and
// scale x, y as "Position" and "Scale"; every advance writes them back
// (local z and scale z kept, change notification on), so layer tracks on
// "Position" and "Scale" move and scale the element. The element keeps its
// last placement after stop. Unbound (no such entity) it does nothing.
#include "KyStringEnumProperty.h"
#include "KyUICinematicActor.h"

#include <string>
#include <vector>

class KyEntity;

class KyUICinematicEntityActor : public KyUICinematicActor {
public:
    // Offers the names of every entity below the root, in search order.
    class KyEntityNameProperty : public KyStringEnumProperty {
    public:
        KyEntityNameProperty(const char* name, std::string& member, const KyUICinematicEntityActor* actor)
            : KyStringEnumProperty(name, member), m_actor(actor) {}
        int32_t getChoiceCount() const override;
        std::string getChoice(int32_t index) const override;

    private:
        const KyUICinematicEntityActor* m_actor;
    };

    static const KyTypeRecord kTypeRecord;
    static KyTimelineLayer* create() { return new KyUICinematicEntityActor(); }

    KyUICinematicEntityActor();
    ~KyUICinematicEntityActor() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onStart() override;
    void onAdvance(float time) override;
    void onStop() override;

    KyEntity* getBoundEntity() const { return m_bound; }
    // The first entity below `root` named `name`, depth-first pre-order; null
    // when none (or no root).
    static KyEntity* findBelow(const KyEntity* root, const std::string& name);
    // Every name below the root in that order; empty without a root.
    void listChoices(std::vector<std::string>& names) const;

    std::string entityName;

private:
    void unbind();

    KyEntity* m_bound = nullptr;
};
