#pragma once
// One vehicle type of the ambient traffic, built from its "TrafficDB" entry:
// static models and light glows placed relative to the vehicle, the box
// around them all and the distance beyond which the vehicle is not drawn.
// Vehicles share a set (each keeps a KyTrafficModel naming it); the set
// must outlive them. Main thread only.
#include "KyAabb.h"
#include "KyCorona.h"
#include "KyMatrix.h"
#include "KyStaticModelInstance.h"

#include <memory>
#include <string>
#include <vector>

class KyJsonContainer;

class KyTrafficModelSet {
public:
    struct ModelRecord {
        KyMatrix placement;
        KyStaticModelInstance instance;
    };
    struct CoronaRecord {
        KyMatrix placement;
        KyCorona corona;
    };

    // From the game utility's "TrafficDB" entry of that name.
    explicit KyTrafficModelSet(const std::string& name);
    // From a given entry (tools and tests).
    KyTrafficModelSet(const std::string& name, const KyJsonContainer& entry);
    ~KyTrafficModelSet() { clear(); }
    KyTrafficModelSet(const KyTrafficModelSet&) = delete;
    KyTrafficModelSet& operator=(const KyTrafficModelSet&) = delete;

    void clear();

    // The entry this set was built from (the colours are picked from it).
    const KyJsonContainer& getEntry() const;
    const std::string& getName() const { return m_name; }
    const KyAabb& getBounds() const { return m_bounds; }
    float getDrawDistance() const { return m_drawDistance; }
    const std::vector<std::unique_ptr<ModelRecord>>& getModels() const { return m_models; }
    const std::vector<std::unique_ptr<CoronaRecord>>& getCoronas() const { return m_coronas; }

    // Models or coronas beyond this many in an entry are ignored.
    static constexpr int kMaxRecords = 64;

private:
    void load(const KyJsonContainer& entry);

    std::string m_name;
    KyAabb m_bounds;
    float m_drawDistance = 3.4028235e38f;
    std::vector<std::unique_ptr<ModelRecord>> m_models;
    std::vector<std::unique_ptr<CoronaRecord>> m_coronas;
    std::unique_ptr<KyJsonContainer> m_entry;
};
