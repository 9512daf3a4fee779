#pragma once
// Base of the script-logic entities: an entity that takes part in the script
// graph through one script component, created by this constructor right
// after the transform, and whose plugs are fixed by the derived constructor.
// It has no type record of its own: each derived class returns its own,
// whose parent is KyEntity's. Main thread only.
#include "KyEntity.h"
#include "KyParams.h"
#include "KyScriptComponent.h"

#include <cstdint>
#include <functional>

class KyScriptPlug;

class KyScriptEntity : public KyEntity {
public:
    KyScriptComponent* getScript() const { return m_script; }

protected:
    // `width` is the component's editor width; `enabled` its "Enable".
    explicit KyScriptEntity(int32_t width, uint32_t flags = 0, bool enabled = true);

    // Creates an input plug bound to a handler of the derived entity and
    // adds it; returns the plug (owned by the component).
    template <typename T>
    KyScriptPlug* addInput(const char* name, int32_t returnType, const KyParamDecl& decl,
                           KyRetVal (T::*handler)(const KyParams&)) {
        T* self = static_cast<T*>(this);
        return addInputPlug(name, returnType, decl, [self, handler](const KyParams& p) { return (self->*handler)(p); });
    }
    KyScriptPlug* addOutput(const char* name, int32_t returnType = KyRetVal::kNone,
                            const KyParamDecl& decl = KyParamDecl());

    // Fires the output of that name (looked up each time); a missing plug
    // fires nothing and answers none.
    KyRetVal fire(const char* name, const KyParams& params) const;
    static KyRetVal fire(KyScriptPlug* plug, const KyParams& params);
    // Fires a returning output with empty params and reads its answer; the
    // zero value when the answer has another type or nothing is connected.
    int32_t pullInt(const char* name) const;
    bool pullBool(const char* name) const;
    const char* pullString(const char* name) const;

    static const KyParams& noParams();
    // "1" to "32", the names of numbered outputs; null outside that range.
    static const char* numberName(int32_t n);

private:
    KyScriptPlug* addInputPlug(const char* name, int32_t returnType, const KyParamDecl& decl,
                               std::function<KyRetVal(const KyParams&)> handler);

    KyScriptComponent* m_script;
};
