#pragma once
// Takes hold of an entity of the level or screen while a cinematic plays.
// At start it finds the entity named by "Entity Name" (a path from the
// project root, or from the template instance the cinematic sits in) and
// keeps a reference to it; every advance moves it to the actor's world
// transform, through its motion component when it has one that nothing
// else drives, else by writing its transform component; at stop it lets
// go and leaves the entity where it is. Entity property tracks and plug
// keys on the same layer reach the bound entity. "Editor Model" belongs to
// layout tools and is not loaded in the game.
#include "KyCinematicActor.h"

#include <string>

class KyMotionComponent;

class KyCinematicEntityActor : public KyCinematicActor {
public:
    static const KyTypeRecord kTypeRecord;
    static KyTimelineLayer* create() { return new KyCinematicEntityActor(); }

    KyCinematicEntityActor();
    ~KyCinematicEntityActor() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onStart() override;
    void onStop() override;
    void onAdvance(float time) override;

    // The entity bound by `layer` when it is an entity actor; else null.
    static KyEntity* boundEntityOf(const KyTimelineLayer* layer);

    KyEntity* getBoundEntity() const { return m_entity; }
    KyMotionComponent* getMotionComponent() const { return m_motion; }
    const KyMatrix& getLastWorldTransform() const { return m_world; }

    std::string entityName;
    std::string editorModel;

private:
    void release();

    KyMatrix m_world;
    KyEntity* m_entity = nullptr;          // one reference
    KyMotionComponent* m_motion = nullptr;  // activated by this actor
    KyEntity* m_motionOwner = nullptr;      // whom it was activated for
};
