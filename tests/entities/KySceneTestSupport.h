#pragma once
// Stand-ins for the trigger, motion and event entity tests: a probe entity
// whose inputs record what reached them, a movable test boat carrying an
// instigator, a creator for the entity types under test and a fixture that
// installs the managers these entities talk to.
#include "KyCameraBoxCounterEntity.h"
#include "KyEntity.h"
#include "KyEventManager.h"
#include "KyFastContainerData.h"
#include "KyGenericEventEntity.h"
#include "KyInstigatorComponent.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyKeyframeEntity.h"
#include "KyKeyframeMotionEntity.h"
#include "KyLocatorEntity.h"
#include "KyMotionComponent.h"
#include "KyOnKeyboardEventEntity.h"
#include "KyOnProjectInitializedEntity.h"
#include "KyOnProjectReleaseEntity.h"
#include "KyParams.h"
#include "KyRotateMotionEntity.h"
#include "KyScopedComponent.h"
#include "KyScriptComponent.h"
#include "KyTransformEntity.h"
#include "KyTransformSceneEntity.h"
#include "KyTriggerBoxCounterEntity.h"
#include "KyTriggerBoxEntity.h"
#include "KyTriggerInstigatorTypes.h"
#include "KyTriggerManager.h"
#include "KyTriggerPlaneEntity.h"
#include "KyTriggerSphereEntity.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

// One record per input call: the plug name and the first entity hash (or
// -1 when the params hold no entity).
struct KyProbeCall {
    std::string plug;
    int64_t entityHash;
};

class KyTestProbe : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    KyTestProbe() : KyEntity(0) {
        script = addComponent(new KyScriptComponent(this, 100, true));
        for (const char* name : {"In", "A", "B", "C", "D"})
            script->addInputPlug(name, KyParamDecl(), [this, name](const KyParams& p) {
                // An entity record: tag 14, then the 32-bit long-name hash.
                int64_t hash = -1;
                if (KyParams::KyAccessor(p).peekType() == KyParams::kEntity) {
                    uint32_t raw = 0;
                    std::memcpy(&raw, p.getData() + 4, 4);
                    hash = raw;
                }
                calls.push_back({name, hash});
                if (onCall) onCall(name);
                return KyRetVal::none();
            });
    }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // Connects `output` of `from` to this probe's input `input`.
    void listen(KyEntity* from, const char* output, const char* input = "In") {
        from->getComponent<KyScriptComponent>()->getPlug(output)->connect(script->getPlug(input));
    }
    std::vector<std::string> names() const {
        std::vector<std::string> n;
        for (const KyProbeCall& c : calls) n.push_back(c.plug);
        return n;
    }

    KyScriptComponent* script;
    std::vector<KyProbeCall> calls;
    std::function<void(const std::string&)> onCall;
};
inline const KyTypeRecord KyTestProbe::kTypeRecord{"KyTestProbe", &KyEntity::kTypeRecord};

// A transform entity that is also an instigator ("Any Boat" by default),
// enabled at post-load.
class KyTestBoat : public KyTransformEntity {
public:
    static const KyTypeRecord kTypeRecord;
    KyTestBoat() {
        instigator = addComponent(new KyInstigatorComponent(this));
        instigator->setMask(2);
    }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override { instigator->enable(); }
    void onPreRelease() override { instigator->disable(); }
    KyInstigatorComponent* instigator;
};
inline const KyTypeRecord KyTestBoat::kTypeRecord{"KyTestBoat", &KyTransformEntity::kTypeRecord};

class KyTestScene : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    KyTestScene() : KyEntity(kFlagContainer) {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
inline const KyTypeRecord KyTestScene::kTypeRecord{"KyTestScene", &KyEntity::kTypeRecord};

inline KyEntity* kyCreateSceneTestEntity(const char* type) {
    static const std::map<std::string, KyEntity* (*)()> creators = {
        {"KyTestProbe", [] { return static_cast<KyEntity*>(new KyTestProbe()); }},
        {"KyTestBoat", [] { return static_cast<KyEntity*>(new KyTestBoat()); }},
        {"KyTestScene", [] { return static_cast<KyEntity*>(new KyTestScene()); }},
        {"KyTriggerPlaneEntity", &KyTriggerPlaneEntity::create},
        {"KyTriggerSphereEntity", &KyTriggerSphereEntity::create},
        {"KyTriggerBoxEntity", &KyTriggerBoxEntity::create},
        {"KyTriggerBoxCounterEntity", &KyTriggerBoxCounterEntity::create},
        {"KyCameraBoxCounterEntity", &KyCameraBoxCounterEntity::create},
        {"KyRotateMotionEntity", &KyRotateMotionEntity::create},
        {"KyTransformEntity", &KyTransformEntity::create},
        {"KyKeyframeMotionEntity", &KyKeyframeMotionEntity::create},
        {"KyKeyframeEntity", &KyKeyframeEntity::create},
        {"KyGenericEventEntity", &KyGenericEventEntity::create},
        {"KyOnKeyboardEventEntity", &KyOnKeyboardEventEntity::create},
        {"KyOnProjectInitializedEntity", &KyOnProjectInitializedEntity::create},
        {"KyOnProjectReleaseEntity", &KyOnProjectReleaseEntity::create},
        {"KyTransformSceneEntity", &KyTransformSceneEntity::create},
        {"KyLocatorEntity", &KyLocatorEntity::create},
    };
    auto it = creators.find(type);
    return it == creators.end() ? nullptr : it->second();
}

// The trigger manager (with the instigator type table), the event manager,
// entity creation by type name and entity hashes in params.
class KySceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        KyTriggerInstigatorTypes::clear();
        for (const char* n : {"<none>", "Any Boat", "Nuisance Boat", "Local Racer", "Any Racer", "Local Competitor",
                              "Any Competitor"})
            KyTriggerInstigatorTypes::add(n);
        triggers.create();
        triggers->init();
        events.create();
        events->init();
        KyEntity::hooks().createEntity = &kyCreateSceneTestEntity;
        KyParams::resolvers().entityHash = [](const KyEntity* e) { return e->hashLongName(); };
    }
    void TearDown() override {
        for (auto it = m_roots.rbegin(); it != m_roots.rend(); ++it) {
            (*it)->preRelease();
            (*it)->removeRef();
        }
        m_roots.clear();
        KyParams::resolvers() = {};
        KyEntity::hooks() = {};
        events.reset();
        triggers.reset();
        KyTriggerInstigatorTypes::clear();
    }

    static KyJsonContainer json(const std::string& text) {
        KyJsonContainer c;
        KyJsonReader reader;
        EXPECT_TRUE(reader.loadFromString(c, text)) << reader.getErrorText();
        return c;
    }

    // Creates `type` named `name`, loads `data` (entity data JSON), finishes
    // the load and, unless told otherwise, post-loads it. Released at the
    // end of the test unless `keep` is false.
    template <typename T = KyEntity>
    T* make(const char* type, const char* name, const std::string& data = "{}", bool postLoad = true,
            bool keep = true) {
        KyEntity* e = kyCreateSceneTestEntity(type);
        EXPECT_NE(e, nullptr) << type;
        e->setName(name);
        KyFastContainerData d(json(data));
        e->load(d.getRoot());
        e->finishLoad(nullptr, 0x811c9dc5u);
        if (postLoad) e->postLoad();
        if (keep) m_roots.push_back(e);
        return static_cast<T*>(e);
    }

    // A boat instigator (radius r) at p, enabled.
    KyTestBoat* boat(const char* name, const KyVector3& p, float radius = 0.0f) {
        KyTestBoat* b = make<KyTestBoat>("KyTestBoat", name, "{}", false);
        b->getTransform()->setWorldPosition(p, false);
        b->instigator->radius = radius;
        b->postLoad();
        return b;
    }

    static void moveTo(KyEntity* e, const KyVector3& p) { e->getTransform()->setWorldPosition(p, false); }

    KyScopedComponent<KyTriggerManager> triggers;
    KyScopedComponent<KyEventManager> events;

private:
    std::vector<KyEntity*> m_roots;
};
