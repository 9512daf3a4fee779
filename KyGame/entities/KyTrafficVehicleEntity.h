#pragma once
// One parked traffic vehicle of a "TrafficDB" type, drawn at the entity's
// world matrix with colours picked when the type is loaded. Main thread only.
#include "KyEntity.h"
#include "KyTrafficModel.h"

#include <memory>
#include <string>

class Ky3dDrawComponent;
class Ky3dLayoutComponent;
class KyTrafficModelSet;
struct KyGfxDrawParams;

class KyTrafficVehicleEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;

    KyTrafficVehicleEntity();
    ~KyTrafficVehicleEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onLoadFinished() override;
    void onPostLoad() override;
    void onPreRelease() override;

    // Loads "Vehicle Type" afresh and picks its colours ("Vehicle Type" watcher).
    void loadType();
    void transformModified();
    void draw(const KyGfxDrawParams& params);

    KyTrafficModelSet* getTypeSet() const { return m_set.get(); }
    const KyTrafficModel& getModel() const { return m_model; }
    Ky3dDrawComponent* getDrawComponent() const { return m_draw; }

    std::string vehicleType;

private:
    Ky3dLayoutComponent* m_layout;
    Ky3dDrawComponent* m_draw;
    KyTrafficModel m_model;
    std::unique_ptr<KyTrafficModelSet> m_set;
};
