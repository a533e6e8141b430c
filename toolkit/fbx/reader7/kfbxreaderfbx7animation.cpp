// FBX 7 animation: stacks into takes, their layers' curve nodes onto the
// properties they connect to, curves with their key runs into the curves of
// the takes.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfbxtakenodecontainer.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curves/kfcurvekey.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxreadblocks.h"
#include "fbx/reader7/kfbxreaderfbx7.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"

namespace zevude_2006_11_1 {

namespace {

// The key flag bits the scene's keys hold (interpolation, constant mode and
// tangent modes, clamp, weights, velocities); display and authoring bits
// are dropped.
constexpr uint32_t kKeptFlags = KFCURVE_INTERPOLATION_ALL | KFCURVE_TANGENT_ALL_WITH_CLAMP |
                                KFCURVE_WEIGHTED_ALL | KFCURVE_VELOCITY_ALL;

}  // namespace

double KFbxReaderFbx7::ReadNumber() {
  // ASCII values read as texts: the number reader tells them apart.
  if (!mFbx->IsBinary()) return mFbx->FieldReadDouble();
  const char lType = mFbx->FieldReadGetType();
  if (lType == 'D' || lType == 'F') return mFbx->FieldReadDouble();
  return static_cast<double>(mFbx->FieldReadLongLong());
}

void KFbxReaderFbx7::ReadAnimationObject(Object& pObject) {
  const KString& lCategory = pObject.mCategory;
  if (lCategory == "AnimationStack") {
    pObject.mKind = eStack;
    // The stack's times, kept as named numbers.
    CurveNodeData lTimes;
    EachPropertyEntry([&](const KString& pName) {
      lTimes.mChannels.push_back(pName);
      lTimes.mValues.push_back(ReadNumber());
    });
    pObject.mData = static_cast<int>(mCurveNodes.size());
    mCurveNodes.push_back(std::move(lTimes));
    return;
  }
  if (lCategory == "AnimationLayer") {
    pObject.mKind = eLayer;
    CurveNodeData lLayer;
    lLayer.mChannels.push_back("Weight");
    lLayer.mValues.push_back(100.0);
    lLayer.mChannels.push_back("BlendMode");
    lLayer.mValues.push_back(0.0);
    EachPropertyEntry([&](const KString& pName) {
      const double lValue = ReadNumber();
      if (pName == "Weight") lLayer.mValues[0] = lValue;
      if (pName == "BlendMode") lLayer.mValues[1] = lValue;
    });
    pObject.mData = static_cast<int>(mCurveNodes.size());
    mCurveNodes.push_back(std::move(lLayer));
    return;
  }
  if (lCategory == "AnimationCurveNode") {
    pObject.mKind = eCurveNode;
    CurveNodeData lNode;
    EachPropertyEntry([&](const KString& pName) {
      if (std::strncmp(pName.Buffer(), "d|", 2) != 0) return;
      lNode.mChannels.push_back(KString(pName.Buffer() + 2));
      lNode.mValues.push_back(ReadNumber());
    });
    pObject.mData = static_cast<int>(mCurveNodes.size());
    mCurveNodes.push_back(std::move(lNode));
    return;
  }
  // "AnimationCurve".
  pObject.mKind = eCurve;
  CurveData lCurve;
  lCurve.mDefault = mFbx->FieldReadDouble("Default", 0.0);
  ReadArrayField("KeyTime", lCurve.mTimes, pObject);
  if (!ReadArrayField("KeyValueFloat", lCurve.mValues, pObject)) {
    ReadArrayField("KeyValueDouble", lCurve.mValues, pObject);
  }
  ReadArrayField("KeyAttrFlags", lCurve.mFlags, pObject);
  // The weights and velocities of a run are 16-bit pairs kept in the bits
  // of a float: ASCII files print those as integers, so the array is read
  // as integers there and the bits taken.
  if (mFbx->IsBinary()) {
    ReadArrayField("KeyAttrDataFloat", lCurve.mData, pObject);
  } else {
    std::vector<double> lNumbers;
    if (ReadArrayField("KeyAttrDataFloat", lNumbers, pObject)) {
      lCurve.mData.resize(lNumbers.size());
      for (size_t i = 0; i < lNumbers.size(); ++i) {
        if ((i % 4) >= 2) {
          // Exporters print the packed entries as integers; a float printed
          // instead keeps its own bits.
          const double lNumber = lNumbers[i];
          const bool lInteger = lNumber == std::floor(lNumber) && lNumber >= -2147483648.0 &&
                                lNumber < 4294967296.0;
          const uint32_t lBits = !lInteger ? 0u
                                 : lNumber >= 0.0 ? static_cast<uint32_t>(lNumber)
                                                  : static_cast<uint32_t>(static_cast<int32_t>(lNumber));
          if (lInteger) {
            std::memcpy(&lCurve.mData[i], &lBits, sizeof(lBits));
          } else {
            lCurve.mData[i] = static_cast<float>(lNumber);
          }
        } else {
          lCurve.mData[i] = static_cast<float>(lNumbers[i]);
        }
      }
    }
  }
  ReadArrayField("KeyAttrRefCount", lCurve.mRefCounts, pObject);
  // The arrays must agree: one time per value, runs covering every key,
  // four data per run. A curve that does not is dropped with a line.
  bool lSound = lCurve.mTimes.size() == lCurve.mValues.size();
  size_t lCovered = 0;
  for (int lRun : lCurve.mRefCounts) {
    lSound = lSound && lRun >= 0;
    lCovered += lRun > 0 ? static_cast<size_t>(lRun) : 0;
  }
  const bool lRuns = !lCurve.mRefCounts.empty() || !lCurve.mFlags.empty();
  if (lRuns) {
    lSound = lSound && lCovered == lCurve.mTimes.size() &&
             lCurve.mFlags.size() == lCurve.mRefCounts.size() &&
             lCurve.mData.size() == 4 * lCurve.mRefCounts.size();
  }
  for (size_t k = 1; lSound && k < lCurve.mTimes.size(); ++k) {
    lSound = lCurve.mTimes[k] > lCurve.mTimes[k - 1];
  }
  if (!lSound) {
    NoteOnce(KString("Animation curves whose key arrays do not agree dropped (") + pObject.mName +
             ")");
    lCurve.mTimes.clear();
    lCurve.mValues.clear();
    lCurve.mFlags.clear();
    lCurve.mData.clear();
    lCurve.mRefCounts.clear();
  }
  pObject.mData = static_cast<int>(mCurves.size());
  mCurves.push_back(std::move(lCurve));
}

namespace {

// Fills pCurve with the keys of pData: each run's flags and four data
// numbers go to every key of the run.
void FillCurve(KFCurve& pCurve, const std::vector<kLongLong>& pTimes,
               const std::vector<float>& pValues, const std::vector<int>& pFlags,
               const std::vector<float>& pData, const std::vector<int>& pRuns, double pDefault) {
  pCurve.KeyModifyBegin();
  pCurve.KeyClear();
  pCurve.SetValue(static_cast<float>(pDefault));
  pCurve.KeyPreallocate(static_cast<int>(pTimes.size()));
  size_t lRun = 0;
  int lLeft = pRuns.empty() ? -1 : pRuns[0];
  for (size_t k = 0; k < pTimes.size(); ++k) {
    while (lLeft == 0 && lRun + 1 < pRuns.size()) lLeft = pRuns[++lRun];
    const int lIndex = pCurve.KeyAppendFast(KTime(pTimes[k]), pValues[k]);
    if (lIndex < 0) break;
    KFCurveKey* lKey = pCurve.KeyGetAddress(lIndex);
    if (!lKey) break;
    if (pRuns.empty()) {
      // No runs: cubic keys with automatic tangents.
      lKey->SetFlags(KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGENT_AUTO);
      lKey->SetDataRaw(0, 0.0f);
      lKey->SetDataRaw(1, 0.0f);
      lKey->SetDataFloat(2, KFCURVE_DEFAULT_WEIGHT);
      lKey->SetDataFloat(3, KFCURVE_DEFAULT_WEIGHT);
      continue;
    }
    uint32_t lFlags = static_cast<uint32_t>(pFlags[lRun]) & kKeptFlags;
    // A word without interpolation has not been described: read as cubic.
    if ((lFlags & KFCURVE_INTERPOLATION_ALL) == 0) lFlags |= KFCURVE_INTERPOLATION_CUBIC;
    lKey->SetFlags(lFlags);
    for (int s = 0; s < 4; ++s) lKey->SetDataRaw(s, pData[4 * lRun + static_cast<size_t>(s)]);
    --lLeft;
  }
  pCurve.KeyModifyEnd();
}

}  // namespace

void KFbxReaderFbx7::ReadAnimation(KFbxScene& pScene) {
  // The parts of each stack: its layers, each layer's curve nodes, each
  // curve node's target and curves, all from the connections.
  const size_t lCount = mObjects.size();
  std::vector<std::vector<int>> lChildren(lCount);       // "OO" children, in order
  std::vector<int> lTarget(lCount, -1);                  // curve node -> object
  std::vector<const KString*> lTargetProperty(lCount, nullptr);
  std::vector<std::vector<std::pair<int, const KString*>>> lCurvesOf(lCount);
  for (const Connection& lConnection : mConnections) {
    if (lConnection.mParent < 0) continue;
    const size_t lChild = static_cast<size_t>(lConnection.mChild);
    const Object& lChildObject = mObjects[lChild];
    const Object& lParent = mObjects[static_cast<size_t>(lConnection.mParent)];
    if (lConnection.mToProperty) {
      if (lChildObject.mKind == eCurveNode && lParent.mKind != eCurveNode) {
        lTarget[lChild] = lConnection.mParent;
        lTargetProperty[lChild] = &lConnection.mProperty;
      } else if (lChildObject.mKind == eCurve && lParent.mKind == eCurveNode) {
        lCurvesOf[static_cast<size_t>(lConnection.mParent)].emplace_back(lConnection.mChild,
                                                                         &lConnection.mProperty);
      }
    } else if ((lParent.mKind == eStack && lChildObject.mKind == eLayer) ||
               (lParent.mKind == eLayer && lChildObject.mKind == eCurveNode)) {
      lChildren[static_cast<size_t>(lConnection.mParent)].push_back(lConnection.mChild);
    }
  }

  KString lFirstTake;
  bool lMerged = false;
  int lUnbound = 0;
  for (size_t s = 0; s < lCount; ++s) {
    const Object& lStack = mObjects[s];
    if (lStack.mKind != eStack) continue;
    const KString lTakeName = lStack.mName;
    if (lFirstTake.IsEmpty()) lFirstTake = lTakeName;
    const std::vector<int>& lLayers = lChildren[s];
    if (lLayers.size() > 1) lMerged = true;
    bool lAnimates = false;
    for (size_t l = 0; l < lLayers.size(); ++l) {
      const Object& lLayer = mObjects[static_cast<size_t>(lLayers[l])];
      const CurveNodeData& lLayerData = mCurveNodes[static_cast<size_t>(lLayer.mData)];
      const double lWeight = lLayerData.mValues[0] / 100.0;
      const bool lAdditive = lLayerData.mValues[1] == 0.0;
      for (const int lNodeIndex : lChildren[static_cast<size_t>(lLayers[l])]) {
        const size_t n = static_cast<size_t>(lNodeIndex);
        if (lTarget[n] < 0) {
          ++lUnbound;
          continue;
        }
        const Object& lTargetObject = mObjects[static_cast<size_t>(lTarget[n])];
        const KString& lProperty = *lTargetProperty[n];
        // The object whose takes hold the channel: a node for its own and
        // its attribute's properties, the geometry's node for a blend-shape
        // channel, the object itself otherwise.
        KFbxTakeNodeContainer* lContainer = nullptr;
        const char* lPath1 = nullptr;
        const char* lPath2 = lProperty.Buffer();
        int lShape = -1;
        if (lTargetObject.mKind == eChannel) {
          const ChannelData& lChannel = mChannels[static_cast<size_t>(lTargetObject.mData)];
          if (lChannel.mGeometry && lChannel.mShapeCount > 0) {
            lContainer = lChannel.mGeometry->GetNode();
            lShape = lChannel.mFirstShape + lChannel.mShapeCount - 1;
          }
        } else if (KFbxNodeAttribute* lAttribute =
                       dynamic_cast<KFbxNodeAttribute*>(lTargetObject.mObject)) {
          lContainer = lAttribute->GetNode();
        } else {
          lContainer = dynamic_cast<KFbxTakeNodeContainer*>(lTargetObject.mObject);
        }
        if (lContainer && dynamic_cast<KFbxNode*>(lTargetObject.mObject)) {
          if (lProperty == "Lcl Translation") {
            lPath1 = "Transform";
            lPath2 = "T";
          } else if (lProperty == "Lcl Rotation") {
            lPath1 = "Transform";
            lPath2 = "R";
          } else if (lProperty == "Lcl Scaling") {
            lPath1 = "Transform";
            lPath2 = "S";
          }
        }
        if (!lContainer) {
          ++lUnbound;
          continue;
        }
        lContainer->AddTakeNode(lTakeName.Buffer());
        if (!lContainer->SetCurrentTakeNode(lTakeName.Buffer())) {
          ++lUnbound;
          continue;
        }
        lAnimates = true;
        KFbxTakeNode* lTake = lContainer->GetCurrentTakeNode();
        KFCurveNode* lRoot = lTake ? lTake->GetKFCurveNode() : nullptr;
        KFCurveNode* lPropertyNode = nullptr;
        if (lRoot && lShape >= 0) {
          if (KFCurve* lShapeCurve = lTake->GetShapeChannel(
                  static_cast<KFbxGeometry*>(dynamic_cast<KFbxGeometry*>(
                      mChannels[static_cast<size_t>(lTargetObject.mData)].mGeometry)),
                  lShape)) {
            // The channel's curve is filled straight.
            const CurveNodeData& lNodeData = mCurveNodes[static_cast<size_t>(mObjects[n].mData)];
            for (const auto& lCurveLink : lCurvesOf[n]) {
              const CurveData& lData =
                  mCurves[static_cast<size_t>(mObjects[static_cast<size_t>(lCurveLink.first)].mData)];
              FillCurve(*lShapeCurve, lData.mTimes, lData.mValues, lData.mFlags, lData.mData,
                        lData.mRefCounts,
                        lNodeData.mValues.empty() ? lData.mDefault : lNodeData.mValues[0]);
            }
          }
          lContainer->SetCurrentTakeNode(0);
          continue;
        }
        if (lRoot) {
          lPropertyNode = lPath1 ? lRoot->FindByName(lPath1) : lRoot;
          if (lPropertyNode) {
            KFCurveNode* lFound = lPropertyNode->FindByName(lPath2);
            lPropertyNode = lFound ? lFound : lPropertyNode->FindOrCreate(lPath2, false);
          }
        }
        if (!lPropertyNode) {
          ++lUnbound;
          lContainer->SetCurrentTakeNode(0);
          continue;
        }
        const CurveNodeData& lNodeData = mCurveNodes[static_cast<size_t>(mObjects[n].mData)];
        for (size_t c = 0; c < lNodeData.mChannels.size(); ++c) {
          const KString& lChannelName = lNodeData.mChannels[c];
          // A vector property's channels are children "X", "Y", "Z"; a
          // single value's curve is the property node's own.
          KFCurveNode* lChannelNode = lPropertyNode;
          if (lNodeData.mChannels.size() > 1 || lPropertyNode->GetCount() > 0) {
            lChannelNode = lPropertyNode->FindByName(lChannelName.Buffer());
            if (!lChannelNode) lChannelNode = lPropertyNode->FindOrCreate(lChannelName.Buffer(), true);
          } else if (!lChannelNode->GetKFCurve()) {
            lChannelNode = lPropertyNode->FindOrCreate(lChannelName.Buffer(), true);
          }
          KFCurve* lCurve = lChannelNode ? lChannelNode->GetKFCurve() : nullptr;
          if (!lCurve) continue;
          KString lLink("d|");
          lLink += lChannelName;
          const CurveData* lData = nullptr;
          for (const auto& lCurveLink : lCurvesOf[n]) {
            if (*lCurveLink.second == lLink) {
              lData = &mCurves[static_cast<size_t>(mObjects[static_cast<size_t>(lCurveLink.first)].mData)];
              break;
            }
          }
          if (l == 0 || lCurve->KeyGetCount() == 0) {
            // The base layer (or the first layer that animates the
            // channel): the keys as they stand; a channel without a curve
            // keeps its static value for the take.
            if (lData) {
              FillCurve(*lCurve, lData->mTimes, lData->mValues, lData->mFlags, lData->mData,
                        lData->mRefCounts, lNodeData.mValues[c]);
            } else {
              lCurve->SetValue(static_cast<float>(lNodeData.mValues[c]));
            }
            continue;
          }
          // A later layer over keys already there: merged at the union of
          // both key times, additive layers adding their weighted values,
          // override layers blending towards theirs.
          KFCurve lLayerCurve;
          if (lData) {
            FillCurve(lLayerCurve, lData->mTimes, lData->mValues, lData->mFlags, lData->mData,
                      lData->mRefCounts, lNodeData.mValues[c]);
          } else {
            lLayerCurve.SetValue(static_cast<float>(lNodeData.mValues[c]));
          }
          std::vector<kLongLong> lTimes;
          for (int k = 0; k < lCurve->KeyGetCount(); ++k) lTimes.push_back(lCurve->KeyGetTime(k).Get());
          for (int k = 0; k < lLayerCurve.KeyGetCount(); ++k) {
            lTimes.push_back(lLayerCurve.KeyGetTime(k).Get());
          }
          std::sort(lTimes.begin(), lTimes.end());
          lTimes.erase(std::unique(lTimes.begin(), lTimes.end()), lTimes.end());
          std::vector<float> lValues(lTimes.size());
          for (size_t k = 0; k < lTimes.size(); ++k) {
            const double lBase = lCurve->Evaluate(KTime(lTimes[k]));
            const double lOver = lLayerCurve.KeyGetCount() > 0
                                     ? lLayerCurve.Evaluate(KTime(lTimes[k]))
                                     : lLayerCurve.GetValue();
            lValues[k] = static_cast<float>(lAdditive ? lBase + lWeight * lOver
                                                      : lBase + lWeight * (lOver - lBase));
          }
          const std::vector<int> lNoRuns;
          FillCurve(*lCurve, lTimes, lValues, lNoRuns, std::vector<float>(), lNoRuns,
                    lCurve->GetValue());
        }
        lContainer->SetCurrentTakeNode(0);
      }
    }
    // A stack that animates nothing (a pose, or a take kept empty) is still
    // a take: every model holds it, with its static values.
    if (!lAnimates) {
      for (const Object& lObject : mObjects) {
        if (KFbxNode* lNode = dynamic_cast<KFbxNode*>(lObject.mObject)) {
          lNode->AddTakeNode(lTakeName.Buffer());
        }
      }
    }
    // The take's description: its spans from the stack's times.
    KFbxTakeInfo lInfo;
    lInfo.mName = lTakeName;
    lInfo.mImportName = lTakeName;
    const CurveNodeData& lTimes = mCurveNodes[static_cast<size_t>(lStack.mData)];
    KTime lLocal[2] = {KTime(0), KTime(0)};
    KTime lReference[2] = {KTime(0), KTime(0)};
    bool lHasLocal = false;
    bool lHasReference = false;
    for (size_t t = 0; t < lTimes.mChannels.size(); ++t) {
      const KTime lTime(static_cast<kLongLong>(lTimes.mValues[t]));
      const KString& lName = lTimes.mChannels[t];
      if (lName == "LocalStart") lLocal[0] = lTime, lHasLocal = true;
      if (lName == "LocalStop") lLocal[1] = lTime, lHasLocal = true;
      if (lName == "ReferenceStart") lReference[0] = lTime, lHasReference = true;
      if (lName == "ReferenceStop") lReference[1] = lTime, lHasReference = true;
    }
    if (lHasLocal) lInfo.mLocalTimeSpan = KTimeSpan(lLocal[0], lLocal[1]);
    lInfo.mReferenceTimeSpan = lHasReference ? KTimeSpan(lReference[0], lReference[1])
                                             : lInfo.mLocalTimeSpan;
    mTakeHasObjects = true;
    KeepTakeInfo(pScene, lInfo);
  }
  if (lMerged) {
    NoteOnce("Animation stacks of several layers: the layers merged into their take (additive "
             "layers added, override layers blended, each by its weight)");
  }
  if (lUnbound > 0) {
    KString lText(KString(std::to_string(lUnbound).c_str()));
    lText += " animation curve nodes drive no object the scene holds: left out";
    NoteOnce(lText);
  }
  // The stack the file names as active, else the first.
  if (!mActiveStack.IsEmpty() && pScene.GetTakeInfo(mActiveStack)) {
    pScene.SetCurrentTake(mActiveStack.Buffer());
  } else if (!lFirstTake.IsEmpty()) {
    pScene.SetCurrentTake(lFirstTake.Buffer());
  }
}

}  // namespace zevude_2006_11_1
