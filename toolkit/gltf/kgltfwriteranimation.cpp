// The glTF writer's animations: each take one animation, with a
// translation, rotation and scale channel for every glTF node whose
// placement the take changes, and a weights channel for every morphed mesh
// whose shapes it animates. Keys are written as STEP or LINEAR (CUBICSPLINE
// for curves that are the channel itself) at the keys of the curves that
// move the node when that says exactly what the toolkit evaluates at every
// frame of the take; otherwise the placement is sampled at every frame.
#include <algorithm>
#include <cmath>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curves/kfcurvekey.h"
#include "core/base/kutf8.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "gltf/internal/kgltfconventions.h"
#include "gltf/internal/kgltfwriterimpl.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

enum class Interpolation { eStep, eLinear, eCubic };

// A sampler before it is written: key times in seconds from the take's
// start, pComponents values per key (three times that for cubic keys: in
// tangent, value, out tangent).
struct Track {
  std::vector<double> mTimes;
  std::vector<double> mValues;
  int mComponents = 3;
  Interpolation mInterpolation = Interpolation::eLinear;
  bool mRotation = false;
};

// The value of pTrack at pTime into pOut (pTrack.mComponents values), as a
// glTF viewer evaluates it.
void Evaluate(const Track& pTrack, double pTime, double* pOut) {
  const int n = pTrack.mComponents;
  const size_t lStride = pTrack.mInterpolation == Interpolation::eCubic ? 3 * static_cast<size_t>(n) : static_cast<size_t>(n);
  const size_t lOffset = pTrack.mInterpolation == Interpolation::eCubic ? static_cast<size_t>(n) : 0;
  const size_t lKeys = pTrack.mTimes.size();
  auto Value = [&](size_t k) { return &pTrack.mValues[k * lStride + lOffset]; };
  if (pTime <= pTrack.mTimes.front() || lKeys == 1) {
    std::copy(Value(0), Value(0) + n, pOut);
    return;
  }
  if (pTime >= pTrack.mTimes.back()) {
    std::copy(Value(lKeys - 1), Value(lKeys - 1) + n, pOut);
    return;
  }
  const size_t k = static_cast<size_t>(std::upper_bound(pTrack.mTimes.begin(), pTrack.mTimes.end(), pTime) -
                                       pTrack.mTimes.begin()) - 1;
  const double lSpan = pTrack.mTimes[k + 1] - pTrack.mTimes[k];
  const double s = lSpan > 0.0 ? (pTime - pTrack.mTimes[k]) / lSpan : 0.0;
  const double* a = Value(k);
  const double* b = Value(k + 1);
  switch (pTrack.mInterpolation) {
    case Interpolation::eStep:
      std::copy(a, a + n, pOut);
      return;
    case Interpolation::eLinear:
      if (pTrack.mRotation) {
        const GltfQuaternion q = GltfSlerp({a[0], a[1], a[2], a[3]}, {b[0], b[1], b[2], b[3]}, s);
        pOut[0] = q.x, pOut[1] = q.y, pOut[2] = q.z, pOut[3] = q.w;
        return;
      }
      for (int i = 0; i < n; ++i) pOut[i] = (1.0 - s) * a[i] + s * b[i];
      return;
    case Interpolation::eCubic: {
      const double* lOut = a + n;   // out tangent of k
      const double* lIn = b - n;    // in tangent of k + 1
      const double s2 = s * s, s3 = s2 * s;
      for (int i = 0; i < n; ++i) {
        pOut[i] = (2 * s3 - 3 * s2 + 1) * a[i] + lSpan * (s3 - 2 * s2 + s) * lOut[i] + (-2 * s3 + 3 * s2) * b[i] +
                  lSpan * (s3 - s2) * lIn[i];
      }
      return;
    }
  }
}

// Whether pTrack gives pValues (pComponents per time) at pTimes within
// pTolerance (absolute; rotations: by the angle between them).
bool Reproduces(const Track& pTrack, const std::vector<double>& pTimes, const std::vector<double>& pValues,
                double pTolerance) {
  std::vector<double> lBuffer(static_cast<size_t>(pTrack.mComponents));
  double* lValue = lBuffer.data();
  const int n = pTrack.mComponents;
  for (size_t t = 0; t < pTimes.size(); ++t) {
    Evaluate(pTrack, pTimes[t], lValue);
    const double* lWanted = &pValues[t * static_cast<size_t>(n)];
    if (pTrack.mRotation) {
      const GltfQuaternion a = GltfNormalized({lValue[0], lValue[1], lValue[2], lValue[3]});
      const double lDot = std::fabs(GltfDot(a, {lWanted[0], lWanted[1], lWanted[2], lWanted[3]}));
      if (1.0 - lDot > 0.5 * pTolerance * pTolerance) return false;
      continue;
    }
    for (int i = 0; i < n; ++i) {
      if (!(std::fabs(lValue[i] - lWanted[i]) <= pTolerance)) return false;
    }
  }
  return true;
}

// Appends the pCount values at pValues to pTo.
void Append(std::vector<double>& pTo, const double* pValues, size_t pCount) {
  for (size_t i = 0; i < pCount; ++i) pTo.push_back(pValues[i]);
}

// The largest absolute value of pValues.
double Largest(const std::vector<double>& pValues) {
  double lLargest = 0.0;
  for (double lValue : pValues) lLargest = std::max(lLargest, std::fabs(lValue));
  return lLargest;
}

// Every value of pTrack's samples (pTimes, pValues), with the samples that
// linear interpolation between the kept ones gives again left out.
Track Sampled(const std::vector<double>& pTimes, const std::vector<double>& pValues, int pComponents, bool pRotation,
              double pTolerance) {
  Track lTrack;
  lTrack.mComponents = pComponents;
  lTrack.mRotation = pRotation;
  lTrack.mInterpolation = Interpolation::eLinear;
  const size_t lCount = pTimes.size();
  const size_t n = static_cast<size_t>(pComponents);
  auto Keep = [&](size_t i) {
    lTrack.mTimes.push_back(pTimes[i]);
    lTrack.mValues.insert(lTrack.mValues.end(), pValues.begin() + static_cast<long>(i * n),
                          pValues.begin() + static_cast<long>((i + 1) * n));
  };
  Keep(0);
  size_t lLast = 0;
  for (size_t i = 1; i + 1 < lCount; ++i) {
    // Sample i goes when the line from the last kept one to the next gives
    // every sample between them; a run is checked over at most 64 samples.
    bool lDrop = i - lLast < 64;
    Track lLine;
    lLine.mComponents = pComponents;
    lLine.mRotation = pRotation;
    lLine.mTimes = {pTimes[lLast], pTimes[i + 1]};
    lLine.mValues.assign(pValues.begin() + static_cast<long>(lLast * n), pValues.begin() + static_cast<long>((lLast + 1) * n));
    lLine.mValues.insert(lLine.mValues.end(), pValues.begin() + static_cast<long>((i + 1) * n),
                         pValues.begin() + static_cast<long>((i + 2) * n));
    double lValue[4];
    for (size_t j = lLast + 1; lDrop && j <= i; ++j) {
      Evaluate(lLine, pTimes[j], lValue);
      const double* lWanted = &pValues[j * n];
      if (pRotation) {
        const double lDot = std::fabs(GltfDot(GltfNormalized({lValue[0], lValue[1], lValue[2], lValue[3]}),
                                              {lWanted[0], lWanted[1], lWanted[2], lWanted[3]}));
        lDrop = 1.0 - lDot <= 0.5 * pTolerance * pTolerance;
        // The short way between the ends must be the way the samples go.
        if (lDrop) lDrop = GltfDot({lLine.mValues[0], lLine.mValues[1], lLine.mValues[2], lLine.mValues[3]},
                                   {lWanted[0], lWanted[1], lWanted[2], lWanted[3]}) > 0.0;
      } else {
        for (size_t c = 0; c < n && lDrop; ++c) lDrop = std::fabs(lValue[c] - lWanted[c]) <= pTolerance;
      }
    }
    if (!lDrop) {
      Keep(i);
      lLast = i;
    }
  }
  if (lCount > 1) Keep(lCount - 1);
  return lTrack;
}

// The keys of pCurves (null ones skipped) inside [pStart, pStop], and the
// interpolation every segment there has: eStep when all are constant,
// eLinear when all are linear or constant with equal values on both sides,
// eCubic otherwise; pCubicPlain says whether every cubic key is unweighted.
void CurveKnots(KFCurve* const* pCurves, int pCount, KTime pStart, KTime pStop, std::vector<KTime>& pKnots,
                Interpolation& pKind, bool& pCubicPlain) {
  bool lAllConstant = true, lAllLinear = true;
  pCubicPlain = true;
  for (int c = 0; c < pCount; ++c) {
    KFCurve* lCurve = pCurves[c];
    if (!lCurve) continue;
    const int lKeys = lCurve->KeyGetCount();
    for (int k = 0; k < lKeys; ++k) {
      const KTime lTime = lCurve->KeyGetTime(k);
      if (lTime > pStart && lTime < pStop) pKnots.push_back(lTime);
      if (k + 1 == lKeys) continue;
      const uint32_t lKind = lCurve->KeyGetInterpolation(k);
      const bool lFlat = lCurve->KeyGetValue(k) == lCurve->KeyGetValue(k + 1);
      if (lKind == KFCURVE_INTERPOLATION_CONSTANT) {
        if (!lFlat) lAllLinear = false;
      } else if (lKind == KFCURVE_INTERPOLATION_LINEAR) {
        if (!lFlat) lAllConstant = false;
      } else {
        lAllConstant = lAllLinear = false;
        if (lCurve->KeyIsRightTangentWeighted(k) || lCurve->KeyIsLeftTangentWeighted(k + 1)) pCubicPlain = false;
      }
    }
  }
  pKind = lAllConstant ? Interpolation::eStep : lAllLinear ? Interpolation::eLinear : Interpolation::eCubic;
}

void SortUnique(std::vector<KTime>& pTimes) {
  std::sort(pTimes.begin(), pTimes.end());
  pTimes.erase(std::unique(pTimes.begin(), pTimes.end()), pTimes.end());
}

const char* const kPaths[3] = {"translation", "rotation", "scale"};

// Whether pNode has a rotation or scaling pivot or offset (its translation
// then depends on its rotation and scale too).
bool HasPivots(KFbxNode& pNode) {
  for (const KgeTVector* lVector : {&pNode.GetRotationPivot(0), &pNode.GetRotationOffset(0), &pNode.GetScalingPivot(0),
                                    &pNode.GetScalingOffset(0)}) {
    if (lVector->x != 0.0 || lVector->y != 0.0 || lVector->z != 0.0) return true;
  }
  return false;
}

}  // namespace

int GltfWriterImpl::TimeAccessor(size_t pTake, const std::vector<double>& pSeconds) {
  std::vector<float> lTimes;
  lTimes.reserve(pSeconds.size());
  for (double lSecond : pSeconds) lTimes.push_back(static_cast<float>(lSecond));
  // One accessor for the samplers of a take with the same times (glTF lets
  // them share it), found again by its times.
  if (mTimeAccessorsTake != pTake) {
    mTimeAccessors.clear();
    mTimeAccessorsTake = pTake;
  }
  const auto lFound = mTimeAccessors.find(lTimes);
  if (lFound != mTimeAccessors.end()) return lFound->second;
  const int lAccessor = AddFloatAccessor(lTimes, TINYGLTF_TYPE_SCALAR, Data::eKeys, true);
  mTimeAccessors.emplace(std::move(lTimes), lAccessor);
  return lAccessor;
}

namespace {

// Adds pTrack to pAnimation as a sampler and a channel of pNode's pPath.
void AddTrack(GltfWriterImpl& pWriter, const Track& pTrack, int pNode, const char* pPath, tinygltf::Animation& pAnimation,
              int pTimeAccessor) {
  tinygltf::AnimationSampler lSampler;
  lSampler.input = pTimeAccessor;
  std::vector<float> lValues;
  lValues.reserve(pTrack.mValues.size());
  for (double lValue : pTrack.mValues) lValues.push_back(std::isfinite(lValue) ? static_cast<float>(lValue) : 0.0f);
  // Weights are scalars, one per target and key.
  const bool lWeights = std::string(pPath) == "weights";
  const int lType = lWeights ? TINYGLTF_TYPE_SCALAR : pTrack.mComponents == 4 ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3;
  lSampler.output = pWriter.AddFloatAccessor(lValues.data(), lValues.size() / static_cast<size_t>(lWeights ? 1 : pTrack.mComponents),
                                             lType, GltfWriterImpl::Data::eKeys, false);
  lSampler.interpolation = pTrack.mInterpolation == Interpolation::eStep     ? "STEP"
                           : pTrack.mInterpolation == Interpolation::eLinear ? "LINEAR"
                                                                             : "CUBICSPLINE";
  pAnimation.samplers.push_back(std::move(lSampler));
  tinygltf::AnimationChannel lChannel;
  lChannel.sampler = static_cast<int>(pAnimation.samplers.size()) - 1;
  lChannel.target_node = pNode;
  lChannel.target_path = pPath;
  pAnimation.channels.push_back(std::move(lChannel));
}

// Times in seconds from pStart, strictly increasing once written as floats.
std::vector<double> Seconds(const std::vector<KTime>& pTimes, KTime pStart, std::vector<size_t>* pKept = nullptr) {
  std::vector<double> lSeconds;
  float lPrevious = -1.0f;
  for (size_t i = 0; i < pTimes.size(); ++i) {
    const double lSecond = (pTimes[i] - pStart).GetSecondDouble();
    const float lWritten = static_cast<float>(lSecond);
    if (!lSeconds.empty() && !(lWritten > lPrevious)) continue;
    lSeconds.push_back(static_cast<double>(lWritten));
    lPrevious = lWritten;
    if (pKept) pKept->push_back(i);
  }
  return lSeconds;
}

}  // namespace

void GltfWriterImpl::WriteAnimations() {
  for (size_t t = 0; t < mTakes.size(); ++t) {
    tinygltf::Animation lAnimation;
    lAnimation.name = mTakes[t].mName;
    WriteTakeAnimation(t, lAnimation);
    if (lAnimation.channels.empty()) continue;
    tinygltf::Value::Object lOwn;
    lOwn[kGltfExtrasFrameRate] = tinygltf::Value(mTakes[t].mFrameRate);
    lOwn[kGltfExtrasStart] = tinygltf::Value(mTakes[t].mStart.GetSecondDouble());
    lOwn[kGltfExtrasStop] = tinygltf::Value(mTakes[t].mStop.GetSecondDouble());
    tinygltf::Value::Object lExtras;
    lExtras[kGltfExtrasKey] = tinygltf::Value(std::move(lOwn));
    lAnimation.extras = tinygltf::Value(std::move(lExtras));
    mModel.animations.push_back(std::move(lAnimation));
  }
}

void GltfWriterImpl::WriteTakeAnimation(size_t pTake, tinygltf::Animation& pAnimation) {
  static const GltfMatrix kIdentity;
  const GltfTake& lTake = mTakes[pTake];
  std::vector<size_t> lKept;
  const std::vector<double> lSeconds = Seconds(lTake.mTimes, lTake.mStart, &lKept);
  int lSampleTimes = -1;
  for (GltfNodePlan& lPlan : mPlans) {
    const GltfNodePlan* lParent = lPlan.mParent >= 0 ? &mPlans[static_cast<size_t>(lPlan.mParent)] : nullptr;
    const std::vector<GltfMatrix>& lOwn = lPlan.mTakeGlobals[pTake];
    GltfTrs lStaticFirst, lStaticMain;
    PlacementOf(lPlan, lPlan.mStatic, lParent ? lParent->mStatic : kIdentity, lStaticFirst, lStaticMain);
    // The placements at each kept time (one when nothing moves).
    std::vector<GltfTrs> lFirst, lMain;
    lFirst.reserve(lPlan.mMoves[pTake] ? lKept.size() : 1);
    lMain.reserve(lFirst.capacity());
    for (size_t i = 0; i < (lPlan.mMoves[pTake] ? lKept.size() : 1); ++i) {
      const size_t k = lPlan.mMoves[pTake] ? lKept[i] : 0;
      const GltfMatrix& lParentGlobal =
          lParent ? lParent->mTakeGlobals[pTake][std::min(k, lParent->mTakeGlobals[pTake].size() - 1)] : kIdentity;
      GltfTrs a, b;
      PlacementOf(lPlan, lOwn[std::min(k, lOwn.size() - 1)], lParentGlobal, a, b);
      lFirst.push_back(a);
      lMain.push_back(b);
    }
    for (int lWhich = 0; lWhich < 2; ++lWhich) {
      if (lWhich == 0 && lPlan.mForm == GltfNodeForm::eSingle) continue;
      const int lNode = lWhich == 0 ? lPlan.mFirst : lPlan.mMain;
      const std::vector<GltfTrs>& lValues = lWhich == 0 ? lFirst : lMain;
      const GltfTrs& lStatic = lWhich == 0 ? lStaticFirst : lStaticMain;
      for (int lPath = 0; lPath < 3; ++lPath) {
        const int n = lPath == 1 ? 4 : 3;
        std::vector<double> lFlat;
        lFlat.reserve(lValues.size() * static_cast<size_t>(n));
        GltfQuaternion lPrevious = lStatic.r;
        for (const GltfTrs& lTrs : lValues) {
          if (lPath == 0) {
            Append(lFlat, lTrs.t, 3);
          } else if (lPath == 2) {
            Append(lFlat, lTrs.s, 3);
          } else {
            // The shortest way from key to key.
            GltfQuaternion q = lTrs.r;
            if (GltfDot(q, lPrevious) < 0.0) q = {-q.x, -q.y, -q.z, -q.w};
            const double lQ[4] = {q.x, q.y, q.z, q.w};
            Append(lFlat, lQ, 4);
            lPrevious = q;
          }
        }
        // Nothing to write when every value is the node's own.
        const double* lRest = lPath == 0 ? lStatic.t : lPath == 2 ? lStatic.s : nullptr;
        const double lScale = std::max(Largest(lFlat), 1e-30);
        const double lTolerance = 1e-9 * lScale;
        bool lChanges = false;
        for (size_t i = 0; i < lValues.size() && !lChanges; ++i) {
          if (lPath == 1) {
            lChanges = 1.0 - std::fabs(GltfDot(lValues[i].r, lStatic.r)) > 1e-15;
          } else {
            for (int c = 0; c < 3; ++c) lChanges = lChanges || std::fabs(lFlat[i * 3 + static_cast<size_t>(c)] - lRest[c]) > lTolerance;
          }
        }
        if (!lChanges) continue;
        if (lValues.size() == 1) {
          Track lConstant;
          lConstant.mComponents = n;
          lConstant.mRotation = lPath == 1;
          lConstant.mTimes = {0.0};
          lConstant.mValues = lFlat;
          AddTrack(*this, lConstant, lNode, kPaths[lPath], pAnimation, TimeAccessor(pTake, lConstant.mTimes));
          continue;
        }
        // The keys of the curves that move the node, when they say exactly
        // what the frames show.
        const double lCheck = 1e-7 * lScale + (lPath == 1 ? 1e-7 : 0.0);
        bool lWritten = false;
        {
          std::vector<KTime> lKnots{lTake.mStart, lTake.mStop};
          Interpolation lKind = Interpolation::eStep;
          bool lAllStep = true, lAllLinear = true, lAnyCubic = false, lPlain = true;
          for (const GltfNodePlan* lAt = &lPlan; lAt; lAt = lAt->mParent >= 0 ? &mPlans[static_cast<size_t>(lAt->mParent)] : nullptr) {
            KFCurve* const* lCurves = lAt->mCurves[pTake].data();
            // The node's own curves of this path alone where nothing else
            // reaches it (one glTF node, no pivot or offset): its
            // translation is its "T" curves, and so on; every curve of an
            // ancestor counts.
            int lFirstCurve = 0, lCurveCount = 9;
            if (lAt == &lPlan && lPlan.mForm == GltfNodeForm::eSingle && !HasPivots(*lPlan.mNode)) {
              lFirstCurve = 3 * lPath;
              lCurveCount = 3;
            }
            Interpolation lOne;
            bool lOnePlain = true;
            CurveKnots(lCurves + lFirstCurve, lCurveCount, lTake.mStart, lTake.mStop, lKnots, lOne, lOnePlain);
            lAllStep = lAllStep && lOne == Interpolation::eStep;
            lAllLinear = lAllLinear && lOne != Interpolation::eCubic;
            lAnyCubic = lAnyCubic || lOne == Interpolation::eCubic;
            lPlain = lPlain && lOnePlain;
          }
          lKind = lAllStep ? Interpolation::eStep : lAllLinear ? Interpolation::eLinear : Interpolation::eCubic;
          SortUnique(lKnots);
          if (lKind != Interpolation::eCubic && lKnots.size() < lKept.size()) {
            // A turn of a half turn or more between knots goes the short
            // way: knots are added between until none is that large.
            std::vector<KgeMatrix> lMatrices(lKnots.size());
            std::vector<GltfMatrix> lParentAt(lKnots.size(), kIdentity);
            std::vector<GltfMatrix> lNodeAt(lKnots.size());
            auto Place = [&]() {
              lMatrices.resize(lKnots.size());
              lPlan.mNode->GetGlobalMatricesInTake(lTake.mName.c_str(), lKnots.data(), static_cast<int>(lKnots.size()),
                                                   lMatrices.data());
              lNodeAt.resize(lKnots.size());
              for (size_t i = 0; i < lKnots.size(); ++i) lNodeAt[i] = GltfFromKge(lMatrices[i]);
              lParentAt.assign(lKnots.size(), kIdentity);
              if (lParent) {
                lParent->mNode->GetGlobalMatricesInTake(lTake.mName.c_str(), lKnots.data(),
                                                        static_cast<int>(lKnots.size()), lMatrices.data());
                for (size_t i = 0; i < lKnots.size(); ++i) lParentAt[i] = GltfFromKge(lMatrices[i]);
              }
            };
            Place();
            Track lTrack;
            lTrack.mComponents = n;
            lTrack.mRotation = lPath == 1;
            lTrack.mInterpolation = lKind;
            std::vector<size_t> lKnotKept;
            lTrack.mTimes = Seconds(lKnots, lTake.mStart, &lKnotKept);
            lTrack.mValues.reserve(static_cast<size_t>(n) * lKnotKept.size());
            GltfQuaternion lPrev = lStatic.r;
            for (size_t i : lKnotKept) {
              GltfTrs a, b;
              PlacementOf(lPlan, lNodeAt[i], lParentAt[i], a, b);
              const GltfTrs& lTrs = lWhich == 0 ? a : b;
              if (lPath == 0) {
                Append(lTrack.mValues, lTrs.t, 3);
              } else if (lPath == 2) {
                Append(lTrack.mValues, lTrs.s, 3);
              } else {
                GltfQuaternion q = lTrs.r;
                if (GltfDot(q, lPrev) < 0.0) q = {-q.x, -q.y, -q.z, -q.w};
                const double lQ[4] = {q.x, q.y, q.z, q.w};
                Append(lTrack.mValues, lQ, 4);
                lPrev = q;
              }
            }
            if (lTrack.mTimes.size() >= 1 && Reproduces(lTrack, lSeconds, lFlat, lCheck)) {
              AddTrack(*this, lTrack, lNode, kPaths[lPath], pAnimation, TimeAccessor(pTake, lTrack.mTimes));
              lWritten = true;
            }
          } else if (lKind == Interpolation::eCubic && lPlain && lPath != 1 && lPlan.mForm == GltfNodeForm::eSingle &&
                     lWhich == 1) {
            // A translation or scale that is its curves, cubic: Hermite keys
            // with the curves' slopes.
            KFCurve* const* lMine = lPlan.mCurves[pTake].data() + (lPath == 0 ? 0 : 6);
            Track lTrack;
            lTrack.mComponents = 3;
            lTrack.mInterpolation = Interpolation::eCubic;
            std::vector<size_t> lKnotKept;
            lTrack.mTimes = Seconds(lKnots, lTake.mStart, &lKnotKept);
            bool lUsable = lMine[0] && lMine[1] && lMine[2];
            lTrack.mValues.reserve(9 * lKnotKept.size());
            // Each curve searched from where its last search ended (the
            // curves' own search places stay as they are).
            int lLast[3] = {0, 0, 0};
            for (size_t j = 0; lUsable && j < lKnotKept.size(); ++j) {
              const KTime lTime = lKnots[lKnotKept[j]];
              double lIn[3], lValue[3], lOut[3];
              for (int c = 0; c < 3; ++c) {
                lValue[c] = lMine[c]->Evaluate(lTime, &lLast[c]);
                lIn[c] = j == 0 ? 0.0 : lMine[c]->EvaluateLeftDerivative(lTime, &lLast[c]);
                lOut[c] = j + 1 == lKnotKept.size() ? 0.0 : lMine[c]->EvaluateRightDerivative(lTime, &lLast[c]);
              }
              Append(lTrack.mValues, lIn, 3);
              Append(lTrack.mValues, lValue, 3);
              Append(lTrack.mValues, lOut, 3);
            }
            if (lUsable && lTrack.mTimes.size() >= 2 && Reproduces(lTrack, lSeconds, lFlat, lCheck)) {
              AddTrack(*this, lTrack, lNode, kPaths[lPath], pAnimation, TimeAccessor(pTake, lTrack.mTimes));
              lWritten = true;
            }
          }
          (void)lAnyCubic;
        }
        if (lWritten) continue;
        // Sampled at every frame.
        const Track lTrack = Sampled(lSeconds, lFlat, n, lPath == 1, 1e-9 * lScale + (lPath == 1 ? 1e-9 : 0.0));
        int lInput = -1;
        if (lTrack.mTimes.size() == lSeconds.size()) {
          if (lSampleTimes < 0) lSampleTimes = TimeAccessor(pTake, lSeconds);
          lInput = lSampleTimes;
        } else {
          lInput = TimeAccessor(pTake, lTrack.mTimes);
        }
        AddTrack(*this, lTrack, lNode, kPaths[lPath], pAnimation, lInput);
      }
    }
  }
  for (const MorphHolder& lMorph : mMorphs) AddWeightChannel(pTake, *lMorph.mNode, lMorph.mGltfNode, lMorph.mTargets, pAnimation);
}

void GltfWriterImpl::AddWeightChannel(size_t pTake, KFbxNode& pNode, int pGltfNode, int pTargets,
                                      tinygltf::Animation& pAnimation) {
  const GltfTake& lTake = mTakes[pTake];
  KFbxGeometry* lGeometry = pNode.GetGeometry();
  KFbxTakeNode* lTakeNode = pNode.GetTakeNodeForEvaluation(lTake.mName.c_str());
  if (!lGeometry || !lTakeNode || lTakeNode == pNode.GetDefaultTakeNode() || lTakeNode->IsTreePending()) return;
  std::vector<KFCurve*> lCurves(static_cast<size_t>(pTargets), nullptr);
  bool lAny = false;
  for (int s = 0; s < pTargets; ++s) {
    lCurves[static_cast<size_t>(s)] = lGeometry->GetShapeChannel(lTakeNode, s);
    lAny = lAny || (lCurves[static_cast<size_t>(s)] && lCurves[static_cast<size_t>(s)]->KeyGetCount() > 0);
  }
  if (!lAny) return;
  std::vector<size_t> lKept;
  const std::vector<double> lSeconds = Seconds(lTake.mTimes, lTake.mStart, &lKept);
  const std::vector<double>& lDefaults = mModel.meshes[static_cast<size_t>(mModel.nodes[static_cast<size_t>(pGltfNode)].mesh)].weights;
  // The weights at every frame (percent / 100).
  std::vector<double> lFlat;
  bool lChanges = false;
  for (size_t i : lKept) {
    for (int s = 0; s < pTargets; ++s) {
      KFCurve* lCurve = lCurves[static_cast<size_t>(s)];
      const double lWeight = lCurve ? lCurve->Evaluate(lTake.mTimes[i]) / 100.0 : lDefaults[static_cast<size_t>(s)];
      lChanges = lChanges || std::fabs(lWeight - lDefaults[static_cast<size_t>(s)]) > 1e-12;
      lFlat.push_back(lWeight);
    }
  }
  if (!lChanges) return;
  // The curves' keys when they say the same.
  std::vector<KTime> lKnots{lTake.mStart, lTake.mStop};
  Interpolation lKind;
  bool lPlain = true;
  CurveKnots(lCurves.data(), pTargets, lTake.mStart, lTake.mStop, lKnots, lKind, lPlain);
  SortUnique(lKnots);
  Track lTrack;
  lTrack.mComponents = pTargets;
  lTrack.mInterpolation = lKind;
  std::vector<size_t> lKnotKept;
  lTrack.mTimes = Seconds(lKnots, lTake.mStart, &lKnotKept);
  const bool lCubic = lKind == Interpolation::eCubic;
  for (int lPart = 0; lPart < 1; ++lPart) {
    for (size_t j = 0; j < lKnotKept.size(); ++j) {
      const KTime lTime = lKnots[lKnotKept[j]];
      std::vector<double> lIn, lValue, lOut;
      for (int s = 0; s < pTargets; ++s) {
        KFCurve* lCurve = lCurves[static_cast<size_t>(s)];
        lValue.push_back(lCurve ? lCurve->Evaluate(lTime) / 100.0 : lDefaults[static_cast<size_t>(s)]);
        lIn.push_back(lCurve && j > 0 ? lCurve->EvaluateLeftDerivative(lTime) / 100.0 : 0.0);
        lOut.push_back(lCurve && j + 1 < lKnotKept.size() ? lCurve->EvaluateRightDerivative(lTime) / 100.0 : 0.0);
      }
      if (lCubic) lTrack.mValues.insert(lTrack.mValues.end(), lIn.begin(), lIn.end());
      lTrack.mValues.insert(lTrack.mValues.end(), lValue.begin(), lValue.end());
      if (lCubic) lTrack.mValues.insert(lTrack.mValues.end(), lOut.begin(), lOut.end());
    }
  }
  const double lCheck = 1e-6;
  bool lExact = lPlain && (!lCubic || lTrack.mTimes.size() >= 2);
  if (lExact) {
    // Evaluate target by target: the track holds all targets per key.
    lExact = Reproduces(lTrack, lSeconds, lFlat, lCheck);
  }
  if (!lExact) {
    lTrack = Track();
    lTrack.mComponents = pTargets;
    lTrack.mInterpolation = Interpolation::eLinear;
    lTrack.mTimes = lSeconds;
    lTrack.mValues = lFlat;
  }
  AddTrack(*this, lTrack, pGltfNode, "weights", pAnimation, TimeAccessor(pTake, lTrack.mTimes));
}

}  // namespace zevude_2006_11_1
