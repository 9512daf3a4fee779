#pragma once
// A gate that lets "In" through once and remembers it in the storage
// documents: the first "In" fires "Out" with the incoming params and then
// (after everything "Out" set off has returned) stores true; later "In"s are
// blocked until "Reset" stores false. "SetShot" stores true without firing.
// With an empty name nothing passes. The flag is a JSON bool, shared with a
// persistent boolean of the same name and storage choice.
#include "KyPersistentBaseEntity.h"

#include <functional>
#include <new>

class KyPersistentOneShotFilterEntity final : public KyPersistentBaseEntity {
public:
    static const KyTypeRecord kTypeRecord;
    using Output = std::function<void(const KyParams&)>;

    static KyEntity* create() { return new (std::nothrow) KyPersistentOneShotFilterEntity(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onIn(const KyParams& params);
    void onReset(const KyParams&) { store(false); }
    void onSetShot(const KyParams&) { store(true); }

    // What firing "Out" runs: the script component binds its output plug here.
    void setOutput(Output output) { m_out = std::move(output); }

private:
    void store(bool value);

    Output m_out;
};
