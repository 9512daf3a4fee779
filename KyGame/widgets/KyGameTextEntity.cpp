/*
 * Picks one of four string ids by the active control method and turns it into text. Each getText
 * call asks the hooks again, so a change of control method shows at the next call without any
 * notice being sent. The script plug and setStringId change the plain id alone, so a variant that
 * is set and matches still wins over it.
 */
#include "KyGameTextEntity.h"

#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyStringDB.h"
#include "KyStringProperty.h"

const KyTypeRecord KyGameTextEntity::kTypeRecord{"KyGameTextEntity", &KyGameTextBaseEntity::kTypeRecord};

KyGameTextEntity::Hooks& KyGameTextEntity::hooks() {
    static Hooks h;
    return h;
}

int32_t KyGameTextEntity::activeControlMethod() {
    return hooks().controlMethod ? hooks().controlMethod() : kKeyboard;
}

const std::string& KyGameTextEntity::chooseStringId(const std::string& plain, const std::string& gamePad,
                                                    const std::string& keyboard, const std::string& remote) {
    const int32_t method = activeControlMethod();
    // Later matches overwrite earlier ones, so a remote's id beats the game pad's. The result
    // refers to one of the arguments, which must outlive its use.
    const std::string* id = &plain;
    if (!gamePad.empty() && method == kGamePad) id = &gamePad;
    if (!remote.empty() && method == kGamePad && hooks().padKind && hooks().padKind() == kRemotePad) id = &remote;
    if (!keyboard.empty() && method == kKeyboard) id = &keyboard;
    return *id;
}

KyGameTextEntity::KyGameTextEntity() {
    KyProperties& p = getProperties();
    p.add(new KyStringProperty("String ID", m_stringId));
    p.add(new KyStringProperty("Game Pad String ID", m_gamePadStringId));
    p.add(new KyStringProperty("Keyboard String ID", m_keyboardStringId));
    p.add(new KyStringProperty("Remote String ID", m_remoteStringId));
    m_script->addInputPlug("SetStringID", KyParamDecl(1, KyParams::kString), [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        // A parameter that is not a string empties the id.
        m_stringId = in.verifyNextType(KyParams::kString) ? in.getString() : "";
        return KyRetVal::none();
    });
}

std::string KyGameTextEntity::getText() {
    const std::string& id = chooseStringId(m_stringId, m_gamePadStringId, m_keyboardStringId, m_remoteStringId);
    if (KyStringDB* strings = KyStringDB::instance()) return strings->getString(id.c_str());
    return "@" + id;
}
