/*
 * Binds one carousel item record to editable properties and script plugs, and drives the item's
 * cinematic. Selection resets the progress, "OnUITick" turns elapsed time into a progress from 0
 * to 1, the cinematics tick moves playback to the matching time, and "OnUIDraw" draws it. Plugs
 * that change the item's state write the record first and then tell the owner list, if one is set.
 * onPostLoad has to run before the cinematic can move, because it starts playback and registers
 * the tick.
 */
#include "KyHorizontalListItemEntity.h"

#include <algorithm>

#include "KyAssetNameProperty.h"
#include "KyBasicProperty.h"
#include "KyFontEnumProperty.h"
#include "KyGameTextBaseEntity.h"
#include "KyHorizontalListEntity.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyStaticIntEnumProperty.h"
#include "KyStringProperty.h"
#include "KyTextureAsset.h"
#include "KyTickManager.h"
#include "KyUICinematicIF.h"

const KyTypeRecord KyHorizontalListItemEntity::kTypeRecord{"KyHorizontalListItemEntity", &KyEntity::kTypeRecord};

namespace {
// Adds the six layout properties of one text block. The properties are bound to the caller's
// options and rectangle, so both must live as long as the property set; here they are members of
// m_data.
void addTextLayoutProperties(KyProperties& p, const char* horizontal, const char* vertical, const char* clip,
                             const char* wordbreak, const char* shrink, const char* rect, KyTextLayoutOptions& options,
                             KyRect& rectMember) {
    using Bool = KyBasicProperty<bool, KyProperty::kBool>;
    p.add(
        new KyStaticIntEnumProperty(horizontal, options.horizontalAlignment, KyGameTextBaseEntity::kHorizontalChoices));
    p.add(new KyStaticIntEnumProperty(vertical, options.verticalAlignment, KyGameTextBaseEntity::kVerticalChoices));
    p.add(new Bool(clip, options.clip));
    p.add(new Bool(wordbreak, options.wordBreak));
    p.add(new Bool(shrink, options.shrinkToFit));
    p.add(new KyBasicProperty<KyRect, KyProperty::kRect>(rect, rectMember));
}
}  // namespace

KyHorizontalListItemEntity::KyHorizontalListItemEntity() : KyEntity(0) {
    KyComponent* timeline = nullptr;
    // create may also hand back a timeline component through its second argument. It is added to
    // the entity only when set, and after the script component.
    m_cinematic = KyUICinematicIF::create(*this, timeline);
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    if (timeline) addComponent(timeline);

    const char* texture = KyTextureAsset::kTypeRecord.className;
    KyProperties& p = getProperties();
    p.add(new KyStringProperty("Name", m_data.name));
    p.add(new KyStringProperty("Description", m_data.description));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Default", m_data.isDefault));
    p.add(new KyAssetNameProperty(texture, "List Item Image", m_data.imageName));
    p.add(new KyAssetNameProperty(texture, "List Item Mask", m_data.maskName));
    p.add(new KyAssetNameProperty(texture, "List Item Thumb", m_data.thumbIconName));
    // Max Size is the one property here with a watcher, so an edit reaches the owner list through
    // maxSizeChanged.
    KyProperty* maxSize = p.add(new KyBasicProperty<KyVector2, KyProperty::kVector2>("Max Size", m_data.maxSize));
    maxSize->notify = true;
    maxSize->setWatcher(this, &KyHorizontalListItemEntity::maxSizeChanged);
    p.add(new KyAssetNameProperty(texture, "Overlay Image", m_data.overlayImageName));
    p.add(new KyStringProperty("Overlay Text", m_data.overlayText));
    p.add(new KyFontEnumProperty("Overlay Text Font", m_data.overlayTextFont));
    addTextLayoutProperties(p, "Overlay Text Horizontal Alignment", "Overlay Text Vertical Alignment",
                            "Overlay Text Clip", "Overlay Text Wordbreak", "Overlay Text ShrinkToFit",
                            "Overlay Text Rect", m_data.overlayTextOptions, m_data.overlayTextRect);
    p.add(new KyAssetNameProperty(texture, "Locked Image", m_data.lockedImageName));
    p.add(new KyStringProperty("Locked Text", m_data.lockedText));
    p.add(new KyFontEnumProperty("Locked Text Font", m_data.lockedTextFont));
    addTextLayoutProperties(p, "Locked Text Horizontal Alignment", "Locked Text Vertical Alignment", "Locked Text Clip",
                            "Locked Text Wordbreak", "Locked Text ShrinkToFit", "Locked Text Rect",
                            m_data.lockedTextOptions, m_data.lockedTextRect);

    // An argument that is not a string clears the name instead of keeping the old one.
    m_script->addInputPlug("SetName", KyParamDecl(1, KyParams::kString), [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        m_data.name = in.verifyNextType(KyParams::kString) ? in.getString() : "";
        return KyRetVal::none();
    });
    // Show, Hide, Enable and Disable refresh the owner only when the flag really changes, so
    // repeated calls from a script cost no list refresh.
    m_script->addInputPlug("Show", KyParamDecl(), [this](const KyParams&) {
        if (m_data.hidden) m_data.hidden = false, refreshOwner();
        return KyRetVal::none();
    });
    m_script->addInputPlug("Hide", KyParamDecl(), [this](const KyParams&) {
        if (!m_data.hidden) m_data.hidden = true, refreshOwner();
        return KyRetVal::none();
    });
    m_script->addInputPlug("Enable", KyParamDecl(), [this](const KyParams&) {
        if (!m_data.enabled) m_data.enabled = true, refreshOwner();
        return KyRetVal::none();
    });
    m_script->addInputPlug("Disable", KyParamDecl(), [this](const KyParams&) {
        if (m_data.enabled) m_data.enabled = false, refreshOwner();
        return KyRetVal::none();
    });
    // The flag is kept even without an owner list; with one, the item is also selected at once.
    // Other items' default flags are not touched here.
    m_script->addInputPlug("SetDefault", KyParamDecl(), [this](const KyParams&) {
        m_data.isDefault = true;
        if (m_ownerList) m_ownerList->selectItemEntity(this, true);
        return KyRetVal::none();
    });
    m_nextItem = m_script->addRef("NextItem", &kTypeRecord);
    // These names must match the strings passed to fire in the onItem methods.
    for (const char* output : {"ItemSelected", "ItemChosen", "ItemLocked"})
        m_script->addOutputPlug(output, KyParamDecl());

    getEventMap().registerHandler("OnUITick", [this](const KyParams& params) { onUITick(params); });
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams& params) { onUIDraw(params); });
}

// onPreRelease comes first so that the tick handler is gone before the cinematic is released. Its
// flag makes a second call harmless if the entity was already pre-released.
KyHorizontalListItemEntity::~KyHorizontalListItemEntity() {
    onPreRelease();
    if (m_cinematic) m_cinematic->release();
    m_cinematic = nullptr;
}

KyHorizontalListItemEntity* KyHorizontalListItemEntity::getNextItem() const {
    return m_nextItem->getRefEntity<KyHorizontalListItemEntity>();
}

void KyHorizontalListItemEntity::onPostLoad() {
    if (m_cinematic) m_cinematic->start();
    // The flag keeps a repeated load from registering twice. Without a tick manager it stays
    // false, so a later call can try again.
    if (!m_tickRegistered)
        if (KyTickManager* ticks = KyTickManager::instance()) {
            ticks->registerHandler(this, &KyHorizontalListItemEntity::tickCinematic, KyTickPhase::Cinematics);
            m_tickRegistered = true;
        }
}

void KyHorizontalListItemEntity::onPreRelease() {
    if (m_tickRegistered)
        if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    m_tickRegistered = false;
}

// Resetting the progress makes the next tickCinematic aim at time 0, which rewinds a cinematic
// that had already moved. The script output fires before the selected state is set.
void KyHorizontalListItemEntity::onItemSelected() {
    m_script->fire("ItemSelected");
    m_selected = true;
    m_cinematicProgress = 0.0f;
}

void KyHorizontalListItemEntity::onItemChosen() { m_script->fire("ItemChosen"); }

void KyHorizontalListItemEntity::onItemLocked() { m_script->fire("ItemLocked"); }

bool KyHorizontalListItemEntity::isListShown() const { return m_ownerList && m_ownerList->isShown(); }

// Progress stands still while the item is unselected, disabled or its list is not shown. With a
// total time of 4 and a step of 0.5, each tick adds 0.125, so the eighth reaches 1 and the clamp
// holds it there. A total time of 0 gives 1 directly, avoiding a division by zero.
void KyHorizontalListItemEntity::onUITick(const KyParams& params) {
    if (!m_selected || !m_cinematic || !m_data.enabled || !isListShown()) return;
    const float duration = m_cinematic->getTotalTime();
    const float dt = KyParams::KyAccessor(params).getFloat();
    m_cinematicProgress = duration > 0.0f ? std::clamp(m_cinematicProgress + dt / duration, 0.0f, 1.0f) : 1.0f;
}

// Unlike onUITick this does not test enabled, so a disabled item that is still selected keeps
// drawing its frozen frame. isListShown also guarantees that m_ownerList is not null when its
// depth is read.
void KyHorizontalListItemEntity::onUIDraw(const KyParams&) {
    if (!m_selected || !m_cinematic || !isListShown()) return;
    m_cinematic->setPlacement(0.0f, 0.0f, 1.0f, 1.0f, m_ownerList->getListDepth());
    m_cinematic->draw();
}

// Both branches pass the target time t itself, not the distance from last. Going from 3 back to 1
// stops, starts and advances to 1; an equal time does nothing.
void KyHorizontalListItemEntity::moveCinematic(KyUICinematicIF& cinematic, float t, float& last) {
    if (t > last) {
        cinematic.advance(t);
    } else if (t < last) {
        cinematic.stop();
        cinematic.start();
        cinematic.advance(t);
    }
    last = t;
}

// Uses the progress and ignores the tick's own time step, so the position follows onUITick alone.
// m_lastCinematicTime belongs to this cinematic and must change only through moveCinematic.
void KyHorizontalListItemEntity::tickCinematic(float) {
    if (m_selected && m_cinematic)
        moveCinematic(*m_cinematic, m_cinematic->getTotalTime() * m_cinematicProgress, m_lastCinematicTime);
}

// A size change marks the list modified, whereas the visibility and enable plugs call
// refreshItems.
void KyHorizontalListItemEntity::maxSizeChanged() {
    if (m_ownerList) m_ownerList->modified();
}

void KyHorizontalListItemEntity::refreshOwner() {
    if (m_ownerList) m_ownerList->refreshItems();
}
