/*
 * Keeps the surface table and settles the friction of new contacts between rigid bodies.
 * Construction installs Bullet's global contact-added hook and fills the table from the
 * spreadsheet. The hook forwards each contact to the current instance's dispatch, which finds both
 * surfaces, runs the global callbacks, then body0's and body1's, and writes the friction they
 * leave behind into the manifold point. The name list points into the surface records, so both are
 * rebuilt together.
 */
#include "KyContactManager.h"

#include "KyBtTransform.h"
#include "KyCollisionMesh.h"
#include "KyContactInfo.h"
#include "KyGlobalContactCallback.h"
#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KyRigidBody.h"
#include "KyRigidBodyContactCallback.h"
#include "KySpreadsheetAsset.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace {

// The first match wins if a title is repeated. The -1 for a missing column is what cell() turns
// into the null value.
int findColumn(const KyJsonContainer& header, const char* name) {
    for (int i = 0; i < header.size(); ++i)
        if (header[i].getType() == KyJsonContainer::kString && header[i].asString() == name) return i;
    return -1;
}

// A missing column or cell reads as the null value.
const KyJsonContainer& cell(const KyJsonContainer& row, int column) {
    return column >= 0 ? row[column] : KyJsonContainer::null;
}

// Integer, float and unsigned 64-bit cells as a float; anything else 0.
float cellFloat(const KyJsonContainer& c) {
    switch (c.getType()) {
        case KyJsonContainer::kInt: return float(c.asInt());
        case KyJsonContainer::kFloat: return c.asFloat();
        case KyJsonContainer::kInt64: return float(uint64_t(c.asInt64()));
        default: return 0.0f;
    }
}

// Integer and unsigned 64-bit cells as they are, floats truncated; the low
// byte is the colour channel. Anything else 0.
uint8_t cellByte(const KyJsonContainer& c) {
    switch (c.getType()) {
        case KyJsonContainer::kInt: return uint8_t(c.asInt());
        case KyJsonContainer::kFloat: {
            const float f = c.asFloat();
            // Converting a float outside the int32 range is undefined in C++, so such values give
            // 0, and so does NaN, which fails both comparisons. 300.7 becomes 300 and keeps the
            // low byte 44.
            return f > -2147483648.0f && f < 2147483648.0f ? uint8_t(int32_t(f)) : 0;
        }
        case KyJsonContainer::kInt64: return uint8_t(uint64_t(c.asInt64()));
        default: return 0;
    }
}

}  // namespace

KyContactManager::KyContactManager() {
    s_current = this;
    gContactAddedCallback = &KyContactManager::onContactAdded;
    loadSurfaces();
}

KyContactManager::~KyContactManager() {
    // An instance that a newer one has replaced must leave the newer one's hook in place.
    if (s_current == this) {
        gContactAddedCallback = nullptr;
        s_current = nullptr;
    }
}

void KyContactManager::loadSurfaces() {
    KyJsonContainer rows;
    KySpreadsheetAsset::readSheet("Surfaces", rows);
    readSurfaces(rows);
}

void KyContactManager::readSurfaces(const KyJsonContainer& rows) {
    m_surfaces.clear();
    if (rows.getType() == KyJsonContainer::kArray && rows.size() > 0) {
        const KyJsonContainer& header = rows[0];
        const int name = findColumn(header, "Name");
        const int friction = findColumn(header, "Friction");
        const int r = findColumn(header, "R");
        const int g = findColumn(header, "G");
        const int b = findColumn(header, "B");
        const int impactSfx = findColumn(header, "ImpactSfx");
        const int scrapeSfx = findColumn(header, "ScrapeSfx");
        const int impactPfx = findColumn(header, "ImpactPfx");
        const int scrapePfx = findColumn(header, "ScrapePfx");
        // The index is a byte: rows past 256 could never be named.
        const int count = std::min(rows.size(), 257);
        // Row 0 is the header, so sheet row i becomes record i - 1, and the cap of 257 rows leaves
        // records 0 to 255.
        for (int i = 1; i < count; ++i) {
            const KyJsonContainer& row = rows[i];
            KySurface s;
            s.friction = cellFloat(cell(row, friction));
            s.color = KyColor{cellByte(cell(row, r)), cellByte(cell(row, g)), cellByte(cell(row, b)), 255};
            s.name = cell(row, name).asString();
            s.impactSfx = cell(row, impactSfx).asString();
            s.scrapeSfx = cell(row, scrapeSfx).asString();
            s.impactPfx = cell(row, impactPfx).asString();
            s.scrapePfx = cell(row, scrapePfx).asString();
            s.nameHash = hashFnv32(s.name.c_str());
            m_surfaces.push_back(std::move(s));
        }
    }
    // getSurface falls back to record 0 for an index out of range, so the table must hold at least
    // one record.
    if (m_surfaces.empty()) m_surfaces.push_back(KySurface());
    // The pointers are taken only once the table is complete, because a growing vector moves its
    // strings and may leave earlier c_str() results dangling. For the same reason, names fetched
    // before a call to readSurfaces must not be used after it.
    m_surfaceNames.clear();
    for (const KySurface& s : m_surfaces) m_surfaceNames.push_back(s.name.c_str());
}

void KyContactManager::addGlobalContactCallback(KyGlobalContactCallback* callback) {
    m_globalCallbacks.push_back(callback);
}

void KyContactManager::removeGlobalContactCallback(KyGlobalContactCallback* callback) {
    std::erase(m_globalCallbacks, callback);
}

uint8_t KyContactManager::getSurfaceIndex(const char* name) const {
    // Only hashes are compared. An unknown name gives 0, just like a match on record 0, so the
    // caller cannot tell the two apart.
    const uint32_t hash = hashFnv32(name ? name : "");
    for (size_t i = 0; i < m_surfaces.size(); ++i)
        if (m_surfaces[i].nameHash == hash) return uint8_t(i);
    return 0;
}

bool KyContactManager::onContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0,
                                      const btCollisionObjectWrapper* wrap1, int, int index1) {
    // With no manager alive the contact is left as Bullet made it.
    return s_current ? s_current->dispatch(point, wrap0, index0, wrap1, index1) : true;
}

const KyCollisionMesh* KyContactManager::meshOf(const btCollisionObjectWrapper* wrap) {
    // The hook sees the touched triangle's own shape; the mesh shape is one
    // of the wrappers above it (directly, or below a compound).
    for (; wrap; wrap = wrap->m_parent)
        if (const KyCollisionMesh* mesh = getCollisionMesh(wrap->getCollisionShape())) return mesh;
    return nullptr;
}

const KyCollisionMesh* KyContactManager::getCollisionMesh(const btCollisionShape* shape) {
    // Only triangle-mesh shapes of the program carry a user pointer, and it
    // is always their KyCollisionMesh.
    if (!shape || shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return nullptr;
    return static_cast<const KyCollisionMesh*>(shape->getUserPointer());
}

bool KyContactManager::dispatch(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int index0,
                                const btCollisionObjectWrapper* wrap1, int index1) {
    KyRigidBody* body0 = KyRigidBody::upcast(const_cast<btCollisionObject*>(wrap0->getCollisionObject()));
    KyRigidBody* body1 = KyRigidBody::upcast(const_cast<btCollisionObject*>(wrap1->getCollisionObject()));
    // A contact with anything that is not a KyRigidBody reaches no callback and keeps the friction
    // Bullet gave it.
    if (!body0 || !body1) return true;

    // A contact on a collision mesh takes the touched triangle's surface and
    // the mesh's normal correction. The mesh may be either object: the pair
    // order follows the broadphase, and level meshes usually come first.
    uint8_t surface0 = body0->surfaceType;
    uint8_t surface1 = body1->surfaceType;
    // If both objects carry a mesh, only object 1's is consulted and surface0 stays the body's own
    // type. A triangle without a material leaves both the body's surface and the normal as they
    // were. The last argument of adjustContactNormal tells which side the mesh is on.
    if (const KyCollisionMesh* mesh = meshOf(wrap1)) {
        if (const KyCollisionMesh::KyMaterial* material = mesh->getTriangleMaterial(index1)) {
            surface1 = material->surfaceType;
            mesh->adjustContactNormal(point, wrap1->getCollisionObject(), index1, false);
        }
    } else if (const KyCollisionMesh* mesh0 = meshOf(wrap0)) {
        if (const KyCollisionMesh::KyMaterial* material = mesh0->getTriangleMaterial(index0)) {
            surface0 = material->surfaceType;
            mesh0->adjustContactNormal(point, wrap0->getCollisionObject(), index0, true);
        }
    }

    KyContactInfo info;
    info.body0 = body0;
    info.body1 = body1;
    // Position and normal are read only now, after the mesh has had its chance to correct the
    // point, so callbacks see the corrected normal.
    info.position = toKy((point.m_positionWorldOnA + point.m_positionWorldOnB) * btScalar(0.5));
    info.normal = toKy(point.m_normalWorldOnB);
    info.surface0 = surface0;
    info.surface1 = surface1;
    // Surfaces with friction 0.8 and 0.5 start at 0.4; one frictionless surface makes the product
    // 0.
    info.friction = getSurface(info.surface1).friction * getSurface(info.surface0).friction;

    // A callback must not add or remove global callbacks from here, since that could invalidate
    // the iterators of this loop.
    for (KyGlobalContactCallback* callback : m_globalCallbacks) callback->onContact(info);

    bool result = true;
    if (body0->contactCallback) {
        info.other = body1;
        info.myShape = wrap0->getCollisionShape();
        result = body0->contactCallback->onContact(info);
    }
    // Only the info is flipped; the manifold point keeps its normal.
    info.normal = KyVector3(-info.normal.x, -info.normal.y, -info.normal.z);
    if (body1->contactCallback) {
        info.other = body0;
        info.myShape = wrap1->getCollisionShape();
        // The callback stands left of && so that it runs even when body0's callback has returned
        // false. One false from either body makes the result false.
        result = body1->contactCallback->onContact(info) && result;
    }
    // Written after the last callback so that their changes count; body1's callback has the final
    // word.
    point.m_combinedFriction = info.friction;
    return result;
}
