/*
 * Turns key presses from the keyboard into a script trigger. The entity registers itself as a
 * callback in onPostLoad; onKeyPressed then checks the modifiers and the key before firing.
 */
#include "KyOnKeyboardEventEntity.h"

#include "KyBasicProperty.h"
#include "KyScriptComponent.h"
#include "KyStaticIntEnumProperty.h"

#include <new>

namespace {
// Key index of each choice.
const KyStaticIntEnumProperty::Entry kKeys[] = {
    {"<none>", 0}, {"1", 2}, {"2", 3}, {"3", 4}, {"4", 5},  {"5", 6},      {"6", 7},
    {"7", 8},      {"8", 9}, {"9", 10}, {"0", 1}, {"ENTER", 38}, {nullptr, 0},
};
}  // namespace

const KyTypeRecord KyOnKeyboardEventEntity::kTypeRecord{"KyOnKeyboardEventEntity", &KyEntity::kTypeRecord};

KyEntity* KyOnKeyboardEventEntity::create() { return new (std::nothrow) KyOnKeyboardEventEntity(); }

KyOnKeyboardEventEntity::KyOnKeyboardEventEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 120, true));
    // The property stores the key index, not the digit shown: choice "1" stores 2 and choice "0"
    // stores 1. The table is passed without a length, so its null name marks the end.
    getProperties().add(new KyStaticIntEnumProperty("Key", m_key, kKeys));
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Shift", m_shift));
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Alt", m_alt));
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Dev Only", m_devOnly));
    m_script->addOutputPlug("Trigger", KyParamDecl());
}

KyOnKeyboardEventEntity::~KyOnKeyboardEventEntity() {
    // Covers an entity destroyed without a pre-release, which would leave the keyboard with a
    // dangling callback.
    if (KyKeyboard* k = KyKeyboard::instance()) k->removeCallback(this);
}

void KyOnKeyboardEventEntity::onPostLoad() {
    // "Dev Only" matters at registration alone; onKeyPressed does not test it.
    if (KyKeyboard* k = KyKeyboard::instance()) k->addCallback(this, m_devOnly);
}

void KyOnKeyboardEventEntity::onPreRelease() {
    if (KyKeyboard* k = KyKeyboard::instance()) k->removeCallback(this);
}

void KyOnKeyboardEventEntity::onKeyPressed(int32_t key) {
    KyKeyboard* k = KyKeyboard::instance();
    if (!k) return;
    // Both modifiers must match in either direction: with "Shift" off, holding Shift blocks the
    // trigger just as a missing Shift does when it is on.
    if (m_shift != k->isKeyDown(KyKeyboard::kKeyShift)) return;
    if (m_alt != k->isKeyDown(KyKeyboard::kKeyAlt) || key != m_key) return;
    m_script->fire("Trigger");
}
