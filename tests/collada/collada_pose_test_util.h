// What another program sees of a scene's nodes, cameras and lights: global
// matrices at given times, where cameras and lights look, and a camera's
// optics; with comparisons at a relative tolerance.
#ifndef ZEVUDE_TESTS_COLLADA_COLLADA_POSE_TEST_UTIL_H
#define ZEVUDE_TESTS_COLLADA_COLLADA_POSE_TEST_UTIL_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/base/kgematrix.h"
#include "core/base/kgematrixops.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"

namespace zevude_2006_11_1 {
namespace test {

inline KTime SecondsTime(double pSeconds) {
  KTime lTime;
  lTime.SetSecondDouble(pSeconds);
  return lTime;
}

// pA and pB agree to pRelative of the larger of 1 and their sizes.
inline bool Close(double pA, double pB, double pRelative = 1e-4) {
  return std::fabs(pA - pB) <= pRelative * std::max({1.0, std::fabs(pA), std::fabs(pB)});
}

// pDirection (x, y, z) turned by pMatrix's 3x3 part (the toolkit's row
// vectors), made of length 1.
inline KgeTVector TurnedDirection(const KgeMatrix& pMatrix, const KgeTVector& pDirection) {
  KgeTVector lResult(0.0, 0.0, 0.0, 0.0);
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) lResult[c] += pDirection[r] * pMatrix.m[4 * r + c];
  }
  const double lLength = std::sqrt(lResult[0] * lResult[0] + lResult[1] * lResult[1] + lResult[2] * lResult[2]);
  for (int i = 0; i < 3; ++i) lResult[i] /= lLength > 0.0 ? lLength : 1.0;
  return lResult;
}

// Where a camera (along +X) or a spot or directional light (along -Y) of
// pNode looks at pTime of its current take; whether pNode has one.
inline bool ViewAt(KFbxNode* pNode, KTime pTime, KgeTVector& pView, KgeTVector& pUp) {
  KFbxNodeAttribute* lAttribute = pNode->GetNodeAttribute();
  if (!lAttribute) return false;
  const KgeMatrix lGlobal = pNode->GetGlobalMatrixAtTime(pTime);
  if (lAttribute->GetAttributeType() == KFbxNodeAttribute::eCAMERA) {
    pView = TurnedDirection(lGlobal, KgeTVector(1.0, 0.0, 0.0, 0.0));
    pUp = TurnedDirection(lGlobal, KgeTVector(0.0, 1.0, 0.0, 0.0));
    return true;
  }
  KFbxLight* lLight = pNode->GetLight();
  if (lLight && lLight->GetLightType() != KFbxLight::ePOINT) {
    pView = TurnedDirection(lGlobal, KgeTVector(0.0, -1.0, 0.0, 0.0));
    pUp = TurnedDirection(lGlobal, KgeTVector(0.0, 0.0, 1.0, 0.0));
    return true;
  }
  return false;
}

// pActual's placement at pTime is pExpected's (1e-4 relative): for cameras
// and lights their position, view and up directions, for other nodes the
// whole global matrix.
inline void ExpectSamePlacement(KFbxNode* pExpected, KFbxNode* pActual, KTime pTime, const std::string& pWhat) {
  ASSERT_NE(pActual, nullptr) << pWhat;
  const KgeMatrix lExpected = pExpected->GetGlobalMatrixAtTime(pTime);
  const KgeMatrix lActual = pActual->GetGlobalMatrixAtTime(pTime);
  KgeTVector lView, lUp, lBackView, lBackUp;
  if (ViewAt(pExpected, pTime, lView, lUp)) {
    ASSERT_TRUE(ViewAt(pActual, pTime, lBackView, lBackUp)) << pWhat;
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(Close(lExpected.m[12 + i], lActual.m[12 + i])) << pWhat << " position " << i << ": "
                                                                << lExpected.m[12 + i] << " " << lActual.m[12 + i];
      EXPECT_TRUE(Close(lView[i], lBackView[i])) << pWhat << " view " << i << ": " << lView[i] << " " << lBackView[i];
      EXPECT_TRUE(Close(lUp[i], lBackUp[i])) << pWhat << " up " << i << ": " << lUp[i] << " " << lBackUp[i];
    }
    return;
  }
  for (int i = 0; i < 16; ++i) {
    EXPECT_TRUE(Close(lExpected.m[i], lActual.m[i])) << pWhat << " element " << i << ": " << lExpected.m[i] << " "
                                                     << lActual.m[i];
  }
}

// The optics another program computes from a camera.
struct CameraOptics {
  double horizontal;  // field of view, degrees
  double vertical;
  double focalLength;
  double filmWidth;
  double filmHeight;
  double nearPlane;
  double farPlane;
  int projection;
};

// The ratio of the picture's width to its height that pCamera shows: its
// aspect values, or its film back's proportions when it has no picture size.
inline double ShownAspect(const KFbxCamera* pCamera) {
  if (pCamera->GetAspectW() > 0.0 && pCamera->GetAspectH() > 0.0) {
    return pCamera->GetAspectW() / pCamera->GetAspectH();
  }
  return pCamera->GetFilmWidth() * pCamera->GetFilmSqueezeRatio() / pCamera->GetFilmHeight();
}

inline CameraOptics OpticsOf(KFbxCamera* pCamera) {
  const double kDegrees = 57.29577951308232;
  const double lAspect = ShownAspect(pCamera);
  auto Other = [kDegrees](double pAngle, double pRatio) {
    return 2.0 * std::atan(std::tan(pAngle / kDegrees * 0.5) * pRatio) * kDegrees;
  };
  CameraOptics lOptics{};
  switch (pCamera->GetApertureMode()) {
    case KFbxCamera::eHORIZONTAL_AND_VERTICAL:
      lOptics.horizontal = pCamera->GetDefaultFieldOfViewX();
      lOptics.vertical = pCamera->GetDefaultFieldOfViewY();
      break;
    case KFbxCamera::eVERTICAL:
      lOptics.vertical = pCamera->GetDefaultFieldOfView();
      lOptics.horizontal = Other(lOptics.vertical, lAspect);
      break;
    case KFbxCamera::eFOCAL_LENGTH:
      lOptics.horizontal = pCamera->ComputeFieldOfView(pCamera->GetDefaultFocalLength());
      lOptics.vertical = Other(lOptics.horizontal, 1.0 / lAspect);
      break;
    default:
      lOptics.horizontal = pCamera->GetDefaultFieldOfView();
      lOptics.vertical = Other(lOptics.horizontal, 1.0 / lAspect);
      break;
  }
  lOptics.focalLength = pCamera->GetDefaultFocalLength();
  lOptics.filmWidth = pCamera->GetFilmWidth();
  lOptics.filmHeight = pCamera->GetFilmHeight();
  lOptics.nearPlane = pCamera->GetNearPlane();
  lOptics.farPlane = pCamera->GetFarPlane();
  lOptics.projection = pCamera->GetCameraProjectionType();
  return lOptics;
}

inline void ExpectSameOptics(KFbxCamera* pExpected, KFbxCamera* pActual, const std::string& pWhat) {
  ASSERT_NE(pActual, nullptr) << pWhat;
  const CameraOptics lA = OpticsOf(pExpected);
  const CameraOptics lB = OpticsOf(pActual);
  EXPECT_EQ(lA.projection, lB.projection) << pWhat;
  EXPECT_TRUE(Close(lA.horizontal, lB.horizontal)) << pWhat << " horizontal " << lA.horizontal << " " << lB.horizontal;
  EXPECT_TRUE(Close(lA.vertical, lB.vertical)) << pWhat << " vertical " << lA.vertical << " " << lB.vertical;
  EXPECT_TRUE(Close(lA.focalLength, lB.focalLength)) << pWhat << " focal " << lA.focalLength << " " << lB.focalLength;
  EXPECT_TRUE(Close(lA.filmWidth, lB.filmWidth)) << pWhat << " film width " << lA.filmWidth << " " << lB.filmWidth;
  EXPECT_TRUE(Close(lA.filmHeight, lB.filmHeight)) << pWhat << " film height " << lA.filmHeight << " "
                                                   << lB.filmHeight;
  EXPECT_TRUE(Close(lA.nearPlane, lB.nearPlane)) << pWhat << " near " << lA.nearPlane << " " << lB.nearPlane;
  EXPECT_TRUE(Close(lA.farPlane, lB.farPlane)) << pWhat << " far " << lA.farPlane << " " << lB.farPlane;
}

}  // namespace test
}  // namespace zevude_2006_11_1

#endif
