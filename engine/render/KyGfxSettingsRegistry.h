#pragma once
// The one registry of graphics-settings volumes: the level's default record
// and the volumes that currently take part in the blend, in the order they
// joined. blend() mixes, at a world position, every volume's record by its
// weight there times its time envelope, and fills what weight is left to 1
// with the defaults. Main thread.
#include "KyGfxSettings.h"
#include "KyVector3.h"

#include <vector>

class KyCamera;
class KyGfxSettingsEntity;

class KyGfxSettingsRegistry {
public:
    static KyGfxSettingsRegistry& instance();

    void add(KyGfxSettingsEntity* volume);
    // The others keep their order; absent entities are ignored.
    void remove(KyGfxSettingsEntity* volume);
    const std::vector<KyGfxSettingsEntity*>& getVolumes() const { return m_volumes; }

    KyGfxSettings& getDefaults() { return m_defaults; }
    const KyGfxSettings& getDefaults() const { return m_defaults; }
    void setDefaults(const KyGfxSettings& settings) { m_defaults = settings; }

    void blend(const KyVector3& position, KyGfxSettings& out) const;
    // The camera hook: the blend at the camera's eye.
    static void blendAtCamera(const KyCamera& camera, KyGfxSettings& out);

private:
    KyGfxSettings m_defaults;
    std::vector<KyGfxSettingsEntity*> m_volumes;
};
