/*
 * Connects a trigger volume to its script plugs and to the trigger manager. The end of loading
 * sets the instigator mask, post-load activates the trigger if it starts active, and from then on
 * the manager calls the shape's testInstigators, which can pass crossings through report to
 * onTrigger. Script handlers run inside that call and may deactivate or destroy the trigger, so a
 * shape must stop as soon as report returns false.
 */
#include "KyTriggerEntity.h"

#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyBasicProperty.h"
#include "KyInstigatorComponent.h"
#include "KyScriptComponent.h"
#include "KyStaticStringEnumProperty.h"
#include "KyTriggerInstigatorTypes.h"
#include "KyTriggerLayoutBox.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <set>

const KyTypeRecord KyTriggerEntity::kTypeRecord{"KyTriggerEntity", &KyEntity::kTypeRecord};

namespace {
// The instigator type names as a null-ended table for the "Trigger Type"
// choices. Properties keep the table's address, so every table made and
// every text in it lives until the program ends; a new one is made only
// when the registered names change.
const char* const* instigatorTypeTable() {
    static std::set<std::string> texts;
    static std::list<std::vector<const char*>> tables;
    const std::vector<std::string>& names = KyTriggerInstigatorTypes::getNames();
    // The extra entry is the closing null: two names need a table of three. With no table yet, the
    // first one is built.
    bool same = !tables.empty() && tables.back().size() == names.size() + 1;
    for (size_t i = 0; same && i < names.size(); ++i) same = names[i] == tables.back()[i];
    if (!same) {
        std::vector<const char*> table;
        // Set nodes and list elements stay where they are as more are added, so addresses handed
        // out earlier remain valid.
        for (const std::string& n : names) table.push_back(texts.insert(n).first->c_str());
        table.push_back(nullptr);
        tables.push_back(std::move(table));
    }
    return tables.back().data();
}
}  // namespace

KyTriggerEntity::KyTriggerEntity(uint32_t flags) : KyEntity(flags) {
    const std::vector<std::string>& types = KyTriggerInstigatorTypes::getNames();
    if (!types.empty()) m_triggerType = types[0];
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Initially Active", m_initiallyActive));
    auto* type = getProperties().add(
        new KyStaticStringEnumProperty("Trigger Type", m_triggerType, instigatorTypeTable()));
    // Notification is off for this property, so the watcher is not installed
    // and a new type takes effect at the next load.
    type->setWatcher(this, &KyTriggerEntity::updateInstigatorMask);

    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& p) { drawLayout(p); };
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    m_script->addInputPlug("Activate", KyParamDecl(), [this](const KyParams&) {
        activate();
        return KyRetVal::none();
    });
    m_script->addInputPlug("Deactivate", KyParamDecl(), [this](const KyParams&) {
        deactivate();
        return KyRetVal::none();
    });
    m_script->addOutputPlug("OnEnter", KyParamDecl(1, KyParams::kEntity));
    m_script->addOutputPlug("OnExit", KyParamDecl(1, KyParams::kEntity));
}

KyTriggerEntity::~KyTriggerEntity() {
    // deactivate() would not be enough: a destroyed trigger must also leave the manager's pending
    // lists, and the manager must note when the trigger under test is gone.
    if (KyTriggerManager* m = KyTriggerManager::instance()) m->forgetTriggerEntity(this);
}

void KyTriggerEntity::onPostLoad() {
    if (m_initiallyActive) activate();
}

void KyTriggerEntity::onPreRelease() { deactivate(); }

void KyTriggerEntity::activate() {
    // The manager appends without looking for duplicates, so this guard keeps a trigger from being
    // tested twice a frame.
    if (m_active) return;
    if (KyTriggerManager* m = KyTriggerManager::instance()) m->addTriggerEntity(this);
    m_active = true;
}

void KyTriggerEntity::deactivate() {
    if (!m_active) return;
    if (KyTriggerManager* m = KyTriggerManager::instance()) m->removeTriggerEntity(this);
    m_active = false;
}

// A type name that is not registered gives mask 0, after which matches() accepts no instigator.
void KyTriggerEntity::updateInstigatorMask() { m_instigatorMask = getTriggerInstigatorMask(m_triggerType.c_str()); }

void KyTriggerEntity::onTrigger(KyEntity* instigator, bool entering) {
    KyParams params;
    params.addEntity(instigator);
    m_script->fire(entering ? "OnEnter" : "OnExit", params);
}

bool KyTriggerEntity::report(const Instigator& r, bool entering) {
    onTrigger(r.component->getOwner(), entering);
    // `this` may be gone now; only the manager is asked.
    KyTriggerManager* m = KyTriggerManager::instance();
    return !(m && m->isCurrentTriggerGone());
}

// Returns copies, so a test keeps one fixed frame even if a handler moves or destroys the trigger.
KyTriggerEntity::Frame KyTriggerEntity::getFrame() const {
    const KyTransformComponent* t = getTransform();
    const KyMatrix& w = t->getWorldTransform();
    return {w.getRow(0), w.getRow(1), w.getRow(2), w.getRow(3), t->getWorldScale()};
}

// The largest overhang along the three axes, less the radius; negative means touching. With half
// extents (2, 1, 1), a centre 2.5 along x and radius 1, the axes give 0.5, -1 and -1, so the
// result is -0.5. Beyond an edge or corner the value is less than the true distance, as only the
// largest axis counts.
float KyTriggerEntity::boxDistance(const Frame& f, const KyVector3& p, float radius) {
    KyVector3 d = p - f.origin;
    float dx = std::fabs(dot(d, f.x)) - f.scale.x;
    float dy = std::fabs(dot(d, f.y)) - f.scale.y;
    float dz = std::fabs(dot(d, f.z)) - f.scale.z;
    return std::max(dx, std::max(dy, dz)) - radius;
}

void KyTriggerEntity::drawLayoutBox(const Ky3dLayoutDrawParams& params) {
    KyTriggerLayoutBox::draw(params, *getTransform(), *m_layout);
}
