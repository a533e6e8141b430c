// The Collada writer's animations: the curves of every node's current take
// (transform, visibility, light, camera and shape weights), or with the
// single-matrix option its transform sampled as one matrix per frame.
#include <cmath>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curves/kfcurvekey.h"
#include "collada/internal/kcolladawriterimpl.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/document/kfbxtakestart.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"

namespace zevude_2006_11_1 {

namespace {

const uint32_t kInterpolationConstant = 2;
const uint32_t kInterpolationLinear = 4;
const uint32_t kTangentUser = 0x400;

KStringList OneName(const KString& pName) {
  KStringList lNames;
  if (!pName.IsEmpty()) lNames.Add(pName.Buffer());
  return lNames;
}

}  // namespace

bool KFbxWriterColladaImpl::ExportTakeAnimations(KFbxNode* pNode) {
  KFbxTakeNode* lCurrent = pNode->GetCurrentTakeNode();
  KFbxTakeNode* lDefault = pNode->GetDefaultTakeNode();
  if (!lCurrent) {
    ReportWarning("Node " + Quoted(mFileNames.NameOf(*pNode)) + " has no current take: its animation is not written");
  } else if (lCurrent != lDefault && mNodeIds.count(pNode) && pNode != mScene->GetRootNode()) {
    // The root node has no element of its own to animate.
    KString lNodeId = NodeId(pNode);
    if (mWrittenTakeName.IsEmpty()) mWrittenTakeName = lCurrent->GetName();
    xmlNode* lAnimation = NewElement("animation");
    xmlNewProp(lAnimation, X("id"), X(UniqueId(lNodeId + "-anim").Buffer()));
    xmlNewProp(lAnimation, X("name"), X(lNodeId.Buffer()));
    ExportMatrixAnimation(pNode, lAnimation, lCurrent);
    // A node with nothing to animate gets no element.
    if (ColladaNextElement(lAnimation->children)) {
      xmlAddChild(Library(eAnimations), lAnimation);
    } else {
      xmlFreeNode(lAnimation);
    }
  }
  for (int i = 0; i < pNode->GetChildCount(); ++i) {
    mStatus = ExportTakeAnimations(pNode->GetChild(i));
    if (!mStatus) return false;
  }
  return true;
}

bool KFbxWriterColladaImpl::ExportMatrixAnimation(KFbxNode* pNode, xmlNode* pAnimation, KFbxTakeNode* pTake) {
  const KString lNodeId = NodeId(pNode);
  auto NodeCurve = [&](KFCurve* pCurve, const char* pElement, const char* pMember) {
    KString lMember(pMember);
    KString lTarget = lNodeId + "/" + pElement;
    if (!lMember.IsEmpty()) lTarget += "." + lMember;
    ExportCurveAnimation(pAnimation, pCurve, lNodeId + "-" + pElement, lTarget, lMember, 1.0);
  };
  if (mSingleMatrix) {
    if (ColladaHasTranslationKeys(pNode) || ColladaHasRotationKeys(pNode) || ColladaHasScalingKeys(pNode)) {
      ExportSampledTransform(pNode, pAnimation, pTake);
    }
  } else {
    NodeCurve(pTake->GetTransformTranslationX(), "translate", "X");
    NodeCurve(pTake->GetTransformTranslationY(), "translate", "Y");
    NodeCurve(pTake->GetTransformTranslationZ(), "translate", "Z");
    NodeCurve(pTake->GetTransformRotationX(), "rotateX", "ANGLE");
    NodeCurve(pTake->GetTransformRotationY(), "rotateY", "ANGLE");
    NodeCurve(pTake->GetTransformRotationZ(), "rotateZ", "ANGLE");
    NodeCurve(pTake->GetTransformScalingX(), "scale", "X");
    NodeCurve(pTake->GetTransformScalingY(), "scale", "Y");
    NodeCurve(pTake->GetTransformScalingZ(), "scale", "Z");
  }
  NodeCurve(pTake->GetVisibility(), "visibility", "");

  KFbxNodeAttribute* lAttribute = pNode->GetNodeAttribute();
  if (!lAttribute) return true;
  const int lType = lAttribute->GetAttributeType();
  auto lAttributeId = mAttributeIds.find(pNode);
  auto AttributeCurve = [&](KFCurve* pCurve, const char* pElement, const char* pMember, double pScale) {
    KString lMember(pMember);
    KString lTarget = lAttributeId->second + "/" + pElement;
    if (!lMember.IsEmpty()) lTarget += "." + lMember;
    ExportCurveAnimation(pAnimation, pCurve, lAttributeId->second + "-" + pElement, lTarget, lMember, pScale);
  };
  if (lType == KFbxNodeAttribute::eLIGHT && lAttributeId != mAttributeIds.end()) {
    AttributeCurve(pTake->GetColorX(), "color", "R", 1.0);
    AttributeCurve(pTake->GetColorY(), "color", "G", 1.0);
    AttributeCurve(pTake->GetColorZ(), "color", "B", 1.0);
    AttributeCurve(pTake->GetIntensity(), "intensity", "", 0.01);
    AttributeCurve(pTake->GetConeAngle(), "angle", "", 1.0);
  } else if (lType == KFbxNodeAttribute::eCAMERA && lAttributeId != mAttributeIds.end()) {
    KFbxCamera* lCamera = pNode->GetCamera();
    // The camera element holds the roll whenever it is animated.
    AttributeCurve(pTake->GetRoll(), "roll", "", 1.0);
    // An angle the aperture mode takes nothing from has no place in the
    // optics: its animation is reported.
    auto Unused = [&](KFCurve* pCurve, const char* pProperty) {
      if (!pCurve || pCurve->KeyGetCount() < 2) return;
      ReportWarning(KString("The ") + pProperty + " animation of camera " + Quoted(ExactName(pNode)) +
                    " is not written: the camera's aperture mode takes no angle from it");
    };
    if (lCamera && lCamera->GetCameraProjectionType() == KFbxCamera::ePERSPECTIVE) {
      const int lMode = lCamera->GetApertureMode();
      if (lMode != 0) {
        Unused(pTake->GetFieldOfViewX(), "FieldOfViewX");
        Unused(pTake->GetFieldOfViewY(), "FieldOfViewY");
      }
      if (lMode == 0 || lMode == 3) Unused(pTake->GetFieldOfView(), "FieldOfView");
      switch (lMode) {
        case 0:
          AttributeCurve(pTake->GetFieldOfViewX(), "xfov", "", 1.0);
          AttributeCurve(pTake->GetFieldOfViewY(), "yfov", "", 1.0);
          break;
        case 2:
          AttributeCurve(pTake->GetFieldOfView(), "yfov", "", 1.0);
          break;
        case 3:
          if (KFCurve* lFocal = pTake->GetFocalLength()) {
            KFCurve* lFieldOfView = new KFCurve();
            mMadeCurves.push_back(lFieldOfView);
            ConvertFocalLengthCurve(lFieldOfView, lFocal, lCamera);
            ReportWarning("Camera Focal Length converted to Field Of View");
            // The camera element carries the converted angle as "xfov".
            AttributeCurve(lFieldOfView, "xfov", "", 1.0);
          }
          break;
        default:
          // Horizontal, and a mode the camera element writes as such.
          AttributeCurve(pTake->GetFieldOfView(), "xfov", "", 1.0);
          break;
      }
    }
  } else if (lType == KFbxNodeAttribute::eMESH && mMorphWeightIds.count(pNode)) {
    KFbxMesh* lMesh = mMeshesForFile.Find(pNode);
    const KString& lWeightsId = mMorphWeightIds[pNode];
    for (int i = 0; lMesh && i < lMesh->GetShapeCount(); ++i) {
      KString lMember = "Weight" + KString(i);
      ExportCurveAnimation(pAnimation, pTake->GetShapeChannel(lMesh, i), lWeightsId,
                           lWeightsId + "(" + lMember + ")", lMember, 0.01);
    }
  }
  return true;
}

void KFbxWriterColladaImpl::ExportSampledTransform(KFbxNode* pNode, xmlNode* pAnimation, KFbxTakeNode* pTake) {
  KTime lStart;
  KTime lStop;
  pTake->GetAnimationInterval(lStart, lStop);
  const KString lNodeId = NodeId(pNode);
  std::vector<double> lTimes;
  std::vector<KgeMatrix> lMatrices;
  const long long lPeriod = mSamplingPeriod.Get() > 0 ? mSamplingPeriod.Get() : 1;
  // Every period from the start, and the stop itself, so that the last key
  // is sampled too.
  for (KTime lTime = lStart; lTime.Get() <= lStop.Get();
       lTime = lTime.Get() == lStop.Get()                 ? KTime(lStop.Get() + 1)
               : lTime.Get() + lPeriod > lStop.Get() ? lStop
                                                      : KTime(lTime.Get() + lPeriod)) {
    lTimes.push_back(lTime.GetSecondDouble());
    const KgeMatrix lLocal = DocumentLocalMatrix(pNode, &lTime);
    // Collada keeps the translation in the last column.
    KgeMatrix lTransposed;
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) lTransposed.m[4 * r + c] = ColladaFinite(lLocal.m[4 * c + r]);
    }
    lMatrices.push_back(lTransposed);
  }
  if (lTimes.empty()) return;
  xmlNode* lAnimation = xmlNewChild(pAnimation, nullptr, X("animation"), nullptr);
  KString lInputId = UniqueId(lNodeId + "-Matrix-animation-input");
  KString lOutputId = UniqueId(lNodeId + "-Matrix-animation-output-transform");
  KString lSamplerId = UniqueId(lNodeId + "-Matrix-animation-transform");
  ColladaAddFloatArraySource(lAnimation, lInputId.Buffer(), OneName("TIME"), lTimes, true);
  ColladaAddMatrixSourceFull(lAnimation, lOutputId.Buffer(), lMatrices);
  xmlNode* lSampler = xmlNewChild(lAnimation, nullptr, X("sampler"), nullptr);
  xmlNewProp(lSampler, X("id"), X(lSamplerId.Buffer()));
  ColladaAddInput(lSampler, "INPUT", lInputId.Buffer(), -1, -1);
  ColladaAddInput(lSampler, "OUTPUT", lOutputId.Buffer(), -1, -1);
  xmlNode* lChannel = xmlNewChild(lAnimation, nullptr, X("channel"), nullptr);
  xmlNewProp(lChannel, X("source"), X(("#" + lSamplerId).Buffer()));
  xmlNewProp(lChannel, X("target"), X((lNodeId + "/matrix").Buffer()));
}

bool KFbxWriterColladaImpl::ExportCurveAnimation(xmlNode* pAnimation, KFCurve* pCurve, const KString& pPrefix,
                                                 const KString& pTarget, const KString& pMember, double pScale) {
  const int lCount = pCurve ? pCurve->KeyGetCount() : 0;
  if (lCount < 1) return false;
  // The keys as written: the curve's, and after a constant key that takes
  // the next key's value at once (which has no name in Collada) a step to
  // that value one tick after it, which gives the same values at every
  // time. lKeyOf gives each written key's curve key, -1 for an added one.
  std::vector<double> lTimes;
  std::vector<double> lValues;
  std::vector<int> lKeyOf;
  KStringList lInterpolations;
  for (int i = 0; i < lCount; ++i) {
    lTimes.push_back(pCurve->KeyGetTime(i).GetSecondDouble());
    lValues.push_back(ColladaFinite(pCurve->KeyGetValue(i) * pScale));
    lKeyOf.push_back(i);
    const uint32_t lInterpolation = pCurve->KeyGetInterpolation(i);
    lInterpolations.Add(lInterpolation == kInterpolationConstant ? "STEP"
                        : lInterpolation == kInterpolationLinear ? "LINEAR"
                                                                 : "BEZIER");
    if (i + 1 < lCount && lInterpolation == kInterpolationConstant &&
        pCurve->KeyGetConstantMode(i) == KFCURVE_CONSTANT_NEXT) {
      const KTime lNext(pCurve->KeyGetTime(i).Get() + 1);
      if (lNext.Get() < pCurve->KeyGetTime(i + 1).Get()) {
        lTimes.push_back(lNext.GetSecondDouble());
        lValues.push_back(ColladaFinite(pCurve->KeyGetValue(i + 1) * pScale));
        lKeyOf.push_back(-1);
        lInterpolations.Add("STEP");
      }
    }
  }
  // The Bezier handles as points (time, value): the side's slope over the
  // part of its written segment its weight gives (one third unweighted). The
  // first key's left and the last key's right side, which have no segment,
  // use the neighbouring one. An added step and the side of a key facing
  // one are flat with the default weight: the segments of one tick they
  // bound are held steps, and so they read back as they are written.
  const size_t lWritten = lTimes.size();
  std::vector<double> lInPoints(2 * lWritten);
  std::vector<double> lOutPoints(2 * lWritten);
  for (size_t e = 0; e < lWritten; ++e) {
    const int lKey = lKeyOf[e];
    const double lBefore = e > 0 ? lTimes[e] - lTimes[e - 1] : lWritten > 1 ? lTimes[1] - lTimes[0] : 0.0;
    const double lAfter =
        e + 1 < lWritten ? lTimes[e + 1] - lTimes[e] : e > 0 ? lTimes[e] - lTimes[e - 1] : 0.0;
    double lInWeight = KFCURVE_DEFAULT_WEIGHT;
    double lOutWeight = KFCURVE_DEFAULT_WEIGHT;
    double lValue = 0.0;
    double lLeftSlope = 0.0;
    double lRightSlope = 0.0;
    if (lKey >= 0) {
      if (lKey > 0) lInWeight = pCurve->KeyGetLeftTangentWeight(lKey);
      if (lKey < lCount - 1 && lKeyOf[e + 1] >= 0) lOutWeight = pCurve->KeyGetRightTangentWeight(lKey);
      lValue = pCurve->KeyGetValue(lKey);
      lLeftSlope = pCurve->KeyGetLeftDerivative(lKey);
      lRightSlope = pCurve->KeyGetRightDerivative(lKey);
    }
    const double lIn = lInWeight * lBefore;
    const double lOut = lOutWeight * lAfter;
    lInPoints[2 * e] = ColladaFinite(lTimes[e] - lIn);
    lInPoints[2 * e + 1] = lKey >= 0 ? ColladaFinite((lValue - lLeftSlope * lIn) * pScale) : lValues[e];
    lOutPoints[2 * e] = ColladaFinite(lTimes[e] + lOut);
    lOutPoints[2 * e + 1] = lKey >= 0 ? ColladaFinite((lValue + lRightSlope * lOut) * pScale) : lValues[e];
  }
  // A read takes the first key's left slope and the last key's right one
  // from the handles it reads (the other side's), refitted from their
  // written points: the outer handles are those handles mirrored, so that
  // a document read and written again gives them back as they were.
  if (lWritten > 1 && lKeyOf.front() >= 0 && lKeyOf.back() >= 0) {
    auto Mirror = [&](size_t pEntry, const std::vector<double>& pFrom, std::vector<double>& pTo) {
      const double lFromLength = std::fabs(pFrom[2 * pEntry] - lTimes[pEntry]);
      const double lToLength = std::fabs(pTo[2 * pEntry] - lTimes[pEntry]);
      if (!(lFromLength > 0.0) || !(lToLength > 0.0)) return;
      const double lValue = pCurve->KeyGetValue(lKeyOf[pEntry]) * pScale;
      pTo[2 * pEntry + 1] = ColladaFinite(lValue + (lValue - pFrom[2 * pEntry + 1]) * (lToLength / lFromLength));
    };
    Mirror(0, lOutPoints, lInPoints);
    Mirror(lWritten - 1, lInPoints, lOutPoints);
  }
  xmlNode* lAnimation = xmlNewChild(pAnimation, nullptr, X("animation"), nullptr);
  KString lInputId = UniqueId(pPrefix + "-animation-input" + pMember);
  KString lOutputId = UniqueId(pPrefix + "-animation-output" + pMember);
  KString lInId = UniqueId(pPrefix + "-animation-intan" + pMember);
  KString lOutId = UniqueId(pPrefix + "-animation-outtan" + pMember);
  KString lInterpolationId = UniqueId(pPrefix + "-animation-interpolation" + pMember);
  KString lSamplerId = UniqueId(pPrefix + "-animation" + pMember);
  ColladaAddFloatArraySource(lAnimation, lInputId.Buffer(), OneName("TIME"), lTimes, true);
  // Values the curve holds as they are are written as the floats they are.
  ColladaAddFloatArraySource(lAnimation, lOutputId.Buffer(), OneName(pMember), lValues, true, pScale == 1.0);
  ColladaAddPointArraySource(lAnimation, lInId.Buffer(), lInPoints);
  ColladaAddPointArraySource(lAnimation, lOutId.Buffer(), lOutPoints);
  ColladaAddNameSource(lAnimation, lInterpolationId.Buffer(), lInterpolations, "name", true);
  xmlNode* lSampler = xmlNewChild(lAnimation, nullptr, X("sampler"), nullptr);
  xmlNewProp(lSampler, X("id"), X(lSamplerId.Buffer()));
  ColladaAddInput(lSampler, "INPUT", lInputId.Buffer(), -1, -1);
  ColladaAddInput(lSampler, "OUTPUT", lOutputId.Buffer(), -1, -1);
  ColladaAddInput(lSampler, "IN_TANGENT", lInId.Buffer(), -1, -1);
  ColladaAddInput(lSampler, "OUT_TANGENT", lOutId.Buffer(), -1, -1);
  ColladaAddInput(lSampler, "INTERPOLATION", lInterpolationId.Buffer(), -1, -1);
  xmlNode* lChannel = xmlNewChild(lAnimation, nullptr, X("channel"), nullptr);
  xmlNewProp(lChannel, X("source"), X(("#" + lSamplerId).Buffer()));
  xmlNewProp(lChannel, X("target"), X(pTarget.Buffer()));
  return true;
}

void KFbxWriterColladaImpl::ConvertFocalLengthCurve(KFCurve* pFieldOfView, KFCurve* pFocalLength,
                                                    KFbxCamera* pCamera) {
  auto Fov = [pCamera](double pFocal) { return pCamera->ComputeFieldOfView(pFocal); };
  pFieldOfView->SetValue(static_cast<float>(Fov(pFocalLength->GetValue())));
  const int lCount = pFocalLength->KeyGetCount();
  pFieldOfView->KeyModifyBegin();
  for (int i = 0; i < lCount; ++i) {
    int lKey = pFieldOfView->KeyAddAtCurrentValue(pFocalLength->KeyGetTime(i));
    if (lKey < 0) continue;
    const double lValue = pFocalLength->KeyGetValue(i);
    pFieldOfView->KeySetValue(lKey, static_cast<float>(Fov(lValue)));
    if (pFocalLength->KeyGetInterpolation(i) != 8 || !(pFocalLength->KeyGetTangentMode(i) & kTangentUser)) {
      continue;
    }
    if (i + 1 < lCount) {
      const double lDelta = pFocalLength->KeyGetTime(i + 1).GetSecondDouble() -
                            pFocalLength->KeyGetTime(i).GetSecondDouble();
      const double d = pFocalLength->KeyGetRightDerivative(i);
      const double w = pFocalLength->KeyGetRightTangentWeight(i);
      if (w * lDelta != 0.0) {
        pFieldOfView->KeySetRightDerivative(lKey, static_cast<float>((Fov(lValue + d * w * lDelta) - Fov(lValue)) /
                                                                     (w * lDelta)));
      }
    }
    if (i > 0) {
      const double lDelta = pFocalLength->KeyGetTime(i).GetSecondDouble() -
                            pFocalLength->KeyGetTime(i - 1).GetSecondDouble();
      const double d = pFocalLength->KeyGetLeftDerivative(i);
      const double w = pFocalLength->KeyGetLeftTangentWeight(i);
      if (w * lDelta != 0.0) {
        pFieldOfView->KeySetLeftDerivative(lKey, static_cast<float>((Fov(lValue) - Fov(lValue - d * w * lDelta)) /
                                                                    (w * lDelta)));
      }
    }
  }
  pFieldOfView->KeyModifyEnd();
}

void KFbxWriterColladaImpl::ExportAnimationClip() {
  xmlNode* lAnimations = mLibraries[eAnimations];
  // The take the nodes' curves came from; the scene's current one when no
  // node was written from a take.
  const KString lTakeName = mWrittenTakeName.IsEmpty() ? KString(mScene->GetCurrentTakeName()) : mWrittenTakeName;
  if (!lAnimations || !ColladaNextElement(lAnimations->children)) {
    // A take of its own with nothing keyed: its name and span have no clip
    // to hold them.
    if (!lTakeName.IsEmpty() && lTakeName != "Default" && mScene->GetTakeInfo(lTakeName)) {
      ReportWarning("Take " + Quoted(lTakeName) + " animates nothing the document holds: its name and span are not written");
    }
    return;
  }
  // The span the take has, else that of its keys (as the FBX writers
  // complete a take's description).
  KTime lStart, lStop;
  const KFbxTakeInfo* lInfo = mScene->GetTakeInfo(lTakeName);
  if (lInfo && (lInfo->mLocalTimeSpan.GetStart() != KTime() || lInfo->mLocalTimeSpan.GetStop() != KTime())) {
    lStart = lInfo->mLocalTimeSpan.GetStart();
    lStop = lInfo->mLocalTimeSpan.GetStop();
  } else {
    lStart = KTIME_INFINITE;
    lStop = KTime(-KTIME_INFINITE.Get());
    if (!GetCurrentTakeKeySpan(*mScene, lStart, lStop)) {
      lStart = KTime();
      lStop.SetSecondDouble(1.0);
    }
  }
  xmlNode* lClip = xmlNewChild(Library(eAnimationClips), nullptr, X("animation_clip"), nullptr);
  const KString lId = UniqueId(lTakeName.IsEmpty() ? KString("take") : lTakeName);
  xmlNewProp(lClip, X("id"), X(lId.Buffer()));
  xmlNewProp(lClip, X("start"), X(ColladaRealText(lStart.GetSecondDouble()).Buffer()));
  xmlNewProp(lClip, X("end"), X(ColladaRealText(lStop.GetSecondDouble()).Buffer()));
  const std::string lName = ColladaNameForm(lTakeName.Buffer());
  if (!lName.empty()) xmlNewProp(lClip, X("name"), X(lName.c_str()));
  for (xmlNode* lAnimation = ColladaNextElement(lAnimations->children); lAnimation;
       lAnimation = ColladaNextElement(lAnimation->next)) {
    xmlNode* lInstance = xmlNewChild(lClip, nullptr, X("instance_animation"), nullptr);
    xmlNewProp(lInstance, X("url"), X(("#" + ColladaGetAttribute(lAnimation, "id")).Buffer()));
  }
  // The take's exact name, when the id does not spell it.
  if (lId != lTakeName) ColladaAddOwnExtra(lClip, "name", lTakeName.Buffer());
}

void KFbxWriterColladaImpl::ExportNodeVisibility(xmlNode* pElement, KFbxNode* pNode) {
  KFbxTakeNode* lTake = pNode->GetCurrentTakeNode();
  KFCurve* lCurve = lTake && lTake != pNode->GetDefaultTakeNode() ? lTake->GetVisibility() : nullptr;
  const bool lKeyed = lCurve && lCurve->KeyGetCount() > 0;
  double lValue = pNode->GetVisibility() ? 1.0 : 0.0;
  if (lCurve) lValue = lCurve->Evaluate(mShownTime);
  if (!lKeyed && lValue == 1.0) return;
  xmlNode* lExtra = ColladaAddOwnExtra(pElement, "visibility", ColladaNumber(lValue).Buffer());
  xmlNode* lTechnique = lExtra ? ColladaNextElement(lExtra->children) : nullptr;
  xmlNode* lVisibility = lTechnique ? ColladaNextElement(lTechnique->children) : nullptr;
  if (lVisibility) xmlNewProp(lVisibility, X("sid"), X("visibility"));
}

}  // namespace zevude_2006_11_1
