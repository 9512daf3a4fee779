#pragma once
// The plain game text: the string database's text for "String ID", or for
// the control method's variant ("Game Pad String ID" with the pad active,
// "Remote String ID" when that pad is a remote, "Keyboard String ID" with
// the keyboard active; an empty variant keeps the plain id). A missing id
// shows "@" and the id, so an empty one shows "@". Plug "SetStringID"
// (string). Main thread only.
#include "KyGameTextBaseEntity.h"
#include "KyHook.h"

#include <cstdint>

class KyGameTextEntity : public KyGameTextBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;

    // Control methods: 0 game pad, 1 keyboard, 2 tilt, 3 touch A, 4 touch B.
    static constexpr int32_t kGamePad = 0;
    static constexpr int32_t kKeyboard = 1;
    static constexpr int32_t kRemotePad = 3;  // pad kind of a remote
    struct Hooks {
        // The active control method; the keyboard while none is installed.
        KyHook<int32_t()> controlMethod{"KyGameTextEntity.controlMethod"};
        // The kind of the active pad (3: a remote); 0 while none is installed.
        KyHook<int32_t()> padKind{"KyGameTextEntity.padKind"};
    };
    static Hooks& hooks();
    static int32_t activeControlMethod();
    // The id shown for the control method and pad kind.
    static const std::string& chooseStringId(const std::string& plain, const std::string& gamePad,
                                             const std::string& keyboard, const std::string& remote);

    KyGameTextEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    std::string getText() override;
    void setStringId(const std::string& id) { m_stringId = id; }

private:
    std::string m_stringId;
    std::string m_gamePadStringId;
    std::string m_keyboardStringId;
    std::string m_remoteStringId;
};
