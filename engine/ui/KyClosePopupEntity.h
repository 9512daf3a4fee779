#pragma once
// Closes whatever pop-up of one kind is shown, whichever entity opened it,
// with the result string of its property when "Trigger" fires. Placed in a
// pop-up's own screen and fired by its buttons.
#include "KyEntity.h"

#include <string>

class KyScriptComponent;

class KyClosePopupEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void trigger();
    const std::string& getResult() const { return m_result; }
    KyScriptComponent* getScript() const { return m_script; }

protected:
    // `channel` is KyPopupManager's; `property` names the result property.
    KyClosePopupEntity(int32_t channel, const char* property);

private:
    KyScriptComponent* m_script;
    std::string m_result;
    int32_t m_channel;
};
