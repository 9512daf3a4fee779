#pragma once
// A focus junction between an upper and a lower group of widgets. Entered
// from above ("FromAbove") it remembers the focused widget as the one above
// and gives the focus back to the widget last remembered below (through its
// "SetFocus"), or fires "DefaultBelow" when there is none; "FromBelow" is
// the mirror image. "Reset" forgets both. A destroyed widget reads as none.
// Main thread only.
#include "KyEntity.h"
#include "KyWeakRef.h"

class KyScriptComponent;

class KyUINavigationNodeEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyUINavigationNodeEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void fromAbove();
    void fromBelow();
    void reset();

    KyEntity* getAbove() const { return m_above.get(); }
    KyEntity* getBelow() const { return m_below.get(); }
    KyScriptComponent* getScript() const { return m_script; }

private:
    // Remembers the focus in `from`, then returns to `to` or fires `fallback`.
    void enter(KyWeakRef<KyEntity>& from, const KyWeakRef<KyEntity>& to, const char* fallback);

    KyWeakRef<KyEntity> m_above, m_below;
    KyScriptComponent* m_script;
};
