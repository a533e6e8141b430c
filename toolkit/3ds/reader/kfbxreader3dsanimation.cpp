// The 3DS reader's keyframer import: each 3DS track becomes one to three
// curves of the node's take "default take", one TCB key per 3DS key at
// frame / 30 seconds; rotation keys, stored as increments, are accumulated.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "3ds/reader/kfbxreader3ds.h"
#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/filters/kfcurvefilterkeyreducer.h"
#include "animation/filters/kfcurvefilterunroll.h"
#include "core/base/kgecolor.h"
#include "core/base/kgematrix.h"
#include "core/base/kgequaternion.h"
#include "core/base/ktime.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxmarker.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

const char kDefaultTakeName[] = "default take";
// Ticks of one frame at 30 frames per second.
constexpr kLongLong kTicksPerFrame = 46186158000LL / 30;

// The curves' values (SetValue).
void SetValues(KFCurve* const pCurves[3], int pCount, const double pValue[3]) {
  for (int c = 0; c < pCount; ++c) {
    if (pCurves[c]) pCurves[c]->SetValue(static_cast<float>(pValue[c]));
  }
}

// One key at time 0 on each curve with the value.
void SetKeyAtZero(KFCurve* const pCurves[3], int pCount, const double pValue[3]) {
  for (int c = 0; c < pCount; ++c) {
    KFCurve* lCurve = pCurves[c];
    if (!lCurve) continue;
    lCurve->KeyModifyBegin();
    if (lCurve->KeyGetCount() == 0 && lCurve->KeyPreallocate(1)) {
      lCurve->KeySetTCB(0, KTime(0), static_cast<float>(pValue[c]));
    }
    lCurve->KeyModifyEnd();
  }
}

// The converters of the track kinds. Each gives its curves, converts one key
// value, gives the value of a track without values and sets what a track
// that is not animated sets.

// What the position, rotation and scale tracks share: three transform curves
// and, when not animated, their values and the node's local transform.
template <KFCurve* (KFbxTakeNode::*X)(), KFCurve* (KFbxTakeNode::*Y)(), KFCurve* (KFbxTakeNode::*Z)(),
          bool (KFbxNode::*SetLocal)(const fbxDouble3&)>
struct TransformTrack {
  static constexpr int kCurves = 3;
  static constexpr bool kRotation = false;
  void GetCurves(KFbxTakeNode& pTake, KFCurve* pCurves[3]) const {
    pCurves[0] = (pTake.*X)();
    pCurves[1] = (pTake.*Y)();
    pCurves[2] = (pTake.*Z)();
  }
  void SetDefault(KFbxNode& pNode, KFCurve* const pCurves[3], const double pValue[3]) const {
    SetValues(pCurves, kCurves, pValue);
    (pNode.*SetLocal)(fbxDouble3(pValue[0], pValue[1], pValue[2]));
  }
  // The curves drive an animated transform.
  void SetStatic(KFbxNode&, const double*) const {}
};

// Positions: (x, z, -y), times the scale factor unless a reference node
// carries it.
struct PositionTrack
    : TransformTrack<&KFbxTakeNode::GetTransformTranslationX, &KFbxTakeNode::GetTransformTranslationY,
                     &KFbxTakeNode::GetTransformTranslationZ, &KFbxNode::SetLclTranslation> {
  explicit PositionTrack(double pScale) : mScale(pScale) {}
  double mScale;
  // The place of a track without values: the origin, or the one the
  // object's own record holds.
  const FtkPoint* mDefault = nullptr;
  void Convert(const FtkPoint& pValue, double pOut[3]) const {
    pOut[0] = pValue.mX * mScale;
    pOut[1] = pValue.mZ * mScale;
    pOut[2] = -pValue.mY * mScale;
  }
  void GetDefault(double pOut[3]) const {
    if (mDefault) {
      Convert(*mDefault, pOut);
    } else {
      pOut[0] = pOut[1] = pOut[2] = 0.0;
    }
  }
};

struct RotationTrack
    : TransformTrack<&KFbxTakeNode::GetTransformRotationX, &KFbxTakeNode::GetTransformRotationY,
                     &KFbxTakeNode::GetTransformRotationZ, &KFbxNode::SetLclRotation> {
  static constexpr bool kRotation = true;
  // The accumulated rotation (x, y, z, w).
  KgeQuaternion mRotation{0.0, 0.0, 0.0, 1.0};
  // Adds the key's rotation (about the converted axis, by minus its angle)
  // to the accumulated one and gives the Euler degrees of the sum.
  void Convert(const FtkRotKey& pValue, double pOut[3]) {
    const double lAxis[3] = {pValue.mX, pValue.mZ, -pValue.mY};
    const double lLength = std::sqrt(lAxis[0] * lAxis[0] + lAxis[1] * lAxis[1] + lAxis[2] * lAxis[2]);
    // A key without an axis adds no rotation.
    if (lLength > 0.0 && std::isfinite(lLength) && std::isfinite(pValue.mAngle)) {
      const double lHalf = -static_cast<double>(pValue.mAngle) / 2.0;
      const double lSin = std::sin(lHalf) / lLength;
      const KgeQuaternion lKey(lAxis[0] * lSin, lAxis[1] * lSin, lAxis[2] * lSin, std::cos(lHalf));
      KgeQuaternion lSum;
      KgeQuaternionMultiply(lSum, lKey, mRotation);
      KgeQuaternionNormalize(mRotation, lSum);
    }
    KgeMatrix lMatrix;
    KgeQuaternionToMatrix(lMatrix, mRotation);
    const KgeTVector lAngles = lMatrix.GetR();
    pOut[0] = lAngles.x;
    pOut[1] = lAngles.y;
    pOut[2] = lAngles.z;
  }
  void GetDefault(double pOut[3]) const { pOut[0] = pOut[1] = pOut[2] = 0.0; }
};

// Scalings: (x, z, y).
struct ScaleTrack
    : TransformTrack<&KFbxTakeNode::GetTransformScalingX, &KFbxTakeNode::GetTransformScalingY,
                     &KFbxTakeNode::GetTransformScalingZ, &KFbxNode::SetLclScaling> {
  void Convert(const FtkPoint& pValue, double pOut[3]) const {
    pOut[0] = pValue.mX;
    pOut[1] = pValue.mZ;
    pOut[2] = pValue.mY;
  }
  void GetDefault(double pOut[3]) const { pOut[0] = pOut[1] = pOut[2] = 1.0; }
};

struct ColorTrack {
  static constexpr int kCurves = 3;
  static constexpr bool kRotation = false;
  void GetCurves(KFbxTakeNode& pTake, KFCurve* pCurves[3]) const {
    pCurves[0] = pTake.GetColorX();
    pCurves[1] = pTake.GetColorY();
    pCurves[2] = pTake.GetColorZ();
  }
  // The colour of a track without values: the light record's when there is
  // one, else white.
  FtkColor mDefault{1.0f, 1.0f, 1.0f};
  void Convert(const FtkColor& pValue, double pOut[3]) const {
    pOut[0] = pValue.mRed;
    pOut[1] = pValue.mGreen;
    pOut[2] = pValue.mBlue;
  }
  void GetDefault(double pOut[3]) const { Convert(mDefault, pOut); }
  void SetStatic(KFbxNode& pNode, const double pValue[3]) const {
    if (KFbxLight* lLight = pNode.GetLight()) {
      lLight->SetDefaultColor(KgeTVector(pValue[0], pValue[1], pValue[2], 1.0));
    } else if (KFbxMarker* lMarker = pNode.GetMarker()) {
      lMarker->SetDefaultColor(KgeRGBAVector(pValue[0], pValue[1], pValue[2], 1.0));
    }
  }
  void SetDefault(KFbxNode& pNode, KFCurve* const pCurves[3], const double pValue[3]) const {
    SetStatic(pNode, pValue);
    SetKeyAtZero(pCurves, kCurves, pValue);
  }
};

// The tracks of one float: hotspot, field of view and roll.
struct FloatTrack {
  static constexpr int kCurves = 1;
  static constexpr bool kRotation = false;
  KFCurve* (KFbxTakeNode::*mCurve)();
  double mDefault;
  void (*mSetDefault)(KFbxNode& pNode, double pValue);
  void GetCurves(KFbxTakeNode& pTake, KFCurve* pCurves[3]) const { pCurves[0] = (pTake.*mCurve)(); }
  void Convert(float pValue, double pOut[3]) const { pOut[0] = pValue; }
  void GetDefault(double pOut[3]) const { pOut[0] = mDefault; }
  void SetStatic(KFbxNode& pNode, const double pValue[3]) const { mSetDefault(pNode, pValue[0]); }
  void SetDefault(KFbxNode& pNode, KFCurve* const pCurves[3], const double pValue[3]) const {
    SetKeyAtZero(pCurves, kCurves, pValue);
    mSetDefault(pNode, pValue[0]);
  }
};

// The field of view: 3DS holds the horizontal angle, which the camera keeps
// as its horizontal field of view (its aperture mode) with the focal length
// that goes with it, on two curves.
struct LensTrack {
  static constexpr int kCurves = 2;
  static constexpr bool kRotation = false;
  const KFbxCamera* mCamera;
  double mDefault;
  void GetCurves(KFbxTakeNode& pTake, KFCurve* pCurves[3]) const {
    pCurves[0] = pTake.GetFieldOfView();
    pCurves[1] = pTake.GetFocalLength();
  }
  void Convert(float pValue, double pOut[3]) const {
    pOut[0] = pValue;
    pOut[1] = 0.0;
    if (!mCamera || !(pValue > 0.0f && pValue < 180.0f)) return;
    pOut[1] = mCamera->ComputeFocalLength(pOut[0]);
  }
  void GetDefault(double pOut[3]) const { Convert(static_cast<float>(mDefault), pOut); }
  // The camera's lens of the horizontal angle pValue[0] (pValue[1], its
  // focal length, is 0 when the file's angle could not be taken).
  void SetStatic(KFbxNode& pNode, const double pValue[3]) const {
    KFbxCamera* lCamera = pNode.GetCamera();
    if (!lCamera || !(pValue[1] > 0.0)) return;
    KFbxReader3DS::SetCameraLens(*lCamera, pValue[0]);
  }
  void SetDefault(KFbxNode& pNode, KFCurve* const pCurves[3], const double pValue[3]) const {
    SetStatic(pNode, pValue);
    // Without a camera the key keeps the angle the file gave.
    SetKeyAtZero(pCurves, pNode.GetCamera() ? kCurves : 1, pValue);
  }
};

// The common track rule: with more than one key and the animation option,
// one TCB key per key taken (a key whose frame is not after the last key
// taken is dropped and the rest packed); otherwise only the default, from
// the first key's value when there is one.
template <typename Track, typename Value>
void ImportTrack(KFbxNode* pNode, uint32_t pKeyCount, const FtkKeyHeader* pKeys, const Value* pValues,
                 Track& pTrack, bool pAnimation, bool pFilter) {
  if (!pNode) return;
  KFbxTakeNode* lTake = pNode->GetCurrentTakeNode();
  KFCurve* lCurves[3] = {nullptr, nullptr, nullptr};
  if (lTake) pTrack.GetCurves(*lTake, lCurves);
  double lValue[3] = {0.0, 0.0, 0.0};
  if (pKeyCount <= 1 || !pAnimation || !pKeys || !pValues) {
    if (pValues && pKeyCount > 0) {
      pTrack.Convert(pValues[0], lValue);
    } else {
      pTrack.GetDefault(lValue);
    }
    pTrack.SetDefault(*pNode, lCurves, lValue);
    return;
  }

  for (int c = 0; c < Track::kCurves; ++c) {
    if (!lCurves[c]) continue;
    lCurves[c]->KeyModifyBegin();
    lCurves[c]->KeyPreallocate(static_cast<int>(pKeyCount));
  }
  int lPosition = 0;
  uint32_t lLastFrame = 0;
  double lFirst[3] = {0.0, 0.0, 0.0};
  for (uint32_t k = 0; k < pKeyCount; ++k) {
    const FtkKeyHeader& lKey = pKeys[k];
    if (k > 0 && lKey.mFrame <= lLastFrame) continue;
    lLastFrame = lKey.mFrame;
    pTrack.Convert(pValues[k], lValue);
    if (k == 0) std::copy(lValue, lValue + 3, lFirst);
    const KTime lTime(static_cast<kLongLong>(lKey.mFrame) * kTicksPerFrame);
    const float lTension = (lKey.mFlags & FTK_KEY_TENSION) ? lKey.mTension : 0.0f;
    const float lContinuity = (lKey.mFlags & FTK_KEY_CONTINUITY) ? lKey.mContinuity : 0.0f;
    const float lBias = (lKey.mFlags & FTK_KEY_BIAS) ? lKey.mBias : 0.0f;
    for (int c = 0; c < Track::kCurves; ++c) {
      if (lCurves[c]) {
        lCurves[c]->KeySetTCB(lPosition, lTime, static_cast<float>(lValue[c]), lTension, lContinuity, lBias);
      }
    }
    ++lPosition;
  }
  for (int c = 0; c < Track::kCurves; ++c) {
    if (lCurves[c]) lCurves[c]->KeyModifyEnd();
  }
  // The attribute's own value is the first key's.
  pTrack.SetStatic(*pNode, lFirst);
  if (Track::kRotation && lCurves[0] && lCurves[1] && lCurves[2]) {
    KFCurveFilterUnroll lUnroll;
    lUnroll.SetPathCheck(true);
    lUnroll.SetTolerance(0.25);
    lUnroll.Apply(lCurves, 3);
  }
  if (pFilter) {
    KFCurve* lPresent[3];
    int lCount = 0;
    for (int c = 0; c < Track::kCurves; ++c) {
      if (lCurves[c]) lPresent[lCount++] = lCurves[c];
    }
    if (lCount > 0) {
      KFCurveFilterKeyReducer lReducer;
      lReducer.SetPrecision(1.0);
      lReducer.Apply(lPresent, lCount);
    }
  }
}

void SetLightConeAngle(KFbxNode& pNode, double pValue) {
  if (KFbxLight* lLight = pNode.GetLight()) lLight->SetDefaultConeAngle(pValue);
}
void SetCameraRoll(KFbxNode& pNode, double pValue) {
  if (KFbxCamera* lCamera = pNode.GetCamera()) lCamera->SetDefaultRoll(pValue);
}

}  // namespace

bool KFbxReader3DS::ImportPositionTrack(KFbxNode* pNode, uint32_t pKeyCount, const FtkKeyHeader* pKeys,
                                        const FtkPoint* pValues) {
  return ImportPositionTrack(pNode, pKeyCount, pKeys, pValues, nullptr);
}

bool KFbxReader3DS::ImportPositionTrack(KFbxNode* pNode, uint32_t pKeyCount, const FtkKeyHeader* pKeys,
                                        const FtkPoint* pValues, const FtkPoint* pRecordPlace) {
  PositionTrack lTrack(mReferenceNode ? 1.0 : mScale);
  // The record's place is in the world: it serves a node that hangs from
  // no other node of the file.
  if (pNode && pNode->GetParent() == mRoot) lTrack.mDefault = pRecordPlace;
  ImportTrack(pNode, pKeyCount, pKeys, pValues, lTrack, mAnimation, mFilter);
  return true;
}

bool KFbxReader3DS::ImportRotationTrack(KFbxNode* pNode, uint32_t pKeyCount, const FtkKeyHeader* pKeys,
                                        const FtkRotKey* pValues) {
  RotationTrack lTrack;
  ImportTrack(pNode, pKeyCount, pKeys, pValues, lTrack, mAnimation, mFilter);
  return true;
}

bool KFbxReader3DS::ImportScaleTrack(KFbxNode* pNode, uint32_t pKeyCount, const FtkKeyHeader* pKeys,
                                     const FtkPoint* pValues) {
  ScaleTrack lTrack;
  ImportTrack(pNode, pKeyCount, pKeys, pValues, lTrack, mAnimation, mFilter);
  return true;
}

bool KFbxReader3DS::ImportColorTrack(KFbxNode* pNode, uint32_t pKeyCount, const FtkKeyHeader* pKeys,
                                     const FtkColor* pValues) {
  return ImportColorTrack(pNode, pKeyCount, pKeys, pValues, nullptr);
}

bool KFbxReader3DS::ImportColorTrack(KFbxNode* pNode, uint32_t pKeyCount, const FtkKeyHeader* pKeys,
                                     const FtkColor* pValues, const FtkLight* pRecord) {
  ColorTrack lTrack;
  if (pRecord) lTrack.mDefault = pRecord->mColor;
  ImportTrack(pNode, pKeyCount, pKeys, pValues, lTrack, mAnimation, mFilter);
  return true;
}

bool KFbxReader3DS::ImportHotspotTrack(KFbxNode* pNode, uint32_t pKeyCount, const FtkKeyHeader* pKeys,
                                       const float* pValues) {
  FloatTrack lTrack{&KFbxTakeNode::GetConeAngle, 45.0, &SetLightConeAngle};
  ImportTrack(pNode, pKeyCount, pKeys, pValues, lTrack, mAnimation, mFilter);
  return true;
}

bool KFbxReader3DS::ImportFovTrack(KFbxNode* pNode, uint32_t pKeyCount, const FtkKeyHeader* pKeys,
                                   const float* pValues) {
  ImportFovTrack(pNode, pKeyCount, pKeys, pValues, 45.0);
  return true;
}

void KFbxReader3DS::ImportFovTrack(KFbxNode* pNode, uint32_t pKeyCount, const FtkKeyHeader* pKeys,
                                   const float* pValues, double pDefault) {
  LensTrack lTrack{pNode ? pNode->GetCamera() : nullptr, pDefault};
  ImportTrack(pNode, pKeyCount, pKeys, pValues, lTrack, mAnimation, mFilter);
}

double KFbxReader3DS::FilmAspect(const KFbxCamera& pCamera) {
  const double lHeight = pCamera.GetFilmHeight();
  const double lAspect = lHeight > 0.0 ? pCamera.GetFilmWidth() * pCamera.GetFilmSqueezeRatio() / lHeight : 0.0;
  return lAspect > 0.0 && std::isfinite(lAspect) ? lAspect : 1.0;
}

double KFbxReader3DS::VerticalAngle(const KFbxCamera& pCamera, double pHorizontal) {
  return 2.0 * std::atan(std::tan(pHorizontal * 0.017453292519943295 * 0.5) / FilmAspect(pCamera)) *
         57.29577951308232;
}

void KFbxReader3DS::SetCameraLens(KFbxCamera& pCamera, double pHorizontal) {
  if (!(pHorizontal > 0.0 && pHorizontal < 180.0)) return;
  const double lVertical = VerticalAngle(pCamera, pHorizontal);
  pCamera.SetDefaultFieldOfView(pCamera.GetApertureMode() == KFbxCamera::eHORIZONTAL ? pHorizontal : lVertical);
  pCamera.SetDefaultFieldOfViewX(pHorizontal);
  pCamera.SetDefaultFieldOfViewY(lVertical);
  pCamera.SetDefaultFocalLength(pCamera.ComputeFocalLength(pCamera.GetApertureMode() == KFbxCamera::eHORIZONTAL
                                                                ? pHorizontal
                                                                : lVertical));
}

bool KFbxReader3DS::ImportHideTrack(KFbxNode* pNode, uint32_t pKeyCount, const FtkKeyHeader* pKeys) {
  if (!pNode || pKeyCount == 0 || !pKeys) return true;
  // The state at each key taken (a key not after the last is dropped).
  std::vector<std::pair<uint32_t, bool>> lSteps;
  bool lHidden = false;
  for (uint32_t k = 0; k < pKeyCount; ++k) {
    if (!lSteps.empty() && pKeys[k].mFrame <= lSteps.back().first) continue;
    lHidden = !lHidden;
    lSteps.emplace_back(pKeys[k].mFrame, lHidden);
  }
  const bool lHiddenAtStart = lSteps.front().first == 0 && lSteps.front().second;
  pNode->SetVisibility(!lHiddenAtStart);
  KFbxTakeNode* lTake = pNode->GetCurrentTakeNode();
  KFCurve* lCurve = lTake && mAnimation ? lTake->GetVisibility() : nullptr;
  if (!lCurve) return true;
  // Steps: each key holds its value up to the next.
  lCurve->KeyModifyBegin();
  lCurve->KeyPreallocate(static_cast<int>(lSteps.size()) + 1);
  int lPosition = 0;
  if (lSteps.front().first > 0) {
    lCurve->KeySet(lPosition++, KTime(0), 1.0f, KFCURVE_INTERPOLATION_CONSTANT, KFCURVE_CONSTANT_STANDARD);
  }
  for (const auto& lStep : lSteps) {
    lCurve->KeySet(lPosition++, KTime(static_cast<kLongLong>(lStep.first) * kTicksPerFrame),
                   lStep.second ? 0.0f : 1.0f, KFCURVE_INTERPOLATION_CONSTANT, KFCURVE_CONSTANT_STANDARD);
  }
  lCurve->KeyModifyEnd();
  return true;
}

bool KFbxReader3DS::ImportRollTrack(KFbxNode* pNode, uint32_t pKeyCount, const FtkKeyHeader* pKeys,
                                    const float* pValues) {
  ImportRollTrack(pNode, pKeyCount, pKeys, pValues, 0.0);
  return true;
}

void KFbxReader3DS::ImportRollTrack(KFbxNode* pNode, uint32_t pKeyCount, const FtkKeyHeader* pKeys,
                                    const float* pValues, double pDefault) {
  FloatTrack lTrack{&KFbxTakeNode::GetRoll, pDefault, &SetCameraRoll};
  ImportTrack(pNode, pKeyCount, pKeys, pValues, lTrack, mAnimation, mFilter);
}

void KFbxReader3DS::StartTake(KFbxNode* pNode) {
  if (!pNode) return;
  pNode->AddTakeNode(kDefaultTakeName);
  pNode->SetCurrentTakeNode(kDefaultTakeName);
}

bool KFbxReader3DS::ImportObjectAnimation() {
  for (size_t i = 0; i < mObjectMotions.size(); ++i) {
    const FtkObjectMotion* lMotion = mObjectMotions[i];
    if (!lMotion) continue;
    KFbxNode* lNode = mObjectNodes[i].mNode;
    StartTake(lNode);
    ImportPositionTrack(lNode, lMotion->mPosition.mKeyCount, lMotion->mPosition.mKeys, lMotion->mPosition.mValues);
    ImportRotationTrack(lNode, lMotion->mRotation.mKeyCount, lMotion->mRotation.mKeys, lMotion->mRotation.mValues);
    ImportScaleTrack(lNode, lMotion->mScale.mKeyCount, lMotion->mScale.mKeys, lMotion->mScale.mValues);
    ImportHideTrack(lNode, lMotion->mHide.mKeyCount, lMotion->mHide.mKeys);
    // Its keys are curves now: the record goes rather than beside the
    // whole scene.
    FtkReleaseObjectMotion(&mObjectMotions[i]);
  }
  return true;
}

void KFbxReader3DS::SetLightIntensity(const MotionNodes& pNodes) {
  // The light record of the motion's name; a motion without one (or whose
  // node has no light) keeps the light's intensity.
  KFbxLight* lLight = pNodes.mNode ? pNodes.mNode->GetLight() : nullptr;
  if (pNodes.mLight && lLight) lLight->SetDefaultIntensity(100.0 * pNodes.mLight->mMultiplier);
}

bool KFbxReader3DS::ImportOmniAnimation() {
  for (size_t i = 0; i < mOmniMotions.size(); ++i) {
    const FtkOmniMotion* lMotion = mOmniMotions[i];
    KFbxNode* lNode = mOmniNodes[i].mNode;
    StartTake(lNode);
    const FtkLight* lRecord = mOmniNodes[i].mLight;
    ImportPositionTrack(lNode, lMotion->mPosition.mKeyCount, lMotion->mPosition.mKeys, lMotion->mPosition.mValues,
                        lRecord ? &lRecord->mPosition : nullptr);
    ImportColorTrack(lNode, lMotion->mColor.mKeyCount, lMotion->mColor.mKeys, lMotion->mColor.mValues,
                     mOmniNodes[i].mLight);
    SetLightIntensity(mOmniNodes[i]);
  }
  return true;
}

bool KFbxReader3DS::ImportSpotAnimation() {
  for (size_t i = 0; i < mSpotMotions.size(); ++i) {
    const FtkSpotMotion* lMotion = mSpotMotions[i];
    KFbxNode* lNode = mSpotNodes[i].mNode;
    StartTake(lNode);
    const FtkLight* lRecord = mSpotNodes[i].mLight;
    ImportPositionTrack(lNode, lMotion->mPosition.mKeyCount, lMotion->mPosition.mKeys, lMotion->mPosition.mValues,
                        lRecord ? &lRecord->mPosition : nullptr);
    ImportColorTrack(lNode, lMotion->mColor.mKeyCount, lMotion->mColor.mKeys, lMotion->mColor.mValues, lRecord);
    // A track without values keeps the record's hotspot.
    FloatTrack lHotspot{&KFbxTakeNode::GetConeAngle, lRecord && lRecord->mSpot ? lRecord->mSpot->mHotspot : 45.0,
                        &SetLightConeAngle};
    ImportTrack(lNode, lMotion->mHotspot.mKeyCount, lMotion->mHotspot.mKeys, lMotion->mHotspot.mValues, lHotspot,
                mAnimation, mFilter);
    SetLightIntensity(mSpotNodes[i]);
    KFbxNode* lTarget = mSpotNodes[i].mTarget;
    StartTake(lTarget);
    const FtkMotionTrack<FtkPoint>& lTrack = lMotion->mTarget.mPosition;
    ImportPositionTrack(lTarget, lTrack.mKeyCount, lTrack.mKeys, lTrack.mValues,
                        lRecord && lRecord->mSpot ? &lRecord->mSpot->mTarget : nullptr);
  }
  return true;
}

bool KFbxReader3DS::ImportCameraAnimation() {
  for (size_t i = 0; i < mCameraMotions.size(); ++i) {
    const FtkCameraMotion* lMotion = mCameraMotions[i];
    KFbxNode* lNode = mCameraNodes[i].mNode;
    StartTake(lNode);
    // Tracks without values keep the record's place, field of view, roll
    // and target (a file without keyframer holds them only there).
    const FtkCamera* lRecord = mCameraNodes[i].mCamera;
    ImportPositionTrack(lNode, lMotion->mPosition.mKeyCount, lMotion->mPosition.mKeys, lMotion->mPosition.mValues,
                        lRecord ? &lRecord->mPosition : nullptr);
    ImportFovTrack(lNode, lMotion->mFov.mKeyCount, lMotion->mFov.mKeys, lMotion->mFov.mValues,
                   lRecord && lRecord->mFov > 0.0f && lRecord->mFov < 180.0f ? lRecord->mFov : 45.0);
    ImportRollTrack(lNode, lMotion->mRoll.mKeyCount, lMotion->mRoll.mKeys, lMotion->mRoll.mValues,
                    lRecord && std::isfinite(lRecord->mRoll) ? lRecord->mRoll : 0.0);
    KFbxNode* lTarget = mCameraNodes[i].mTarget;
    StartTake(lTarget);
    const FtkMotionTrack<FtkPoint>& lTrack = lMotion->mTarget.mPosition;
    ImportPositionTrack(lTarget, lTrack.mKeyCount, lTrack.mKeys, lTrack.mValues,
                        lRecord ? &lRecord->mTarget : nullptr);
  }
  return true;
}

}  // namespace zevude_2006_11_1
