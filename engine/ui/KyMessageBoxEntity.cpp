/*
 * Binds the message box's text properties straight to the macro entries of the pop-up parameters,
 * so an edit reaches the next box without a copying step.
 */
#include "KyMessageBoxEntity.h"

#include "KyStringProperty.h"

const KyTypeRecord KyMessageBoxEntity::kTypeRecord{"KyMessageBoxEntity", &KyPopupEntity::kTypeRecord};

KyMessageBoxEntity::KyMessageBoxEntity() : KyPopupEntity(KyPopupManager::kMessageBoxChannel, "Create", "SimpleA") {
    KyProperties& p = getProperties();
    // The entries live in a std::map, whose nodes never move.
    p.add(new KyStringProperty("Heading String ID", m_params.macros["MB_HEADING"]));
    p.add(new KyStringProperty("String ID", m_params.macros["MB_BODY"]));
    p.add(new KyStringProperty("Text A", m_params.macros["MB_BUTTON_A"]));
    p.add(new KyStringProperty("Text B", m_params.macros["MB_BUTTON_B"]));
    addPauseGameProperty();
    // The base constructor installs the "Type" watcher without running it, so the default type's
    // plugs are built here.
    rebuildResultPlugs();
}

void KyMessageBoxEntity::onPreRelease() {
    KyPopupEntity::onPreRelease();
    // A box closed by id never calls back, so onResult will not clear the id; left set, it would
    // make show() do nothing.
    m_popupId = 0;
}
