#pragma once
// A carousel item authored in a screen: its properties are the fields of
// one item record, "NextItem" chains it to the next entry of a menu, and
// its plugs rename, show, hide, enable, disable and default it. It fires
// "ItemSelected" when its list centres it and "ItemChosen" or "ItemLocked"
// when the player picks it, and plays a UI cinematic of its own while it is
// the selected item and its list is shown. Main thread only.
#include "KyEntity.h"
#include "KyHorizontalListItemData.h"

class KyHorizontalListEntity;
class KyParams;
class KyScriptComponent;
class KyScriptRef;
class KyUICinematicIF;

class KyHorizontalListItemEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyHorizontalListItemEntity();
    ~KyHorizontalListItemEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    void onPreRelease() override;

    // Called by the owner list.
    void onItemSelected();
    void onItemChosen();
    void onItemLocked();
    void tickCinematic(float dt);
    // Moves `cinematic` to time t: forward by advancing, backward by
    // restarting first; `last` is the time it was moved to before.
    static void moveCinematic(KyUICinematicIF& cinematic, float t, float& last);

    KyHorizontalListItemData& getData() { return m_data; }
    const KyHorizontalListItemData& getData() const { return m_data; }
    // The next entry of the menu chain, or null.
    KyHorizontalListItemEntity* getNextItem() const;
    KyHorizontalListEntity* getOwnerList() const { return m_ownerList; }
    void setOwnerList(KyHorizontalListEntity* list) { m_ownerList = list; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }
    float getCinematicProgress() const { return m_cinematicProgress; }
    KyScriptComponent* getScript() const { return m_script; }

private:
    void onUITick(const KyParams& params);
    void onUIDraw(const KyParams& params);
    bool isListShown() const;
    void maxSizeChanged();
    void refreshOwner();

    KyHorizontalListItemData m_data;
    bool m_selected = false;
    float m_cinematicProgress = 0.0f;
    float m_lastCinematicTime = 0.0f;
    KyHorizontalListEntity* m_ownerList = nullptr;
    KyUICinematicIF* m_cinematic = nullptr;
    KyScriptComponent* m_script = nullptr;
    KyScriptRef* m_nextItem = nullptr;
    bool m_tickRegistered = false;
};
