#pragma once
// The effects a local human's driver shows after a stunt succeeds: the
// entries of DriverDB "Default"/"Pfx"/<set name> ("Reward1", "Reward2" ...),
// fired through the particle manager and kept on the boat (offset x boat
// matrix, the boat's velocity) while their handles resolve. A new set ends
// the previous one; each effect goes back to the pool when it finishes.
// Main thread only.
#include "KyMatrix.h"
#include "KyVector3.h"

#include <cstdint>
#include <vector>

class KyJsonContainer;

class KyDriverRewardEffects {
public:
    // Reads "DriverDB" from the asset factory; nothing without it.
    void start(const char* setName, const KyMatrix& boat, const KyVector3& velocity);
    // The set from a DriverDB already read.
    void start(const KyJsonContainer& driverDB, const char* setName, const KyMatrix& boat,
               const KyVector3& velocity);
    // Places every effect still running and forgets the finished ones.
    void update(const KyMatrix& boat, const KyVector3& velocity);
    // Ends every effect at once.
    void stop();

    struct Attached {
        uint32_t handle = 0;
        KyMatrix offset = KyMatrix::kIdentity;
    };
    const std::vector<Attached>& getAttached() const { return m_attached; }

private:
    std::vector<Attached> m_attached;
};
