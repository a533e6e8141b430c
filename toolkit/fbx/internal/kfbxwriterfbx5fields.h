#ifndef ZEVUDE_FBX_INTERNAL_KFBXWRITERFBX5FIELDS_H
#define ZEVUDE_FBX_INTERNAL_KFBXWRITERFBX5FIELDS_H

#include <vector>

#include "core/base/kgevector.h"
#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

class KFbxSurfaceMaterial;

// An int and a text.
struct KIntStringPair {
  KIntStringPair(int pInt, const KString& pString) : mInt(pInt), mString(pString) {}
  int mInt;
  KString mString;
};

// Whether rotations pA and pB differ by more than pTolerance in some
// component and pA is not pB's flipped equivalent either (components
// reduced modulo 360: |x difference| - 180, |y sum| - 180, |z difference|
// - 180 all within the tolerance).
bool RotationsDiffer(const KgeTVector& pA, const KgeTVector& pB, double pTolerance);

// Removes from the name pName of a user property of data type pTypeName
// the trailing " (" + pTypeName + ")" the FBX 5 reader appends to the names
// it reads back; nothing when pName does not end so, or for a type named
// "Vector" (any letter case), which the reader leaves unsuffixed. So a name
// written and read back is the name the property had.
void StripPropertyTypeSuffix(KString& pName, const char* pTypeName);

// Appends to pIndices every index i below pCount for which pFirst[i] and
// pSecond[i] differ in x, y or z (exact comparison).
void CollectChangedControlPoints(const KgeTVector* pFirst, const KgeTVector* pSecond, int pCount,
                                 std::vector<int>& pIndices);

// The material as the FBX 5 layout stores it: the shading model text, the
// four colours, shininess, alpha and reflectivity.
struct Fbx5MaterialValues {
  KString mShadingModel;
  double mAmbient[3];
  double mDiffuse[3];
  double mSpecular[3];
  double mEmissive[3];
  double mShininess;
  double mAlpha;
  double mReflectivity;
};
// Flattens pMaterial into pValues: a Phong and a Lambert material from
// their properties (a Lambert has no specular, shininess or reflectivity),
// any other material from the properties of those names it has. Alpha is
// 1 - mean(transparent colour) x transparency factor and reflectivity is
// mean(reflection colour) x reflection factor: the reader gives both back
// as the factor of a white colour.
void ComputeFbx5MaterialValues(KFbxSurfaceMaterial& pMaterial, Fbx5MaterialValues& pValues);

}  // namespace zevude_2006_11_1

#endif
