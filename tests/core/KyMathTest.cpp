/*
 * Checks fast trigonometry, vectors, colours, matrices and quaternions against hand-worked values,
 * the C library and one another. Approximate results are compared within a tolerance, results that
 * must come from identical arithmetic exactly. Two conventions run through the tests: in a matrix
 * product the left factor acts first, and a quaternion turns the opposite way to a matrix set from
 * the same axis and angle.
 */
#include "KyColor.h"
#include "KyExpectVecNear.h"
#include "KyFastTrig.h"
#include "KyMathUtil.h"
#include "KyMatrix.h"
#include "KyQuaternion.h"
#include "KyVector3.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr float kMathPi = 3.14159265358979f;

void expectMatNear(const KyMatrix& a, const KyMatrix& b, float tol) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], tol) << "element " << r << c;
}

// Components are compared with their signs, so q and -q fail here although they are the same
// rotation.
void expectQuatNear(const KyQuaternion& a, const KyQuaternion& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
    EXPECT_NEAR(a.w, b.w, tol);
}
}  // namespace

TEST(KyFastTrig, ZeroIsExactAndQuarterTurnIsClose) {
    KySinCos z = fastSinCos(0.0f);
    EXPECT_EQ(z.sin, 0.0f);
    EXPECT_EQ(z.cos, 1.0f);
    KySinCos q = fastSinCos(kMathPi / 2);
    EXPECT_NEAR(q.sin, 1.0f, 1e-6f);
    EXPECT_NEAR(q.cos, 0.0f, 1e-6f);
}

TEST(KyFastTrig, MatchesLibraryAndIsPeriodicForNegativeAngles) {
    const float angles[] = {-7.0f, -3.1f, -2.0f, -1.5707964f, -0.3f, -1e-4f, 0.25f, 1.2f, 2.9f, 4.0f, 6.0f, 12.5f};
    for (float x : angles) {
        SCOPED_TRACE(x);
        KySinCos sc = fastSinCos(x);
        EXPECT_NEAR(sc.sin, std::sin(double(x)), 2e-6);
        EXPECT_NEAR(sc.cos, std::cos(double(x)), 2e-6);
        EXPECT_EQ(fastSin(x), sc.sin);
        EXPECT_EQ(fastCos(x), sc.cos);
        KySinCos shifted = fastSinCos(x + 2.0f * kMathPi);
        EXPECT_NEAR(shifted.sin, sc.sin, 1e-6f);
        EXPECT_NEAR(shifted.cos, sc.cos, 1e-6f);
    }
}

// The reduction and polynomials written out literally, branches and all; the
// engine's branch-free form must agree bit for bit (peers rely on it).
KySinCos literalSinCos(float x) {
    // Rounds to the nearest whole turn: the half is added away from zero, then the cast truncates.
    // For x = 7 the quotient is 1.114 + 0.5, cut to 1, leaving y = 7 - 6.2831855 = 0.7168.
    float q = x >= 0.0f ? float(int(x * 0.15915494f + 0.5f)) : float(int(x * 0.15915494f - 0.5f));
    float y = x - q * 6.2831855f;
    float sign = 1.0f;
    // Folds y into a quarter turn either side of zero. The sine is the same at pi - y and the
    // cosine only changes sign, so sign touches c alone: y = 2 folds to 1.1416, with sine 0.909
    // and cosine -0.416.
    if (y > 1.5707964f) {
        y = 3.1415927f - y;
        sign = -1.0f;
    } else if (y < -1.5707964f) {
        y = -3.1415927f - y;
        sign = -1.0f;
    }
    // The sine ends in a factor y and the cosine in + 1, so an angle of 0 gives exactly 0 and 1.
    // The grouping matters, since another order of operations rounds differently.
    float y2 = y * y;
    float s = (((((-2.3889859e-8f * y2 + 2.7525562e-6f) * y2 - 0.00019840874f) * y2 + 0.008333331f) * y2 -
                0.16666667f) * y2 + 1.0f) * y;
    float c = ((((-2.6051615e-7f * y2 + 2.4760495e-5f) * y2 - 0.0013888378f) * y2 + 0.041666638f) * y2 - 0.5f) *
                  y2 + 1.0f;
    return {s, sign * c};
}

// The sweep covers -51 to 51 radians, about eight turns each way. memcmp also tells -0 from 0,
// which == would not, and counting gives one failure instead of thousands.
TEST(KyFastTrig, BitExactWithLiteralAlgorithm) {
    int mismatches = 0;
    for (int i = -300000; i <= 300000; ++i) {
        float x = float(i) * 1.7e-4f;
        KySinCos a = fastSinCos(x), b = literalSinCos(x);
        mismatches += std::memcmp(&a, &b, sizeof(a)) != 0;
    }
    const float edges[] = {-0.0f, 1.5707964f, -1.5707964f, 3.1415927f, -3.1415927f, 1e4f, -1e4f};
    for (float x : edges) {
        KySinCos a = fastSinCos(x), b = literalSinCos(x);
        mismatches += std::memcmp(&a, &b, sizeof(a)) != 0;
    }
    EXPECT_EQ(mismatches, 0);
}

// Angles too large for an int quotient (a corrupt data file spinning a bone,
// say) give a defined answer: finite ones stay within the unit range, inf and
// NaN come out NaN. The sanitizer build catches the overflowing conversion.
TEST(KyFastTrig, HugeAndNonFiniteAnglesStayDefined) {
    // 1.5e10 is about 2.4e9 turns, above the int maximum of 2147483647. The 8388608 turns still
    // fit an int, but from there on a float holds no fraction. 3.4e38 is close to the float
    // maximum.
    const float finite[] = {3.65292e+16f, -3.65292e+16f, 1.5e10f, 8388608.0f * 6.2831855f, 3.4e38f};
    for (float x : finite) {
        SCOPED_TRACE(x);
        KySinCos sc = fastSinCos(x);
        EXPECT_LE(std::fabs(sc.sin), 1.0f);
        EXPECT_LE(std::fabs(sc.cos), 1.0f);
        EXPECT_LE(std::fabs(wrapAngle(x)), kMathPi + 1e-6f);
    }
    const float bad[] = {INFINITY, -INFINITY, NAN};
    for (float x : bad) {
        EXPECT_TRUE(std::isnan(fastSin(x)));
        EXPECT_TRUE(std::isnan(fastCos(x)));
        EXPECT_TRUE(std::isnan(wrapAngle(x)));
    }
}

// The wrap removes whole turns and lands within half a turn of zero: 20 radians is nearest to
// three turns, so 20 - 6 pi = 1.15 comes back.
TEST(KyFastTrig, WrapAngle) {
    struct Case {
        float in, out;
    };
    const Case cases[] = {
        {0.0f, 0.0f},           {1.5f * kMathPi, -0.5f * kMathPi}, {-1.5f * kMathPi, 0.5f * kMathPi}, {0.25f * kMathPi, 0.25f * kMathPi},
        {7.0f, 7.0f - 2 * kMathPi}, {-7.0f, -7.0f + 2 * kMathPi},  {20.0f, 20.0f - 6 * kMathPi}, {-20.0f, -20.0f + 6 * kMathPi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        float r = wrapAngle(c.in);
        EXPECT_NEAR(r, c.out, 2e-6f);
        EXPECT_LE(std::fabs(r), kMathPi + 1e-6f);
    }
    EXPECT_EQ(wrapAngle(0.0f), 0.0f);
}

// A zero vector has no direction: it stays zero and the returned length is 1, not 0.
TEST(KyVector3, NormalizeReturnsLengthAndLeavesZeroAlone) {
    KyVector3 v(3, 0, 4);
    EXPECT_FLOAT_EQ(v.normalize(), 5.0f);
    expectVecNear(v, KyVector3(0.6f, 0, 0.8f), 1e-7f);
    KyVector3 z(0, 0, 0);
    EXPECT_EQ(z.normalize(), 1.0f);
    EXPECT_EQ(z, KyVector3(0, 0, 0));
    expectVecNear(cross(KyVector3(1, 0, 0), KyVector3(0, 1, 0)), KyVector3(0, 0, 1), 0);
}

TEST(KyColor, WordIsLittleEndianRgba) {
    KyColor grey = KyColor::fromWord(0xff808080u);
    EXPECT_EQ(grey, KyColor(128, 128, 128, 255));
    EXPECT_EQ(KyColor(1, 2, 3, 4).toWord(), 0x04030201u);
    uint32_t raw;
    KyColor c(1, 2, 3, 4);
    std::memcpy(&raw, &c, 4);
    EXPECT_EQ(raw, c.toWord());
}

// a * b turns (1, 0, 0) to (0, 1, 0) and then moves it to (10, 1, 0). b * a moves first, to (11,
// 0, 0), and then turns that to (0, 11, 0).
TEST(KyMatrix, ProductAppliesLeftFirst) {
    KyMatrix a = KyMatrix::rotationZ(kMathPi / 2);
    KyMatrix b;
    b.setTranslation(KyVector3(10, 0, 0));
    KyVector3 p(1, 0, 0);
    expectVecNear((a * b).transformPoint(p), b.transformPoint(a.transformPoint(p)), 1e-6f);
    expectVecNear((a * b).transformPoint(p), KyVector3(10, 1, 0), 1e-6f);
    expectVecNear((b * a).transformPoint(p), KyVector3(0, 11, 0), 1e-5f);
    // Direction ignores translation.
    expectVecNear(b.transformDirection(p), p, 0);
}

TEST(KyMatrix, RotationSenses) {
    struct Case {
        KyVector3 axis, from, to;
    };
    // +Z turns X to Y, +Y turns Z to X, +X turns Y to Z.
    const Case cases[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    const KyMatrix basic[] = {KyMatrix::rotationZ(kMathPi / 2), KyMatrix::rotationY(kMathPi / 2),
                              KyMatrix::rotationX(kMathPi / 2)};
    for (int i = 0; i < 3; ++i) {
        KyMatrix m;
        m.setAxisRotation(cases[i].axis, kMathPi / 2);
        expectVecNear(m.transformDirection(cases[i].from), cases[i].to, 1e-6f);
        expectMatNear(m, basic[i], 1e-6f);
    }
}

TEST(KyMatrix, LocalAndParentRotations) {
    KyMatrix base;
    // The angles go first because setEulerAngles rebuilds the whole matrix and would clear the
    // translation.
    base.setEulerAngles(KyVector3(0.2f, 0.4f, -0.7f));
    base.setTranslation(KyVector3(1, 2, 3));

    KyMatrix m = base;
    // Multiplying on the right turns the finished transform, translation included; the Local calls
    // multiply on the left, so they turn before base and leave its translation alone.
    m.rotateZ(0.5f);
    expectMatNear(m, base * KyMatrix::rotationZ(0.5f), 0);
    m = base;
    m.rotateXLocal(0.5f);
    expectMatNear(m, KyMatrix::rotationX(0.5f) * base, 0);
    m = base;
    m.rotateYLocal(0.5f);
    expectMatNear(m, KyMatrix::rotationY(0.5f) * base, 0);
    m = base;
    m.rotateZLocal(0.5f);
    expectMatNear(m, KyMatrix::rotationZ(0.5f) * base, 0);
}

TEST(KyMatrix, InversesUndoTheTransform) {
    KyMatrix rigid;
    rigid.setEulerAngles(KyVector3(0.3f, -1.1f, 2.0f));
    rigid.setTranslation(KyVector3(5, -2, 7));
    KyMatrix general = rigid;
    general.invert();
    KyMatrix ortho = rigid;
    ortho.invertOrthonormal();
    expectMatNear(general, ortho, 1e-5f);
    expectMatNear(rigid * general, KyMatrix::kIdentity, 1e-5f);

    KyMatrix projective({2, 0.5f, 0, 0.1f}, {0, 3, 1, 0}, {1, 0, -1.5f, -1}, {4, 2, 0.3f, 2});
    KyMatrix inv = projective;
    inv.invert();
    expectMatNear(projective * inv, KyMatrix::kIdentity, 1e-5f);
    expectMatNear(inv * projective, KyMatrix::kIdentity, 1e-5f);
}

TEST(KyMatrix, EulerFormulaIsXThenYThenZ) {
    KyVector3 angles(0.3f, -0.2f, 1.1f);
    KyMatrix m;
    m.setTranslation(KyVector3(9, 9, 9));
    m.setEulerAngles(angles);
    expectMatNear(m, KyMatrix::rotationX(angles.x) * KyMatrix::rotationY(angles.y) * KyMatrix::rotationZ(angles.z),
                  1e-6f);
    EXPECT_EQ(m.getRow4(3), KyVector4(0, 0, 0, 1));
}

TEST(KyMathUtil, EulerRoundTrips) {
    // The middle angle stays within a quarter turn either way (1.5 is below 1.5708); beyond that
    // another triple describes the same rotation and could come back instead.
    const KyVector3 cases[] = {
        {0.3f, -0.2f, 1.1f}, {0, 0, 0}, {-1.2f, 0.7f, -2.5f}, {2.9f, -1.4f, 0.05f}, {-3.0f, 1.5f, 3.0f},
    };
    for (const KyVector3& a : cases) {
        SCOPED_TRACE(testing::Message() << a.x << " " << a.y << " " << a.z);
        expectVecNear(KyMathUtil::matrixToEulerAngles(KyMathUtil::eulerAnglesToMatrix(a)), a, 1e-5f);
        expectVecNear(KyQuaternion::fromEulerAngles(a).toEulerAngles(), a, 1e-5f);
    }
}

TEST(KyMathUtil, EulerGimbalEdgeIsNotNan) {
    struct Case {
        float m02, y;
    };
    // Element m02 is minus the sine of the y angle, so -1 means +90 degrees. Rounding can push it
    // just past 1, where a plain arcsine is NaN. At this edge x and z are not unique, so only y is
    // checked by value.
    const Case cases[] = {{-1.0000001f, kMathPi / 2}, {1.0000001f, -kMathPi / 2}, {-1.0f, kMathPi / 2}};
    for (const Case& c : cases) {
        KyMatrix m;
        m.m[0][0] = 0;
        m.m[0][2] = c.m02;
        m.m[2][2] = 0;
        m.m[2][0] = 1;
        KyVector3 e = KyMathUtil::matrixToEulerAngles(m);
        EXPECT_FALSE(std::isnan(e.x) || std::isnan(e.y) || std::isnan(e.z));
        EXPECT_NEAR(e.y, c.y, 1e-6f);
    }
}

TEST(KyMathUtil, LerpEulerAnglesEnds) {
    KyVector3 a(0.1f, 0.2f, 0.3f), b(-0.4f, 0.5f, 1.2f);
    expectVecNear(KyMathUtil::lerpEulerAngles(a, b, 0.0f), a, 1e-5f);
    expectVecNear(KyMathUtil::lerpEulerAngles(a, b, 1.0f), b, 1e-5f);
    expectVecNear(KyMathUtil::lerpEulerAngles(KyVector3(0, 0, 0), KyVector3(0, 0, 1.0f), 0.5f),
                  KyVector3(0, 0, 0.5f), 1e-5f);
}

TEST(KyQuaternion, MatrixAndAxisAngleConversions) {
    struct Case {
        KyVector3 axis;
        float angle;
    };
    const Case cases[] = {
        {{0, 0, 1}, 0.7f}, {{1, 0, 0}, -1.3f}, {{0.48f, 0.6f, 0.64f}, 2.2f}, {{0, 1, 0}, 3.0f}, {{0, 0, 1}, 3.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        KyVector3 axis = c.axis.normalized();
        float s = std::sin(c.angle * 0.5f);
        // A quaternion holds the half angle. The test angles are all smaller than pi in size, so w
        // is positive and the conversion back from the matrix is expected to give q itself and not
        // -q.
        KyQuaternion q(axis.x * s, axis.y * s, axis.z * s, std::cos(c.angle * 0.5f));
        KyMatrix expected;
        expected.setAxisRotation(axis, -c.angle);
        KyMatrix m = q.toRotationMatrix();
        expectMatNear(m, expected, 2e-6f);
        expectQuatNear(KyQuaternion::fromRotationMatrix(m), q, 2e-6f);

        KyVector3 outAxis;
        float outAngle;
        q.toAxisAngle(outAxis, outAngle);
        expectVecNear(outAxis, c.angle < 0 ? -axis : axis, 1e-6f);
        EXPECT_NEAR(outAngle, std::fabs(c.angle), 1e-5f);
    }
}

// At a half turn w is 0, so the axis cannot be found by dividing by w. Each half-turn matrix has
// its single 1 on another diagonal place, and that place names the axis that comes out.
TEST(KyQuaternion, FromMatrixBranches) {
    // 180 degrees about Y (trace -1) takes the Y branch.
    KyMatrix halfY({-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1});
    EXPECT_EQ(KyQuaternion::fromRotationMatrix(halfY), KyQuaternion(0, 1, 0, 0));
    KyMatrix halfX({1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1});
    EXPECT_EQ(KyQuaternion::fromRotationMatrix(halfX), KyQuaternion(1, 0, 0, 0));
    KyMatrix halfZ({-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1});
    EXPECT_EQ(KyQuaternion::fromRotationMatrix(halfZ), KyQuaternion(0, 0, 1, 0));
    EXPECT_EQ(KyQuaternion::fromRotationMatrix(KyMatrix::kIdentity), KyQuaternion(0, 0, 0, 1));
}

TEST(KyQuaternion, AxisAngleEdgeCases) {
    KyVector3 axis;
    float angle;
    KyQuaternion().toAxisAngle(axis, angle);
    EXPECT_EQ(axis, KyVector3(0, 0, 1));
    EXPECT_EQ(angle, 0.0f);
    // Taken as it stands, the negative w means 270 degrees about +Z; the result is the equal turn
    // of 90 degrees about -Z.
    KyQuaternion(0, 0, 0.7071068f, -0.7071068f).toAxisAngle(axis, angle);
    expectVecNear(axis, KyVector3(0, 0, -1), 1e-6f);
    EXPECT_NEAR(angle, kMathPi / 2, 1e-6f);
}

TEST(KyQuaternion, SlerpTakesTheShortPath) {
    KyQuaternion q0 = KyQuaternion::fromEulerAngles(KyVector3(0, 0, 0.2f));
    KyQuaternion q1 = KyQuaternion::fromEulerAngles(KyVector3(0, 0, 1.4f));

    EXPECT_EQ(KyQuaternion::slerp(q0, -q0, 0.5f), q0);  // twins: angle 0
    expectQuatNear(KyQuaternion::slerp(q0, q1, 0.0f), q0, 1e-6f);
    expectQuatNear(KyQuaternion::slerp(q0, q1, 1.0f), q1, 1e-6f);
    // When the signs disagree it is the start that gets negated, so t = 0 gives -q0 and t = 1
    // gives the second argument as passed.
    expectQuatNear(KyQuaternion::slerp(q0, -q1, 0.0f), -q0, 1e-6f);
    expectQuatNear(KyQuaternion::slerp(q0, -q1, 1.0f), -q1, 1e-6f);

    KyQuaternion mid = KyQuaternion::slerp(q0, q1, 0.5f);
    expectVecNear(mid.toEulerAngles(), KyVector3(0, 0, 0.8f), 1e-5f);
    // The same rotation through the far twin of q1 still turns by the short way.
    expectQuatNear(KyQuaternion::slerp(q0, -q1, 0.5f), -mid, 1e-6f);
    // Without the flip the long way round lands on the opposite side.
    KyQuaternion longWay = KyQuaternion::slerpNoFlip(q0, -q1, 0.5f);
    expectVecNear(longWay.toEulerAngles(), KyVector3(0, 0, 0.8f - kMathPi), 1e-5f);
    // squad with matching control quaternions reduces to slerp.
    expectQuatNear(KyQuaternion::squad(q0, q1, q0, q1, 0.3f), KyQuaternion::slerp(q0, q1, 0.3f), 1e-6f);
}

TEST(KyMathUtil, OrientationBuilders) {
    // The unit forward goes to row 1, up to row 2, and row 0 is forward x up = (0, -1, 0); the
    // input's length of 2 does not show.
    KyMatrix m = KyMathUtil::buildOrientationMatrix(KyVector3(2, 0, 0), KyVector3(0, 0, 1));
    expectMatNear(m, KyMatrix({0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}), 1e-7f);

    const KyVector3 degenerate[][2] = {
        {{0, 0, 3}, {0, 0, 1}},   // forward parallel to up
        {{0, 0, 0}, {0, 0, 1}},   // no forward
        {{NAN, 0, 0}, {0, 0, 1}}, // not a number
    };
    for (const auto& d : degenerate) {
        EXPECT_EQ(KyMathUtil::buildOrientationMatrix(d[0], d[1]), KyMatrix::kIdentity);
        EXPECT_EQ(KyMathUtil::buildOrientationMatrixFromUp(d[0], d[1]), KyMatrix::kIdentity);
    }

    // Up and forward are not perpendicular here (their dot product is 0.6). The FromUp builder
    // keeps up as given in row 2 and bends the forward axis to suit.
    KyVector3 up = KyVector3(0, 0.6f, 0.8f);
    KyMatrix u = KyMathUtil::buildOrientationMatrixFromUp(KyVector3(0, 1, 0), up);
    expectVecNear(u.getRow(2), up, 1e-6f);
    expectVecNear(cross(u.getRow(0), u.getRow(1)), u.getRow(2), 1e-6f);
    EXPECT_NEAR(dot(u.getRow(0), u.getRow(1)), 0, 1e-6f);
}
