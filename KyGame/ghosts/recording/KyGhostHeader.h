#pragma once
// Who raced a recorded run and where it began: the first block of a ghost
// blob. Written in the current layout only; see KyGhostBlob for reading.
#include "KyBinaryDataWriter.h"
#include "KyColor.h"
#include "KyVector3.h"

#include <cstdint>
#include <string>

struct KyGhostHeader {
    std::string boat;
    int32_t statLevels[4] = {0, 0, 0, 0};  // speed, accel, handling, boost
    std::string driver;
    std::string decal;
    int32_t decalNumber = 0;
    KyColor colors[3];
    KyVector3 position;  // m, world
    KyVector3 rotation;  // rad, world Euler angles

    // Appends the header (without its version byte).
    void write(KyBinaryDataWriter& writer) const;
};
