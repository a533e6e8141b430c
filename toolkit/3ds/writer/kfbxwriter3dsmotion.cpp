// The 3DS writer's keyframer records: every track sampled at whole frames of
// 30 frames per second from time 0 to the end of the node's animation.
// Transforms are sampled as the scene shows them: a node's global placement
// relative to the node its record names as parent, so that pre- and
// post-rotations, pivots and offsets, which 3DS cannot hold, are folded into
// the translation, rotation and scaling it holds.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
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
// Frames whose placements are computed together.
const uint32_t kSampleRun = 256;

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

double Dot(const KgeTVector& pA, const KgeTVector& pB) { return pA.x * pB.x + pA.y * pB.y + pA.z * pB.z; }

KgeTVector CrossOf(const KgeTVector& pA, const KgeTVector& pB) {
  return KgeTVector(pA.y * pB.z - pA.z * pB.y, pA.z * pB.x - pA.x * pB.z, pA.x * pB.y - pA.y * pB.x, 0.0);
}

// The roll, in degrees, of a camera looking along pView with up vector pUp:
// the turn about the view direction (right-handed) that brings the up a
// look-at gives, the world's +Y made square to the view, onto pUp. Exact
// for every view, near the up axis too; a view along the up axis itself
// has no such up: its roll is taken from +Z.
double RollOf(const KgeTVector& pView, const KgeTVector& pUp) {
  KgeTVector lRight = CrossOf(pView, KgeTVector(0.0, 1.0, 0.0, 0.0));
  if (Length(lRight) < 1e-12 * Length(pView)) lRight = KgeTVector(0.0, 0.0, 1.0, 0.0);
  const KgeTVector lUp = CrossOf(lRight, pView);
  const double lRightLength = Length(lRight);
  const double lUpLength = Length(lUp);
  if (lRightLength == 0.0 || lUpLength == 0.0) return 0.0;
  const double kDegrees = 180.0 / 3.14159265358979323846;
  return std::atan2(Dot(pUp, lRight) / lRightLength, Dot(pUp, lUp) / lUpLength) * kDegrees;
}

}  // namespace

KFbxWriter3DS::Local KFbxWriter3DS::Placement::Split(const KgeMatrix& pMatrix) {
  KgeTVector lT = pMatrix.GetT();
  lT.w = 1.0;
  KgeTVector lR = pMatrix.GetR();
  lR.w = 1.0;
  KgeTVector lS = pMatrix.GetS();
  lS.w = 1.0;
  return Local{lT, lR, lS};
}

void KFbxWriter3DS::Placement::Sample(uint32_t pCount, std::vector<Local>& pOut,
                                      SampleScratch& pScratch) const {
  pOut.resize(pCount);
  // The node's (and the parent's) global matrices a run of frames at once,
  // in runs of bounded size whatever the animation's length.
  const uint32_t lRun = pCount < kSampleRun ? pCount : kSampleRun;
  std::vector<KTime>& lTimes = pScratch.mTimes;
  std::vector<KgeMatrix>& lMatrices = pScratch.mMatrices;
  std::vector<KgeMatrix>& lParents = pScratch.mParents;
  if (lTimes.size() < lRun) lTimes.resize(lRun);
  if (lMatrices.size() < lRun) lMatrices.resize(lRun);
  if (mParent && lParents.size() < lRun) lParents.resize(lRun);
  // The inverse of the parent's matrix, computed again only when that
  // matrix changes (a parent that does not move has one).
  KgeMatrix lParent, lParentInverse;
  bool lHasInverse = false;
  for (uint32_t lFirst = 0; lFirst < pCount; lFirst += lRun) {
    const uint32_t lSize = pCount - lFirst < lRun ? pCount - lFirst : lRun;
    for (uint32_t k = 0; k < lSize; ++k) lTimes[k] = SampleTime(lFirst + k);
    mNode->GetGlobalMatricesAtTimes(lTimes.data(), static_cast<int>(lSize), lMatrices.data());
    if (mParent) mParent->GetGlobalMatricesAtTimes(lTimes.data(), static_cast<int>(lSize), lParents.data());
    for (uint32_t k = 0; k < lSize; ++k) {
      KgeMatrix& lMatrix = lMatrices[k];
      if (mParent) {
        if (!lHasInverse || std::memcmp(lParent.m, lParents[k].m, sizeof(lParent.m)) != 0) {
          lParent = lParents[k];
          lParentInverse = lParent.Inverse();
          lHasInverse = true;
        }
        lMatrix = lParentInverse * lMatrix;
      }
      pOut[lFirst + k] = Split(lMatrix);
    }
  }
}

KFbxWriter3DS::Placement KFbxWriter3DS::PlacementOf(KFbxNode* pNode) const {
  Placement lPlacement;
  lPlacement.mNode = pNode;
  // Relative to the nearest ancestor the file holds; a node below the
  // reference node (whose scaling the master scale carries) relative to it.
  for (KFbxNode* lNode = pNode ? pNode->GetParent() : nullptr; lNode; lNode = lNode->GetParent()) {
    if (lNode == mSkippedReference || IsWritten(lNode)) {
      lPlacement.mParent = lNode;
      break;
    }
  }
  return lPlacement;
}

bool KFbxWriter3DS::HasOwnObject(const KFbxNode* pNode) const {
  KFbxNodeAttribute* lAttribute = pNode ? pNode->GetNodeAttribute() : nullptr;
  switch (lAttribute ? static_cast<int>(lAttribute->GetAttributeType()) : -1) {
    case KFbxNodeAttribute::eMESH:
    case KFbxNodeAttribute::eNURB:
    case KFbxNodeAttribute::ePATCH:
    case KFbxNodeAttribute::eCAMERA: return true;
    case KFbxNodeAttribute::eLIGHT: {
      // A directional light is written as a dummy.
      const KFbxLight* lLight = dynamic_cast<const KFbxLight*>(lAttribute);
      return !lLight || lLight->GetLightType() != KFbxLight::eDIRECTIONAL;
    }
    default: return false;
  }
}

bool KFbxWriter3DS::IsWritten(const KFbxNode* pNode) const {
  if (!pNode || pNode == mSkippedReference) return false;
  if (!pNode->GetParent()) return mReferenceNode;
  KFbxNodeAttribute* lAttribute = pNode->GetNodeAttribute();
  switch (lAttribute ? static_cast<int>(lAttribute->GetAttributeType()) : -1) {
    case KFbxNodeAttribute::eMESH:
    case KFbxNodeAttribute::eNURB:
    case KFbxNodeAttribute::ePATCH: return mMesh;
    case KFbxNodeAttribute::eCAMERA: return mCamera;
    case KFbxNodeAttribute::eLIGHT: return !HasOwnObject(pNode) || mLight;
    default: return mTargetsOnly.count(pNode) == 0;
  }
}

KFbxNode* KFbxWriter3DS::WrittenParent(const KFbxNode* pNode) const {
  for (KFbxNode* lNode = pNode ? pNode->GetParent() : nullptr; lNode; lNode = lNode->GetParent()) {
    if (lNode == mSkippedReference) {
      // Its children hang from the dummy of the scene's root node, written
      // only with "REFERENCENODE".
      KFbxNode* lRoot = lNode;
      while (lRoot->GetParent()) lRoot = lRoot->GetParent();
      return mReferenceNode ? lRoot : nullptr;
    }
    if (IsWritten(lNode)) return lNode;
  }
  return nullptr;
}

void KFbxWriter3DS::ReferenceName(const KFbxNode* pNode, char* pOut, size_t pSize) const {
  if (HasOwnObject(pNode)) {
    CopyName3ds(pOut, pSize, mFileNames.NameOf(*pNode));
    return;
  }
  const KString lName = KString("$$$DUMMY.") + mFileNames.NameOf(*pNode);
  CopyName3ds(pOut, pSize, lName.Buffer());
}

uint32_t KFbxWriter3DS::KeyCount(KFbxNode* pNode) {
  if (!mAnimate || !pNode) return 1;
  KFbxTakeNode* lTake = pNode->GetCurrentTakeNode();
  KTime lStart, lStop;
  if (!lTake || !lTake->GetAnimationInterval(lStart, lStop)) return 1;
  const long long lFrame = lStop.GetFrame(true, kFrames30);
  if (lFrame < 0) return 1;
  if (lFrame >= static_cast<long long>(kMaxKeys)) {
    mMessage += "Animation of \"";
    mMessage += mFileNames.NameOf(*pNode);
    mMessage += "\" is cut to 1048576 frames.\n";
    return kMaxKeys;
  }
  return static_cast<uint32_t>(lFrame) + 1;
}

void KFbxWriter3DS::ParentName(KFbxNode* pNode, bool, char* pOut, size_t pSize) const {
  pOut[0] = '\0';
  KFbxNode* lParent = WrittenParent(pNode);
  if (lParent) ReferenceName(lParent, pOut, pSize);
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

// The take node whose curves may be read: none while it waits for its tree.
KFbxTakeNode* ReadyTake(KFbxNode* pNode) {
  KFbxTakeNode* lTake = pNode ? pNode->GetCurrentTakeNode() : nullptr;
  return lTake && !lTake->IsTreePending() ? lTake : nullptr;
}

template <typename Value>
bool TrackReady(const FtkMotionTrack<Value>& pTrack, uint32_t pCount) {
  return pTrack.mKeyCount >= pCount && pTrack.mKeys && pTrack.mValues;
}

template <typename Function>
void SamplePoints(FtkMotionTrack<FtkPoint>& pTrack, uint32_t pCount, Function pValue) {
  if (!TrackReady(pTrack, pCount)) return;
  for (uint32_t k = 0; k < pCount; ++k) {
    SetKeyHeader(pTrack.mKeys[k], k);
    pTrack.mValues[k] = ToFtkPoint(Convert(pValue(k)));
  }
}

template <typename Function>
void SampleScales(FtkMotionTrack<FtkPoint>& pTrack, uint32_t pCount, Function pValue) {
  if (!TrackReady(pTrack, pCount)) return;
  for (uint32_t k = 0; k < pCount; ++k) {
    SetKeyHeader(pTrack.mKeys[k], k);
    const KgeTVector lS = pValue(k);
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
// key the rotation since the previous frame, in the 3DS frame. pRotation(k)
// gives the Euler degrees of frame k.
template <typename Function>
void SampleRotations(FtkKeyHeader* pKeys, FtkRotKey* pValues, uint32_t pCount, Function pRotation) {
  KgeMatrix lPrevious;
  lPrevious.SetIdentity();
  for (uint32_t k = 0; k < pCount; ++k) {
    const KgeMatrix lRotation = RotationOf(pRotation(k));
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

// The frames of a hide track: each key toggles the node between shown and
// hidden, shown before the first.
std::vector<uint32_t> HideFrames(KFbxNode* pNode, uint32_t pCount, bool pAnimate) {
  std::vector<uint32_t> lFrames;
  KFbxTakeNode* lTake = ReadyTake(pNode);
  KFCurve* lCurve = pAnimate && lTake ? lTake->GetVisibility() : nullptr;
  if (lCurve && lCurve->KeyGetCount() > 0) {
    bool lHidden = false;
    for (uint32_t k = 0; k < pCount; ++k) {
      const bool lNow = lCurve->Evaluate(SampleTime(k)) < 0.5f;
      if (lNow == lHidden) continue;
      lFrames.push_back(k);
      lHidden = lNow;
    }
  } else if (!pNode->GetVisibility()) {
    lFrames.push_back(0);
  }
  return lFrames;
}

}  // namespace

bool KFbxWriter3DS::SamplePositionTrack(FtkKeyHeader* pKeys, FtkPoint* pValues, KFCurve* pX,
                                        KFCurve* pY, KFCurve* pZ, uint32_t pCount) {
  FtkMotionTrack<FtkPoint> lTrack{pCount, 0, pKeys, pValues};
  Channel3 lSource;
  BindAtZero(lSource, pX, pY, pZ);
  SamplePoints(lTrack, pCount, [&](uint32_t k) { return lSource.At(k); });
  return true;
}

bool KFbxWriter3DS::SampleScaleTrack(FtkKeyHeader* pKeys, FtkPoint* pValues, KFCurve* pX,
                                     KFCurve* pY, KFCurve* pZ, uint32_t pCount) {
  FtkMotionTrack<FtkPoint> lTrack{pCount, 0, pKeys, pValues};
  Channel3 lSource;
  BindAtZero(lSource, pX, pY, pZ);
  SampleScales(lTrack, pCount, [&](uint32_t k) { return lSource.At(k); });
  return true;
}

bool KFbxWriter3DS::SampleColorTrack(FtkKeyHeader* pKeys, FtkColor* pValues, KFCurve* pR,
                                     KFCurve* pG, KFCurve* pB, uint32_t pCount) {
  FtkMotionTrack<FtkColor> lTrack{pCount, 0, pKeys, pValues};
  Channel3 lSource;
  BindAtZero(lSource, pR, pG, pB);
  SampleColors(lTrack, lSource, pCount);
  return true;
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
  SampleRotations(pKeys, pValues, pCount, [&](uint32_t k) { return lSource.At(k); });
  return true;
}

namespace {

// The channels both light motions sample: the light's colour, with its
// default colour as constants.
void BindColor(KFbxNode& pNode, KFbxLight& pLight, bool pAnimate, Channel3& pColors) {
  KFbxTakeNode* lTake = ReadyTake(&pNode);
  KgeTVector lColor;
  pLight.GetDefaultColor(lColor);
  KFCurve* const lCurves[3] = {lTake ? lTake->GetColorX() : nullptr, lTake ? lTake->GetColorY() : nullptr,
                               lTake ? lTake->GetColorZ() : nullptr};
  Bind3(pColors, lCurves, lColor, pAnimate);
}

}  // namespace

FtkObjectMotion* KFbxWriter3DS::ExportObjectMotion(KFbxNode* pNode) {
  if (!pNode) return nullptr;
  const Placement lPlacement = PlacementOf(pNode);
  const uint32_t n = KeyCount(pNode);
  const std::vector<uint32_t> lHidden = HideFrames(pNode, n, mAnimate);
  FtkObjectMotion* lMotion = nullptr;
  FtkInitObjectMotion(mContext, &lMotion, n, n, n, 0, static_cast<uint32_t>(lHidden.size()));
  if (!lMotion) return nullptr;
  CopyName3ds(lMotion->mNode.mName, kObjectNameSize3ds, mFileNames.NameOf(*pNode));
  ParentName(pNode, true, lMotion->mNode.mParent, 21);
  // Each frame's placement once, for the three tracks.
  std::vector<Local>& lLocals = mLocals;
  if (n == 1 && pNode == mStaticNode) {
    lLocals.assign(1, mStaticLocal);  // the one key: the placement at frame 0, known
  } else {
    lPlacement.Sample(n, lLocals, mSampleScratch);
  }
  SamplePoints(lMotion->mPosition, n, [&](uint32_t k) { return lLocals[k].mT; });
  if (TrackReady(lMotion->mRotation, n)) {
    SampleRotations(lMotion->mRotation.mKeys, lMotion->mRotation.mValues, n,
                    [&](uint32_t k) { return lLocals[k].mR; });
  }
  SampleScales(lMotion->mScale, n, [&](uint32_t k) { return lLocals[k].mS; });
  if (lMotion->mHide.mKeys && lMotion->mHide.mKeyCount == lHidden.size()) {
    for (size_t i = 0; i < lHidden.size(); ++i) {
      lMotion->mHide.mKeys[i] = FtkKeyHeader{lHidden[i], 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    }
  }
  return lMotion;
}

FtkOmniMotion* KFbxWriter3DS::ExportOmniMotion(KFbxNode* pNode) {
  KFbxLight* lLight = pNode ? dynamic_cast<KFbxLight*>(pNode->GetNodeAttribute()) : nullptr;
  if (!lLight) return nullptr;
  const Placement lPlacement = PlacementOf(pNode);
  Channel3 lColors;
  BindColor(*pNode, *lLight, mAnimate, lColors);
  const uint32_t n = KeyCount(pNode);
  FtkOmniMotion* lMotion = nullptr;
  FtkInitOmniMotion(mContext, &lMotion, n, n);
  if (!lMotion) return nullptr;
  CopyName3ds(lMotion->mNode.mName, kObjectNameSize3ds, mFileNames.NameOf(*pNode));
  ParentName(pNode, false, lMotion->mNode.mParent, 21);
  std::vector<Local>& lLocals = mLocals;
  lPlacement.Sample(n, lLocals, mSampleScratch);
  SamplePoints(lMotion->mPosition, n, [&](uint32_t k) { return lLocals[k].mT; });
  SampleColors(lMotion->mColor, lColors, n);
  return lMotion;
}

FtkSpotMotion* KFbxWriter3DS::ExportSpotMotion(KFbxNode* pNode) {
  KFbxLight* lLight = pNode ? dynamic_cast<KFbxLight*>(pNode->GetNodeAttribute()) : nullptr;
  if (!lLight) return nullptr;
  const Placement lPlacement = PlacementOf(pNode);
  Channel3 lColors;
  BindColor(*pNode, *lLight, mAnimate, lColors);
  KFbxTakeNode* lTake = ReadyTake(pNode);
  Channel lCone;
  Bind(lCone, lTake ? lTake->GetConeAngle() : nullptr, lLight->GetDefaultConeAngle(), mAnimate);

  const uint32_t n = KeyCount(pNode);
  KFbxNode* lTarget = pNode->GetLookAtTarget();
  const uint32_t m = lTarget ? KeyCount(lTarget) : n;

  FtkSpotMotion* lMotion = nullptr;
  FtkInitSpotMotion(mContext, &lMotion, n, n, n, n, 1, m);
  if (!lMotion) return nullptr;
  CopyName3ds(lMotion->mNode.mName, kObjectNameSize3ds, mFileNames.NameOf(*pNode));
  ParentName(pNode, false, lMotion->mNode.mParent, 21);
  // The target hangs from its own parent; a computed one from the light's.
  if (lTarget) ParentName(lTarget, false, lMotion->mTarget.mParent, 21);
  else CopyName3ds(lMotion->mTarget.mParent, 21, lMotion->mNode.mParent);

  std::vector<Local>& lLocals = mLocals;
  lPlacement.Sample(n > m ? n : m, lLocals, mSampleScratch);
  SamplePoints(lMotion->mPosition, n, [&](uint32_t k) { return lLocals[k].mT; });
  SampleColors(lMotion->mColor, lColors, n);
  SampleFloats(lMotion->mHotspot, n, [&](uint32_t k) { return lCone.At(k); });
  SampleFloats(lMotion->mFalloff, n, [&](uint32_t k) { return lCone.At(k); });
  SampleFloats(lMotion->mRoll, 1, [](uint32_t) { return 0.0; });
  FtkMotionTrack<FtkPoint>& lTrack = lMotion->mTarget.mPosition;
  if (lTarget) {
    std::vector<Local>& lTargetLocals = mTargetLocals;
    PlacementOf(lTarget).Sample(m, lTargetLocals, mSampleScratch);
    SamplePoints(lTrack, m, [&](uint32_t k) { return lTargetLocals[k].mT; });
  } else if (TrackReady(lTrack, m)) {
    // 10 units along the light's local -Y axis.
    for (uint32_t k = 0; k < m; ++k) {
      KgeTVector lPoint = lLocals[k].mT;
      lPoint += Rotate(KgeTVector(0.0, -10.0, 0.0, 0.0), RotationOf(lLocals[k].mR));
      SetKeyHeader(lTrack.mKeys[k], k);
      lTrack.mValues[k] = ToFtkPoint(Convert(lPoint));
    }
  }
  return lMotion;
}

namespace {

// The width of the picture a camera shows over its height, as its
// resolution mode holds the two aspect values (pixel aspect included); a
// camera whose values give no ratio shows its film back's proportions.
double PictureAspect(const KFbxCamera& pCamera) {
  const double lWidth = pCamera.GetAspectW();
  const double lHeight = pCamera.GetAspectH();
  const double lPixel = pCamera.GetPixelAspectRatio();
  double lRatio = 0.0;
  switch (pCamera.GetResolutionMode()) {
    case KFbxCamera::eFIXED_RESOLUTION:
      lRatio = lWidth / lHeight * lPixel;
      break;
    case KFbxCamera::eFIXED_WIDTH:  // the height as a fraction of the width
      lRatio = lPixel / lHeight;
      break;
    case KFbxCamera::eFIXED_HEIGHT:  // the width as a multiple of the height
      lRatio = lWidth * lPixel;
      break;
    default:  // a window's size, or the ratio itself over 1
      lRatio = lWidth / lHeight;
      break;
  }
  if (std::isfinite(lRatio) && lRatio > 0.0) return lRatio;
  const double lFilm = pCamera.GetFilmWidth() * pCamera.GetFilmSqueezeRatio() / pCamera.GetFilmHeight();
  return std::isfinite(lFilm) && lFilm > 0.0 ? lFilm : 1.0;
}

}  // namespace

double KFbxWriter3DS::LensAngle(KFbxCamera* pCamera, double pAngle) const {
  const double lRatio = PictureAspect(*pCamera);
  return 2.0 * std::atan(std::tan(pAngle * 0.017453292519943295 * 0.5) * lRatio) * 57.29577951308232;
}

FtkCameraMotion* KFbxWriter3DS::ExportCameraMotion(KFbxNode* pNode) {
  KFbxCamera* lCamera = pNode ? dynamic_cast<KFbxCamera*>(pNode->GetNodeAttribute()) : nullptr;
  if (!lCamera) return nullptr;
  const Placement lPlacement = PlacementOf(pNode);
  KFbxTakeNode* lTake = ReadyTake(pNode);

  // 3DS holds the horizontal field of view: each aperture mode gives it from
  // the value it keeps (the camera's own curves are left as they are).
  Channel lLens;
  std::function<double(double)> lToHorizontal;
  switch (lCamera->GetApertureMode()) {
    case KFbxCamera::eHORIZONTAL:
      Bind(lLens, lTake ? lTake->GetFieldOfView() : nullptr, lCamera->GetDefaultFieldOfView(), mAnimate);
      lToHorizontal = [](double pAngle) { return pAngle; };
      break;
    case KFbxCamera::eHORIZONTAL_AND_VERTICAL:
      Bind(lLens, lTake ? lTake->GetFieldOfViewX() : nullptr, lCamera->GetDefaultFieldOfViewX(), mAnimate);
      lToHorizontal = [](double pAngle) { return pAngle; };
      break;
    case KFbxCamera::eFOCAL_LENGTH:
      Bind(lLens, lTake ? lTake->GetFocalLength() : nullptr, lCamera->GetDefaultFocalLength(), mAnimate);
      lToHorizontal = [lCamera](double pLength) { return lCamera->ComputeFieldOfView(pLength); };
      break;
    default:
      Bind(lLens, lTake ? lTake->GetFieldOfView() : nullptr, lCamera->GetDefaultFieldOfView(), mAnimate);
      lToHorizontal = [this, lCamera](double pAngle) { return LensAngle(lCamera, pAngle); };
      break;
  }
  Channel lRoll;
  Bind(lRoll, lTake ? lTake->GetRoll() : nullptr, lCamera->GetDefaultRoll(), mAnimate);

  const uint32_t n = KeyCount(pNode);
  KFbxNode* lTarget = pNode->GetLookAtTarget();
  const uint32_t m = lTarget ? KeyCount(lTarget) : n;

  FtkCameraMotion* lMotion = nullptr;
  FtkInitCameraMotion(mContext, &lMotion, n, n, n, m);
  if (!lMotion) return nullptr;
  CopyName3ds(lMotion->mNode.mName, kObjectNameSize3ds, mFileNames.NameOf(*pNode));
  ParentName(pNode, false, lMotion->mNode.mParent, 21);
  // The target hangs from its own parent; a computed one from the camera's.
  if (lTarget) ParentName(lTarget, false, lMotion->mTarget.mParent, 21);
  else CopyName3ds(lMotion->mTarget.mParent, 21, lMotion->mNode.mParent);

  std::vector<Local>& lLocals = mLocals;
  lPlacement.Sample(n > m ? n : m, lLocals, mSampleScratch);
  SamplePoints(lMotion->mPosition, n, [&](uint32_t k) { return lLocals[k].mT; });
  SampleFloats(lMotion->mFov, n, [&](uint32_t k) { return lToHorizontal(lLens.At(k)); });
  FtkMotionTrack<FtkPoint>& lTrack = lMotion->mTarget.mPosition;
  if (lTarget) {
    std::vector<Local>& lTargetLocals = mTargetLocals;
    PlacementOf(lTarget).Sample(m, lTargetLocals, mSampleScratch);
    SamplePoints(lTrack, m, [&](uint32_t k) { return lTargetLocals[k].mT; });
    SampleFloats(lMotion->mRoll, n, [&](uint32_t k) { return lRoll.At(k); });
  } else if (TrackReady(lTrack, m)) {
    std::vector<double> lRolls(m);
    for (uint32_t k = 0; k < m; ++k) {
      const KgeTVector lP = lLocals[k].mT;
      const KgeMatrix lM = RotationOf(lLocals[k].mR);
      // 10 units along the camera's local +X axis.
      KgeTVector lPoint = lP;
      lPoint += Rotate(KgeTVector(10.0, 0.0, 0.0, 0.0), lM);
      const KgeTVector lView = Rotate(KgeTVector(1.0, 0.0, 0.0, 0.0), lM);
      const KgeTVector lUp = Rotate(KgeTVector(0.0, 1.0, 0.0, 0.0), lM);
      double lBase = RollOf(lView, lUp);
      // Each key the turn nearest the one before: no spin between keys.
      if (k > 0) lBase += 360.0 * std::round((lRolls[k - 1] - lRoll.At(k - 1) - lBase) / 360.0);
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
