#pragma once
// Every entity's placement: local and world transforms (rotation and
// translation only, row vectors: world = local x parent world), Euler
// rotations in radians and scales kept beside the rigid matrices. Properties
// "Position" (the local translation row), "Rotation" (degrees in data) and
// "Scale". Every setter updates the descendants' world values and, with
// notify, calls each descendant's change callback (an entity before its
// children) and then this one's.
#include "KyComponent.h"
#include "KyMatrix.h"
#include "KyVector3.h"

#include <cstdint>
#include <functional>

// On cache lines of its own, so the world translation (the world matrix's
// last row) and the world scale share one line.
class alignas(64) KyTransformComponent : public KyComponent {
public:
    static const KyTypeRecord kTypeRecord;

    explicit KyTransformComponent(KyEntity* owner);

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    const char* getShortName() const override { return "Transform"; }
    // Rebuild from the properties: local rotation matrix from the Euler
    // angles with the loaded translation, world values, then the children
    // (notify true). The own change callback is not called.
    void onLoadFinished() override { rebuild(); }
    void onRefresh() override { rebuild(); }

    const KyMatrix& getLocalTransform() const { return m_local; }
    const KyMatrix& getWorldTransform() const { return m_world; }
    KyVector3 getLocalPosition() const { return m_local.getTranslation(); }
    KyVector3 getWorldPosition() const { return m_world.getTranslation(); }
    const KyVector3& getLocalRotation() const { return m_localRotation; }
    const KyVector3& getWorldRotation() const { return m_worldRotation; }
    const KyVector3& getLocalScale() const { return m_localScale; }
    const KyVector3& getWorldScale() const { return m_worldScale; }
    // Changes whenever the world transform, rotation or scale is written
    // (by a setter with or without notify, a rebuild, or an ancestor's
    // change reaching this one), so a value worked out from the world
    // values can be kept while it stays. Never the same twice for one
    // component.
    uint64_t getWorldRevision() const { return m_worldRevision; }

    // Set by the owning entity type; called by setters with notify true.
    void setChangeCallback(std::function<void()> callback) { m_changeCallback = std::move(callback); }

    void setLocalPosition(const KyVector3& position, bool notify);
    void setLocalPositionScale(const KyVector3& position, const KyVector3& scale, bool notify);
    void setLocalScale(const KyVector3& scale, bool notify);
    void setWorldPosition(const KyVector3& position, bool notify);
    void setWorldTransform(const KyMatrix& transform, bool notify);
    void setWorldPositionRotation(const KyVector3& position, const KyVector3& rotation, bool notify);

    void updateWorldTransform();
    void updateWorldScale();
    void updateLocalTransform();
    void updateLocalPosition();
    // Recomputes every descendant's world transform, rotation and scale.
    void updateChildren(bool notify);

    // The property watcher: rebuild, then the change callback.
    void onPropertyChanged();

private:
    const KyTransformComponent* parentTransform() const;
    // Every write of the world values goes with one of these.
    void worldChanged() { ++m_worldRevision; }
    void finishSet(bool notify);
    void rebuild();

    KyMatrix m_local;
    KyMatrix m_world;
    // Next to the world translation (the matrix's last row), with the world
    // revision: UI drawing reads them for every element it draws.
    KyVector3 m_worldScale{1.0f, 1.0f, 1.0f};
    uint64_t m_worldRevision = 0;
    KyVector3 m_localRotation;
    KyVector3 m_worldRotation;
    KyVector3 m_localScale{1.0f, 1.0f, 1.0f};
    std::function<void()> m_changeCallback;
};
