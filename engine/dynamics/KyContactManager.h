#pragma once
// The surface table ("Surfaces") and the global contact callbacks, and the
// physics library's contact-added hook that dispatches every new contact
// between two rigid bodies. One instance at a time (the hook is global);
// owned by KyDynamics. The table is filled at construction and read-only
// afterwards, so the physics thread reads it without a lock.
#include "KyColor.h"

#include <cstdint>
#include <string>
#include <vector>

class KyCollisionMesh;
class KyGlobalContactCallback;
class btCollisionShape;
class KyJsonContainer;
class btCollisionObjectWrapper;
class btManifoldPoint;

class KyContactManager {
public:
    struct KySurface {
        float friction = 0.0f;
        KyColor color{255, 255, 255, 255};  // alpha always 255
        std::string name;
        uint32_t nameHash = 0;  // 32-bit FNV-1a of the name
        // Effects of collisions on this surface (audio event and particle
        // effect names; empty = none).
        std::string impactSfx, scrapeSfx, impactPfx, scrapePfx;
    };

    // Installs the contact-added hook and loads the "Surfaces" spreadsheet
    // through the asset factory (one frictionless white record without it).
    KyContactManager();
    // Clears the contact-added hook first.
    ~KyContactManager();
    KyContactManager(const KyContactManager&) = delete;
    KyContactManager& operator=(const KyContactManager&) = delete;

    // Replaces the table from sheet rows: row 0 names the columns, every
    // further row is one record in row order. Anything that is not a row
    // array gives the one default record. Rows come from outside data.
    void readSurfaces(const KyJsonContainer& rows);

    // Main thread, between "DynamicsSync" and "DynamicsKick" (no wait).
    void addGlobalContactCallback(KyGlobalContactCallback* callback);
    void removeGlobalContactCallback(KyGlobalContactCallback* callback);  // every entry equal to it

    int getSurfaceCount() const { return int(m_surfaces.size()); }
    // Index of the first record whose name hash matches; 0 when none.
    uint8_t getSurfaceIndex(const char* name) const;
    // An index beyond the table reads record 0 (indices normally come from
    // getSurfaceIndex or baked meshes, but bodies store theirs as a plain byte).
    const KySurface& getSurface(uint8_t index) const {
        return m_surfaces[index < m_surfaces.size() ? index : 0];
    }
    // The names in table order (the choices of every "Surface Type" property).
    const std::vector<const char*>& getSurfaceNames() const { return m_surfaceNames; }

    // The collision mesh a shape carries (its user pointer); null for others.
    static const KyCollisionMesh* getCollisionMesh(const btCollisionShape* shape);

    // The physics library's contact-added hook (physics thread, in the step).
    static bool onContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int part0, int index0,
                               const btCollisionObjectWrapper* wrap1, int part1, int index1);

private:
    // The one place that knows how the "Surfaces" sheet is stored.
    void loadSurfaces();
    static const KyCollisionMesh* meshOf(const btCollisionObjectWrapper* wrap);
    bool dispatch(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int index0,
                  const btCollisionObjectWrapper* wrap1, int index1);

    std::vector<KyGlobalContactCallback*> m_globalCallbacks;
    std::vector<KySurface> m_surfaces;
    std::vector<const char*> m_surfaceNames;

    inline static KyContactManager* s_current = nullptr;
};
