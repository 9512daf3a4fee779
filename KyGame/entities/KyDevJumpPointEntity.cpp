/*
 * Holds a digit key and two modifier flags as properties and gives the entity a layout component.
 * It asks the keyboard service for callbacks in onPostLoad() and withdraws in onPreRelease(); both
 * handlers have empty bodies.
 */
#include "KyDevJumpPointEntity.h"

#include "Ky3dLayoutComponent.h"
#include "KyBasicProperty.h"
#include "KyStaticIntEnumProperty.h"

#include <new>

namespace {
// The stored value is the digit plus one, which leaves 0 free for no key: "1" is 2, "9" is 10 and
// "0" is 1. The null name ends the list.
const KyStaticIntEnumProperty::Entry kKeys[] = {{"<none>", 0}, {"1", 2}, {"2", 3}, {"3", 4}, {"4", 5}, {"5", 6},
                                                {"6", 7},      {"7", 8}, {"8", 9}, {"9", 10}, {"0", 1}, {nullptr, 0}};
}

const KyTypeRecord KyDevJumpPointEntity::kTypeRecord{"KyDevJumpPointEntity", &KyEntity::kTypeRecord};

KyEntity* KyDevJumpPointEntity::create(const char*) { return new (std::nothrow) KyDevJumpPointEntity(); }

KyDevJumpPointEntity::KyDevJumpPointEntity() : KyEntity(0) {
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    getProperties().add(new KyStaticIntEnumProperty("Key", key, kKeys));
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Shift", shift));
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Alt", alt));
}

void KyDevJumpPointEntity::onPostLoad() {
    if (KyKeyboard* keyboard = KyKeyboard::instance()) keyboard->addCallback(this, true);
}

void KyDevJumpPointEntity::onPreRelease() {
    // Pairs with the request in onPostLoad(), so that the service is not left with a pointer to a
    // released entity.
    if (KyKeyboard* keyboard = KyKeyboard::instance()) keyboard->removeCallback(this);
}

// The keyboard service holds no development-only listener, so no press
// arrives here.
void KyDevJumpPointEntity::onKeyPressed(int32_t) {}

void KyDevJumpPointEntity::onKeyReleased(int32_t) {}
