#pragma once
// The registry of out-of-bounds volumes: regions of a track where a boat must
// not be. Volumes register while they are enabled; boats ask once per
// decision tick whether they are inside one, and how long they may stay
// before their recover runs. A bounding sphere per volume keeps the exact
// test to the volumes near the boat. Main thread only.
#include "KySystemComponent.h"
#include "KyVector3.h"

#include <vector>

class KyOutOfBoundsManager final : public KySystemComponentT<KyOutOfBoundsManager> {
public:
    static constexpr const char* kComponentName = "KyOutOfBoundsManager";

    class KyOutOfBoundsIF {
    public:
        virtual ~KyOutOfBoundsIF() = default;
        // True when the world position lies inside the volume's exact shape.
        virtual bool isInside(const KyVector3& position) = 0;
    };

    bool init() { return true; }

    // Appends {centre, radius², recoverTime, volume}; the volume is not owned
    // and stays registered until removeVolume. Adding one twice lists it
    // twice: callers keep a registered flag.
    void addVolume(KyOutOfBoundsIF* volume, const KyVector3& centre, float radius, float recoverTime);
    // Removes the first entry of the volume; nothing when there is none.
    void removeVolume(KyOutOfBoundsIF* volume);
    // True when a registered volume whose bounding sphere strictly contains
    // the position holds it; the first such volume in registration order
    // writes its recover time (seconds). False leaves recoverTime unchanged.
    bool isOutOfBounds(const KyVector3& position, float& recoverTime) const;

    int getVolumeCount() const { return int(m_entries.size()); }

private:
    struct Entry {
        KyVector3 centre;
        float radiusSquared;
        float recoverTime;
        KyOutOfBoundsIF* volume;
    };
    std::vector<Entry> m_entries;
};
