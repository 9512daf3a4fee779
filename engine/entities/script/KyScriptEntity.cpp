/*
 * Gives derived script entities short ways to declare plugs and fire them. The constructor creates
 * the script component first, since every later call goes through it. Firing by name looks the
 * plug up and passes it to the static overload, and the pull methods build on that to read a typed
 * answer.
 */
#include "KyScriptEntity.h"

#include "KyScriptInputPlug.h"
#include "KyScriptOutputPlug.h"

#include <utility>

KyScriptEntity::KyScriptEntity(int32_t width, uint32_t flags, bool enabled) : KyEntity(flags) {
    m_script = addComponent(new KyScriptComponent(this, width, enabled));
}

KyScriptPlug* KyScriptEntity::addInputPlug(const char* name, int32_t returnType, const KyParamDecl& decl,
                                           std::function<KyRetVal(const KyParams&)> handler) {
    KyScriptInputPlug* plug = new KyScriptInputPlug(name, returnType, decl);
    plug->setHandler(std::move(handler));
    return m_script->addPlug(plug);
}

KyScriptPlug* KyScriptEntity::addOutput(const char* name, int32_t returnType, const KyParamDecl& decl) {
    return m_script->addPlug(new KyScriptOutputPlug(name, returnType, decl));
}

KyRetVal KyScriptEntity::fire(const char* name, const KyParams& params) const {
    return fire(m_script->getPlug(name), params);
}

// The null test here also serves the overload by name, whose lookup returns null for an unknown
// plug.
KyRetVal KyScriptEntity::fire(KyScriptPlug* plug, const KyParams& params) {
    return plug ? plug->execute(params) : KyRetVal::none();
}

int32_t KyScriptEntity::pullInt(const char* name) const {
    const KyRetVal v = fire(name, noParams());
    // An answer of another type is not converted; it reads as 0.
    return v.type == KyRetVal::kInt ? v.intValue : 0;
}

bool KyScriptEntity::pullBool(const char* name) const {
    const KyRetVal v = fire(name, noParams());
    return v.type == KyRetVal::kBool && v.boolValue;
}

// Passes on the pointer carried by the answer without copying the characters. The result is never
// null.
const char* KyScriptEntity::pullString(const char* name) const {
    const KyRetVal v = fire(name, noParams());
    return v.type == KyRetVal::kString && v.stringValue ? v.stringValue : "";
}

const KyParams& KyScriptEntity::noParams() {
    static const KyParams empty{};
    return empty;
}

// The name for n sits at index n - 1, so 1 reads the first entry and 32 the last, while 0 and 33
// give null. Passing that null to fire is harmless: getPlug finds nothing and the answer is none.
const char* KyScriptEntity::numberName(int32_t n) {
    static const char* const kNames[] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11",
                                         "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22",
                                         "23", "24", "25", "26", "27", "28", "29", "30", "31", "32"};
    return n >= 1 && n <= 32 ? kNames[n - 1] : nullptr;
}
