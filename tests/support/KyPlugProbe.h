#pragma once
// An entity that records what script outputs send it: listen(output, label)
// connects a fresh input (accepting any parameters) to the output, and
// every firing is appended to `calls` in order, with a copy of its params.
#include "KyEntity.h"
#include "KyParams.h"
#include "KyScriptComponent.h"

#include <string>
#include <vector>

class KyPlugProbe : public KyEntity {
public:
    struct Call {
        std::string label;
        KyParams params;
    };

    KyPlugProbe() : KyEntity(0) { script = addComponent(new KyScriptComponent(this, 100, true)); }

    void listen(KyScriptPlug* output, const char* label) {
        const std::string name = label;
        KyScriptInputPlug* in = script->addInputPlug(label, KyParamDecl(), [this, name](const KyParams& p) {
            calls.push_back({name, p});
            return KyRetVal::none();
        });
        output->connect(in);
    }
    void listen(KyScriptComponent* owner, const char* output, const char* label) {
        listen(owner->getPlug(output), label);
    }
    int count(const char* label) const {
        int n = 0;
        for (const Call& c : calls) n += c.label == label;
        return n;
    }
    // The labels in firing order.
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const Call& c : calls) out.push_back(c.label);
        return out;
    }

    KyScriptComponent* script;
    std::vector<Call> calls;
};
