// The glTF reader's animations: each animation a take, its channels the
// curves of the nodes they move. Translation, scale and morph weights keep
// their keys (STEP as constant keys, LINEAR as linear ones, CUBICSPLINE as
// cubic keys with the file's tangents); rotations become Euler curves in the
// node's rotation order, each angle the one nearest the key before it (no
// flips), with keys added at the take's frames where linear Euler angles
// would leave glTF's spherical path; a node the writer made two is sampled
// at every frame and key.
#include <algorithm>
#include <cmath>
#include <set>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curves/kfcurvekey.h"
#include "core/base/ktimemode.h"
#include "geometry/mesh/kfbxmesh.h"
#include "gltf/internal/kgltfconventions.h"
#include "gltf/internal/kgltfreaderimpl.h"
#include "scene/document/kfbxglobaltimesettings.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodetransformmath.h"

namespace zevude_2006_11_1 {

namespace {

enum class Kind { eStep, eLinear, eCubic };

// One sampler's keys as read.
struct Keys {
  std::vector<float> mTimes;
  std::vector<float> mValues;  // n per key (3 n for cubic: in tangent, value, out tangent)
  size_t n = 3;
  Kind mKind = Kind::eLinear;
  const float* Value(size_t k) const { return &mValues[(mKind == Kind::eCubic ? 3 * k + 1 : k) * n]; }
  const float* In(size_t k) const { return &mValues[3 * k * n]; }
  const float* Out(size_t k) const { return &mValues[(3 * k + 2) * n]; }
};

// Times beyond a hundred million seconds (three years) are kept there.
constexpr double kLatestSeconds = 1e8;

KTime TimeOfSeconds(double pSeconds) {
  const double lSeconds = std::max(-kLatestSeconds, std::min(kLatestSeconds, pSeconds));
  KTime lTime;
  lTime.Set(static_cast<kLongLong>(std::llround(lSeconds * static_cast<double>(KTIME_TICKS_PER_SECOND))));
  return lTime;
}

// The most keys a channel gets by sampling (frames added to its own keys).
constexpr int kMostSamples = 100000;

// pKeys at pTime (seconds) as glTF evaluates it, into pOut (n values).
void EvaluateKeys(const Keys& pKeys, double pTime, bool pRotation, double* pOut) {
  const size_t lCount = pKeys.mTimes.size();
  const size_t n = pKeys.n;
  if (lCount == 1 || pTime <= pKeys.mTimes.front()) {
    std::copy(pKeys.Value(0), pKeys.Value(0) + n, pOut);
    return;
  }
  if (pTime >= pKeys.mTimes.back()) {
    std::copy(pKeys.Value(lCount - 1), pKeys.Value(lCount - 1) + n, pOut);
    return;
  }
  const size_t k = static_cast<size_t>(std::upper_bound(pKeys.mTimes.begin(), pKeys.mTimes.end(), static_cast<float>(pTime)) -
                                       pKeys.mTimes.begin()) - 1;
  const double lSpan = static_cast<double>(pKeys.mTimes[k + 1]) - pKeys.mTimes[k];
  const double s = lSpan > 0.0 ? (pTime - pKeys.mTimes[k]) / lSpan : 0.0;
  const float* a = pKeys.Value(k);
  const float* b = pKeys.Value(k + 1);
  if (pKeys.mKind == Kind::eStep) {
    std::copy(a, a + n, pOut);
  } else if (pKeys.mKind == Kind::eLinear) {
    if (pRotation) {
      const GltfQuaternion q = GltfSlerp({a[0], a[1], a[2], a[3]}, {b[0], b[1], b[2], b[3]}, s);
      pOut[0] = q.x, pOut[1] = q.y, pOut[2] = q.z, pOut[3] = q.w;
      return;
    }
    for (size_t i = 0; i < n; ++i) pOut[i] = (1.0 - s) * a[i] + s * b[i];
  } else {
    const float* lOut = pKeys.Out(k);
    const float* lIn = pKeys.In(k + 1);
    const double s2 = s * s, s3 = s2 * s;
    for (size_t i = 0; i < n; ++i) {
      pOut[i] = (2 * s3 - 3 * s2 + 1) * a[i] + lSpan * (s3 - 2 * s2 + s) * lOut[i] + (-2 * s3 + 3 * s2) * b[i] +
                lSpan * (s3 - s2) * lIn[i];
    }
  }
  if (pRotation) {
    const GltfQuaternion q = GltfNormalized({pOut[0], pOut[1], pOut[2], pOut[3]});
    pOut[0] = q.x, pOut[1] = q.y, pOut[2] = q.z, pOut[3] = q.w;
  }
}

// pNode's take pName, made when missing.
KFbxTakeNode* TakeOf(KFbxNode& pNode, const char* pName) {
  if (!pNode.SetCurrentTakeNode(pName)) {
    pNode.AddTakeNode(pName);
    pNode.SetCurrentTakeNode(pName);
  }
  KFbxTakeNode* lTake = pNode.GetCurrentTakeNode();
  return lTake && std::string(lTake->GetName()) == pName ? lTake : nullptr;
}

// Appends a key of pValue at pTime with pKind; the key's index, -1 when
// the time does not follow the curve's last key.
int AppendKey(KFCurve& pCurve, KTime pTime, double pValue, Kind pKind) {
  const int lCount = pCurve.KeyGetCount();
  if (lCount > 0 && !(pCurve.KeyGetTime(lCount - 1) < pTime)) return -1;
  const int lKey = pCurve.KeyAppendFast(pTime, static_cast<float>(pValue));
  if (lKey < 0) return -1;
  if (pKind == Kind::eStep) {
    pCurve.KeySetInterpolation(lKey, KFCURVE_INTERPOLATION_CONSTANT);
    pCurve.KeySetConstantMode(lKey, KFCURVE_CONSTANT_STANDARD);
  } else if (pKind == Kind::eLinear) {
    pCurve.KeySetInterpolation(lKey, KFCURVE_INTERPOLATION_LINEAR);
  } else {
    pCurve.KeySetInterpolation(lKey, KFCURVE_INTERPOLATION_CUBIC);
    pCurve.KeySetTangentMode(lKey, KFCURVE_TANGENT_USER_BREAK);
  }
  return lKey;
}

// Appends component pComponent of every key of pKeys (times shifted by
// pStartTicks, values times pScale) to pCurve in one go: the keys made whole
// (interpolation, cubic tangents as user derivatives), room made first. Keys
// whose time does not follow the one before are passed over.
void AppendKeys(KFCurve& pCurve, const Keys& pKeys, size_t pComponent, kLongLong pStartTicks, double pScale) {
  const size_t lCount = pKeys.mTimes.size();
  const int lFirst = pCurve.KeyGetCount();
  pCurve.KeyPreallocate(lFirst + static_cast<int>(std::min<size_t>(lCount, INT32_MAX / 4)));
  const uint32_t lInterpolation = pKeys.mKind == Kind::eStep     ? KFCURVE_INTERPOLATION_CONSTANT
                                  : pKeys.mKind == Kind::eLinear ? KFCURVE_INTERPOLATION_LINEAR
                                                                 : KFCURVE_INTERPOLATION_CUBIC;
  // (The tangent bits of a constant key are its constant mode: standard,
  // the key's own value held.)
  const uint32_t lTangent = pKeys.mKind == Kind::eCubic  ? KFCURVE_TANGENT_USER_BREAK
                            : pKeys.mKind == Kind::eStep ? KFCURVE_CONSTANT_STANDARD
                                                         : KFCURVE_TANGENT_AUTO;
  int lAt = lFirst;
  KTime lLast = lFirst > 0 ? pCurve.KeyGetTime(lFirst - 1) : KTime();
  for (size_t k = 0; k < lCount; ++k) {
    KTime lTime;
    lTime.Set(pStartTicks + TimeOfSeconds(pKeys.mTimes[k]).Get());
    if (lAt > 0 && !(lLast < lTime)) continue;
    float lOut = 0.0f, lNextIn = 0.0f;
    if (pKeys.mKind == Kind::eCubic) {
      lOut = static_cast<float>(pScale * pKeys.Out(k)[pComponent]);
      if (k + 1 < lCount) lNextIn = static_cast<float>(pScale * pKeys.In(k + 1)[pComponent]);
    }
    if (!pCurve.KeySet(lAt, lTime, static_cast<float>(pScale * pKeys.Value(k)[pComponent]), lInterpolation, lTangent, lOut,
                       lNextIn))
      break;
    ++lAt;
    lLast = lTime;
  }
}

// The Euler angles of pNode for the unit quaternion pRotation, nearest
// pPrevious (may be null).
void AnglesOf(const KFbxNode& pNode, const GltfQuaternion& pRotation, const double* pPrevious, double pOut[3]) {
  KgeMatrix lMatrix;
  GltfToKge(GltfRotationMatrix(pRotation), lMatrix);
  ComputeLocalRotationAngles(pOut, pNode.GetTransformData(), lMatrix, pPrevious);
}

// Whether angles pAngles turn pNode as pRotation does (within 1e-7).
bool SameTurn(const KFbxNode& pNode, const double pAngles[3], const GltfQuaternion& pRotation) {
  KgeMatrix lMatrix;
  ComputeLocalRotationMatrix(lMatrix, pNode.GetTransformData(), pAngles);
  const GltfMatrix lWanted = GltfRotationMatrix(pRotation);
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) {
      if (std::fabs(lMatrix.m[4 * c + r] - lWanted.At(r, c)) > 1e-7) return false;
    }
  }
  return true;
}

}  // namespace

bool GltfReaderImpl::MakeAnimations(KFbxScene& pScene, double pFrameRate) {
  std::vector<std::string> lTakeNames{"Default"};
  std::set<KFbxNode*> lTouched;
  Keys lKeys;
  for (size_t a = 0; a < mModel.animations.size(); ++a) {
    const tinygltf::Animation& lAnimation = mModel.animations[a];
    if (lAnimation.channels.empty()) continue;
    std::string lName = lAnimation.name.empty() ? "Take " + std::to_string(a + 1) : lAnimation.name;
    for (int n = 2; std::find(lTakeNames.begin(), lTakeNames.end(), lName) != lTakeNames.end(); ++n) {
      lName = (lAnimation.name.empty() ? "Take " + std::to_string(a + 1) : lAnimation.name) + " " + std::to_string(n);
    }
    lTakeNames.push_back(lName);
    // The take's start (glTF's times start at 0) and rate.
    const double lStart = std::max(-kLatestSeconds, std::min(kLatestSeconds, GltfOwnNumber(lAnimation.extras, kGltfExtrasStart, 0.0)));
    double lRate = pFrameRate > 0.0 && std::isfinite(pFrameRate) ? pFrameRate : GltfOwnNumber(lAnimation.extras, kGltfExtrasFrameRate, 30.0);
    if (!(lRate > 0.0) || lRate > 1000.0) lRate = 30.0;
    const kLongLong lStartTicks = TimeOfSeconds(lStart).Get();
    auto At = [&](double pSeconds) {
      KTime lTime;
      lTime.Set(lStartTicks + TimeOfSeconds(pSeconds).Get());
      return lTime;
    };
    double lLast = 0.0;
    bool lKeyed = false;
    std::set<int> lSampled;  // folded nodes, sampled at the end
    auto ReadKeys = [&](const tinygltf::AnimationSampler& s, size_t n) {
      ReadFloats(s.input, lKeys.mTimes);
      ReadFloats(s.output, lKeys.mValues);
      lKeys.n = n;
      lKeys.mKind = s.interpolation == "STEP" ? Kind::eStep : s.interpolation == "CUBICSPLINE" ? Kind::eCubic : Kind::eLinear;
      lLast = std::max(lLast, static_cast<double>(lKeys.mTimes.back()));
    };
    for (const tinygltf::AnimationChannel& c : lAnimation.channels) {
      if (c.target_node < 0) continue;
      GltfReadNode& lTarget = mNodes[static_cast<size_t>(c.target_node)];
      const tinygltf::AnimationSampler& s = lAnimation.samplers[static_cast<size_t>(c.sampler)];
      if (c.target_path == "weights") {
        KFbxMesh* lMesh = mMeshOfNode[static_cast<size_t>(c.target_node)];
        KFbxNode* lOwner = lMesh ? lMesh->GetNode() : nullptr;
        if (!lOwner) {
          Note("morph weight animation of a mesh not read not read");
          continue;
        }
        const size_t lTargets = static_cast<size_t>(lMesh->GetShapeCount());
        const size_t lFileTargets = mModel.meshes[static_cast<size_t>(mModel.nodes[static_cast<size_t>(c.target_node)].mesh)].primitives[0].targets.size();
        ReadKeys(s, lFileTargets);
        KFbxTakeNode* lTake = TakeOf(*lOwner, lName.c_str());
        if (!lTake) continue;
        lTouched.insert(lOwner);
        for (size_t t = 0; t < lTargets && t < lFileTargets; ++t) {
          KFCurve* lCurve = lMesh->GetShapeChannel(lTake, static_cast<int>(t));
          if (!lCurve) continue;
          lCurve->KeyModifyBegin();
          AppendKeys(*lCurve, lKeys, t, lStartTicks, 100.0);
          lCurve->KeyModifyEnd();
        }
        lKeyed = true;
        continue;
      }
      if (lTarget.mUse == GltfNodeUse::eFolded) {
        lSampled.insert(c.target_node);
        continue;
      }
      if (lTarget.mUse == GltfNodeUse::eCompensation) {
        lSampled.insert(mModel.nodes[static_cast<size_t>(c.target_node)].children[0]);
        continue;
      }
      if (lTarget.mUse != GltfNodeUse::eNode || !lTarget.mNode) {
        if (lTarget.mUse != GltfNodeUse::eUnused) Note("animation of a helper node not read (glTF viewers ignore it too)");
        continue;
      }
      KFbxNode& lNode = *lTarget.mNode;
      KFbxTakeNode* lTake = TakeOf(lNode, lName.c_str());
      if (!lTake) continue;
      lTouched.insert(&lNode);
      lKeyed = true;
      if (c.target_path == "rotation") {
        ReadKeys(s, 4);
        KFCurve* lCurves[3] = {lTake->GetTransformRotationX(), lTake->GetTransformRotationY(), lTake->GetTransformRotationZ()};
        if (!lCurves[0] || !lCurves[1] || !lCurves[2]) continue;
        for (KFCurve* lCurve : lCurves) lCurve->KeyModifyBegin();
        // The keys (and, between two linear keys whose linear Euler angles
        // leave glTF's path, or after a cubic key, every frame) as angles.
        double lPrevious[3] = {0.0, 0.0, 0.0};
        bool lFirst = true;
        const Kind lOwnKind = lKeys.mKind == Kind::eStep ? Kind::eStep : Kind::eLinear;
        auto Put = [&](double pSeconds, const GltfQuaternion& q) {
          double lAngles[3];
          AnglesOf(lNode, q, lFirst ? nullptr : lPrevious, lAngles);
          for (int i = 0; i < 3; ++i) AppendKey(*lCurves[i], At(pSeconds), lAngles[i], lOwnKind);
          std::copy(lAngles, lAngles + 3, lPrevious);
          lFirst = false;
        };
        double lValue[4];
        int lSamples = 0;
        for (size_t k = 0; k < lKeys.mTimes.size(); ++k) {
          const float* v = lKeys.Value(k);
          const GltfQuaternion q = GltfNormalized({v[0], v[1], v[2], v[3]});
          Put(lKeys.mTimes[k], q);
          if (k + 1 == lKeys.mTimes.size() || lKeys.mKind == Kind::eStep) continue;
          const double t0 = lKeys.mTimes[k], t1 = lKeys.mTimes[k + 1];
          bool lSample = lKeys.mKind == Kind::eCubic;
          if (!lSample) {
            // Linear angles to the next key against the spherical path.
            const float* w = lKeys.Value(k + 1);
            double lNext[3];
            AnglesOf(lNode, GltfNormalized({w[0], w[1], w[2], w[3]}), lPrevious, lNext);
            for (double f : {0.25, 0.5, 0.75}) {
              double lMid[3];
              for (int i = 0; i < 3; ++i) lMid[i] = lPrevious[i] + f * (lNext[i] - lPrevious[i]);
              EvaluateKeys(lKeys, t0 + f * (t1 - t0), true, lValue);
              if (!SameTurn(lNode, lMid, {lValue[0], lValue[1], lValue[2], lValue[3]})) lSample = true;
            }
          }
          if (!lSample) continue;
          // Every frame of the take strictly between the keys (the middle
          // when none is).
          const double lFrame = 1.0 / lRate;
          double f = std::floor((lStart + t0) / lFrame + 1e-9) + 1.0;
          bool lAny = false;
          for (; f * lFrame - lStart < t1 - 1e-9 && lSamples < kMostSamples; f += 1.0, ++lSamples) {
            const double lAt = f * lFrame - lStart;
            if (lAt <= t0 + 1e-9) continue;
            EvaluateKeys(lKeys, lAt, true, lValue);
            Put(lAt, {lValue[0], lValue[1], lValue[2], lValue[3]});
            lAny = true;
          }
          if (!lAny) {
            EvaluateKeys(lKeys, 0.5 * (t0 + t1), true, lValue);
            Put(0.5 * (t0 + t1), {lValue[0], lValue[1], lValue[2], lValue[3]});
          }
        }
        for (KFCurve* lCurve : lCurves) lCurve->KeyModifyEnd();
        continue;
      }
      const bool lScale = c.target_path == "scale";
      ReadKeys(s, 3);
      KFCurve* lCurves[3] = {lScale ? lTake->GetTransformScalingX() : lTake->GetTransformTranslationX(),
                             lScale ? lTake->GetTransformScalingY() : lTake->GetTransformTranslationY(),
                             lScale ? lTake->GetTransformScalingZ() : lTake->GetTransformTranslationZ()};
      for (int i = 0; i < 3; ++i) {
        if (!lCurves[i]) continue;
        lCurves[i]->KeyModifyBegin();
        AppendKeys(*lCurves[i], lKeys, static_cast<size_t>(i), lStartTicks, 1.0);
        lCurves[i]->KeyModifyEnd();
      }
    }
    // Nodes the writer made two: their placement at every frame and key of
    // the channels of both and of their ancestors.
    for (int lFolded : lSampled) {
      KFbxNode* lNode = mNodes[static_cast<size_t>(lFolded)].mNode;
      if (!lNode) continue;
      std::set<int> lChain;
      for (int p = lFolded; p >= 0; p = mNodes[static_cast<size_t>(p)].mParent) lChain.insert(p);
      std::vector<double> lTimes;
      for (const tinygltf::AnimationChannel& c : lAnimation.channels) {
        if (!lChain.count(c.target_node)) continue;
        ReadKeys(lAnimation.samplers[static_cast<size_t>(c.sampler)], c.target_path == "rotation" ? 4 : 3);
        lTimes.insert(lTimes.end(), lKeys.mTimes.begin(), lKeys.mTimes.end());
      }
      if (lTimes.empty()) continue;
      const double lEnd = *std::max_element(lTimes.begin(), lTimes.end());
      int lSamples = 0;
      for (double f = std::ceil(lStart * lRate - 1e-9); f / lRate - lStart <= lEnd + 1e-9 && lSamples < kMostSamples; f += 1.0) {
        if (f / lRate - lStart >= 0.0) {
          lTimes.push_back(f / lRate - lStart);
          ++lSamples;
        }
      }
      std::sort(lTimes.begin(), lTimes.end());
      lTimes.erase(std::unique(lTimes.begin(), lTimes.end(), [](double x, double y) { return std::fabs(x - y) < 1e-9; }), lTimes.end());
      KFbxTakeNode* lTake = TakeOf(*lNode, lName.c_str());
      if (!lTake) continue;
      lTouched.insert(lNode);
      lKeyed = true;
      KFCurve* lCurves[9] = {lTake->GetTransformTranslationX(), lTake->GetTransformTranslationY(), lTake->GetTransformTranslationZ(),
                             lTake->GetTransformRotationX(),    lTake->GetTransformRotationY(),    lTake->GetTransformRotationZ(),
                             lTake->GetTransformScalingX(),     lTake->GetTransformScalingY(),     lTake->GetTransformScalingZ()};
      bool lAll = true;
      for (KFCurve* lCurve : lCurves) lAll = lAll && lCurve;
      if (!lAll) continue;
      // glTF's local placements of the chain at a time.
      auto LocalAt = [&](int pNode, double pTime) {
        GltfTrs lTrs = LocalOf(pNode);
        double lValue[4];
        for (const tinygltf::AnimationChannel& c : lAnimation.channels) {
          if (c.target_node != pNode || c.target_path == "weights") continue;
          const bool lRotation = c.target_path == "rotation";
          ReadKeys(lAnimation.samplers[static_cast<size_t>(c.sampler)], lRotation ? 4 : 3);
          EvaluateKeys(lKeys, pTime, lRotation, lValue);
          if (lRotation) lTrs.r = {lValue[0], lValue[1], lValue[2], lValue[3]};
          else if (c.target_path == "scale") std::copy(lValue, lValue + 3, lTrs.s);
          else std::copy(lValue, lValue + 3, lTrs.t);
        }
        return lTrs;
      };
      for (KFCurve* lCurve : lCurves) lCurve->KeyModifyBegin();
      double lPrevious[3] = {0.0, 0.0, 0.0};
      bool lFirst = true;
      const int lFirstNode = mNodes[static_cast<size_t>(lFolded)].mParent;
      for (double lTime : lTimes) {
        const GltfTrs lOuter = LocalAt(lFirstNode, lTime);
        GltfTrs lMain = LocalAt(lFolded, lTime);
        GltfMatrix lAbove;
        for (int p = mNodes[static_cast<size_t>(lFirstNode)].mParent; p >= 0 && p != mConversion; p = mNodes[static_cast<size_t>(p)].mParent)
          lAbove = GltfMatrixOf(LocalAt(p, lTime)) * lAbove;
        double lParentScale[3];
        GltfColumnLengths(lAbove, lParentScale);
        double lAngles[3];
        AnglesOf(*lNode, GltfNormalized(lMain.r), lFirst ? nullptr : lPrevious, lAngles);
        std::copy(lAngles, lAngles + 3, lPrevious);
        lFirst = false;
        const double lValues[9] = {lOuter.t[0], lOuter.t[1], lOuter.t[2], lAngles[0], lAngles[1], lAngles[2],
                                   lMain.s[0] / (lParentScale[0] > 1e-300 ? lParentScale[0] : 1.0),
                                   lMain.s[1] / (lParentScale[1] > 1e-300 ? lParentScale[1] : 1.0),
                                   lMain.s[2] / (lParentScale[2] > 1e-300 ? lParentScale[2] : 1.0)};
        for (int i = 0; i < 9; ++i) AppendKey(*lCurves[i], At(lTime), lValues[i], Kind::eLinear);
      }
      for (KFCurve* lCurve : lCurves) lCurve->KeyModifyEnd();
    }
    if (!lKeyed) pScene.GetRootNode()->AddTakeNode(lName.c_str());
    KFbxTakeInfo lInfo;
    lInfo.mName = lName.c_str();
    const double lStop = GltfOwnNumber(lAnimation.extras, kGltfExtrasStop, lStart + lLast);
    lInfo.mLocalTimeSpan.Set(At(0.0), TimeOfSeconds(lStop));
    lInfo.mReferenceTimeSpan.Set(At(0.0), TimeOfSeconds(lStop));
    if (!pScene.SetTakeInfo(lInfo)) {
      mError = "The take's description could not be kept";
      return false;
    }
    // The scene's frame rate: the take's, when the toolkit has it.
    if (a == 0) {
      const double lOwnRate = GltfOwnNumber(lAnimation.extras, kGltfExtrasFrameRate, 0.0);
      const int lMode = lOwnRate > 0.0 ? TimeModeFromFrameRate(lOwnRate, 1e-6) : -1;
      if (lMode > 0) pScene.GetGlobalTimeSettings().SetTimeMode(lMode);
    }
  }
  for (KFbxNode* lNode : lTouched) lNode->SetCurrentTakeNode(0);
  return true;
}

}  // namespace zevude_2006_11_1
