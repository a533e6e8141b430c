/*
 * Checks matrix and quaternion arithmetic by applying results to points, comparing them with
 * values worked out in the test, and converting there and back. Matrices hold sixteen doubles
 * indexed 4 * row + column, with the axes in rows 0 to 2, the translation in m[12] to m[14], and
 * column 3 normally 0, 0, 0, 1. Many operations write just the affine or just the 3x3 part, so
 * destinations are often pre-filled to expose a stray write. Several tests also pass an input as
 * the output, which works only if an operation reads what it needs before overwriting it. Angles
 * are in degrees.
 */
#include "core/base/kgematrix.h"
#include "core/base/kgematrixops.h"
#include "core/base/kgequaternion.h"
#include "core/base/krotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "kgereference.h"

using namespace zevude_2006_11_1;
using kgetest::ExpectMatrixNear;

namespace {
const double kSentinel = 777.0;

// Every element gets a different value, pStart plus its index, so a check can tell which source
// element landed where. Two starts far apart, such as 1 and 100, also show which matrix it came
// from.
KgeMatrix Sequence(double pStart) {
  KgeMatrix m;
  for (int i = 0; i < 16; ++i) m.m[i] = pStart + i;
  return m;
}

// The local matrix starts as the identity, which supplies column 3; the translation, rotation and
// scaling fill the rest.
KgeMatrix TRS(const KgeTVector& pT, const KgeTVector& pR, const KgeTVector& pS) {
  KgeMatrix m;
  KgeMatrixSetTRS(m, pT, pR, pS);
  return m;
}

// Marks column 3, which affine operations must leave alone. ExpectSentinels then detects a write
// there, even one of the usual 0, 0, 0, 1.
KgeMatrix WithSentinels() {
  KgeMatrix m;
  m.m[3] = m.m[7] = m.m[11] = m.m[15] = kSentinel;
  return m;
}

void ExpectSentinels(const KgeMatrix& pM) {
  EXPECT_EQ(pM.m[3], kSentinel);
  EXPECT_EQ(pM.m[7], kSentinel);
  EXPECT_EQ(pM.m[11], kSentinel);
  EXPECT_EQ(pM.m[15], kSentinel);
}

void ExpectVectorNear(const KgeTVector& pActual, const KgeTVector& pExpected, double pTol) {
  EXPECT_NEAR(pActual.x, pExpected.x, pTol);
  EXPECT_NEAR(pActual.y, pExpected.y, pTol);
  EXPECT_NEAR(pActual.z, pExpected.z, pTol);
}

// Transforms a point, translation included, so that tests can compare what matrices do rather than
// how their elements are stored.
KgeTVector Apply(const KgeMatrix& pM, const KgeTVector& pP) {
  KgeTVector lOut;
  KgeMatrixMultiplyPoint(lOut, pM, pP);
  return lOut;
}
}  // namespace

TEST(KgeMatrix, IdentityCopyTransposeAndTranslation) {
  const KgeMatrix lIdentity;
  // The diagonal elements 0, 5, 10 and 15 are the multiples of 5.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(lIdentity.m[i], i % 5 == 0 ? 1.0 : 0.0);

  KgeMatrix lCopy(Sequence(1));
  EXPECT_EQ(KgeMatrixCompare(lCopy, Sequence(1), 0.0), 0);
  lCopy.SetIdentity();
  EXPECT_EQ(KgeMatrixCompare(lCopy, lIdentity, 0.0), 0);

  KgeMatrix lAffine = Sequence(100);
  // CopyAffine keeps the destination's column 3, while SetAffine below resets it to 0, 0, 0, 1;
  // the first sequence starts at 100 to make the difference visible.
  lAffine.CopyAffine(Sequence(1));
  const int kAffine[] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};
  for (int i : kAffine) EXPECT_EQ(lAffine.m[i], 1.0 + i);
  for (int i : {3, 7, 11, 15}) EXPECT_EQ(lAffine.m[i], 100.0 + i);
  lAffine.SetAffine(Sequence(1));
  for (int i : kAffine) EXPECT_EQ(lAffine.m[i], 1.0 + i);
  for (int i : {3, 7, 11}) EXPECT_EQ(lAffine.m[i], 0.0);
  EXPECT_EQ(lAffine.m[15], 1.0);

  KgeMatrix lT = Sequence(0);
  KgeMatrix::Transpose(lT, lT);  // in place
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(lT.m[4 * r + c], 4.0 * c + r);
  EXPECT_EQ(KgeMatrixCompare(Sequence(0).GetTransposed(), lT, 0.0), 0);

  // The translation comes from row 3, but w is 0 and not the 15 stored in m[15].
  const KgeTVector t = Sequence(0).GetT();
  EXPECT_EQ(t.x, 12);
  EXPECT_EQ(t.y, 13);
  EXPECT_EQ(t.z, 14);
  EXPECT_EQ(t.w, 0);
}

TEST(KgeMatrix, AffineAndFullComparisons) {
  const KgeMatrix a;
  KgeMatrix b;

  // Only m[3] differs: equal for ==, different for != (not negations).
  b.m[3] = 0.5;
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a != b);
  EXPECT_NE(KgeMatrix::Compare(a, b, 0.0), 0);  // exact compare sees m[3]
  EXPECT_EQ(KgeMatrix::Compare(a, b, 1e-6), 0);  // tolerance compare does not

  for (int lColumn3 : {7, 11}) {
    b = a;
    // 1e-9 is larger than the 1e-12 tolerance used below, so equality there means column 3 is
    // skipped, not that the difference is small enough.
    b.m[lColumn3] = 1e-9;
    EXPECT_NE(KgeMatrix::Compare(a, b, 0.0), 0) << lColumn3;
    EXPECT_EQ(KgeMatrix::Compare(a, b, 1e-12), 0) << lColumn3;
  }

  // Only m[15] differs: ignored by the affine comparison in both forms.
  b = a;
  b.m[15] = 2;
  EXPECT_EQ(KgeMatrix::Compare(a, b, 0.0), 0);
  // KgeMatrixCompare takes in all sixteen elements with or without a tolerance, unlike
  // KgeMatrix::Compare.
  EXPECT_NE(KgeMatrixCompare(a, b, 0.0), 0);
  EXPECT_NE(KgeMatrixCompare(a, b, 1e-6), 0);

  // Each case changes one element of an identity. A difference equal to the tolerance counts as
  // equal (0.25 against 0.25), and the sign of the difference does not matter (-0.5 against 0.25).
  // The 1e-300 goes to m[4], which is 0; added to a diagonal 1 it would be lost in rounding.
  struct Case {
    int element;
    double delta;
    double tolerance;
    bool differ;
  } kCases[] = {
      {12, 1e-7, 1e-6, false}, {12, 2e-6, 1e-6, true}, {12, 0.25, 0.25, false},
      {0, -0.5, 0.25, true},   {4, 1e-300, 0.0, true}, {10, 0.0, 0.0, false},
  };
  for (const Case& c : kCases) {
    KgeMatrix lOther;
    lOther.m[c.element] += c.delta;
    EXPECT_EQ(KgeMatrix::Compare(a, lOther, c.tolerance) != 0, c.differ) << c.element;
    EXPECT_EQ(a.Compare(lOther, c.tolerance) != 0, c.differ) << c.element;
    EXPECT_EQ(KgeMatrixCompare(a, lOther, c.tolerance) != 0, c.differ) << c.element;
  }
  // Exact comparison: 0.0 and -0.0 differ, ordered by the unsigned byte.
  KgeMatrix lNegZero;
  // The two zeros are equal as numbers, so == still holds, but -0.0 has its sign bit set. Its top
  // byte is 0x80 against 0x00, which puts the plain identity first and gives -1, or 1 with the
  // operands swapped.
  lNegZero.m[1] = -0.0;
  EXPECT_EQ(KgeMatrix::Compare(a, lNegZero, 0.0), -1);
  EXPECT_EQ(KgeMatrixCompare(lNegZero, a, 0.0), 1);
  EXPECT_TRUE(a == lNegZero);
}

TEST(KgeMatrixOps, ProductsApplyTheSecondOperandFirst) {
  // Uneven scaling and different rotations keep A and B from commuting, so a product taken in the
  // wrong order fails the point check.
  const KgeMatrix A = TRS({1, 2, 3, 0}, {10, 20, 30, 0}, {1, 2, 3, 0});
  const KgeMatrix B = TRS({-4, 5, 0.5, 0}, {-40, 5, 75, 0}, {0.5, 1, 2, 0});
  const KgeTVector p(0.3, -1.2, 2.5, 0);

  KgeMatrix lFull;
  KgeMatrixMultiply(lFull, A, B);
  ExpectVectorNear(Apply(lFull, p), Apply(A, Apply(B, p)), 1e-12);

  // The same result when the destination is either operand.
  KgeMatrix lIntoA = A, lIntoB = B;
  KgeMatrixMultiply(lIntoA, lIntoA, B);
  KgeMatrixMultiply(lIntoB, A, lIntoB);
  EXPECT_EQ(KgeMatrixCompare(lIntoA, lFull, 0.0), 0);
  EXPECT_EQ(KgeMatrixCompare(lIntoB, lFull, 0.0), 0);

  // Full product element formula on a non-affine pair.
  KgeMatrix lGeneral;
  // In storage terms the second operand's rows meet the first operand's columns. For m[0] that is
  // -3*1 + -2*5 + -1*9 + 0*13 = -22, and whole numbers this small are exact in doubles, so no
  // tolerance is needed.
  KgeMatrixMultiply(lGeneral, Sequence(1), Sequence(-3));
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double lSum = 0;
      for (int k = 0; k < 4; ++k) lSum += (-3.0 + 4 * i + k) * (1.0 + 4 * k + j);
      EXPECT_EQ(lGeneral.m[4 * i + j], lSum);
    }

  // The affine product equals the full one on affine matrices and leaves
  // column 3 alone; it also works in place.
  KgeMatrix lAffine = WithSentinels();
  KgeMatrixMultiplyAffine(lAffine, A, B);
  ExpectSentinels(lAffine);
  // The tolerance must not be 0 here: an exact comparison would take in m[3], m[7] and m[11],
  // where lAffine holds sentinels.
  EXPECT_EQ(KgeMatrix::Compare(lAffine, lFull, 1e-12), 0);
  KgeMatrix lAffineInB = B;
  KgeMatrixMultiplyAffine(lAffineInB, A, lAffineInB);
  EXPECT_EQ(KgeMatrix::Compare(lAffineInB, lFull, 1e-12), 0);
  EXPECT_EQ(KgeMatrix::Compare(A * B, lFull, 1e-12), 0);

  // Rotation-only products keep everything outside the 3x3 part.
  KgeMatrix lRot = Sequence(50);
  KgeMatrixMultiplyRotation(lRot, A, B);
  for (int i : {3, 7, 11, 12, 13, 14, 15}) EXPECT_EQ(lRot.m[i], 50.0 + i);
  KgeTVector v1, v2;
  // lRot still has 62, 63 and 64 in its translation row, so this also shows that rotating a vector
  // ignores it.
  KgeMatrixRotateVector(v1, lRot, p);
  KgeMatrixRotateVector(v2, B, p);
  KgeMatrixRotateVector(v2, A, v2);  // output may be the input
  ExpectVectorNear(v1, v2, 1e-12);

  KgeMatrix lRot2 = Sequence(50);
  // Multiplies by the transpose of A, checked below against an explicit transpose. A is scaled by
  // 1, 2, 3, so its transpose is not its inverse and the two cannot be confused.
  KgeMatrixMultiplyRotation2(lRot2, A, B);
  KgeMatrix lAT = Sequence(60);
  KgeMatrixTranspose3x3(lAT, A);
  for (int i : {3, 7, 11, 12, 13, 14, 15}) EXPECT_EQ(lAT.m[i], 60.0 + i);
  KgeMatrix lExpected;
  KgeMatrixMultiplyRotation(lExpected, lAT, B);
  kgetest::Expect3x3Near(lRot2, lExpected, 1e-12);
  EXPECT_EQ(lRot2.m[12], 62.0);

  // Point and vector transforms; MultT forces w = 0.
  const KgeMatrix lT = TRS({10, 20, 30, 0}, {0, 0, 90, 0}, {2, 2, 2, 0});
  KgeTVector lPoint(1, 0, 0, 5);
  KgeMatrixMultiplyPoint(lPoint, lT, lPoint);
  ExpectVectorNear(lPoint, {10, 22, 30, 0}, 1e-12);
  // The in-place transform writes only x, y and z, so the 5 survives.
  EXPECT_EQ(lPoint.w, 5);
  EXPECT_EQ(lT.MultT({1, 0, 0, 5}).w, 0);
}

TEST(KgeMatrixOps, CopiesScalingAndComposition) {
  const KgeMatrix lSrc = Sequence(1);
  KgeMatrix lDst = Sequence(100);
  KgeMatrixCopyAffine(lDst, lSrc);
  for (int i : {3, 7, 11, 15}) EXPECT_EQ(lDst.m[i], 100.0 + i);
  EXPECT_EQ(lDst.m[14], 15);
  KgeMatrixCopy(lDst, lSrc);
  EXPECT_EQ(KgeMatrixCompare(lDst, lSrc, 0.0), 0);

  KgeMatrix lScaled = Sequence(100);
  // Each factor multiplies the first three elements of one row, that is one axis; the translation
  // row keeps its old 112.
  KgeMatrixScaleRows(lScaled, lSrc, {2, 3, -1, 0});
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(lScaled.m[j], 2 * lSrc.m[j]);
    EXPECT_EQ(lScaled.m[4 + j], 3 * lSrc.m[4 + j]);
    EXPECT_EQ(lScaled.m[8 + j], -lSrc.m[8 + j]);
  }
  EXPECT_EQ(lScaled.m[12], 112);

  KgeMatrix lRst = WithSentinels();
  KgeMatrix lR;
  EulerXYZToMatrix(lR, 0, 0, 90);
  KgeMatrixFromRST(lRst, {1, 2, 3, 0}, lR, {2, 3, 4, 0});
  ExpectSentinels(lRst);
  EXPECT_NEAR(lRst.m[1], 2, 1e-15);   // X axis to +Y, scaled by 2
  EXPECT_NEAR(lRst.m[4], -3, 1e-15);  // Y axis to -X, scaled by 3
  EXPECT_EQ(lRst.m[10], 4);
  EXPECT_EQ(lRst.m[13], 2);

  // Starts from a sequence so that every element outside the translation has to be reset to the
  // identity, not left over.
  KgeMatrix lOnly = Sequence(5);
  lOnly.SetTranslationOnly({7, 8, 9, 1});
  KgeMatrix lExpected;
  lExpected.m[12] = 7;
  lExpected.m[13] = 8;
  lExpected.m[14] = 9;
  EXPECT_EQ(KgeMatrixCompare(lOnly, lExpected, 0.0), 0);

  KgeMatrix lTRS = WithSentinels();
  lTRS.SetTRS({1, 2, 3, 0}, {30, 0, 0, 0}, {1, 1, 1, 0});
  ExpectSentinels(lTRS);
  // The Y axis sits in row 1, and a turn of 30 about X tips it towards Z by sin 30 = 0.5.
  EXPECT_NEAR(lTRS.m[6], 0.5, 1e-15);

  KgeMatrix lRotation = Sequence(5);
  // Replaces the whole matrix: the 17 in m[12] becomes 0 and the 20 in m[15] becomes 1.
  lRotation.SetRotationEulerXYZ({0, 0, 90, 0});
  EXPECT_NEAR(lRotation.m[1], 1, 1e-15);
  EXPECT_EQ(lRotation.m[12], 0);
  EXPECT_EQ(lRotation.m[15], 1);
}

TEST(KgeMatrixOps, AffineInverseUndoesTheTransform) {
  // Scaling followed by rotation leaves the three rows perpendicular, which is the form
  // KgeMatrixInverseAffine can undo. The lengths may differ, and one factor may be negative.
  struct Case {
    KgeTVector t, r, s;
  } kCases[] = {
      {{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 0}},
      {{1, 2, 3, 0}, {10, 20, 30, 0}, {1, 1, 1, 0}},
      {{-5, 0.5, 8, 0}, {-120, 45, 170, 0}, {2, 0.5, 4, 0}},
      {{3, -3, 3, 0}, {0, 90, 0, 0}, {-1, 2, 3, 0}},  // mirrored
  };
  for (const Case& c : kCases) {
    const KgeMatrix M = TRS(c.t, c.r, c.s);
    KgeMatrix lInverse = WithSentinels();
    KgeMatrixInverseAffine(lInverse, M);
    ExpectSentinels(lInverse);
    const KgeTVector p(0.7, -2, 5, 0);
    ExpectVectorNear(Apply(lInverse, Apply(M, p)), p, 1e-12);
    ExpectVectorNear(Apply(M.Inverse(), Apply(M, p)), p, 1e-12);

    KgeMatrix lOutOfPlace, lInPlace = M;
    KgeMatrixInverseAffine(lOutOfPlace, M);
    // Done in place, the inverse must equal the separate one exactly, so no element may be
    // overwritten while it is still needed.
    KgeMatrixInverseAffine(lInPlace, lInPlace);
    EXPECT_EQ(KgeMatrixCompare(lInPlace, lOutOfPlace, 0.0), 0);

    // B.A^-1 applies B, then undoes A.
    const KgeMatrix B = TRS({1, 1, 1, 0}, {5, 6, 7, 0}, {1, 2, 1, 0});
    KgeMatrix lBA = WithSentinels();
    KgeMatrixMultiplyByAffineInverse(lBA, M, B);
    ExpectSentinels(lBA);
    ExpectVectorNear(Apply(lBA, p), Apply(lInverse, Apply(B, p)), 1e-12);
    KgeMatrix lSeparate, lIntoA = M, lIntoB = B;
    KgeMatrixMultiplyByAffineInverse(lSeparate, M, B);
    KgeMatrixMultiplyByAffineInverse(lIntoA, lIntoA, B);
    KgeMatrixMultiplyByAffineInverse(lIntoB, M, lIntoB);
    EXPECT_EQ(KgeMatrixCompare(lIntoA, lSeparate, 0.0), 0);
    EXPECT_EQ(KgeMatrixCompare(lIntoB, lSeparate, 0.0), 0);
  }
}

// A matrix that scales unevenly after it turns (a joint's inverse bind
// matrix, a child under an unevenly scaled parent) has rows that are not
// orthogonal: the whole inverse undoes it where the orthogonal-row one
// cannot; a singular one is inverted as the orthogonal-row inverse does.
TEST(KgeMatrixOps, InverseOfAnyAffineUndoesShearToo) {
  const KgeMatrix lTurned = TRS({0.3, 1.7, -0.2, 0}, {12.5, -33.3, 71.1, 0}, {1, 2, 0.5, 0});
  const KgeMatrix lChild = TRS({0, -0.7, 0.1, 0}, {-45, 5, 0.3, 0}, {1, 1, 1, 0});
  KgeMatrix lSheared;
  // The child's rotation is applied first and the uneven scaling of lTurned after it, which leaves
  // the rows no longer perpendicular.
  KgeMatrixMultiply(lSheared, lTurned, lChild);
  KgeMatrix lInverseBind;
  // lTurned itself has perpendicular rows, so this inverse is right. The inverse, however, undoes
  // the scaling last, so its own rows are not perpendicular.
  KgeMatrixInverseAffine(lInverseBind, lTurned);
  const KgeTVector p(0.7, -2, 5, 0);
  for (const KgeMatrix& M : {lTurned, lSheared, lInverseBind}) {
    KgeMatrix lInverse = WithSentinels();
    KgeMatrixInverseAnyAffine(lInverse, M);
    ExpectSentinels(lInverse);
    ExpectVectorNear(Apply(lInverse, Apply(M, p)), p, 1e-12);
    // Checks the other order too, so the result has to undo M from both sides.
    ExpectVectorNear(Apply(M, Apply(lInverse, p)), p, 1e-12);
    KgeMatrix lOutOfPlace, lInPlace = M;
    KgeMatrixInverseAnyAffine(lOutOfPlace, M);
    KgeMatrixInverseAnyAffine(lInPlace, lInPlace);
    EXPECT_EQ(KgeMatrixCompare(lInPlace, lOutOfPlace, 0.0), 0);
  }
  // The orthogonal-row inverse does not undo the inverse bind matrix.
  KgeMatrix lRowInverse;
  KgeMatrixInverseAffine(lRowInverse, lInverseBind);
  const KgeTVector lBack = Apply(lRowInverse, Apply(lInverseBind, p));
  EXPECT_GT(std::fabs(lBack.x - p.x) + std::fabs(lBack.y - p.y) + std::fabs(lBack.z - p.z), 1e-3);

  KgeMatrix lSingular;
  // Row 1 becomes (2, 0, 0), parallel to row 0 at (1, 0, 0), so the determinant is 0 and no true
  // inverse exists.
  lSingular.m[4] = 2.0;
  lSingular.m[5] = 0.0;
  lSingular.m[12] = 3.0;
  KgeMatrix lAny, lRows;
  KgeMatrixInverseAnyAffine(lAny, lSingular);
  KgeMatrixInverseAffine(lRows, lSingular);
  EXPECT_EQ(KgeMatrixCompare(lAny, lRows, 0.0), 0);
}

TEST(KgeMatrixOps, DecompositionAndHandedness) {
  const KgeMatrix lRight = TRS({1, 2, 3, 0}, {10, -20, 30, 0}, {2, 3, 4, 0});
  // One negative factor flips the handedness; two would cancel out.
  const KgeMatrix lMirror = TRS({1, 2, 3, 0}, {10, -20, 30, 0}, {2, -3, 4, 0});
  EXPECT_TRUE(KgeMatrixIsRightHanded(lRight));
  EXPECT_FALSE(KgeMatrixIsRightHanded(lMirror));

  // w starts at 9 to show that only x, y and z are written.
  KgeTVector s(0, 0, 0, 9);
  KgeMatrixGetScaling(s, lRight);
  ExpectVectorNear(s, {2, 3, 4, 0}, 1e-12);
  EXPECT_EQ(s.w, 9);
  // A mirror reports all three lengths negative, never just one.
  KgeMatrixGetScaling(s, lMirror);
  // The lengths alone cannot tell which axis was mirrored. Three negative signs still multiply to
  // a negative product, so the handedness is kept.
  ExpectVectorNear(s, {-2, -3, -4, 0}, 1e-12);
  ExpectVectorNear(lMirror.GetS(), {-2, -3, -4, 0}, 1e-12);

  KgeTVector t(0, 0, 0, 9), lLengths(0, 0, 0, 9);
  KgeMatrix R = Sequence(100);
  // Unlike KgeMatrixGetScaling, this keeps the lengths positive and leaves the mirror in the
  // rotation part, so R may be left-handed. Its elements outside the 3x3 part stay as they were.
  KgeMatrixDecompose(t, R, lLengths, lMirror);
  ExpectVectorNear(t, {1, 2, 3, 0}, 0);
  ExpectVectorNear(lLengths, {2, 3, 4, 0}, 1e-12);  // always positive
  EXPECT_EQ(t.w, 9);
  for (int i : {3, 7, 11, 12, 13, 14, 15}) EXPECT_EQ(R.m[i], 100.0 + i);
  KgeMatrix lRotation;
  EulerXYZToMatrix(lRotation, 10, -20, 30);
  for (int j = 0; j < 3; ++j) {
    EXPECT_NEAR(R.m[j], lRotation.m[j], 1e-12);
    EXPECT_NEAR(R.m[4 + j], -lRotation.m[4 + j], 1e-12);  // the mirrored row
    EXPECT_NEAR(R.m[8 + j], lRotation.m[8 + j], 1e-12);
  }

  // A zero row decomposes to a zero length and a zero row, not to NaN.
  KgeMatrix lFlat = lRight;
  lFlat.m[4] = lFlat.m[5] = lFlat.m[6] = 0;
  KgeMatrixDecompose(t, R, lLengths, lFlat);
  EXPECT_EQ(lLengths.y, 0);
  EXPECT_EQ(R.m[4], 0);
  EXPECT_EQ(R.m[5], 0);
  EXPECT_EQ(R.m[6], 0);
}

TEST(KgeMatrixOps, MatrixToEulerAndItsGimbalLock) {
  struct Case {
    double x, y, z;
  } kCases[] = {{0, 0, 0}, {10, 20, 30}, {-170, 80, 179}, {45, -89, -45}, {180, 10, 0}};
  for (const Case& c : kCases) {
    KgeMatrix m;
    EulerXYZToMatrix(m, c.x, c.y, c.z);
    KgeTVector a(0, 0, 0, 4);
    KgeMatrixToEuler(a, m);
    KgeMatrix lBack;
    EulerXYZToMatrix(lBack, a.x, a.y, a.z);
    ExpectMatrixNear(lBack, m, 1e-12);
    // Only Y is compared directly, as it stays within -90 to 90. X and Z may come back as another
    // name for the same angle, such as -180 for 180, so the rebuilt matrix checks them instead.
    EXPECT_NEAR(a.y, c.y, 1e-9);
    EXPECT_EQ(a.w, 4);
  }

  // Y = -90 (m[2] = 1): X carries X + Z, Z is 0.
  KgeMatrix lLocked;
  EulerXYZToMatrix(lLocked, 20, -90, 15);
  KgeTVector a;
  KgeMatrixToEuler(a, lLocked);
  EXPECT_NEAR(a.x, 35, 1e-9);
  EXPECT_EQ(a.y, -90);
  EXPECT_EQ(a.z, 0);
  // Y = +90: X carries X - Z.
  EulerXYZToMatrix(lLocked, 20, 90, 15);
  KgeMatrixToEuler(a, lLocked);
  EXPECT_NEAR(a.x, 5, 1e-9);
  EXPECT_EQ(a.y, 90);
  EXPECT_EQ(a.z, 0);
  // Just inside the lock threshold already counts as locked.
  KgeMatrix lNear;
  // The arcsine of this value would put Y near -89.94, yet the result must be exactly -90 with Z
  // at 0, as in full lock.
  lNear.m[2] = 0.9999995;
  KgeMatrixToEuler(a, lNear);
  EXPECT_EQ(a.y, -90);
  EXPECT_EQ(a.z, 0);
  lNear.m[2] = -0.9999995;
  KgeMatrixToEuler(a, lNear);
  EXPECT_EQ(a.y, 90);
}

TEST(KgeMatrix, TRSAccessorsRoundTripAndSettersDropShear) {
  // Y angles stay inside -90 to 90 and the mirrored case has equal negative factors, so GetR and
  // GetS can return the very values that went in.
  struct Case {
    KgeTVector t, r, s;
  } kCases[] = {
      {{1, 2, 3, 0}, {10, 20, 30, 0}, {1, 1, 1, 0}},
      {{-7, 0, 2, 0}, {-100, 60, -170, 0}, {0.5, 2, 3, 0}},
      {{0, 0, 0, 0}, {90, -45, 45, 0}, {-2, -2, -2, 0}},  // mirrored
  };
  for (const Case& c : kCases) {
    KgeMatrix M;
    M.SetTRS(c.t, c.r, c.s);
    ExpectVectorNear(M.GetT(), c.t, 0);
    ExpectVectorNear(M.GetR(), c.r, 1e-9);
    ExpectVectorNear(M.GetS(), c.s, 1e-12);
    EXPECT_EQ(M.GetR().w, 0);

    KgeMatrix lCopy = M;
    lCopy.SetT({4, 5, 6, 0});
    ExpectVectorNear(lCopy.GetT(), {4, 5, 6, 0}, 0);
    ExpectVectorNear(lCopy.GetR(), c.r, 1e-9);
    lCopy.SetR({1, 2, 3, 0});
    // Each setter must replace its own part and keep the other two, so the checks after it look at
    // the parts that were not set as well.
    ExpectVectorNear(lCopy.GetR(), {1, 2, 3, 0}, 1e-9);
    ExpectVectorNear(lCopy.GetS(), c.s, 1e-12);

    KgeQuaternion q;
    q.SetEuler(-30, 40, 50);
    lCopy.SetQ(q);
    ExpectVectorNear(lCopy.GetR(), {-30, 40, 50, 0}, 1e-9);
    ExpectVectorNear(lCopy.GetT(), {4, 5, 6, 0}, 0);
  }

  // SetS on a sheared matrix: same translation and Euler rotation, no shear.
  KgeMatrix lSheared = TRS({1, 2, 3, 0}, {10, 20, 30, 0}, {1, 1, 1, 0});
  // Tilts the Y axis row towards X, so rows 0 and 1 are no longer perpendicular.
  lSheared.m[4] += 0.3;
  lSheared.m[15] = kSentinel;
  // Read before SetS because the sheared matrix is about to be overwritten, and the expected
  // matrix is built from these angles.
  const KgeTVector lR = lSheared.GetR();
  lSheared.SetS({2, 2, 2, 0});
  EXPECT_EQ(lSheared.m[15], kSentinel);
  ExpectMatrixNear(lSheared, [&] {
    KgeMatrix e = TRS({1, 2, 3, 0}, lR, {2, 2, 2, 0});
    e.m[15] = kSentinel;
    return e;
  }(), 1e-12);
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j) {
      double lDot = 0;
      // Dot products of rows 0 and 1, 0 and 2, and 1 and 2; all near zero means that no shear is
      // left.
      for (int k = 0; k < 3; ++k) lDot += lSheared.m[4 * i + k] * lSheared.m[4 * j + k];
      EXPECT_NEAR(lDot, 0, 1e-12);
    }
}

TEST(KgeQuaternion, MatrixConversionsAndEdgeCases) {
  // The zero quaternion writes the identity 3x3 part only.
  KgeMatrix m = Sequence(100);
  KgeQuaternionToMatrix(m, KgeQuaternion(0, 0, 0, 0));
  kgetest::Expect3x3Near(m, KgeMatrix(), 0);
  EXPECT_EQ(m.m[12], 112);

  // A non-unit quaternion gives the same rotation as its unit form.
  KgeMatrix lUnit, lScaled;
  KgeQuaternionToMatrix(lUnit, KgeQuaternion(0.6, 0, 0, 0.8));
  // (3, 0, 0, 4) has length 5, so dividing by it gives the 0.6 and 0.8 of the unit form.
  KgeQuaternionToMatrix(lScaled, KgeQuaternion(3, 0, 0, 4));
  ExpectMatrixNear(lScaled, lUnit, 1e-15);

  struct Case {
    double x, y, z;  // Euler degrees
    KgeQuaternion expected;
  } kCases[] = {
      {0, 0, 0, {0, 0, 0, 1}},
      {180, 0, 0, {1, 0, 0, 0}},  // trace test fails: the x step
      {0, 180, 0, {0, 1, 0, 0}},  // the y step
      {0, 0, 180, {0, 0, 1, 0}},  // the last resort
      {90, 0, 0, {std::sqrt(0.5), 0, 0, std::sqrt(0.5)}},
  };
  for (const Case& c : kCases) {
    KgeMatrix r;
    EulerXYZToMatrix(r, c.x, c.y, c.z);
    KgeQuaternion q;
    KgeMatrixToQuaternion(q, r);
    // A quaternion and its negation give the same rotation, so comparing components also fixes
    // which sign the conversion returns.
    ExpectVectorNear(q, c.expected, 1e-12);
    EXPECT_NEAR(q.w, c.expected.w, 1e-12);
  }

  // Random rotations: matrix -> quaternion -> matrix.
  std::mt19937 lRandom(7);
  std::uniform_real_distribution<double> lAngle(-180, 180);
  for (int i = 0; i < 200; ++i) {
    KgeMatrix r;
    EulerXYZToMatrix(r, lAngle(lRandom), lAngle(lRandom), lAngle(lRandom));
    KgeQuaternion q;
    KgeMatrixToQuaternion(q, r);
    KgeMatrix lBack;
    KgeQuaternionToMatrix(lBack, q);
    // Comparing matrices rather than quaternions leaves the choice between q and -q out of the
    // check.
    ExpectMatrixNear(lBack, r, 1e-9);
  }
}

TEST(KgeQuaternion, ProductNormalizeEulerAndAxes) {
  std::mt19937 lRandom(11);
  std::uniform_real_distribution<double> lAngle(-180, 180);
  for (int i = 0; i < 50; ++i) {
    const double x = lAngle(lRandom), y = lAngle(lRandom), z = lAngle(lRandom);
    KgeQuaternion q;
    q.SetEuler(x, y, z);
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-12);
    KgeMatrix lFromQ, lFromEuler;
    KgeQuaternionToMatrix(lFromQ, q);
    EulerXYZToMatrix(lFromEuler, x, y, z);
    ExpectMatrixNear(lFromQ, lFromEuler, 1e-12);

    // a (x) b applies b first: its matrix is the product that applies b first.
    KgeQuaternion b;
    // Reuses the three angles in another order, which gives b a rotation different from q without
    // more random draws.
    b.SetEuler(y, z, x);
    KgeQuaternion ab;
    KgeQuaternionMultiply(ab, q, b);
    KgeMatrix lA, lB, lAB, lExpected;
    KgeQuaternionToMatrix(lA, q);
    KgeQuaternionToMatrix(lB, b);
    KgeQuaternionToMatrix(lAB, ab);
    KgeMatrixMultiply(lExpected, lA, lB);
    kgetest::Expect3x3Near(lAB, lExpected, 1e-12);
    KgeQuaternion lInPlace = q;
    KgeQuaternionMultiply(lInPlace, lInPlace, b);
    ExpectVectorNear(lInPlace, ab, 0);
    EXPECT_EQ(lInPlace.w, ab.w);

    KgeTVector lY(0, 0, 0, 3), lZ(0, 0, 0, 3);
    KgeQuaternionGetYAxis(lY, q);
    KgeQuaternionToAxisZ(lZ, q);
    // The Y and Z axes are rows 1 and 2 of the matching matrix, so the shortcuts must agree with
    // the full conversion.
    ExpectVectorNear(lY, {lA.m[4], lA.m[5], lA.m[6], 0}, 1e-12);
    ExpectVectorNear(lZ, {lA.m[8], lA.m[9], lA.m[10], 0}, 1e-12);
    EXPECT_EQ(lY.w, 3);
  }

  // The length is the square root of 1 + 4 + 4 + 16, which is 5.
  KgeQuaternion q(1, 2, 2, 4);
  KgeQuaternionNormalize(q, q);
  ExpectVectorNear(q, {0.2, 0.4, 0.4, 0}, 1e-15);
  EXPECT_NEAR(q.w, 0.8, 1e-15);
  // A zero quaternion has no direction; it stays zero instead of being divided by its length.
  KgeQuaternionNormalize(q, KgeQuaternion(0, 0, 0, 0));
  EXPECT_EQ(q.x, 0);
  EXPECT_EQ(q.w, 0);

  // The zero quaternion counts as no rotation, and length does not matter. (0, 0, 1, 1) has a half
  // angle of 45, hence 90 about Z; the last case has a half angle of 0.25 radians, so 0.5 radians
  // converted to degrees.
  struct EulerCase {
    KgeQuaternion q;
    KgeTVector expected;
  } kEulerCases[] = {
      {{0, 0, 0, 0}, {0, 0, 0, 0}},
      {{0, 0, 0, 2}, {0, 0, 0, 0}},
      {{0, 0, 1, 1}, {0, 0, 90, 0}},  // not normalised
      {{std::sin(0.25), 0, 0, std::cos(0.25)}, {0.5 * 57.29577951308232, 0, 0, 0}},
  };
  for (const EulerCase& c : kEulerCases) {
    // Starts at ones so that zero angles must actually be written, while the 6 in w must stay.
    KgeTVector lEuler(1, 1, 1, 6);
    KgeMatrixToEulerViaQuaternion(lEuler, c.q);
    ExpectVectorNear(lEuler, c.expected, 1e-12);
    EXPECT_EQ(lEuler.w, 6);
  }
  KgeQuaternion lQ;
  lQ.SetEuler(12, -34, 56);
  KgeTVector lEuler;
  KgeMatrixToEulerViaQuaternion(lEuler, lQ);
  ExpectVectorNear(lEuler, {12, -34, 56, 0}, 1e-9);

  // SetRS uses the quaternion's rotation.
  KgeQuaternion q90(0, 0, std::sqrt(0.5), std::sqrt(0.5));
  KgeMatrix m = WithSentinels();
  KgeMatrixSetRS(m, {1, 2, 3, 0}, q90, {2, 1, 1, 0});
  ExpectSentinels(m);
  // The quaternion turns the X axis to +Y, and the X factor stretches it to length 2, so the 2
  // lands in m[1].
  EXPECT_NEAR(m.m[1], 2, 1e-15);
  EXPECT_EQ(m.m[14], 3);
}
