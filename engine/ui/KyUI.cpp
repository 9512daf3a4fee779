/*
 * Holds the UI transform with its inverse, the authoring size and the focus slots. Setting focus
 * only records a pending entity; commitFocus, run by the tick manager in the input phase, makes it
 * current. Overlays push a root to claim a slot and pop it to give the slot back, which also
 * decides the top slot that getFocus reads.
 */
#include "KyUI.h"

#include "KyAssetFactory.h"
#include "KyEntity.h"
#include "KyFontAsset.h"
#include "KyTickManager.h"

KyUI::~KyUI() { release(); }

bool KyUI::init() {
    if (KyAssetFactory* factory = KyAssetFactory::instance())
        if (factory->doesAssetExist<KyFontAsset>("Dev")) m_devFont = factory->createAsset<KyFontAsset>("Dev");
    if (KyTickManager* tm = KyTickManager::instance()) tm->registerHandler(this, &KyUI::commitFocus, KyTickPhase::Input);
    return true;
}

// Can run more than once, as the destructor calls it too: the font pointer is cleared so the asset
// is given back a single time.
void KyUI::release() {
    if (m_devFont) {
        if (KyAssetFactory* factory = KyAssetFactory::instance()) factory->releaseAsset(m_devFont);
        m_devFont = nullptr;
    }
    if (KyTickManager* tm = KyTickManager::instance()) tm->unregisterHandlers(this);
}

// Both sizes are divisors and must not be zero. 1620 x 1080 gives an aspect of 1.5.
void KyUI::setAuthoringSize(float width, float height) {
    m_authoringWidth = width;
    m_authoringHeight = height;
    m_aspect = width / height;
    m_invAuthoringWidth = 1.0f / width;
    m_invAuthoringHeight = 1.0f / height;
    m_revision = ++s_revisions;
}

void KyUI::setTransform(const KyMatrix& transform) {
    m_transform = transform;
    m_inverseTransform = transform;
    // Inverts in place, hence the copy above.
    m_inverseTransform.invert();
    m_revision = ++s_revisions;
}

void KyUI::setFocus(KyEntity* entity) {
    if (!entity) return;
    const KyEntity* root = entity->getRootEntity();
    int32_t slot = kScreenSlot;
    // Message boxes are tested before dialogs; an entity under neither root falls back to the
    // screen slot.
    if (root == m_focusSlots[kMessageBoxSlot].root.get()) slot = kMessageBoxSlot;
    else if (root == m_focusSlots[kDialogSlot].root.get()) slot = kDialogSlot;
    setFocusInSlot(slot, entity);
}

void KyUI::setFocusInSlot(int32_t slot, KyEntity* entity) {
    if (slot < 0 || slot >= kFocusSlotCount) return;
    // Clearing the current focus at once means the slot has none until the next commit, so the old
    // entity gets no further input as the focused one.
    m_focusSlots[slot].current.set(nullptr);
    m_focusSlots[slot].pending.set(entity);
}

void KyUI::pushFocusRoot(int32_t slot, KyEntity* root) {
    if (slot < 0 || slot >= kFocusSlotCount) return;
    if (slot > m_topSlot) m_topSlot = slot;
    m_focusSlots[slot].root.set(root);
}

void KyUI::popFocusRoot(int32_t slot) {
    if (slot < 0 || slot >= kFocusSlotCount) return;
    KyFocusSlot& s = m_focusSlots[slot];
    s.root.set(nullptr);
    s.current.set(nullptr);
    s.pending.set(nullptr);
    if (slot != m_topSlot) return;
    m_topSlot = 0;
    // Runs upwards so that the highest slot with a root wins: popping slot 2 while slot 1 has a
    // root makes 1 the top.
    for (int32_t i = 1; i < slot; ++i)
        if (m_focusSlots[i].root.get()) m_topSlot = i;
}

void KyUI::commitFocus(float) {
    for (KyFocusSlot& s : m_focusSlots) {
        KyEntity* pending = s.pending.get();
        // A slot with nothing pending keeps its current focus.
        if (!pending) continue;
        s.current.set(pending);
        s.pending.set(nullptr);
    }
}
