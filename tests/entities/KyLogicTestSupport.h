#pragma once
// Helpers for the script-logic entity tests: a probe entity whose inputs,
// made on demand, record what reaches them or answer queries, and calls
// into an entity's own inputs.
#include "KyEntity.h"
#include "KyFastContainerData.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyScriptEntity.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

class KyLogicProbe : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    struct Event {
        std::string plug;
        KyParams params;
    };

    KyLogicProbe() : KyEntity(0) { script = addComponent(new KyScriptComponent(this, 100, true)); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    // Records every firing of the entity's output `out` under `label`
    // (the output's name by default).
    void watch(KyScriptEntity* entity, const char* out, const char* label = nullptr) {
        const std::string name = label ? label : out;
        KyScriptInputPlug* in = script->addInputPlug(name.c_str(), KyParamDecl(), [this, name](const KyParams& p) {
            events.push_back({name, p});
            return KyRetVal::none();
        });
        connectTo(entity, out, in);
    }
    // Answers the entity's returning output `out` with `value`, counting
    // the questions. The input declares `declared` as its return type (the
    // answer's own type by default): a getter may answer another type than
    // it declares, which the connection rule cannot see.
    void answer(KyScriptEntity* entity, const char* out, KyRetVal value, int32_t declared = -1) {
        const int32_t n = int32_t(answers.size());
        answers.push_back(value);
        strings.push_back(value.type == KyRetVal::kString ? value.stringValue : "");
        KyScriptInputPlug* in = script->addInputPlug(
            (std::string("Answer") + std::to_string(n)).c_str(), KyParamDecl(),
            [this, n](const KyParams&) {
                ++questions;
                KyRetVal r = answers[size_t(n)];
                if (r.type == KyRetVal::kString) r.stringValue = strings[size_t(n)].c_str();
                return r;
            },
            declared >= 0 ? declared : value.type);
        connectTo(entity, out, in);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> r;
        for (const Event& e : events) r.push_back(e.plug);
        return r;
    }

    KyScriptComponent* script;
    std::vector<Event> events;
    std::vector<KyRetVal> answers;
    std::vector<std::string> strings;
    int questions = 0;

private:
    static void connectTo(KyScriptEntity* entity, const char* out, KyScriptPlug* in) {
        KyScriptPlug* plug = entity->getScript()->getPlug(out);
        ASSERT_NE(plug, nullptr) << out;
        const int32_t before = in->getConnectionCount();
        plug->connect(in);
        ASSERT_EQ(in->getConnectionCount(), before + 1) << out;
    }
};
inline const KyTypeRecord KyLogicProbe::kTypeRecord{"KyLogicProbe", &KyEntity::kTypeRecord};

// An entity of type T made for one test and released at its end.
template <typename T>
struct Owned {
    T* e = new T();
    ~Owned() { e->removeRef(); }
    T* operator->() const { return e; }
};

// Loads the entity's properties from a JSON object text.
inline void loadProps(KyEntity* e, const char* json) {
    KyJsonContainer c;
    KyJsonReader reader;
    ASSERT_TRUE(reader.loadFromString(c, json));
    KyFastContainerData data(c);
    e->getProperties().load(data.getRoot());
}

// Fires one of the entity's own input plugs.
inline KyRetVal call(KyEntity* entity, const char* input, const KyParams& params = KyParams{}) {
    KyScriptComponent* script = entity->getComponent<KyScriptComponent>();
    KyScriptPlug* plug = script ? script->getPlug(input) : nullptr;
    EXPECT_NE(plug, nullptr) << input;
    EXPECT_TRUE(plug && plug->isInput()) << input;
    return plug ? plug->execute(params) : KyRetVal::none();
}

inline bool sameParams(const KyParams& a, const KyParams& b) {
    return a.getSize() == b.getSize() && std::memcmp(a.getData(), b.getData(), size_t(a.getSize())) == 0;
}

// A pack of an int, a string and a bool, to follow through the graph.
inline KyParams sampleParams() {
    KyParams p;
    p.addInt(3);
    p.addString("tag");
    p.addBool(true);
    return p;
}
