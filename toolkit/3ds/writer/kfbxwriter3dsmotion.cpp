// The 3DS writer's keyframer records: every track sampled at whole frames of
// 30 frames per second from time 0 to the end of the node's animation.
#include <cmath>
#include <cstdio>
#include <vector>

#include "3ds/writer/internal/kfbxwriter3dsutil.h"
#include "3ds/writer/kfbxwriter3ds.h"
#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/base/kgematrix.h"
#include "core/base/kgematrixops.h"
#include "core/base/kgequaternion.h"
#include "core/base/krotation.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"

namespace zevude_2006_11_1 {

namespace {

const int kFrames30 = 6;  // the 30 frames per second time mode
// The longest track written; a longer animation is cut to it.
const uint32_t kMaxKeys = 1u << 20;

// Sample k: frame k at 30 frames per second.
KTime SampleTime(uint32_t pFrame) {
  KTime lTime;
  lTime.SetTimeWithResidual(0, 0, 0, static_cast<int>(pFrame), 0, 0, kFrames30);
  return lTime;
}

void SetKeyHeader(FtkKeyHeader& pKey, uint32_t pFrame) {
  pKey = FtkKeyHeader{pFrame, 7, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
}

// One animated value: its curve when that is used, else a constant.
struct Channel {
  KFCurve* mCurve = nullptr;
  double mStatic = 0.0;
  double At(uint32_t pFrame) const {
    return mCurve ? static_cast<double>(mCurve->Evaluate(SampleTime(pFrame))) : mStatic;
  }
};

struct Channel3 {
  Channel mC[3];
  KgeTVector At(uint32_t pFrame) const {
    return KgeTVector(mC[0].At(pFrame), mC[1].At(pFrame), mC[2].At(pFrame), 1.0);
  }
};

KgeTVector Convert(const KgeTVector& pPoint) { return KgeTVector(pPoint.x, -pPoint.z, pPoint.y, 1.0); }

int AttributeType(const KFbxNode* pNode) {
  KFbxNodeAttribute* lAttribute = pNode ? pNode->GetNodeAttribute() : nullptr;
  return lAttribute ? static_cast<int>(lAttribute->GetAttributeType()) : -1;
}

bool HasOwnObject(const KFbxNode* pNode) {
  switch (AttributeType(pNode)) {
    case KFbxNodeAttribute::eMESH:
    case KFbxNodeAttribute::eNURB:
    case KFbxNodeAttribute::ePATCH:
    case KFbxNodeAttribute::eCAMERA: return true;
    case KFbxNodeAttribute::eLIGHT: {
      // A directional light is written as a dummy.
      const KFbxLight* lLight = dynamic_cast<const KFbxLight*>(pNode->GetNodeAttribute());
      return !lLight || lLight->GetLightType() != KFbxLight::eDIRECTIONAL;
    }
    default: return false;
  }
}

// The name a keyframer record gives for pNode as a parent or target parent:
// its own for a node with a 3DS object, else its dummy's.
void ReferenceName(const KFbxNode* pNode, char* pOut, size_t pSize) {
  if (HasOwnObject(pNode)) {
    CopyName3ds(pOut, pSize, pNode->GetName());
    return;
  }
  const KString lName = KString("$$$DUMMY.") + pNode->GetName();
  CopyName3ds(pOut, pSize, lName.Buffer());
}

// The rotation part of the Euler degrees pR (row vectors).
KgeMatrix RotationOf(const KgeTVector& pR) {
  KgeMatrix lMatrix;
  lMatrix.SetIdentity();
  EulerXYZToMatrix(lMatrix, pR.x, pR.y, pR.z);
  return lMatrix;
}

KgeTVector Rotate(const KgeTVector& pVector, const KgeMatrix& pMatrix) {
  KgeTVector lOut(0.0, 0.0, 0.0, 1.0);
  KgeMatrixRotateVector(lOut, pMatrix, pVector);
  return lOut;
}

double Length(const KgeTVector& pV) { return std::sqrt(pV.x * pV.x + pV.y * pV.y + pV.z * pV.z); }

}  // namespace

struct KFbxWriter3DS::MotionSource {
  Channel3 mTranslation;
  Channel3 mRotation;
  Channel3 mScaling;
};

uint32_t KFbxWriter3DS::KeyCount(KFbxNode* pNode) {
  if (!mAnimate || !pNode) return 1;
  KFbxTakeNode* lTake = pNode->GetCurrentTakeNode();
  KTime lStart, lStop;
  if (!lTake || !lTake->GetAnimationInterval(lStart, lStop)) return 1;
  const long long lFrame = lStop.GetFrame(true, kFrames30);
  if (lFrame < 0) return 1;
  if (lFrame >= static_cast<long long>(kMaxKeys)) {
    mMessage += "Animation of \"";
    mMessage += pNode->GetName();
    mMessage += "\" is cut to 1048576 frames.\n";
    return kMaxKeys;
  }
  return static_cast<uint32_t>(lFrame) + 1;
}

void KFbxWriter3DS::ParentName(KFbxNode* pNode, bool pObjectMotion, char* pOut, size_t pSize) const {
  pOut[0] = '\0';
  KFbxNode* lParent = pNode ? pNode->GetParent() : nullptr;
  if (!lParent) return;
  if (pObjectMotion && !HasOwnObject(lParent) && IsReferenceNodeName3ds(lParent->GetName())) {
    // The reference node is not written: its children hang from the dummy of
    // the scene's root node, written only with "REFERENCENODE".
    if (mReferenceNode) {
      KFbxNode* lRoot = lParent;
      while (lRoot->GetParent()) lRoot = lRoot->GetParent();
      ReferenceName(lRoot, pOut, pSize);
    }
    return;
  }
  ReferenceName(lParent, pOut, pSize);
}

namespace {

// Fills pChannel from pCurve when the writer animates and the curve has keys,
// else with the constant pStatic.
void Bind(Channel& pChannel, KFCurve* pCurve, double pStatic, bool pAnimate) {
  pChannel.mCurve = pAnimate && pCurve && pCurve->KeyGetCount() > 0 ? pCurve : nullptr;
  pChannel.mStatic = pStatic;
}

void Bind3(Channel3& pChannels, KFCurve* const pCurves[3], const KgeTVector& pStatic, bool pAnimate) {
  for (int i = 0; i < 3; ++i) Bind(pChannels.mC[i], pCurves[i], pStatic[i], pAnimate);
}

template <typename Value>
bool TrackReady(const FtkMotionTrack<Value>& pTrack, uint32_t pCount) {
  return pTrack.mKeyCount >= pCount && pTrack.mKeys && pTrack.mValues;
}

void SamplePoints(FtkMotionTrack<FtkPoint>& pTrack, const Channel3& pSource, uint32_t pCount) {
  if (!TrackReady(pTrack, pCount)) return;
  for (uint32_t k = 0; k < pCount; ++k) {
    SetKeyHeader(pTrack.mKeys[k], k);
    pTrack.mValues[k] = ToFtkPoint(Convert(pSource.At(k)));
  }
}

void SampleScales(FtkMotionTrack<FtkPoint>& pTrack, const Channel3& pSource, uint32_t pCount) {
  if (!TrackReady(pTrack, pCount)) return;
  for (uint32_t k = 0; k < pCount; ++k) {
    SetKeyHeader(pTrack.mKeys[k], k);
    const KgeTVector lS = pSource.At(k);
    const bool lZero = std::fabs(lS.x) < 0.00001 && std::fabs(lS.y) < 0.00001 && std::fabs(lS.z) < 0.00001;
    pTrack.mValues[k] = lZero ? FtkPoint{1.0f, 1.0f, 1.0f}
                              : FtkPoint{static_cast<float>(lS.x), static_cast<float>(lS.z),
                                         static_cast<float>(lS.y)};
  }
}

void SampleColors(FtkMotionTrack<FtkColor>& pTrack, const Channel3& pSource, uint32_t pCount) {
  if (!TrackReady(pTrack, pCount)) return;
  for (uint32_t k = 0; k < pCount; ++k) {
    SetKeyHeader(pTrack.mKeys[k], k);
    pTrack.mValues[k] = ToFtkColor(pSource.At(k));
  }
}

template <typename Function>
void SampleFloats(FtkMotionTrack<float>& pTrack, uint32_t pCount, Function pValue) {
  if (!TrackReady(pTrack, pCount)) return;
  for (uint32_t k = 0; k < pCount; ++k) {
    SetKeyHeader(pTrack.mKeys[k], k);
    pTrack.mValues[k] = static_cast<float>(pValue(k));
  }
}

// Relative angle-axis keys: key 0 the whole rotation at frame 0, every later
// key the rotation since the previous frame, in the 3DS frame.
void SampleRotations(FtkKeyHeader* pKeys, FtkRotKey* pValues, const Channel3& pSource, uint32_t pCount) {
  KgeMatrix lPrevious;
  lPrevious.SetIdentity();
  for (uint32_t k = 0; k < pCount; ++k) {
    const KgeMatrix lRotation = RotationOf(pSource.At(k));
    KgeMatrix lInverse;
    lInverse.SetIdentity();
    KgeMatrixInverseAffine(lInverse, lPrevious);
    KgeMatrix lDelta;
    lDelta.SetIdentity();
    KgeMatrixMultiplyAffine(lDelta, lRotation, lInverse);
    lPrevious = lRotation;
    KgeQuaternion lQ;
    KgeMatrixToQuaternion(lQ, lDelta);
    KgeTVector lAxis(lQ.x, lQ.y, lQ.z, 0.0);
    KgeVectorNormalize3(lAxis, lAxis);
    const double lW = lQ.w < -1.0 ? -1.0 : lQ.w > 1.0 ? 1.0 : lQ.w;
    FtkRotKey lKey{static_cast<float>(-2.0 * std::acos(lW)), static_cast<float>(lAxis.x),
                   static_cast<float>(-lAxis.z), static_cast<float>(lAxis.y)};
    if (std::fabs(lKey.mX) < 0.00001 && std::fabs(lKey.mY) < 0.00001 && std::fabs(lKey.mZ) < 0.00001 &&
        std::fabs(lKey.mAngle) < 0.00001) {
      lKey.mAngle = 0.0f;
      lKey.mX = -1.0f;
    }
    SetKeyHeader(pKeys[k], k);
    pValues[k] = lKey;
  }
}

// Binds the three curves (null ones stand still at zero) to pSource.
void BindAtZero(Channel3& pSource, KFCurve* pA, KFCurve* pB, KFCurve* pC) {
  KFCurve* const lCurves[3] = {pA, pB, pC};
  Bind3(pSource, lCurves, KgeTVector(0.0, 0.0, 0.0, 1.0), true);
}

// Samples the three curves into pCount keys of pKeys/pValues through pSample.
template <typename Value>
bool SampleTrack3(FtkKeyHeader* pKeys, Value* pValues, KFCurve* pA, KFCurve* pB, KFCurve* pC,
                  uint32_t pCount, void (*pSample)(FtkMotionTrack<Value>&, const Channel3&, uint32_t)) {
  FtkMotionTrack<Value> lTrack{pCount, 0, pKeys, pValues};
  Channel3 lSource;
  BindAtZero(lSource, pA, pB, pC);
  pSample(lTrack, lSource, pCount);
  return true;
}

}  // namespace

bool KFbxWriter3DS::SamplePositionTrack(FtkKeyHeader* pKeys, FtkPoint* pValues, KFCurve* pX,
                                        KFCurve* pY, KFCurve* pZ, uint32_t pCount) {
  return SampleTrack3(pKeys, pValues, pX, pY, pZ, pCount, SamplePoints);
}

bool KFbxWriter3DS::SampleScaleTrack(FtkKeyHeader* pKeys, FtkPoint* pValues, KFCurve* pX,
                                     KFCurve* pY, KFCurve* pZ, uint32_t pCount) {
  return SampleTrack3(pKeys, pValues, pX, pY, pZ, pCount, SampleScales);
}

bool KFbxWriter3DS::SampleColorTrack(FtkKeyHeader* pKeys, FtkColor* pValues, KFCurve* pR,
                                     KFCurve* pG, KFCurve* pB, uint32_t pCount) {
  return SampleTrack3(pKeys, pValues, pR, pG, pB, pCount, SampleColors);
}

bool KFbxWriter3DS::SampleFloatTrack(FtkKeyHeader* pKeys, float* pValues, KFCurve* pCurve,
                                     uint32_t pCount) {
  FtkMotionTrack<float> lTrack{pCount, 0, pKeys, pValues};
  Channel lSource;
  Bind(lSource, pCurve, 0.0, true);
  SampleFloats(lTrack, pCount, [&](uint32_t k) { return lSource.At(k); });
  return true;
}

bool KFbxWriter3DS::SampleRotationTrack(FtkKeyHeader* pKeys, FtkRotKey* pValues, KFCurve* pX,
                                        KFCurve* pY, KFCurve* pZ, uint32_t pCount) {
  if (!pKeys || !pValues) return true;
  Channel3 lSource;
  BindAtZero(lSource, pX, pY, pZ);
  SampleRotations(pKeys, pValues, lSource, pCount);
  return true;
}

namespace {

// The node's transform channels of its current take, with its local values
// as constants.
void BindTransform(KFbxNode* pNode, bool pAnimate, Channel3& pT, Channel3& pR, Channel3* pS) {
  KFCurve* lT[3] = {nullptr, nullptr, nullptr};
  KFCurve* lR[3] = {nullptr, nullptr, nullptr};
  KFCurve* lS[3] = {nullptr, nullptr, nullptr};
  KFbxTakeNode* lTake = pNode->GetCurrentTakeNode();
  // Only curves with keys are bound: a take still waiting for its tree has
  // none, and is left waiting.
  if (lTake && !lTake->IsTreePending() && lTake->GetKFCurveNode()) {
    lTake->GetKFCurveNode()->GetTransformCurves(lT, lR, lS);
  }
  auto Vector = [](const fbxDouble3& pValue) { return KgeTVector(pValue[0], pValue[1], pValue[2], 1.0); };
  Bind3(pT, lT, Vector(pNode->GetLclTranslation()), pAnimate);
  Bind3(pR, lR, Vector(pNode->GetLclRotation()), pAnimate);
  if (pS) Bind3(*pS, lS, Vector(pNode->GetLclScaling()), pAnimate);
}

// The light's colour channels of pTake (null: none), with its default
// colour as constants.
// The channels both light motions sample: the node's position and the
// light's colour, and the take node the other light channels come from.
struct LightChannels {
  Channel3 mTranslation;
  Channel3 mRotation;
  Channel3 mColors;
  KFbxTakeNode* mTake = nullptr;
};

void BindLight(KFbxNode& pNode, KFbxLight& pLight, bool pAnimate, LightChannels& pChannels) {
  BindTransform(&pNode, pAnimate, pChannels.mTranslation, pChannels.mRotation, nullptr);
  pChannels.mTake = pNode.GetCurrentTakeNode();
  KFbxTakeNode* lTake = pChannels.mTake;
  KgeTVector lColor;
  pLight.GetDefaultColor(lColor);
  KFCurve* const lCurves[3] = {lTake ? lTake->GetColorX() : nullptr, lTake ? lTake->GetColorY() : nullptr,
                               lTake ? lTake->GetColorZ() : nullptr};
  Bind3(pChannels.mColors, lCurves, lColor, pAnimate);
}

}  // namespace

FtkObjectMotion* KFbxWriter3DS::ExportObjectMotion(KFbxNode* pNode) {
  if (!pNode) return nullptr;
  MotionSource lSource;
  BindTransform(pNode, mAnimate, lSource.mTranslation, lSource.mRotation, &lSource.mScaling);
  const uint32_t n = KeyCount(pNode);
  FtkObjectMotion* lMotion = nullptr;
  FtkInitObjectMotion(mContext, &lMotion, n, n, n, 0, 0);
  if (!lMotion) return nullptr;
  CopyName3ds(lMotion->mNode.mName, sizeof(lMotion->mNode.mName), pNode->GetName());
  ParentName(pNode, true, lMotion->mNode.mParent, 21);
  SamplePoints(lMotion->mPosition, lSource.mTranslation, n);
  if (TrackReady(lMotion->mRotation, n))
    SampleRotations(lMotion->mRotation.mKeys, lMotion->mRotation.mValues, lSource.mRotation, n);
  SampleScales(lMotion->mScale, lSource.mScaling, n);
  return lMotion;
}

FtkOmniMotion* KFbxWriter3DS::ExportOmniMotion(KFbxNode* pNode) {
  KFbxLight* lLight = pNode ? dynamic_cast<KFbxLight*>(pNode->GetNodeAttribute()) : nullptr;
  if (!lLight) return nullptr;
  LightChannels lChannels;
  BindLight(*pNode, *lLight, mAnimate, lChannels);
  const uint32_t n = KeyCount(pNode);
  FtkOmniMotion* lMotion = nullptr;
  FtkInitOmniMotion(mContext, &lMotion, n, n);
  if (!lMotion) return nullptr;
  CopyName3ds(lMotion->mNode.mName, sizeof(lMotion->mNode.mName), pNode->GetName());
  ParentName(pNode, false, lMotion->mNode.mParent, 21);
  SamplePoints(lMotion->mPosition, lChannels.mTranslation, n);
  SampleColors(lMotion->mColor, lChannels.mColors, n);
  return lMotion;
}

FtkSpotMotion* KFbxWriter3DS::ExportSpotMotion(KFbxNode* pNode) {
  KFbxLight* lLight = pNode ? dynamic_cast<KFbxLight*>(pNode->GetNodeAttribute()) : nullptr;
  if (!lLight) return nullptr;
  LightChannels lChannels;
  BindLight(*pNode, *lLight, mAnimate, lChannels);
  KFbxTakeNode* lTake = lChannels.mTake;
  Channel3& lT = lChannels.mTranslation;
  Channel3& lR = lChannels.mRotation;
  Channel3& lColors = lChannels.mColors;
  Channel lCone;
  Bind(lCone, lTake ? lTake->GetConeAngle() : nullptr, lLight->GetDefaultConeAngle(), mAnimate);

  const uint32_t n = KeyCount(pNode);
  KFbxNode* lTarget = pNode->GetLookAtTarget();
  Channel3 lTargetT, lTargetR;
  if (lTarget) BindTransform(lTarget, mAnimate, lTargetT, lTargetR, nullptr);
  const uint32_t m = lTarget ? KeyCount(lTarget) : n;

  FtkSpotMotion* lMotion = nullptr;
  FtkInitSpotMotion(mContext, &lMotion, n, n, n, n, 1, m);
  if (!lMotion) return nullptr;
  CopyName3ds(lMotion->mNode.mName, sizeof(lMotion->mNode.mName), pNode->GetName());
  ParentName(pNode, false, lMotion->mNode.mParent, 21);
  if (lTarget) ReferenceName(lTarget, lMotion->mTarget.mParent, 21);
  else CopyName3ds(lMotion->mTarget.mParent, 21, lMotion->mNode.mParent);

  SamplePoints(lMotion->mPosition, lT, n);
  SampleColors(lMotion->mColor, lColors, n);
  SampleFloats(lMotion->mHotspot, n, [&](uint32_t k) { return lCone.At(k); });
  SampleFloats(lMotion->mFalloff, n, [&](uint32_t k) { return lCone.At(k); });
  SampleFloats(lMotion->mRoll, 1, [](uint32_t) { return 0.0; });
  FtkMotionTrack<FtkPoint>& lTrack = lMotion->mTarget.mPosition;
  if (lTarget) {
    SamplePoints(lTrack, lTargetT, m);
  } else if (TrackReady(lTrack, m)) {
    // 10 units along the light's local -Y axis.
    for (uint32_t k = 0; k < m; ++k) {
      KgeTVector lPoint = lT.At(k);
      lPoint += Rotate(KgeTVector(0.0, -10.0, 0.0, 0.0), RotationOf(lR.At(k)));
      SetKeyHeader(lTrack.mKeys[k], k);
      lTrack.mValues[k] = ToFtkPoint(Convert(lPoint));
    }
  }
  return lMotion;
}

double KFbxWriter3DS::LensAngle(KFbxCamera* pCamera, double pAngle) const {
  const double lHeight = pCamera->GetFilmHeight();
  const double lRatio = lHeight != 0.0 ? pCamera->GetFilmWidth() / lHeight * pCamera->GetFilmSqueezeRatio() : 1.0;
  return 2.0 * std::atan(std::tan(pAngle * 0.017453292519943295 * 0.5) * lRatio) * 57.29577951308232;
}

FtkCameraMotion* KFbxWriter3DS::ExportCameraMotion(KFbxNode* pNode) {
  KFbxCamera* lCamera = pNode ? dynamic_cast<KFbxCamera*>(pNode->GetNodeAttribute()) : nullptr;
  if (!lCamera) return nullptr;
  Channel3 lT, lR;
  BindTransform(pNode, mAnimate, lT, lR, nullptr);
  KFbxTakeNode* lTake = pNode->GetCurrentTakeNode();

  double lDefaultFov;
  switch (lCamera->GetApertureMode()) {
    case 1: lDefaultFov = lCamera->GetDefaultFieldOfView(); break;
    case 0: lDefaultFov = lCamera->GetDefaultFieldOfViewX(); break;
    case 3: lDefaultFov = lCamera->ComputeFieldOfView(lCamera->GetDefaultFocalLength()); break;
    default: lDefaultFov = LensAngle(lCamera, lCamera->GetDefaultFieldOfView()); break;
  }
  // Animated field-of-view keys become lens angles as they are sampled; the
  // camera's own curve is left as it is.
  Channel lFov;
  Bind(lFov, lTake ? lTake->GetFieldOfView() : nullptr, lDefaultFov, mAnimate);
  Channel lRoll;
  Bind(lRoll, lTake ? lTake->GetRoll() : nullptr, lCamera->GetDefaultRoll(), mAnimate);
  auto FovAt = [&](uint32_t k) { return lFov.mCurve ? LensAngle(lCamera, lFov.At(k)) : lFov.At(k); };

  const uint32_t n = KeyCount(pNode);
  KFbxNode* lTarget = pNode->GetLookAtTarget();
  Channel3 lTargetT, lTargetR;
  if (lTarget) BindTransform(lTarget, mAnimate, lTargetT, lTargetR, nullptr);
  const uint32_t m = lTarget ? KeyCount(lTarget) : n;

  FtkCameraMotion* lMotion = nullptr;
  FtkInitCameraMotion(mContext, &lMotion, n, n, n, m);
  if (!lMotion) return nullptr;
  CopyName3ds(lMotion->mNode.mName, sizeof(lMotion->mNode.mName), pNode->GetName());
  ParentName(pNode, false, lMotion->mNode.mParent, 21);
  if (lTarget) ReferenceName(lTarget, lMotion->mTarget.mParent, 21);
  else CopyName3ds(lMotion->mTarget.mParent, 21, lMotion->mNode.mParent);

  SamplePoints(lMotion->mPosition, lT, n);
  SampleFloats(lMotion->mFov, n, FovAt);
  FtkMotionTrack<FtkPoint>& lTrack = lMotion->mTarget.mPosition;
  if (lTarget) {
    SamplePoints(lTrack, lTargetT, m);
    SampleFloats(lMotion->mRoll, n, [&](uint32_t k) { return lRoll.At(k); });
  } else if (TrackReady(lTrack, m)) {
    std::vector<double> lRolls(m);
    for (uint32_t k = 0; k < m; ++k) {
      const KgeTVector lP = lT.At(k);
      const KgeMatrix lM = RotationOf(lR.At(k));
      // 10 units along the camera's local +X axis.
      KgeTVector lPoint = lP;
      lPoint += Rotate(KgeTVector(10.0, 0.0, 0.0, 0.0), lM);
      const KgeTVector lZ = Rotate(KgeTVector(0.0, 0.0, 1.0, 0.0), lM);
      const double lCos = lZ.y < -1.0 ? -1.0 : lZ.y > 1.0 ? 1.0 : lZ.y;
      double lBase = 90.0 - std::acos(lCos) * 180.0 / 3.1416;
      KgeTVector lZp = lP;
      lZp += lZ;
      const KgeTVector lC(-lPoint.z, 0.0, lPoint.x, 0.0);
      const KgeTVector lMinus(-lC.x - lZp.x, -lC.y - lZp.y, -lC.z - lZp.z, 0.0);
      const KgeTVector lPlus(lC.x - lZp.x, lC.y - lZp.y, lC.z - lZp.z, 0.0);
      if (Length(lMinus) <= Length(lPlus)) lBase = -lBase;
      lRolls[k] = lBase + lRoll.At(k);
      SetKeyHeader(lTrack.mKeys[k], k);
      lTrack.mValues[k] = ToFtkPoint(Convert(lPoint));
    }
    // The computed roll has a key per target key.
    FtkMotionTrack<float>& lRollTrack = lMotion->mRoll;
    const uint32_t lCount = m < lRollTrack.mKeyCount ? m : lRollTrack.mKeyCount;
    SampleFloats(lRollTrack, lCount, [&](uint32_t k) { return lRolls[k]; });
  }
  return lMotion;
}

}  // namespace zevude_2006_11_1
