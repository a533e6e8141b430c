// Model blocks: the node's own fields, its attribute and its properties.

#include <cstring>
#include <string>

#include "animation/curvenodes/kfbxtakenode.h"
#include "character/characters/kfbxcharacterlink.h"
#include "core/base/kgecolor.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "core/model/kzevudemanager.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "animation/curves/kfcurve.h"
#include "core/base/kgevector.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxreadblocks.h"
#include "fbx/reader5/kfbxreaderfbx.h"
#include "fbx/reader6/kfbxreaderfbx6.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbxreportlines.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxcameraswitcher.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxmarker.h"
#include "scene/attributes/kfbxnull.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

// The oldest model version whose skeletons need no inherit-type fix.
constexpr int kCurrentModelVersion = 232;

// The fourth component of the result is 0. The zeros in kZero go along as the fallback values for
// the field.
KgeTVector ReadDouble3(KFbx& pFbx, const char* pField) {
  double lValues[3] = {0.0, 0.0, 0.0};
  static const double kZero[3] = {0.0, 0.0, 0.0};
  pFbx.FieldReadDoubleArray(pField, lValues, kZero, 3);
  return KgeTVector(lValues[0], lValues[1], lValues[2], 0.0);
}

// The weights of a geometry's shape channels are their properties in the
// file: each becomes the default of its channel in the default take.
void ApplyShapeWeights(KFbxNode& pNode) {
  // A node without geometry, or with no shapes, gives lShapes 0, so the default take is not asked
  // for and the loop does not run. The weights are looked up as properties of the geometry under
  // each shape's name, so ReadModel calls this only after ReadObjectProperties.
  KFbxGeometry* lGeometry = pNode.GetGeometry();
  const int lShapes = lGeometry ? lGeometry->GetShapeCount() : 0;
  KFbxTakeNode* lDefault = lShapes > 0 ? pNode.GetDefaultTakeNode() : nullptr;
  for (int i = 0; lDefault && i < lShapes; ++i) {
    const KFbxProperty lWeight = lGeometry->FindProperty(lGeometry->GetShapeName(i));
    KFCurveNode* lChannel = lGeometry->GetShapeChannelCurveNode(lDefault, i);
    KFCurve* lCurve = lChannel ? lChannel->GetKFCurve() : nullptr;
    // A shape lacking either the property or the curve is skipped, and its channel keeps the value
    // it had. The weight is narrowed from double to float here.
    if (lWeight.IsValid() && lCurve) lCurve->SetValue(static_cast<float>(lWeight.GetDouble()));
  }
}

// The number property pName of the node or of its camera; false when
// neither holds one.
bool FileNumber(KFbxNode& pNode, KFbxCamera& pCamera, const char* pName, double& pValue) {
  // The node is asked before the camera, so a readable value on the node wins. A property that
  // exists but reads as neither double, enum nor int does not end the search: the camera is still
  // tried.
  for (KFbxObject* lObject : {static_cast<KFbxObject*>(&pNode), static_cast<KFbxObject*>(&pCamera)}) {
    const KFbxProperty lProperty = lObject->FindProperty(pName);
    if (!lProperty.IsValid()) continue;
    // Double is tried first, then the whole-number types, whose value is widened: an enum of 2
    // comes back as 2.0.
    if (lProperty.Get(&pValue, eFbxDouble)) return true;
    int32_t lWhole = 0;
    if (lProperty.Get(&lWhole, eFbxEnum) || lProperty.Get(&lWhole, eFbxInt)) {
      pValue = lWhole;
      return true;
    }
  }
  // pValue is left as the caller set it on this path, and ApplyFileAspect relies on that for its
  // mode.
  return false;
}

// Files of later FBX 6 versions hold a camera's picture aspect in
// "AspectWidth", "AspectHeight" and "AspectRatioMode", which the camera
// reads as its own aspect (the properties stay as the file held them).
void ApplyFileAspect(KFbxNode& pNode, KFbxCamera& pCamera) {
  double lWidth = 0.0, lHeight = 0.0;
  // Both sizes must be present and above zero, otherwise the camera's aspect stays as it was.
  // Writing the test as !(x > 0.0) also rejects NaN, which x <= 0.0 would let through.
  if (!FileNumber(pNode, pCamera, "AspectWidth", lWidth) ||
      !FileNumber(pNode, pCamera, "AspectHeight", lHeight) || !(lWidth > 0.0) ||
      !(lHeight > 0.0)) {
    return;
  }
  // The camera's current mode is the fallback, so the result of the next call can be ignored: when
  // the file holds no "AspectRatioMode", lMode is unchanged and the same mode is set again with
  // the new width and height.
  double lMode = pCamera.GetResolutionMode();
  FileNumber(pNode, pCamera, "AspectRatioMode", lMode);
  pCamera.SetAspect(static_cast<KFbxCamera::ECameraAspectRatioMode>(static_cast<int>(lMode)), lWidth,
                    lHeight);
}

}  // namespace

// Returns false only when the last error is eFileCorrupted once the attribute has been read. Even
// then the remaining steps run, so the node is filled as far as possible.
bool KFbxReaderFbx6::ReadModel(KFbxNode& pNode, const char* pType) {
  // A block without "Version" counts as 100 and so as an old model. The flag is only ever raised
  // here, so 232 and above leave it as it was.
  if (mFbx->FieldReadInt("Version", 100) < kCurrentModelVersion) pNode.OldModelVersion = true;

  KFbxReaderFbx::ReadHiddenAndShading(*mFbx, pNode);
  KFbxReaderFbx::ReadCulling(*mFbx, pNode);
  pNode.SetPostTargetRotation(ReadDouble3(*mFbx, "PostTargetRotation"));
  pNode.SetUpTargetRotation(ReadDouble3(*mFbx, "UpTargetRotation"));

  // The returned value is not used, because false also covers models that rightly get no attribute
  // here, such as "NurbsSurface". Corruption is judged from mError on the next line, before the
  // later steps can record errors of their own.
  ReadNodeAttribute(pNode, pType);
  const bool lOk = mError.GetLastErrorID() != eFileCorrupted;

  ReadObjectProperties(pNode);
  // The aspect comes from properties, so this has to follow ReadObjectProperties. It also needs
  // the camera that ReadNodeAttribute attached.
  if (KFbxCamera* lCamera = pNode.GetCamera()) ApplyFileAspect(pNode, *lCamera);
  if (KFbxCameraSwitcher* lSwitcher = pNode.GetCameraSwitcher()) {
    // The list's "Camera Index" entry is the property's own value, which
    // the property hands on to the channel: the default camera index is
    // the block's "CameraId", read again.
    mFbx->FieldReadResetPosition();
    // When the field is absent the index is left alone, unlike in ReadCameraSwitcher, where a
    // missing "CameraId" gives 0.
    if (mFbx->FieldReadBegin("CameraId")) {
      lSwitcher->SetDefaultCameraIndex(mFbx->FieldReadInt());
      mFbx->FieldReadEnd();
    }
  }
  pNode.ApplyNodePivotProperties();
  ApplyShapeWeights(pNode);

  KFbxReaderFbx::ReadMultiLayerAndMultiTake(*mFbx, pNode);

  // The default take's channels of older files.
  ReadDefaultTakeChannels(*mFbx, pNode);
  pNode.RebuildPropertyHandles();
  return lOk;
}

namespace {

// Reads three doubles of pField into pValue when the field exists; false
// (pValue untouched) otherwise.
bool ReadVector(KFbx& pFbx, const char* pField, KgeTVector& pValue) {
  if (!pFbx.FieldReadBegin(pField)) return false;
  // Each call takes the next value of the open field. Only components 0 to 2 are written, so the
  // fourth keeps what the caller put there.
  for (int i = 0; i < 3; ++i) pValue[i] = pFbx.FieldReadDouble();
  pFbx.FieldReadEnd();
  return true;
}

// A "Properties" block holding "Size": the size of nulls and root skeletons.
void ReadPropertiesSize(KFbx& pFbx, double& pSize, bool& pFound) {
  // The flag lets the caller tell a missing "Size" from a stored 0. pSize is not touched while the
  // flag is false.
  pFound = false;
  if (!EnterFieldBlock(pFbx, "Properties")) return;
  if (pFbx.FieldReadBegin("Size")) {
    pSize = pFbx.FieldReadDouble();
    pFound = true;
    pFbx.FieldReadEnd();
  }
  LeaveFieldBlock(pFbx);
}

// The skeleton fields of older files by skeleton type.
void ReadSkeleton(KFbx& pFbx, KFbxSkeleton& pSkeleton, KFbxSkeleton::ESkeletonType pType) {
  // The type is set before the early return, since it is all an effector takes from this function.
  pSkeleton.SetSkeletonType(pType);
  if (pType == KFbxSkeleton::eEFFECTOR) return;
  if (pType == KFbxSkeleton::eLIMB && pFbx.FieldReadBegin("LimbLength")) {
    pSkeleton.SetLimbLength(pFbx.FieldReadDouble());
    pFbx.FieldReadEnd();
  }
  // The model-level "Size" below is tried only when this block is absent; a block that merely
  // lacks "Size" leaves the skeleton's size alone. In the fallback a stored 1.5 becomes 150.
  if (EnterFieldBlock(pFbx, "Properties")) {
    if (pFbx.FieldReadBegin("Size")) {
      pSkeleton.SetSize(pFbx.FieldReadDouble());
      pFbx.FieldReadEnd();
    }
    KgeTVector lColor;
    // Effectors have already returned, so the colour applies to limbs and limb nodes. It is always
    // set with alpha 1.
    if (pType != KFbxSkeleton::eROOT && ReadVector(pFbx, "Color", lColor)) {
      pSkeleton.SetLimbNodeColor(KgeRGBAVector(lColor[0], lColor[1], lColor[2], 1.0));
    }
    LeaveFieldBlock(pFbx);
  } else if (pType == KFbxSkeleton::eLIMB_NODE && pFbx.FieldReadBegin("Size")) {
    // Older limb nodes keep their size at model level, in hundredths.
    pSkeleton.SetSize(pFbx.FieldReadDouble() * 100.0);
    pFbx.FieldReadEnd();
  }
}

// The colour of a marker in files without "Properties": the "Default" of
// the "X", "Y", "Z" channels inside the "Color" channel.
void ReadMarkerChannelColor(KFbx& pFbx, KgeRGBAVector& pColor) {
  // The pointers let an axis index select the component to write, directly in the caller's colour.
  // Alpha is not among them and is never changed.
  double* const lComponents[3] = {&pColor.red, &pColor.green, &pColor.blue};
  while (pFbx.FieldReadBegin("Channel")) {
    const bool lColor = std::strcmp(AfterPrefix(pFbx.FieldReadString()), "Color") == 0;
    if (lColor && pFbx.FieldReadBlockBegin()) {
      while (pFbx.FieldReadBegin("Channel")) {
        const char* lAxis = pFbx.FieldReadString();
        // Channels with other names get -1: their block is not entered, but the field is still
        // closed at the end of the loop body.
        const int lComponent = std::strcmp(lAxis, "X") == 0   ? 0
                               : std::strcmp(lAxis, "Y") == 0 ? 1
                               : std::strcmp(lAxis, "Z") == 0 ? 2
                                                              : -1;
        if (lComponent >= 0 && pFbx.FieldReadBlockBegin()) {
          double& lValue = *lComponents[lComponent];
          // The current component is its own fallback, so an axis without "Default" keeps the
          // marker's existing value.
          lValue = pFbx.FieldReadDouble("Default", lValue);
          pFbx.FieldReadBlockEnd();
        }
        pFbx.FieldReadEnd();
      }
      pFbx.FieldReadBlockEnd();
    }
    pFbx.FieldReadEnd();
    // The first "Color" channel ends the search. The test waits until here so that the field is
    // closed before the loop is left.
    if (lColor) break;
  }
  // The default take's reader visits every "Channel" again.
  pFbx.FieldReadResetPosition();
}

}  // namespace

// Without a stored size the null keeps the one it was created with.
void ReadNullProperties(KFbx& pFbx, KFbxNull& pNull) {
  double lSize = 0.0;
  bool lFound = false;
  ReadPropertiesSize(pFbx, lSize, lFound);
  if (lFound) pNull.SetSize(lSize);
}

void ReadLight(KFbx& pFbx, KFbxLight& pLight) {
  // Colour, intensity, cone angle and fog are taken from version 202 on; a missing version counts
  // as 0 and leaves them as they are. Within a new enough block, a missing field sets 0, and a
  // missing colour sets black. The light type and cast flag below are read for every version.
  if (pFbx.FieldReadInt("LightTypeVersion", 0) > 201) {
    KgeTVector lColor(0.0, 0.0, 0.0, 1.0);
    ReadVector(pFbx, "Color", lColor);
    lColor[3] = 1.0;
    pLight.SetDefaultColor(lColor);
    pLight.SetDefaultIntensity(pFbx.FieldReadDouble("Intensity", 0.0));
    pLight.SetDefaultConeAngle(pFbx.FieldReadDouble("ConeAngle", 0.0));
    pLight.SetDefaultFog(pFbx.FieldReadDouble("Fog", 0.0));
  }
  pLight.SetLightType(static_cast<KFbxLight::ELightType>(pFbx.FieldReadInt("LightType", 0)));
  pLight.SetCastLightOnObject(pFbx.FieldReadInt("CastLight", 1) != 0);
}

void ReadCameraSwitcher(KFbx& pFbx, KFbxCameraSwitcher& pSwitcher) {
  pSwitcher.SetDefaultCameraIndex(pFbx.FieldReadInt("CameraId", 0));
  // Clearing first makes a second read replace the names instead of adding to them. It also means
  // that a block without "CameraIndexName" leaves the list empty.
  pSwitcher.ClearCameraNames();
  if (pFbx.FieldReadBegin("CameraIndexName")) {
    const int lCount = pFbx.FieldReadGetCount();
    for (int i = 0; i < lCount; ++i) pSwitcher.AddCameraName(AfterPrefix(pFbx.FieldReadString()));
    pFbx.FieldReadEnd();
  }
}

void ReadSceneCameraSwitcher(KFbx& pFbx, KFbxScene& pScene) {
  if (!EnterFieldBlock(pFbx, "Switcher")) return;
  KFbxNode* lNode = pScene.GetCameraSwitcherNode();
  KFbxCameraSwitcher* lSwitcher = lNode ? lNode->GetCameraSwitcher() : nullptr;
  // The block is left below whether or not the scene has a switcher, which keeps enter and leave
  // paired.
  if (lSwitcher) ReadCameraSwitcher(pFbx, *lSwitcher);
  LeaveFieldBlock(pFbx);
}

void ReadRotationSpace(KFbx& pFbx, KFbxCharacterLink& pLink) {
  if (!pFbx.FieldReadBegin("ROTATIONSPACE")) {
    pLink.mHasRotSpace = false;
    return;
  }
  // The flag depends on the field alone. A field without a block sets it to true and leaves the
  // other members of the link unchanged.
  pLink.mHasRotSpace = true;
  if (pFbx.FieldReadBlockBegin()) {
    // A missing "PRE" or "POST" keeps the link's rotation, while a missing "AXISLEN" or "ORDER"
    // resets its member to 0.
    ReadVector(pFbx, "PRE", pLink.mPreRotation);
    ReadVector(pFbx, "POST", pLink.mPostRotation);
    pLink.mAxisLen = pFbx.FieldReadDouble("AXISLEN", 0.0);
    pLink.mRotOrder = pFbx.FieldReadInt("ORDER", 0);
    bool lActive[6];
    static const char* const kEnables[6] = {"XMINENABLE", "YMINENABLE", "ZMINENABLE",
                                            "XMAXENABLE", "YMAXENABLE", "ZMAXENABLE"};
    // The order of kEnables matters: indices 0 to 2 are the minimum flags for X, Y, Z and 3 to 5
    // the maximum flags, so "XMAXENABLE" lands in lActive[3]. A missing flag means inactive.
    for (int i = 0; i < 6; ++i) lActive[i] = pFbx.FieldReadInt(kEnables[i], 0) != 0;
    pLink.mRLimits.SetLimitMinActive(lActive[0], lActive[1], lActive[2]);
    pLink.mRLimits.SetLimitMaxActive(lActive[3], lActive[4], lActive[5]);
    KgeTVector lBound(0.0, 0.0, 0.0, 0.0);
    ReadVector(pFbx, "MIN", lBound);
    pLink.mRLimits.SetLimitMin(lBound);
    // Without this reset a block with "MIN" but no "MAX" would use the lower bound as the upper
    // one too: a minimum of -45 would also become the maximum.
    lBound = KgeTVector(0.0, 0.0, 0.0, 0.0);
    ReadVector(pFbx, "MAX", lBound);
    pLink.mRLimits.SetLimitMax(lBound);
    pFbx.FieldReadBlockEnd();
  }
  pFbx.FieldReadEnd();
}

// The caller must set the type and attach the marker to its node first: the type decides whether
// the reach values are read, and the node receives the reach properties.
bool KFbxReaderFbx6::ReadMarker(KFbxMarker& pMarker) {
  KFbx& lFbx = *mFbx;
  const KFbxMarker::EType lType = pMarker.GetType();
  KgeRGBAVector lColor = pMarker.GetDefaultColor();
  if (EnterFieldBlock(lFbx, "Properties")) {
    // The marker's current values serve as fallbacks in this block, so a missing field changes
    // nothing.
    pMarker.SetLook(static_cast<KFbxMarker::ELook>(lFbx.FieldReadInt("Look", pMarker.GetLook())));
    pMarker.SetSize(lFbx.FieldReadDouble("Size", pMarker.GetSize()));
    KgeTVector lValue(lColor.red, lColor.green, lColor.blue, 0.0);
    if (ReadVector(lFbx, "Color", lValue)) {
      lColor = KgeRGBAVector(lValue[0], lValue[1], lValue[2], lColor.alpha);
    }
    KgeTVector lPivot = pMarker.GetIKPivot();
    if (ReadVector(lFbx, "IKPivot", lPivot)) pMarker.SetIKPivot(lPivot);
    pMarker.SetShowLabel(lFbx.FieldReadInt("ShowLabel", pMarker.GetShowLabel() ? 1 : 0) != 0);
    LeaveFieldBlock(lFbx);
  } else {
    ReadMarkerChannelColor(lFbx, lColor);
  }
  pMarker.SetDefaultColor(lColor);
  if (lType != KFbxMarker::eIK_EFFECTOR) return true;
  // These are read at model level, after the "Properties" block has been left, and fall back to 0.
  pMarker.SetDefaultIKReachTranslation(lFbx.FieldReadDouble("IKReachTranslation", 0.0));
  pMarker.SetDefaultIKReachRotation(lFbx.FieldReadDouble("IKReachRotation", 0.0));
  KFbxNode* lNode = pMarker.GetNode();
  if (!lNode) return true;
  static const KFbxTypeHandle* const kTypes[2] = {&DTIKReachTranslation, &DTIKReachRotation};
  static const char* const kNames[2] = {"IK Reach Translation", "IK Reach Rotation"};
  for (int i = 0; i < 2; ++i) {
    // A property the node already has is kept as it is. ReadModel reads the object's properties
    // after this, so both names exist on the node by then.
    if (lNode->FindProperty(kNames[i]).IsValid()) continue;
    KFbxProperty lProperty =
        KFbxProperty::CreateOrReuse(lNode, kNames[i], *kTypes[i], "", false);
    if (lProperty.IsValid()) lProperty.ModifyFlag(1, true);  // animatable
  }
  return true;
}

bool KFbxReaderFbx6::ReadCamera(KFbxCamera& pCamera) {
  KFbx& lFbx = *mFbx;
  lFbx.FieldReadInt("Version", 0);
  KgeTVector lValue;
  if (ReadVector(lFbx, "Position", lValue)) pCamera.SetPosition(lValue);
  // ReadVector fills three components only. Starting from the camera's own vector keeps its fourth
  // component, and the same is done for the interest position.
  lValue = pCamera.GetUpVector();
  if (ReadVector(lFbx, "Up", lValue)) pCamera.SetUpVector(lValue);
  lValue = pCamera.GetInterestPosition();
  if (ReadVector(lFbx, "LookAt", lValue)) pCamera.SetInterestPosition(lValue);
  // Unlike the vectors above, these settings are written even when their fields are missing: info
  // on moving is then on, audio display off, the audio colour green and the zoom 1.
  pCamera.SetShowInfoOnMoving(lFbx.FieldReadInt("ShowInfoOnMoving", 1) != 0);
  pCamera.SetShowAudio(lFbx.FieldReadInt("ShowAudio", 0) != 0);
  KgeTVector lAudio(0.0, 1.0, 0.0, 0.0);
  ReadVector(lFbx, "AudioColor", lAudio);
  pCamera.SetAudioColor(KgeRGBAVector(lAudio[0], lAudio[1], lAudio[2], 1.0));
  pCamera.SetOrthoZoom(lFbx.FieldReadDouble("CameraOrthoZoom", 1.0));
  return true;
}

// Returns true when an attribute was read and attached here. False means either that creation
// failed or that the node gets none from this function; a surface type passes on the result of
// ReadSurfaceAttribute.
bool KFbxReaderFbx6::ReadNodeAttribute(KFbxNode& pNode, const char* pType) {
  KFbx& lFbx = *mFbx;
  auto lIs = [pType](const char* pName) { return std::strcmp(pType, pName) == 0; };

  // The index is cast to KFbxMarker::EType, so the order of the names must match that enum:
  // "IKEffector" gives value 2. Reordering either one alone would give markers the wrong type.
  static const char* const kMarkers[] = {"Marker", "OpticalMarker", "IKEffector", "FKEffector"};
  for (int i = 0; i < 4; ++i) {
    if (!lIs(kMarkers[i])) continue;
    KFbxMarker* lMarker = KFbxMarker::Create(&mManager, "");
    if (!lMarker) return false;
    lMarker->SetType(static_cast<KFbxMarker::EType>(i));
    // Attached before reading, because ReadMarker asks the marker for its node.
    pNode.SetNodeAttribute(lMarker);
    ReadMarker(*lMarker);
    return true;
  }
  // As with the markers, the position is the enum value: "LimbNode" becomes ESkeletonType 2.
  static const char* const kSkeletons[] = {"Root", "Limb", "LimbNode", "Effector"};
  for (int i = 0; i < 4; ++i) {
    if (!lIs(kSkeletons[i])) continue;
    KFbxSkeleton* lSkeleton = KFbxSkeleton::Create(&mManager, "");
    if (!lSkeleton) return false;
    ReadSkeleton(lFbx, *lSkeleton, static_cast<KFbxSkeleton::ESkeletonType>(i));
    pNode.SetNodeAttribute(lSkeleton);
    return true;
  }
  if (lIs("Null")) {
    KFbxNull* lNull = KFbxNull::Create(&mManager, "");
    if (!lNull) return false;
    ReadNullProperties(lFbx, *lNull);
    pNode.SetNodeAttribute(lNull);
    return true;
  }
  if (lIs("Mesh")) {
    KFbxMesh* lMesh = KFbxMesh::Create(&mManager, "");
    if (!lMesh) return false;
    // The mesh is attached even if ReadMesh stops early, for instance at the polygon indices,
    // before any edges are read. ReadModel finds out about corruption through mError.
    ReadMesh(*lMesh, mCorruptObject.Buffer());
    pNode.SetNodeAttribute(lMesh);
    return true;
  }
  if (lIs("Light")) {
    KFbxLight* lLight = KFbxLight::Create(&mManager, "");
    if (!lLight) return false;
    pNode.SetNodeAttribute(lLight);
    ReadLight(lFbx, *lLight);
    return true;
  }
  if (lIs("Camera")) {
    KFbxCamera* lCamera = KFbxCamera::Create(&mManager, "");
    if (!lCamera) return false;
    ReadCamera(*lCamera);
    pNode.SetNodeAttribute(lCamera);
    return true;
  }
  if (lIs("CameraSwitcher")) {
    // The cast yields null both when nothing was created and when the object is of another type,
    // so the one check below covers both.
    KFbxCameraSwitcher* lSwitcher =
        dynamic_cast<KFbxCameraSwitcher*>(mManager.CreateCameraSwitcher());
    if (!lSwitcher) return false;
    pNode.SetNodeAttribute(lSwitcher);
    ReadCameraSwitcher(lFbx, *lSwitcher);
    return true;
  }
  if (lIs("Optical")) {
    KFbxOpticalReference* lReference = KFbxOpticalReference::Create(&mManager, "");
    if (!lReference) return false;
    pNode.SetNodeAttribute(lReference);
    return true;
  }
  if (lIs("Nurb") || lIs("Patch")) return ReadSurfaceAttribute(pNode, pType);
  if (lIs("CameraStereo")) {
    // A stereo camera keeps what a camera holds (its own stereo values stay
    // among its properties).
    KFbxCamera* lCamera = KFbxCamera::Create(&mManager, "");
    if (!lCamera) return false;
    ReadCamera(*lCamera);
    pNode.SetNodeAttribute(lCamera);
    NoteKindNotHeld(pNode, "stereo camera", "a camera", "stereo cameras");
    return true;
  }
  // A geometry of these kinds is an object of its own that the connections
  // give the node.
  for (const char* lGeometry : {"NurbsSurface", "NurbsCurve", "TrimNurbsSurface", "Boundary"}) {
    // Returning here skips the notes below, so these kinds add no line to the report.
    if (lIs(lGeometry)) return false;
  }
  // Any other type string leaves the node without attribute: a null.
  if (lIs("LodGroup")) {
    NoteKindNotHeld(pNode, "LOD group", "a null", "LOD groups");
  } else {
    // The type string from the file is used in both texts: a type "Foo" is reported as "model of
    // type Foo" and "Foo models". The temporary string in the call lives until the call returns,
    // so its buffer stays valid.
    const std::string lKind = std::string("model of type ") + pType;
    NoteKindNotHeld(pNode, lKind.c_str(), "a null", (std::string(pType) + " models").c_str());
  }
  return false;
}

void KFbxReaderFbx6::NoteKindNotHeld(KFbxNode& pNode, const char* pKind, const char* pReadAs,
                                     const char* pKinds) {
  // For a node named Cam1 the line reads: stereo camera "Cam1" is read as a camera: the toolkit
  // holds no stereo cameras. It goes to mMessage and not to mError, so the note does not make
  // ReadModel fail.
  const std::string lLine = std::string(pKind) + " \"" + pNode.GetName() + "\" is read as " +
                            pReadAs + ": the toolkit holds no " + pKinds;
  AppendReportLine(mMessage, lLine.c_str());
}

}  // namespace zevude_2006_11_1
