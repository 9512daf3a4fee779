/*
 * Connects a script component to the pop-up manager: the show plug asks for a pop-up, and its
 * result comes back through a callback that fires output plugs. m_popupId is the busy flag between
 * the two: show sets it, and onResult clears it just before "OnClosed". The result plugs mirror
 * the "Results" list of the current type and are rebuilt when it changes, so a subclass must build
 * them once at the end of its own constructor.
 */
#include "KyPopupEntity.h"

#include "KyBasicProperty.h"
#include "KyDialogTypeProperty.h"
#include "KyJsonContainer.h"
#include "KyMessageBoxTypeProperty.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyWeakRef.h"

const KyTypeRecord KyPopupEntity::kTypeRecord{"KyPopupEntity", &KyEntity::kTypeRecord};

KyPopupEntity::KyPopupEntity(int32_t channel, const char* showPlug, const char* defaultType)
    : KyEntity(0), m_channel(channel), m_self(std::make_shared<KyWeakRef<KyPopupEntity>>(this)) {
    m_params.typeName = defaultType;
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    KyProperties& p = getProperties();
    if (channel == KyPopupManager::kDialogChannel)
        m_typeProperty = p.add(new KyDialogTypeProperty("Type", m_params.typeName));
    else
        m_typeProperty = p.add(new KyMessageBoxTypeProperty("Type", m_params.typeName));
    m_typeProperty->notify = true;
    // The watcher goes in after typeName has its default, and the fixed plugs follow below;
    // rebuildResultPlugs needs those to exist so that it can skip their names.
    m_typeProperty->setWatcher(this, &KyPopupEntity::rebuildResultPlugs);
    m_script->addInputPlug(showPlug, KyParamDecl(), [this](const KyParams&) {
        show();
        return KyRetVal::none();
    });
    m_script->addOutputPlug("OnClosed", KyParamDecl());
}

KyPopupEntity::~KyPopupEntity() = default;

void KyPopupEntity::addPauseGameProperty() {
    getProperties().add(new KyBasicProperty<bool, KyProperty::kBool>("Pause Game", m_params.pauseGame));
}

void KyPopupEntity::onLoadFinished() {
    // Loading may have put the default back without telling the watcher.
    if (m_builtType != m_params.typeName) rebuildResultPlugs();
}

void KyPopupEntity::onPreRelease() {
    // Closing by id drops the callback, so neither a result plug nor "OnClosed" fires for this
    // pop-up.
    if (KyPopupManager* popups = KyPopupManager::instance(); popups && m_popupId != 0) popups->closePopup(m_popupId);
}

void KyPopupEntity::show() {
    KyPopupManager* popups = KyPopupManager::instance();
    if (m_popupId != 0 || !popups) return;
    // The callback may outlive the entity inside the manager's queue, so it shares the weak
    // reference instead of capturing this.
    std::shared_ptr<KyWeakRef<KyPopupEntity>> self = m_self;
    KyPopupManager::Callback callback = [self](const std::string& result) {
        if (KyPopupEntity* e = self->get()) e->onResult(result);
    };
    m_popupId = m_channel == KyPopupManager::kDialogChannel ? popups->showDialog(m_params, std::move(callback))
                                                            : popups->showMessageBox(m_params, std::move(callback));
    if (m_popupId != 0) onPopupShown();
}

void KyPopupEntity::onResult(const std::string& result) {
    onPopupClosed(result);
    // The loop stops after firing, which also matters because a script run by the plug may change
    // "Type" and so rebuild this vector.
    for (KyScriptPlug* plug : m_resultPlugs)
        if (plug->getName() == result) {
            m_script->fire(result.c_str());
            break;
        }
    // Cleared between the two firings: a show request made from the result plug is still ignored,
    // while one made from "OnClosed" can open the next pop-up.
    m_popupId = 0;
    m_script->fire("OnClosed");
}

void KyPopupEntity::rebuildResultPlugs() {
    // The old plugs go first; otherwise getPlug below would find their names and skip results that
    // both types share.
    for (KyScriptPlug* plug : m_resultPlugs) m_script->removePlug(plug);
    m_resultPlugs.clear();
    m_builtType = m_params.typeName;
    const KyPopupManager* popups = KyPopupManager::instance();
    if (!popups) return;
    const KyJsonContainer& results = popups->getType(m_channel, m_params.typeName)["Results"];
    if (results.getType() != KyJsonContainer::kArray) return;
    // For example, the results "Yes", "No", "Yes" give two plugs, and a result called "OnClosed"
    // gives none.
    for (int i = 0; i < results.size(); ++i) {
        if (results[i].getType() != KyJsonContainer::kString) continue;
        const std::string& name = results[i].asString();
        // One plug a name: neither a repeated result nor one of the entity's own plugs.
        if (name.empty() || m_script->getPlug(name.c_str())) continue;
        m_resultPlugs.push_back(m_script->addOutputPlug(name.c_str(), KyParamDecl()));
    }
}
