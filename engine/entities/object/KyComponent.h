#pragma once
// A unit of data and behaviour attached to one entity, which creates it in
// its constructor, owns it and deletes it. Components load, save, receive
// their baked blob and take part in the lifecycle walks together with their
// entity, in the entity's list order. Main thread only.
#include "KyProperties.h"
#include "KyTypeRecord.h"

class KyBinaryDataReader;
class KyBinaryDataWriter;
class KyEntity;
class KyFastContainer;
class KyJsonContainer;

class KyComponent {
public:
    // Named "KyComponent", no parent; every component class's record has this
    // one as its parent.
    static const KyTypeRecord kTypeRecord;

    explicit KyComponent(KyEntity* owner) : m_owner(owner) {}
    KyComponent(const KyComponent&) = delete;
    KyComponent& operator=(const KyComponent&) = delete;

    virtual const KyTypeRecord* getTypeRecord() const { return &kTypeRecord; }
    // The name used in property paths ("Transform/Position").
    virtual const char* getShortName() const = 0;
    virtual ~KyComponent() = default;
    virtual void onLoad(const KyFastContainer& /*data*/) {}
    virtual void onLoadFinished() {}
    virtual void onSave(KyJsonContainer& /*data*/) const {}
    // True when a blob was written (the baking tool's hook).
    virtual bool onBake(KyBinaryDataWriter& /*writer*/) { return false; }
    virtual void onLoadBaked(KyBinaryDataReader& /*reader*/) {}
    virtual void onClearBaked() {}
    virtual void onCaptureDefaults() {}
    virtual void onGameInitialize() {}
    virtual void onGameRelease() {}
    virtual void onPostLoad() {}
    virtual void onPreRelease() {}
    virtual void onRefresh() {}

    // Properties from data["Properties"], then onLoad(data).
    void load(const KyFastContainer& data);
    // data["Properties"] (created, possibly left null) when there are
    // properties, then onSave(data).
    void save(KyJsonContainer& data) const;
    void captureDefaults();

    // The class name that keys the component's data and blob.
    const char* getClassName() const { return getTypeRecord()->className; }
    template <typename T>
    bool isA() const {
        return getTypeRecord()->isA(&T::kTypeRecord);
    }

    KyEntity* getOwner() const { return m_owner; }
    KyProperties& getProperties() { return m_properties; }
    const KyProperties& getProperties() const { return m_properties; }

protected:
    KyProperties m_properties;

private:
    KyEntity* const m_owner;
};
