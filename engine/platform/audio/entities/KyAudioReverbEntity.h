#pragma once
// Base of the reverb zones: while registered, the zone takes part in
// KyAudio's reverb blend with the preset at its "Reverb" index. "Activate"
// and "Deactivate" change the registration only when needed, so repeated
// firing is harmless; a registered zone leaves the blend at pre-release.
// The zone is the unit box or sphere of the entity's frame, scaled by its
// world scale. Main thread only.
#include "KyAudio.h"
#include "KyScriptEntity.h"

class Ky3dLayoutComponent;
struct Ky3dLayoutDrawParams;

class KyAudioReverbEntity : public KyScriptEntity, public KyAudio::KyReverbIF {
public:
    static const KyTypeRecord kTypeRecord;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    void onPreRelease() override;
    int32_t getReverbIndex() const override { return m_reverbIndex; }
    bool isRegistered() const { return m_registered; }

    // The listener in the zone's unit frame.
    KyVector3 toZone(const KyVector3& position) const;
    // The zone's shape in the layout view, only when the parameters ask for
    // drawing.
    virtual void drawLayout(const Ky3dLayoutDrawParams& params) const = 0;
    Ky3dLayoutComponent* getLayout() const { return m_layout; }

protected:
    KyAudioReverbEntity();
    // diag(ratios) x diag(world scale) x world transform: the unit shape
    // placed in the world, shrunk to `ratios` of its size.
    KyMatrix scaledWorld(const KyVector3& ratios) const;

private:
    KyRetVal onActivate(const KyParams& params);
    KyRetVal onDeactivate(const KyParams& params);

    int32_t m_reverbIndex = 0;
    bool m_initiallyActive = true;
    bool m_registered = false;
    Ky3dLayoutComponent* m_layout;
};

// Each axis fades linearly from 1 at its inner ratio to 0 at the face; the
// fades multiply.
class KyAudioReverbBoxEntity final : public KyAudioReverbEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);
    KyAudioReverbBoxEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    float getWeight(const KyVector3& position) const override;
    // The core box, where the weight is 1.
    void drawLayout(const Ky3dLayoutDrawParams& params) const override;

private:
    float m_inner[3] = {0.8f, 0.8f, 0.8f};
};

// Fades linearly from 1 at the inner radius to 0 at the surface.
class KyAudioReverbEllipseEntity final : public KyAudioReverbEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static KyEntity* create(const char* typeName);
    KyAudioReverbEllipseEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    float getWeight(const KyVector3& position) const override;
    // The outer ellipsoid, then the core.
    void drawLayout(const Ky3dLayoutDrawParams& params) const override;

private:
    float m_innerRadius = 0.8f;
};
