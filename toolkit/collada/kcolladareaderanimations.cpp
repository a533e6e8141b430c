// Animations: each channel's sampler keyed onto the curves of the take
// "Take 001" of the node it targets.
#include <cfloat>
#include <cmath>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curves/kfcurvekey.h"
#include "collada/internal/kcolladareaderimpl.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

// pValue in single precision; values beyond its range saturate.
float ToFloat(double pValue) {
  if (pValue > FLT_MAX) return FLT_MAX;
  if (pValue < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(pValue);
}

// The data of one sampler. Tangents come as one value per key and curve,
// or as points (time, value) of the Bezier handles, two numbers each (the
// point flags set).
struct Sampler {
  std::vector<double> times;
  std::vector<double> values;
  std::vector<double> inTangents;
  std::vector<double> outTangents;
  std::vector<KString> interpolations;
  bool inPoints = false;
  bool outPoints = false;
};

}  // namespace

// Times beyond the range of ticks as KTime::SetSecondDouble takes them.
KTime ColladaTimeOfSeconds(double pSeconds) {
  KTime lTime;
  const double lTicks = pSeconds * static_cast<double>(KTIME_TICKS_PER_SECOND);
  if (!(std::fabs(lTicks) < 9.0e18)) {
    lTime.SetSecondDouble(pSeconds);
    return lTime;
  }
  const long long lNearest = std::llround(lTicks);
  for (long long lCandidate : {lNearest, lNearest - 1, lNearest + 1}) {
    if (static_cast<double>(lCandidate) / static_cast<double>(KTIME_TICKS_PER_SECOND) == pSeconds) {
      return KTime(lCandidate);
    }
  }
  return KTime(lNearest);
}

namespace {

// Whether a handle's weight (its length in time over the segment's) is the
// default one third an unweighted key has.
bool IsDefaultWeight(double pWeight) { return std::fabs(pWeight - KFCURVE_DEFAULT_WEIGHT) < 1e-6; }

// Sets the left (pLeft) or right side of key pKey, between the key times
// pStart and pStop (seconds), from entry pEntry of pTangents: the handle's
// height over the key (derivative times weight times the segment), or with
// pPoints the handle's point (time, value), whose distance in time from the
// key gives the side its weight. The derivative set in pSet; false when the
// entry gives no slope (a segment or handle without length).
bool SetKeySide(KFCurve* pCurve, int pKey, bool pLeft, const std::vector<double>& pTangents, size_t pEntry,
                bool pPoints, double pStart, double pStop, float& pSet) {
  const double lSegment = pStop - pStart;
  double lDerivative = 0.0;
  if (!pPoints) {
    const double lDivisor =
        lSegment * (pLeft ? pCurve->KeyGetLeftTangentWeight(pKey) : pCurve->KeyGetRightTangentWeight(pKey));
    if (lDivisor == 0.0) return false;
    lDerivative = pTangents[pEntry] / lDivisor;
  } else {
    const double lTime = pTangents[2 * pEntry];
    const double lValue = pTangents[2 * pEntry + 1];
    const double lKeyValue = pCurve->KeyGetValue(pKey);
    const double lLength = pLeft ? pStop - lTime : lTime - pStart;
    if (!(lLength > 0.0) || !(lSegment > 0.0)) return false;
    lDerivative = (pLeft ? lKeyValue - lValue : lValue - lKeyValue) / lLength;
    const double lWeight = lLength / lSegment;
    if (!IsDefaultWeight(lWeight)) {
      if (pLeft) {
        pCurve->KeySetLeftTangentWeight(pKey, ToFloat(lWeight));
      } else {
        pCurve->KeySetRightTangentWeight(pKey, ToFloat(lWeight));
      }
    }
  }
  pSet = ToFloat(lDerivative);
  if (pLeft) {
    pCurve->KeySetLeftDerivative(pKey, pSet);
  } else {
    pCurve->KeySetRightDerivative(pKey, pSet);
  }
  return true;
}

// Appends the curve of component pMember ("X"/"R" 0, "Y"/"G" 1, "Z"/"B" 2)
// of the three, or all three for an empty member; false for another
// member.
bool AddComponentCurves(std::vector<KFCurve*>& pCurves, const KString& pMember, KFCurve* pX, KFCurve* pY,
                        KFCurve* pZ, bool pColor) {
  if (pMember.IsEmpty()) {
    pCurves.insert(pCurves.end(), {pX, pY, pZ});
    return true;
  }
  if (pMember == "X" || (pColor && pMember == "R")) {
    pCurves.push_back(pX);
  } else if (pMember == "Y" || (pColor && pMember == "G")) {
    pCurves.push_back(pY);
  } else if (pMember == "Z" || (pColor && pMember == "B")) {
    pCurves.push_back(pZ);
  } else {
    return false;
  }
  return true;
}

}  // namespace

void KFbxReaderColladaImpl::WidenTakeSpan(KTime pTime) {
  if (!mTakeSpanSet) {
    mTakeStart = mTakeStop = pTime;
    mTakeSpanSet = true;
    return;
  }
  if (pTime.GetSecondDouble() < mTakeStart.GetSecondDouble()) mTakeStart = pTime;
  if (pTime.GetSecondDouble() > mTakeStop.GetSecondDouble()) mTakeStop = pTime;
}

void KFbxReaderColladaImpl::ParseAnimationTarget(const KString& pTarget, KString& pOwner, KString& pPath,
                                                 KString& pMember) {
  const int lSlash = pTarget.Find('/');
  int lOpen = -1, lClose = -1;
  if (lSlash < 0) {
    lOpen = pTarget.Find('(');
    lClose = lOpen >= 0 ? pTarget.Find(')', lOpen) : -1;
  }
  KString lTail = lSlash >= 0 ? pTarget.Mid(lSlash + 1) : pTarget;
  const int lDot = lTail.Find('.');
  int lSeparator = lDot >= 0 ? lDot : (lSlash < 0 ? lOpen : -1);
  if (lSeparator < 0) {
    if (lSlash >= 0) pOwner = pTarget.Left(lSlash);
    pPath = pTarget;
    return;
  }
  if (lSlash >= 0) {
    pOwner = pTarget.Left(lSlash);
    const int lPosition = lSlash + 1 + lDot;
    pPath = pTarget.Left(lPosition);
    pMember = pTarget.Mid(lPosition + 1);
    return;
  }
  if (lOpen < 0) {
    pPath = pTarget;
    return;
  }
  pPath = pTarget.Left(lSeparator);
  pMember = lClose >= 0 ? pTarget.Mid(lSeparator + 1, lClose - lOpen - 1) : pTarget.Mid(lSeparator + 1);
}

KFbxNode* KFbxReaderColladaImpl::FindSceneNode(KFbxScene& pScene, const char* pName) {
  KFbxNode* lRoot = pScene.GetRootNode();
  if (!lRoot || !pName) return nullptr;
  if (lRoot != mIndexedRoot) return lRoot->FindChild(pName, true);
  auto lFound = mNodesByName.find(pName);
  return lFound == mNodesByName.end() ? nullptr : lFound->second;
}

bool KFbxReaderColladaImpl::ImportAnimation(xmlNode* pElement, KFbxScene& pScene) {
  if (!ColladaIsElement(pElement, "animation")) {
    ReportError("Node is not an animation node: " + ColladaGetAttribute(pElement, "id"));
    return mImportStatus = false;
  }
  std::vector<xmlNode*> lChannels;
  ColladaFindChildrenByName(pElement, "channel", lChannels);
  for (xmlNode* lChannel : lChannels) {
    KString lTarget = ColladaGetAttribute(lChannel, "target");
    KString lOwner, lPath, lMember;
    ParseAnimationTarget(lTarget, lOwner, lPath, lMember);
    KString lSuffix = lTarget.IsEmpty() ? KString() : ": " + lTarget;
    const bool lMorph = lOwner.IsEmpty();
    KFbxNode* lNode = nullptr;
    if (lMorph) {
      int lFound = mMorphChannelTable.Find(lPath.Buffer());
      auto* lRecords = lFound >= 0 ? reinterpret_cast<std::vector<ColladaMorphChannel>*>(
                                         mMorphChannelTable.GetReferenceAt(lFound))
                                   : nullptr;
      if (!lRecords) {
        ReportError("shape not found for animation" + lSuffix);
        return mImportStatus = false;
      }
      if (!lRecords->empty()) lNode = FindSceneNode(pScene, lRecords->front().baseName.Buffer());
    } else {
      lNode = FindSceneNode(pScene, lOwner.Buffer());
      if (!lNode) {
        std::vector<KFbxNode*> lInstancing = FindNodesInstancing(mCurrentVisualScene, pScene.GetRootNode(), lOwner);
        for (KFbxNode* lCandidate : lInstancing) {
          if ((lNode = lCandidate) != nullptr) break;
        }
      }
    }
    if (!lNode) {
      ReportWarning("node channel not found for animation" + lSuffix);
      continue;
    }
    // The sampler's arrays, read before the node gets a take: a sampler
    // whose source the document lacks or cannot be read drops its channel
    // alone, named, and the rest of the document reads.
    const KString lSamplerId = ColladaGetAttribute(lChannel, "source").Mid(1);
    xmlNode* lSamplerElement = ColladaFindChildById(pElement, lSamplerId);
    if (!lSamplerElement) continue;
    Sampler lSampler;
    int64_t lOutputStride = 1;
    std::vector<xmlNode*> lInputs;
    ColladaFindChildrenByName(lSamplerElement, "input", lInputs);
    bool lDropped = false;
    for (xmlNode* lInput : lInputs) {
      KString lSemantic = ColladaGetAttribute(lInput, "semantic");
      KString lSourceId = ColladaGetAttribute(lInput, "source");
      xmlNode* lSource = ColladaFindChildById(pElement, lSourceId.Mid(1));
      bool lRead = true;
      int64_t lStride = 1;
      if (lSemantic == "INPUT") {
        lRead = ColladaReadWideSource(lSource, lSampler.times, lStride);
      } else if (lSemantic == "OUTPUT") {
        lRead = ColladaReadWideSource(lSource, lSampler.values, lStride);
        lOutputStride = lStride;
      } else if (lSemantic == "IN_TANGENT") {
        lRead = ColladaReadWideSource(lSource, lSampler.inTangents, lStride);
      } else if (lSemantic == "OUT_TANGENT") {
        lRead = ColladaReadWideSource(lSource, lSampler.outTangents, lStride);
      } else if (lSemantic == "INTERPOLATION") {
        lRead = ColladaReadNameSource(lSource, lSampler.interpolations);
      } else {
        ReportWarning("unknown animation source: " + lSemantic);
      }
      if (!lRead) {
        ReportWarning("animation channel \"" + lTarget + "\" not read: the " + lSemantic + " of its sampler \"" +
                      lSamplerId + "\" is the source \"" + lSourceId + "\", which the animation " +
                      (lSource ? "holds in a form that cannot be read (reading array in <source>)"
                               : "does not hold") +
                      "; the document's other channels are read");
        lDropped = true;
        break;
      }
    }
    if (lDropped) continue;
    const char* lTakeName = mTakeName.Buffer();
    if (lNode->AddTakeNode(lTakeName) || lNode->GetCurrentTakeNode() == nullptr ||
        KString(lNode->GetCurrentTakeNode()->GetName()) != lTakeName) {
      lNode->SetCurrentTakeNode(lTakeName);
    }
    KFbxTakeNode* lTake = lNode->GetCurrentTakeNode();
    if (!lTake) continue;
    // A node of the scene has the take now.
    if (KString(lTake->GetName()) == lTakeName) mTakeKeyed = true;

    std::vector<KFCurve*> lCurves;
    bool lPercent = false;
    // A matrix channel's record; null for any other channel.
    const ColladaChannel* lMatrix = nullptr;
    if (lMorph) {
      const char* lCursor = lMember.Buffer();
      int lIndex = ColladaParseInt(&lCursor);
      KFbxNodeAttribute* lAttribute = lNode->GetNodeAttribute();
      KFbxGeometry* lGeometry = lNode->GetGeometry();
      KFCurve* lCurve = lAttribute && lGeometry ? lTake->GetShapeChannel(lGeometry, lIndex) : nullptr;
      if (lCurve) {
        lCurves.push_back(lCurve);
      } else {
        ReportWarning("Could not get shape channel for shape " + KString(lIndex) + ", node: " + lNode->GetName());
      }
      lPercent = true;
    } else {
      int lFound = mChannelTable.Find(lPath.Buffer());
      if (lFound < 0) {
        ReportWarning("unknown animation channel: " + lPath);
        continue;
      }
      const auto* lRecord = reinterpret_cast<const ColladaChannel*>(mChannelTable.GetReferenceAt(lFound));
      const KString& lKind = lRecord->kind;
      bool lKnownMember = true;
      if (lKind == "translate") {
        lKnownMember = AddComponentCurves(lCurves, lMember, lTake->GetTransformTranslationX(),
                                          lTake->GetTransformTranslationY(), lTake->GetTransformTranslationZ(), false);
      } else if (lKind == "scale") {
        lKnownMember = AddComponentCurves(lCurves, lMember, lTake->GetTransformScalingX(),
                                          lTake->GetTransformScalingY(), lTake->GetTransformScalingZ(), false);
      } else if (lKind == "rotate") {
        lKnownMember = lMember == "ANGLE";
        if (lKnownMember && lRecord->axis == 0) lCurves.push_back(lTake->GetTransformRotationX());
        if (lKnownMember && lRecord->axis == 1) lCurves.push_back(lTake->GetTransformRotationY());
        if (lKnownMember && lRecord->axis == 2) lCurves.push_back(lTake->GetTransformRotationZ());
      } else if (lKind == "color") {
        // A member names one component; without one all three are driven.
        if (!AddComponentCurves(lCurves, lMember, lTake->GetColorX(), lTake->GetColorY(), lTake->GetColorZ(), true)) {
          AddComponentCurves(lCurves, KString(), lTake->GetColorX(), lTake->GetColorY(), lTake->GetColorZ(), true);
        }
      } else if (lKind == "intensity") {
        lCurves.push_back(lTake->GetIntensity());
        lPercent = true;
      } else if (lKind == "falloff_angle") {
        lCurves.push_back(lTake->GetConeAngle());
      } else if (lKind == "xfov" || lKind == "yfov") {
        // A camera with both angles keeps each in its own field of view.
        KFbxCamera* lCamera = lNode->GetCamera();
        if (lCamera && lCamera->GetApertureMode() == KFbxCamera::eHORIZONTAL_AND_VERTICAL) {
          lCurves.push_back(lKind == "xfov" ? lTake->GetFieldOfViewX() : lTake->GetFieldOfViewY());
        } else {
          lCurves.push_back(lTake->GetFieldOfView());
        }
      } else if (lKind == "roll") {
        lCurves.push_back(lTake->GetRoll());
      } else if (lKind == "visibility") {
        lCurves.push_back(lTake->GetVisibility());
      } else if (lKind == "matrix") {
        // The whole matrix: translation, rotation and scaling.
        lKnownMember = lMember.IsEmpty();
        lMatrix = lRecord;
        lCurves.insert(lCurves.end(),
                       {lTake->GetTransformTranslationX(), lTake->GetTransformTranslationY(),
                        lTake->GetTransformTranslationZ(), lTake->GetTransformRotationX(),
                        lTake->GetTransformRotationY(), lTake->GetTransformRotationZ(),
                        lTake->GetTransformScalingX(), lTake->GetTransformScalingY(),
                        lTake->GetTransformScalingZ()});
      } else {
        ReportWarning("unknown animation channel: " + lKind + ". This animation will be lost.");
        continue;
      }
      if (!lKnownMember) {
        ReportWarning("unknown target in animation channel: " + lMember);
        lCurves.clear();
      }
    }
    // A getter that found no curve adds none.
    std::vector<KFCurve*> lFoundCurves;
    for (KFCurve* lCurve : lCurves) {
      if (lCurve) lFoundCurves.push_back(lCurve);
    }
    if (lFoundCurves.size() != lCurves.size() || lCurves.empty()) {
      // A matrix drives all of its curves or none.
      if (lFoundCurves.empty() || lMatrix) {
        ReportWarning("could not find curve for target " + lTarget);
        continue;
      }
    }
    lCurves = lFoundCurves;

    if (lMatrix) {
      KeyMatrixChannel(lNode, *lMatrix, lTarget, lCurves.data(), lSampler.times, lSampler.values, lOutputStride,
                       lSampler.interpolations, !lSampler.inTangents.empty() || !lSampler.outTangents.empty());
      continue;
    }
    const size_t lTimeCount = lSampler.times.size();
    const size_t lCurveCount = lCurves.size();
    const size_t lExpected = lTimeCount * lCurveCount;
    // Tangents of two numbers a key and curve are the handles' points.
    lSampler.inPoints = lExpected > 0 && lSampler.inTangents.size() == 2 * lExpected;
    lSampler.outPoints = lExpected > 0 && lSampler.outTangents.size() == 2 * lExpected;
    if (lPercent) {
      for (double& lValue : lSampler.values) lValue *= 100.0;
      // Of points, the values only.
      for (size_t i = lSampler.inPoints ? 1 : 0; i < lSampler.inTangents.size(); i += lSampler.inPoints ? 2 : 1) {
        lSampler.inTangents[i] *= 100.0;
      }
      for (size_t i = lSampler.outPoints ? 1 : 0; i < lSampler.outTangents.size(); i += lSampler.outPoints ? 2 : 1) {
        lSampler.outTangents[i] *= 100.0;
      }
    }
    const size_t lInCount = lSampler.inTangents.size() / (lSampler.inPoints ? 2 : 1);
    const size_t lOutCount = lSampler.outTangents.size() / (lSampler.outPoints ? 2 : 1);
    auto Mismatch = [lExpected](size_t pCount) { return pCount != 0 && pCount != lExpected; };
    if (lSampler.values.size() != lExpected || Mismatch(lInCount) || Mismatch(lOutCount) ||
        Mismatch(lSampler.interpolations.size())) {
      ReportWarning("Number of outputs (" + KString(static_cast<int>(lSampler.values.size())) + ")," +
                    " in tangents (" + KString(static_cast<int>(lInCount)) + ")," +
                    " out tangents (" + KString(static_cast<int>(lOutCount)) + ") " +
                    " or interpolation (" + KString(static_cast<int>(lSampler.interpolations.size())) + ")" +
                    " not the number expected (" + KString(static_cast<int>(lExpected)) + ").");
    }
    const bool lHasNames = !lSampler.interpolations.empty();
    const bool lHasTangents = !lSampler.inTangents.empty() || !lSampler.outTangents.empty();
    const uint32_t lInterpolation = lHasNames ? KFCURVE_INTERPOLATION_CUBIC : KFCURVE_INTERPOLATION_LINEAR;
    const uint32_t lTangentMode = lHasNames && lHasTangents ? KFCURVE_TANGENT_USER : KFCURVE_TANGENT_AUTO;
    // Per curve: its keys and their times (room kept from curve to curve).
    std::vector<int> lKeys;
    std::vector<double> lSeconds;
    lKeys.reserve(lTimeCount);
    lSeconds.reserve(lTimeCount);
    for (size_t j = 0; j < lCurveCount; ++j) {
      KFCurve* lCurve = lCurves[j];
      lCurve->KeyModifyBegin();
      // Keys whose value is missing are not made.
      lKeys.clear();
      lSeconds.clear();
      for (size_t i = 0; i < lTimeCount; ++i) {
        const size_t lEntry = j + i * lCurveCount;
        if (lEntry >= lSampler.values.size()) break;
        const KTime lTime = ColladaTimeOfSeconds(lSampler.times[i]);
        // A cubic auto key at the time, its value and the rest set right
        // after (the curve's present value there is never needed).
        KFCurveKey lNew;
        lNew.Set(lTime, 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO);
        int lKey = lCurve->KeyAdd(lTime, lNew);
        if (lKey < 0) continue;
        lCurve->KeySet(lKey, lTime, ToFloat(lSampler.values[lEntry]), lInterpolation, lTangentMode, 0.0f,
                       0.0f, KFCURVE_WEIGHTED_NONE, KFCURVE_DEFAULT_WEIGHT, KFCURVE_DEFAULT_WEIGHT, 0.0f, 0.0f);
        WidenTakeSpan(lTime);
        lKeys.push_back(lKey);
        lSeconds.push_back(lTime.GetSecondDouble());
        if (lEntry < lSampler.interpolations.size()) {
          const KString& lName = lSampler.interpolations[lEntry];
          if (lName == "LINEAR") {
            lCurve->KeySetInterpolation(lKey, KFCURVE_INTERPOLATION_LINEAR);
          } else if (lName == "STEP") {
            // Collada's step holds the key's value to the next key.
            lCurve->KeySetInterpolation(lKey, KFCURVE_INTERPOLATION_CONSTANT);
            lCurve->KeySetConstantMode(lKey, KFCURVE_CONSTANT_STANDARD);
          } else if (lName != "BEZIER") {
            ReportWarning("this interpolation type is not supported: " + lName +
                          " It will be interpreted as BEZIER.");
          }
        }
      }
      if (lHasTangents) {
        for (size_t k = 0; k < lKeys.size(); ++k) {
          const size_t lEntry = j + k * lCurveCount;
          const int lKey = lKeys[k];
          float lSet = 0.0f;
          if (k > 0 && lEntry < lInCount) {
            SetKeySide(lCurve, lKey, true, lSampler.inTangents, lEntry, lSampler.inPoints, lSeconds[k - 1],
                       lSeconds[k], lSet);
          }
          if (k + 1 < lKeys.size() && lEntry < lOutCount) {
            if (SetKeySide(lCurve, lKey, false, lSampler.outTangents, lEntry, lSampler.outPoints, lSeconds[k],
                           lSeconds[k + 1], lSet) &&
                k > 0 && lCurve->KeyGetLeftDerivative(lKey) != lSet) {
              lCurve->KeySetBreak(lKey, true);
            }
          }
        }
      }
      lCurve->KeyModifyEnd();
    }
  }
  std::vector<xmlNode*> lNested;
  ColladaFindChildrenByName(pElement, "animation", lNested);
  // A nested animation that fails fails its parent, as a top-level one fails
  // the read.
  for (xmlNode* lChild : lNested) {
    if (!ImportAnimation(lChild, pScene)) return false;
  }
  return mImportStatus = true;
}

}  // namespace zevude_2006_11_1
