// Scene-wide settings of FBX 5 files (light, renderer and time settings, the
// scene's camera switcher) and the camera switcher's camera numbers.

#include <cstring>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "core/base/kgecolor.h"
#include "core/base/ktimemode.h"
#include "core/base/kitemarray.h"
#include "core/model/kfbxobject.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/reader5/kfbxreaderfbx.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxcameraswitcher.h"
#include "scene/document/kfbxglobalcamerasettings.h"
#include "scene/document/kfbxgloballightsettings.h"
#include "scene/document/kfbxglobaltimesettings.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

// "FrameRate" of a file that names its time mode by "TimeMode" instead.
constexpr const char* kNoFrameRate = "0.0";

// Reads the next pCount values of the open field as doubles.
void ReadDoubles(KFbx& pFbx, double* pValues, int pCount) {
  for (int i = 0; i < pCount; ++i) pValues[i] = pFbx.FieldReadDouble();
}

// The colour of field pName (three components, then pAlpha or the fourth
// value): true when the field exists.
bool ReadColor(KFbx& pFbx, const char* pName, bool pFourthValue, KgeRGBAVector& pColor) {
  if (!pFbx.FieldReadBegin(pName)) return false;
  // The fourth entry starts at 1.0, so a colour read with three values is opaque. With
  // pFourthValue false, a field holding 0.2, 0.4, 0.6 gives (0.2, 0.4, 0.6, 1.0).
  double lValues[4] = {0.0, 0.0, 0.0, 1.0};
  ReadDoubles(pFbx, lValues, pFourthValue ? 4 : 3);
  pFbx.FieldReadEnd();
  pColor = KgeRGBAVector(lValues[0], lValues[1], lValues[2], lValues[3]);
  return true;
}

}  // namespace

// Light settings ------------------------------------------------------------------

bool KFbxReaderFbx::ReadGlobalLightSettings(KFbx& pFbx, KFbxScene& pScene) {
  // The defaults come first because the three readers below return without a change when their
  // field is missing. Whatever the file leaves out then has its default, not a value of an earlier
  // read.
  pScene.GetGlobalLightSettings().RestoreDefaultSettings();
  ReadAmbientRenderSettings(pFbx, pScene);
  ReadFogOptions(pFbx, pScene);
  ReadShadowPlanes(pFbx, pScene);
  return true;
}

void KFbxReaderFbx::ReadAmbientRenderSettings(KFbx& pFbx, KFbxScene& pScene) {
  if (!pFbx.FieldReadBegin("AmbientRenderSettings")) return;
  if (pFbx.FieldReadBlockBegin()) {
    KgeRGBAVector lColor;
    // The colour is handed on only when the field exists, so a block without "AmbientLightColor"
    // keeps the restored default.
    if (ReadColor(pFbx, "AmbientLightColor", true, lColor)) {
      pScene.GetGlobalLightSettings().SetAmbientColor(lColor);
    }
    pFbx.FieldReadBlockEnd();
  }
  pFbx.FieldReadEnd();
}

void KFbxReaderFbx::ReadFogOptions(KFbx& pFbx, KFbxScene& pScene) {
  if (!pFbx.FieldReadBegin("FogOptions")) return;
  if (pFbx.FieldReadBlockBegin()) {
    KFbxGlobalLightSettings& lLight = pScene.GetGlobalLightSettings();
    // The switch is spelled "FlogEnable" in every file.
    lLight.SetFogEnable(pFbx.FieldReadInt("FlogEnable", 0) != 0);
    // Inside an existing block a missing number becomes 0, not the restored default. Only the
    // colour further down keeps its default when its field is missing.
    lLight.SetFogMode(pFbx.FieldReadInt("FogMode", 0));
    lLight.SetFogDensity(pFbx.FieldReadDouble("FogDensity", 0.0));
    lLight.SetFogStart(pFbx.FieldReadDouble("FogStart", 0.0));
    lLight.SetFogEnd(pFbx.FieldReadDouble("FogEnd", 0.0));
    KgeRGBAVector lColor;
    if (ReadColor(pFbx, "FogColor", false, lColor)) lLight.SetFogColor(lColor);
    pFbx.FieldReadBlockEnd();
  }
  pFbx.FieldReadEnd();
}

void KFbxReaderFbx::ReadShadowPlanes(KFbx& pFbx, KFbxScene& pScene) {
  KFbxGlobalLightSettings& lLight = pScene.GetGlobalLightSettings();
  // The planes go before the field is looked for, so a file without "ShadowPlanes" leaves an empty
  // list, not the planes that were there.
  lLight.RemoveAllShadowPlanes();
  if (!pFbx.FieldReadBegin("ShadowPlanes")) return;
  if (pFbx.FieldReadBlockBegin()) {
    const int lCount = pFbx.FieldReadInt("Count", 0);
    if (lCount > 0) {
      // The planes present are read, up to the count: the count alone never
      // drives the loop.
      for (int i = 0; i < lCount && pFbx.FieldReadBegin("Plane"); ++i) {
        KFbxShadowPlane lPlane;
        // A plane is seven values in a fixed order: three for the origin, three for the normal and
        // an integer for the switch. The values 0, 5, 0, 0, 1, 0, 1 give a plane through (0, 5, 0)
        // that faces up the Y axis and is enabled. The integer must be read after the six doubles,
        // since each read takes the next value of the open field.
        double lValues[6] = {0.0, 0.0, 0.0, 0.0, 1.0, 0.0};
        ReadDoubles(pFbx, lValues, 6);
        lPlane.mOrigin = KgeTVector(lValues[0], lValues[1], lValues[2], 0.0);
        lPlane.mNormal = KgeTVector(lValues[3], lValues[4], lValues[5], 0.0);
        lPlane.mEnable = pFbx.FieldReadInt() != 0;
        pFbx.FieldReadEnd();
        lLight.AddShadowPlane(lPlane);
      }
      // The switch and the intensity are read only with a positive "Count". With a count of 0 both
      // stay as the settings had them.
      lLight.SetShadowEnable(pFbx.FieldReadInt("UseShadow", 0) != 0);
      lLight.SetShadowIntensity(pFbx.FieldReadDouble("ShadowIntensity", 0.0));
    }
    pFbx.FieldReadBlockEnd();
  }
  pFbx.FieldReadEnd();
}

// Renderer and time settings --------------------------------------------------------

KString KFbxReaderFbx::GetProducerCameraName(const char* pName) {
  // The prefix is cut only when one of these names follows it exactly. "Model::Producer Top" gives
  // "Producer Top", while "Model::Producer Top2" and "Model::MyCamera" come back whole, prefix
  // included. A null name gives an empty string.
  static const char* const kNames[] = {"Producer Perspective", "Producer Top",
                                       "Producer Front",       "Producer Back",
                                       "Producer Right",       "Producer Left",
                                       "Camera Switcher"};
  static const char kPrefix[] = "Model::";
  if (!pName) return KString("");
  // sizeof counts the terminating zero of the array, so one is taken off to compare the seven
  // visible characters.
  if (std::strncmp(pName, kPrefix, sizeof(kPrefix) - 1) == 0) {
    for (const char* lName : kNames) {
      if (std::strcmp(pName + sizeof(kPrefix) - 1, lName) == 0) return KString(lName);
    }
  }
  return KString(pName);
}

void KFbxReaderFbx::ReadRendererAndTimeSettings(KFbxScene& pScene) {
  pScene.GetGlobalCameraSettings().RestoreDefaultSettings();
  pScene.GetGlobalTimeSettings().RestoreDefaultSettings();
  // The renderer fields have a top-level field of their own, so they are read before "Settings" is
  // opened. Placed after the return below, they would be lost in a file without "Settings".
  ReadRendererSetting(*mFbx, pScene);
  if (!mFbx->FieldReadBegin("Settings")) return;
  if (mFbx->FieldReadBlockBegin()) {
    ReadProducerCameras(pScene.GetGlobalCameraSettings());
    ReadTimeSettingsFields(*mFbx, pScene);
    mFbx->FieldReadBlockEnd();
  }
  mFbx->FieldReadEnd();
}

// Fills the scene's existing producer cameras in place and creates none. Each pass opens the next
// "Camera" field and must close it again, also when the camera is not used, or the following
// search would start inside the wrong field.
void KFbxReaderFbx::ReadProducerCameras(KFbxGlobalCameraSettings& pCameras) {
  while (mFbx->FieldReadBegin("Camera")) {
    const KString lName =
        GetProducerCameraName(StripNameSpacePrefix(mFbx->FieldReadString()).Buffer());
    // Only the camera fields of the block are used; the model fields around
    // them (limits, properties) leave the producer node as it is.
    KFbxCamera* lCamera = nullptr;
    // The search ends at the first producer name that matches. A name that is none of them leaves
    // lCamera null, and the block of that field is then never opened.
    for (int i = 0; i < KFbxGlobalCameraSettings::eProducerCount && !lCamera; ++i) {
      if (lName == KFbxGlobalCameraSettings::GetProducerName(i)) {
        lCamera = pCameras.GetCameraForChange(i);
      }
    }
    if (lCamera && mFbx->FieldReadBlockBegin()) {
      // A block written with its model fields holds the model's "Version"
      // before the camera's own: the camera's decides its fields, as in a
      // model block, where the model reader has taken the first.
      if (mFbx->FieldGetInstanceCount("Version") > 1) mFbx->FieldReadInt("Version", 0);
      ReadCamera(*lCamera);
      MatchCameraLens(*lCamera);
      mFbx->FieldReadBlockEnd();
    }
    mFbx->FieldReadEnd();
  }
}

void KFbxReaderFbx::ReadRendererSetting(KFbx& pFbx, KFbxScene& pScene) {
  if (!pFbx.FieldReadBegin("RendererSetting")) return;
  if (pFbx.FieldReadBlockBegin()) {
    // The present settings serve as fallbacks for both fields, so a block that lacks one of them
    // keeps the default restored by the caller.
    KFbxGlobalCameraSettings& lCameras = pScene.GetGlobalCameraSettings();
    const KString lCamera = StripNameSpacePrefix(
        pFbx.FieldReadString("DefaultCamera", lCameras.GetDefaultCamera()));
    lCameras.SetDefaultCamera(GetProducerCameraName(lCamera.Buffer()).Buffer());
    lCameras.SetDefaultViewingMode(
        pFbx.FieldReadInt("DefaultViewingMode", lCameras.GetDefaultViewingMode()));
    pFbx.FieldReadBlockEnd();
  }
  pFbx.FieldReadEnd();
}

// Reads the same time fields as ReadRendererAndTimeSettings but leaves the camera settings alone.
// The FBX 6 path needs this, as it reads its renderer settings separately.
void KFbxReaderFbx::ReadTimeSettings(KFbxScene& pScene) {
  pScene.GetGlobalTimeSettings().RestoreDefaultSettings();
  if (!mFbx->FieldReadBegin("Settings")) return;
  if (mFbx->FieldReadBlockBegin()) {
    ReadTimeSettingsFields(*mFbx, pScene);
    mFbx->FieldReadBlockEnd();
  }
  mFbx->FieldReadEnd();
}

void KFbxReaderFbx::ReadTimeSettingsFields(KFbx& pFbx, KFbxScene& pScene) {
  KFbxGlobalTimeSettings& lTime = pScene.GetGlobalTimeSettings();
  // The fallback is the same text a file writes when it uses "TimeMode", so a missing "FrameRate"
  // and one of "0.0" take the same branch. Any other text is looked up as a name, and "TimeMode"
  // is then not read.
  const KString lFrameRate(pFbx.FieldReadString("FrameRate", kNoFrameRate));
  if (lFrameRate == kNoFrameRate) {
    // Without "TimeMode" the mode stays: a mode id is no file code.
    if (pFbx.FieldReadBegin("TimeMode")) {
      lTime.SetTimeMode(TimeModeFromFileCode(pFbx.FieldReadInt()));
      pFbx.FieldReadEnd();
    }
  } else {
    lTime.SetTimeMode(TimeModeFromName(lFrameRate.Buffer()));
  }
  // The current value is the fallback here and for "SnapOnFrames", so a missing field changes
  // nothing.
  lTime.SetTimeProtocol(pFbx.FieldReadInt("TimeFormat", lTime.GetTimeProtocol()));
  lTime.SetSnapOnFrameMode(pFbx.FieldReadInt("SnapOnFrames", lTime.GetSnapOnFrameMode()));
  while (pFbx.FieldReadBegin("TimeMarker")) {
    KFbxTimeMarker lMarker;
    lMarker.mName = StripNameSpacePrefix(pFbx.FieldReadString());
    // A marker is added only when its field has a block. One with a bare name is passed over,
    // which also shifts the index of the markers after it.
    if (pFbx.FieldReadBlockBegin()) {
      lMarker.mTime = pFbx.FieldReadTime("Time");
      lMarker.mLoop = pFbx.FieldReadInt("Loop", lMarker.mLoop ? 1 : 0) != 0;
      pFbx.FieldReadBlockEnd();
      lTime.AddTimeMarker(lMarker);
    }
    pFbx.FieldReadEnd();
  }
  // The current marker is an index into the list just filled, so it is read after the markers and
  // only when there is at least one.
  if (lTime.GetTimeMarkerCount() > 0) {
    lTime.SetCurrentTimeMarker(pFbx.FieldReadInt("ReferenceTimeIndex", lTime.GetCurrentTimeMarker()));
  }
}

// Camera switcher -------------------------------------------------------------------

void KFbxReaderFbx::ReadCameraSwitcher(KFbx& pFbx, KFbxCameraSwitcher& pSwitcher) {
  pSwitcher.SetDefaultCameraIndex(pFbx.FieldReadInt("CameraId", 0));
  // The list is cleared before the early return, so a switcher without "CameraIndexName" ends up
  // with no names. RemapCameraSwitcherIndices then leaves its curves alone.
  pSwitcher.ClearCameraNames();
  if (!pFbx.FieldReadBegin("CameraIndexName")) return;
  // The field states no count, so values are taken until none remain. Their order matters: the
  // first name belongs to camera number 1, the second to number 2.
  while (pFbx.FieldReadGetRemain() > 0) {
    pSwitcher.AddCameraName(StripNameSpacePrefix(pFbx.FieldReadString()).Buffer());
  }
  pFbx.FieldReadEnd();
}

void KFbxReaderFbx::ReadSceneCameraSwitcher(KFbx& pFbx, KFbxScene& pScene) {
  if (!pFbx.FieldReadBegin("Switcher")) return;
  if (pFbx.FieldReadBlockBegin()) {
    // The hidden state belongs to the node and the camera names to its attribute, so a node
    // without a switcher attribute still gets the first.
    KFbxNode* lNode = pScene.GetCameraSwitcherNode();
    if (lNode) ReadHidden(pFbx, *lNode);
    if (KFbxCameraSwitcher* lSwitcher = lNode ? lNode->GetCameraSwitcher() : nullptr) {
      ReadCameraSwitcher(pFbx, *lSwitcher);
    }
    pFbx.FieldReadBlockEnd();
  }
  pFbx.FieldReadEnd();
}

// Switcher curves hold camera numbers that count through the file's own name list. This rewrites
// them to places in the scene's camera list, so nodes and curves must both be complete before the
// call. With the names A, B and the scene cameras B, A, C, the map is {2, 1} and a key of 1
// becomes 2. It must run once per read: the name list is not reordered, so a second run would turn
// that 2 back into 1.
void KFbxReaderFbx::RemapCameraSwitcherIndices(KFbxScene& pScene) {
  KFbxNode* lSwitcherNode = pScene.GetCameraSwitcherNode();
  KFbxCameraSwitcher* lSwitcher = lSwitcherNode ? lSwitcherNode->GetCameraSwitcher() : nullptr;
  const int lNameCount = lSwitcher ? lSwitcher->GetCameraNameCount() : 0;
  if (lNameCount == 0) return;

  KTypedArray<KFbxNode*> lCameras;
  pScene.FillNodeArrayByAttributeType(lCameras, KFbxNodeAttribute::eCAMERA, true);
  // A -1 marks a name for which the scene has no camera; numbers that refer to it are left as they
  // are.
  std::vector<int> lMap(static_cast<size_t>(lNameCount), -1);
  for (int i = 0; i < lNameCount; ++i) {
    const char* lName = lSwitcher->GetCameraName(i);
    // The search stops once the entry is set, so of several cameras with the same name the first
    // in the scene's list is used.
    for (int c = 0; c < lCameras.GetCount() && lMap[i] < 0; ++c) {
      KFbxNode* lCamera = lCameras.GetAt(c);
      if (lName && lCamera && std::strcmp(lCamera->GetName(), lName) == 0) lMap[i] = c + 1;
    }
  }
  // The new number of an old one; numbers outside the list stay.
  auto lRemap = [&lMap, lNameCount](float pValue, float& pNew) {
    // Curve values are floats and the cast drops the fraction, so 2.9 looks up the second name. A
    // changed value is written back as a whole number.
    const int lOld = static_cast<int>(pValue);
    if (lOld < 1 || lOld > lNameCount || lMap[lOld - 1] < 0) return false;
    pNew = static_cast<float>(lMap[lOld - 1]);
    return true;
  };
  for (int t = 0; t < lSwitcherNode->GetTakeNodeCount(); ++t) {
    KFbxTakeNode* lTake = lSwitcherNode->GetTakeNode(t);
    KFCurve* lCurve = lTake ? lTake->GetCameraIndex() : nullptr;
    if (!lCurve) continue;
    float lNew = 0.0f;
    // The curve's own value is mapped as well as its keys, so a curve without keys also points to
    // the right camera.
    if (lRemap(lCurve->GetValue(), lNew)) lCurve->SetValue(lNew);
    for (int k = 0; k < lCurve->KeyGetCount(); ++k) {
      if (lRemap(lCurve->KeyGetValue(k), lNew)) lCurve->KeySetValue(k, lNew);
    }
  }
}

}  // namespace zevude_2006_11_1
