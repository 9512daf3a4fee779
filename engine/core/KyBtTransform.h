#pragma once
// Conversion of an engine transform to the physics library's. Header-only so
// that the core library does not link the physics library; include it only
// from code that already builds against it.
#include "KyMatrix.h"

#if __has_include(<LinearMath/btTransform.h>)
#include <LinearMath/btTransform.h>
#else
#include <bullet/LinearMath/btTransform.h>
#endif

// The physics library uses column vectors, so its basis rows are the columns
// of our 3x3 part; the origin is our translation row, copied as four floats.
inline btTransform toBtTransform(const KyMatrix& m) {
    btMatrix3x3 basis(m.m[0][0], m.m[1][0], m.m[2][0],
                      m.m[0][1], m.m[1][1], m.m[2][1],
                      m.m[0][2], m.m[1][2], m.m[2][2]);
    btVector3 origin(m.m[3][0], m.m[3][1], m.m[3][2]);
    origin.setW(m.m[3][3]);
    return btTransform(basis, origin);
}
