#pragma once
// What the dialog and message-box entities share: the pop-up parameters
// that their properties edit, the id of the pop-up they asked for (0 while
// none is queued or shown), and one output plug per result name of their
// type, made again whenever "Type" changes (also by loading). The pop-up's
// result fires the plug of that name, if the type has one, then
// "OnClosed". While the entity's pop-up is queued or shown, further firings
// of its show plug do nothing. Main thread only.
#include "KyEntity.h"
#include "KyPopupManager.h"

#include <memory>
#include <string>
#include <vector>

class KyPopupTypeProperty;
class KyScriptComponent;
class KyScriptPlug;
template <typename T>
class KyWeakRef;

class KyPopupEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onLoadFinished() override;
    void onPreRelease() override;

    // Opens the pop-up unless one is queued or shown; onPopupShown when a
    // pop-up was queued.
    void show();
    // Replaces the generated result plugs with those of the current type.
    void rebuildResultPlugs();

    virtual void onPopupShown() {}
    virtual void onPopupClosed(const std::string&) {}

    int32_t getPopupId() const { return m_popupId; }
    const KyPopupManager::KyPopupParams& getParams() const { return m_params; }
    KyScriptComponent* getScript() const { return m_script; }
    const std::vector<KyScriptPlug*>& getResultPlugs() const { return m_resultPlugs; }

protected:
    // `channel` is KyPopupManager's; `showPlug` names the input that opens.
    KyPopupEntity(int32_t channel, const char* showPlug, const char* defaultType);
    ~KyPopupEntity() override;

    // "Pause Game", after the subclass's own properties.
    void addPauseGameProperty();
    // Called by the manager with the result that closed the pop-up.
    void onResult(const std::string& result);

    KyScriptComponent* m_script;
    KyPopupManager::KyPopupParams m_params;
    int32_t m_popupId = 0;
    KyPopupTypeProperty* m_typeProperty = nullptr;
    std::vector<KyScriptPlug*> m_resultPlugs;

private:
    int32_t m_channel;
    std::string m_builtType;
    std::shared_ptr<KyWeakRef<KyPopupEntity>> m_self;
};
