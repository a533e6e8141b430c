/*
 * Pins down the arithmetic, comparison and index rules of the vector and colour types, and how
 * vectors behave inside typed arrays. The types differ in strictness: KgeTVector compares x, y and
 * z with a small tolerance, while KgeVector2 compares exactly. Colours with alpha are clamped when
 * built, set, copied or assigned, but not when a field is written directly. The array tests build
 * on the vector comparison, since Find uses the same tolerant match that ignores w.
 */
#include "core/base/kgecolor.h"
#include "core/base/kgevector.h"
#include "core/base/kitemarray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zevude_2006_11_1;

namespace {
// EXPECT_DOUBLE_EQ allows 4 units in the last place and takes -0.0 as equal to 0.0, so it cannot
// tell the two zeros apart; the CompareXYZ cases do that.
void ExpectVector(const KgeTVector& pV, double pX, double pY, double pZ, double pW) {
  EXPECT_DOUBLE_EQ(pV.x, pX);
  EXPECT_DOUBLE_EQ(pV.y, pY);
  EXPECT_DOUBLE_EQ(pV.z, pZ);
  EXPECT_DOUBLE_EQ(pV.w, pW);
}
}  // namespace

TEST(KgeTVector, ConstructionAndComponentAccess) {
  ExpectVector(KgeTVector(), 0, 0, 0, 0);
  KgeTVector v(1, 2, 3, 4);
  ExpectVector(v, 1, 2, 3, 4);
  v.SetOnes();
  ExpectVector(v, 1, 1, 1, 1);
  v.Set(5, 6, 7, 8);
  v[2] = 9;
  EXPECT_EQ(v.GetAt(0), 5);
  EXPECT_EQ(v.GetAt(2), 9);
  EXPECT_EQ(v.GetAt(3), 8);
  // Out of range: never touches the vector, reads as NaN.
  v[4] = 100;
  v[-1] = 100;
  // The 100 stored through v[4] is not read back: a bad index reads as NaN even after a write to
  // it.
  EXPECT_TRUE(std::isnan(v.GetAt(4)));
  EXPECT_TRUE(std::isnan(v[7]));
  ExpectVector(v, 5, 6, 9, 8);
}

TEST(KgeTVector, ArithmeticCoversAllFourComponents) {
  const KgeTVector a(1, 2, 3, 4), b(10, 20, 30, 40);
  ExpectVector(a + b, 11, 22, 33, 44);
  ExpectVector(b - a, 9, 18, 27, 36);
  ExpectVector(-a, -1, -2, -3, -4);
  ExpectVector(a * 2, 2, 4, 6, 8);
  ExpectVector(b / 10, 1, 2, 3, 4);
  KgeTVector c(a);
  c += b;
  c *= 2;
  c /= 4;
  ExpectVector(c, 5.5, 11, 16.5, 22);
}

TEST(KgeTVector, DotCrossAndLength) {
  const KgeTVector x(1, 0, 0, 0), y(0, 1, 0, 0);
  EXPECT_EQ(KgeTVector(1, 2, 3, 100).DotProduct(KgeTVector(4, 5, 6, 100)), 32);  // w ignored
  // The cross product always answers w = 1, even from w = 0 operands.
  ExpectVector(x.CrossProduct(y), 0, 0, 1, 1);
  // (3*7 - 4*6, 4*5 - 2*7, 2*6 - 3*5) = (-3, 6, -3).
  ExpectVector(KgeTVector(2, 3, 4, 0).CrossProduct(KgeTVector(5, 6, 7, 0)), -3, 6, -3, 1);
  KgeTVector lOut(9, 9, 9, 9);
  // The object is the left operand, so this is y cross x and z comes out as -1, the reverse of the
  // product above.
  y.CrossProduct(lOut, x);
  ExpectVector(lOut, 0, 0, -1, 1);
  EXPECT_EQ(KgeTVector(3, 4, 12, 100).Length(), 13);
}

TEST(KgeTVector, NormalizeKeepsWAndZeroStaysZero) {
  KgeTVector v(3, 0, 4, 7);
  v.Normalize();
  ExpectVector(v, 0.6, 0, 0.8, 7);

  KgeTVector lDst(1, 1, 1, 5);
  // A zero length must not be divided by, as 0/0 would give NaN. The source's w of 2 is not copied
  // either.
  KgeVectorNormalize3(lDst, KgeTVector(0, 0, 0, 2));
  ExpectVector(lDst, 0, 0, 0, 5);  // w of the destination is never written

  KgeVectorNormalize3(lDst, KgeTVector(0, -2, 0, 0));
  ExpectVector(lDst, 0, -1, 0, 5);
}

TEST(KgeTVector, CompareXYZWithTolerance) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  // A tolerance of 0 compares the bytes of x, y and z; the others here ask whether a difference
  // exceeds the tolerance. So 0.0 and -0.0 differ only in the first mode, and NaN matches 5 in the
  // second, because a greater-than test on NaN is false.
  struct Case {
    KgeTVector a, b;
    double tolerance;
    int expected;  // 0 equal, 1 differ (sign checked only for tolerance 0)
  } kCases[] = {
      {{1, 2, 3, 0}, {1, 2, 3, 99}, 0.0, 0},        // w is not compared
      {{0, 0, 0, 0}, {-0.0, 0, 0, 0}, 0.0, 1},      // bytes differ
      {{0, 0, 0, 0}, {-0.0, 0, 0, 0}, 1e-6, 0},     // values equal
      {{1, 2, 3, 0}, {1, 2, 3.5, 0}, 0.5, 0},       // difference equal to tolerance
      {{1, 2, 3, 0}, {1, 2, 3.5000001, 0}, 0.5, 1},  // just beyond
      {{1, 2, 3, 0}, {1, 2.0000001, 3, 0}, 1e-6, 0},
      {{1, 2, 3, 0}, {1, 2.00001, 3, 0}, 1e-6, 1},
      {{kNaN, 0, 0, 0}, {5, 0, 0, 0}, 1e-6, 0},     // NaN difference counts as equal
      {{kNaN, 0, 0, 0}, {kNaN, 0, 0, 0}, 0.0, 0},   // same bits
  };
  for (const Case& c : kCases) {
    const int lResult = KgeTVector::CompareXYZ(c.a, c.b, c.tolerance);
    EXPECT_EQ(lResult != 0, c.expected != 0)
        << c.a.x << "," << c.a.y << "," << c.a.z << " vs " << c.b.x << "," << c.b.y << ","
        << c.b.z << " tol " << c.tolerance;
  }
  // Exact comparison orders by the first differing byte, unsigned: the sign
  // bit of -0.0 is in the last byte of x (0x80 > 0x00).
  EXPECT_EQ(KgeTVector::CompareXYZ({0, 0, 0, 0}, {-0.0, 0, 0, 0}, 0.0), -1);
  EXPECT_EQ(KgeTVector::CompareXYZ({-0.0, 0, 0, 0}, {0, 0, 0, 0}, 0.0), 1);

  // The w values 0 and 8 play no part, and a difference of 1e-7 still counts as equal while 1e-5
  // does not.
  EXPECT_TRUE(KgeTVector(1, 2, 3, 0) == KgeTVector(1, 2, 3 + 1e-7, 8));
  EXPECT_FALSE(KgeTVector(1, 2, 3, 0) == KgeTVector(1, 2, 3 + 1e-5, 0));
}

TEST(KgeVector2, SetAtAndInequality) {
  KgeVector2 v;
  EXPECT_EQ(v.u, 0);
  EXPECT_EQ(v.v, 0);
  v.Set(1, 2);
  v.SetAt(1, 5);
  v.SetAt(2, 7);  // ignored
  v.SetAt(-1, 7);
  EXPECT_EQ(v.u, 1);
  EXPECT_EQ(v.v, 5);
  EXPECT_FALSE(v != KgeVector2(1, 5));
  EXPECT_TRUE(v != KgeVector2(1, 5 + 1e-12));  // exact comparison
  EXPECT_TRUE(v != KgeVector2(0, 5));

  // Index access reads and writes u and v; other indexes touch neither.
  v[0] = 3;
  EXPECT_EQ(v.u, 3);
  EXPECT_EQ(v[1], 5);
  v[2] = 9;
  v[-1] = 9;
  // The cast selects the const index operator, which answers NaN for a bad index.
  EXPECT_TRUE(std::isnan(static_cast<const KgeVector2&>(v)[2]));
  EXPECT_FALSE(v != KgeVector2(3, 5));
}

TEST(KgeRGBAVector, ClampsOnEveryWayIn) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  KgeRGBAVector c(-0.5, 0.3, 1.7, 2);
  EXPECT_EQ(c.red, 0);
  EXPECT_EQ(c.green, 0.3);
  EXPECT_EQ(c.blue, 1);
  EXPECT_EQ(c.alpha, 1);

  // Direct writes bypass clamping; assignment and copying clamp again.
  KgeRGBAVector lRaw(0, 0, 0, 0);
  lRaw.red = 5;
  lRaw.alpha = -3;
  KgeRGBAVector lAssigned(0.5, 0.5, 0.5, 0.5);
  lAssigned = lRaw;
  EXPECT_EQ(lAssigned.red, 1);
  EXPECT_EQ(lAssigned.alpha, 0);
  KgeRGBAVector lCopied(lRaw);
  EXPECT_EQ(lCopied.red, 1);

  // NaN is neither below 0 nor above 1, so it passes through the clamp unchanged.
  c.Set(kNaN, -1e300, 1e300, 0.25);
  EXPECT_TRUE(std::isnan(c.red));
  EXPECT_EQ(c.green, 0);
  EXPECT_EQ(c.blue, 1);
  EXPECT_EQ(c.alpha, 0.25);

  EXPECT_EQ(Clamp(-2, -1, 1), -1);
  EXPECT_EQ(Clamp(2, -1, 1), 1);
  EXPECT_EQ(Clamp(0.5, -1, 1), 0.5);

  const KgeRGBVector lRgb(2, -1, 0.5);  // never clamped
  EXPECT_EQ(lRgb.red, 2);
  EXPECT_EQ(lRgb.green, -1);
}

TEST(KgeVectorArrays, CopyFindAndBlocks) {
  KTypedArray<KgeTVector> lPoints;
  EXPECT_EQ(lPoints.GetItemPerBlock(), 16);
  EXPECT_EQ(lPoints.Find(-1, KgeTVector()), -1);  // empty

  // Items 0, 2 and 3 match (1, 2, 3): item 2 is off by only 1e-7 in z, and the differing w of
  // items 2 and 3 does not count.
  const KgeTVector kItems[] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {1, 2, 3 + 1e-7, 9}, {1, 2, 3, 1},
                               {7, 8, 9, 0}};
  for (const KgeTVector& v : kItems) lPoints.Add(v);
  const KgeTVector lWanted(1, 2, 3, 0);
  // Find starts behind the given index, so 0 skips item 0 and finds 2, and a negative index starts
  // at the front. For 0x7fffffff the next index would overflow an int, yet the answer must still
  // be -1.
  struct Case {
    int after, expected;
  } kCases[] = {{-1, 0}, {-7, 0}, {0, 2}, {2, 3}, {3, -1}, {4, -1}, {100, -1}, {0x7fffffff, -1}};
  for (const Case& c : kCases) EXPECT_EQ(lPoints.Find(c.after, lWanted), c.expected) << c.after;
  EXPECT_EQ(lPoints.Find(-1, KgeTVector(1, 2, 3.00001, 0)), -1);  // beyond 1e-6

  const KTypedArray<KgeTVector> lCopy(lPoints);
  ASSERT_EQ(lCopy.GetCount(), 5);
  EXPECT_EQ(lCopy.GetAt(4).z, 9);
  EXPECT_EQ(lCopy.GetAt(2).w, 9);
  KTypedArray<KgeTVector> lAssigned;
  // This item has to be replaced, not kept in front: the count becomes 5, not 6.
  lAssigned.Add(KgeTVector(0, 0, 0, 0));
  lAssigned = lPoints;
  EXPECT_EQ(lAssigned.GetCount(), 5);
  EXPECT_EQ(lAssigned.GetAt(1).y, 5);

  KTypedArray<KgeVector2> lUVs;
  // With 16 items to a block, the 17th opens a second one, so index 16 is the first item there.
  for (int i = 0; i < 17; ++i) lUVs.Add(KgeVector2(i, -i));
  EXPECT_EQ(lUVs.GetBlockCount(), 2);
  EXPECT_FALSE(lUVs.GetAt(16) != KgeVector2(16, -16));
  EXPECT_FALSE(lUVs.GetAt(17) != KgeVector2());  // out of range: zero item
}
