#pragma once
// Conversions of engine vectors and transforms to the physics library's and
// back. Header-only so
// that the core library does not link the physics library; include it only
// from code that already builds against it.
#include "KyMatrix.h"
#include "KyVector3.h"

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

// The library's column-vector basis back into our rows; its origin as the
// translation row with w = 1.
inline KyMatrix fromBtTransform(const btTransform& t) {
    const btMatrix3x3& b = t.getBasis();
    KyMatrix m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.m[r][c] = float(b[c][r]);
    m.setTranslation(KyVector3(float(t.getOrigin().x()), float(t.getOrigin().y()), float(t.getOrigin().z())));
    return m;
}

inline btVector3 toBt(const KyVector3& v) { return btVector3(v.x, v.y, v.z); }
inline KyVector3 toKy(const btVector3& v) { return KyVector3(float(v.x()), float(v.y()), float(v.z())); }
