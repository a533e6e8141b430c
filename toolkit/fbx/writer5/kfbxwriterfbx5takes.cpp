// The FBX 5 writer's "Takes" section with one block per object and take,
// the renderer and time settings and the scene information block.
#include <cstdint>

#include "core/base/ktime.h"
#include "core/base/ktimemode.h"
#include "core/files/kprogress.h"
#include "fbx/internal/kfbxwritermodelfields.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "fbx/internal/kfbxwritertakes.h"
#include "fbx/writer5/kfbxwriterfbx.h"
#include "fbx/writer6/kfbxwriterfbx6.h"
#include "io/kfbxexporter.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/document/kfbxglobalcamerasettings.h"
#include "scene/document/kfbxglobaltimesettings.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

// A titled group of comment lines (ASCII files only).
void WriteDashes(KFbx& pFile, const char* pTitle) {
  pFile.WriteComment(pTitle);
  pFile.WriteComment(KString('-', 52).Buffer());
  pFile.WriteComment("");
}

bool IsZero(const KTimeSpan& pSpan) {
  return pSpan.GetStart() == KTime() && pSpan.GetStop() == KTime();
}

// The producer cameras in the order "Settings" holds them.
const KFbxGlobalCameraSettings::EProducer kSettingsOrder[] = {
    KFbxGlobalCameraSettings::ePerspective, KFbxGlobalCameraSettings::eTop,
    KFbxGlobalCameraSettings::eFront,       KFbxGlobalCameraSettings::eRight,
    KFbxGlobalCameraSettings::eLeft,        KFbxGlobalCameraSettings::eBack,
    KFbxGlobalCameraSettings::eBottom};

}  // namespace

bool KFbxWriterFbx::WriteTakes(KFbxScene& pScene) {
  KFbx& lFile = *mCurrent;
  // Computing a span selects the take everywhere; the scene's current
  // takes are put back afterwards.
  CurrentTakesKeeper lKeeper(pScene);
  WriteDashes(lFile, "Takes and animation section");
  BeginBlockField(lFile, "Takes");
  lFile.FieldWriteStringField("Current", pScene.GetCurrentTakeName());

  KFbxNode* lRoot = pScene.GetRootNode();
  KFbxNode* lSwitcher = pScene.GetCameraSwitcherNode();
  const int lTotal = (lRoot ? lRoot->GetChildCount(true) : 0) + pScene.GetTextureCount() +
                     pScene.GetMaterialCount();
  KTime lOneSecond;
  lOneSecond.SetSecondDouble(1.0);
  IProgress* lProgress = GetGlobalProgress();

  mWrittenTakes.clear();
  mTakesWritten = true;
  KTypedArray<KString*> lNames;
  pScene.FillTakeNameArray(lNames);
  for (int i = 0; i < lNames.GetCount(); ++i) {
    const KString& lName = *lNames.GetAt(i);
    if (lName == "Default") continue;
    KFbxTakeInfo lInfo;
    if (!GetTakeInfoToWrite(pScene, lName, lInfo)) continue;
    KString lText("Storing take ");
    lText += lName;
    mExporter.ReportProgress(0, lText.Buffer(), nullptr, 0.0f);
    mProgressCounter = 0;
    mProgressTotal = lTotal;

    if (IsZero(lInfo.mLocalTimeSpan) || IsZero(lInfo.mReferenceTimeSpan)) {
      pScene.SetCurrentTake(lName.Buffer());
      KTime lStart = KTIME_INFINITE;
      KTime lStop(INT64_MIN + 1);
      if (lSwitcher) lSwitcher->GetAnimationInterval(lStart, lStop);
      if (lRoot) lRoot->GetAnimationInterval(lStart, lStop);
      if (lStart > lStop) {
        lStart = KTime();
        lStop = lOneSecond;
      }
      const KTimeSpan lComputed(lStart, lStop);
      if (IsZero(lInfo.mLocalTimeSpan)) lInfo.mLocalTimeSpan = lComputed;
      if (IsZero(lInfo.mReferenceTimeSpan)) lInfo.mReferenceTimeSpan = lComputed;
    }
    mWrittenTakes.push_back(lInfo);

    BeginTakeBlock(lFile, lInfo);

    WriteDashes(lFile, "Models animation");
    if (lSwitcher) WriteObjectTake(*lSwitcher, lName.Buffer(), "Model", false);
    if (lRoot) WriteModelsAnimation(*lRoot, lName.Buffer());
    WriteDashes(lFile, "Textures animation");
    for (int t = 0; t < pScene.GetTextureCount(); ++t) {
      ReportProgressStep(nullptr);
      ++mProgressCounter;
      if (KFbxTexture* lTexture = pScene.GetTexture(t)) {
        WriteObjectTake(*lTexture, lName.Buffer(), "Texture", false);
      }
    }
    WriteDashes(lFile, "Materials animation");
    for (int m = 0; m < pScene.GetMaterialCount(); ++m) {
      ReportProgressStep(nullptr);
      ++mProgressCounter;
      if (KFbxSurfaceMaterial* lMaterial = pScene.GetMaterial(m)) {
        WriteObjectTake(*lMaterial, lName.Buffer(), "Material", true);
      }
    }
    EndBlockField(lFile);
    if (lProgress) lProgress->AdvanceStep();
  }
  ClearStringArray(lNames);
  EndBlockField(lFile);
  return true;
}

void KFbxWriterFbx::WriteModelsAnimation(KFbxNode& pNode, const char* pTakeName) {
  ReportProgressStep(nullptr);
  ++mProgressCounter;
  for (int i = 0; i < pNode.GetChildCount(); ++i) {
    KFbxNode* lChild = pNode.GetChild(i);
    if (!lChild) continue;
    WriteObjectTake(*lChild, pTakeName, "Model", false);
    WriteModelsAnimation(*lChild, pTakeName);
  }
}

bool KFbxWriterFbx::WriteObjectTake(KFbxObject& pObject, const char* pTakeName,
                                    const char* pFieldName, bool pShininess) {
  return WriteObjectTakeBlock(*mCurrent, pObject, pTakeName, pFieldName, pShininess);
}

void KFbxWriterFbx::WriteRendererAndTimeSettings(KFbxScene& pScene) {
  KFbx& lFile = *mCurrent;
  KFbxGlobalCameraSettings& lCameras = pScene.GetGlobalCameraSettings();
  BeginBlockField(lFile, "RendererSetting");
  lFile.FieldWriteStringField("DefaultCamera", lCameras.GetDefaultCamera());
  WriteIntField(lFile, "DefaultViewingMode", lCameras.GetDefaultViewingMode());
  EndBlockField(lFile);

  BeginBlockField(lFile, "Settings");
  for (KFbxGlobalCameraSettings::EProducer lProducer : kSettingsOrder) {
    KFbxNode* lNode = lCameras.GetNode(lProducer);
    const KFbxCamera* lCamera = lNode ? dynamic_cast<KFbxCamera*>(lNode->GetNodeAttribute()) : nullptr;
    if (!lCamera) continue;
    // Producer cameras are stored hidden and in wire frame; the scene's
    // nodes keep their own state.
    const bool lVisible = lNode->GetVisibility();
    const int lShading = lNode->GetShadingMode();
    lNode->SetVisibility(false);
    lNode->SetShadingMode(1);
    BeginBlockField(lFile, "Camera", KFbxGlobalCameraSettings::GetProducerName(lProducer));
    WriteModelVersion(*lNode);
    WriteMultiLayerAndMultiTake(lFile, *lNode);
    WriteHiddenAndShading(lFile, *lNode);
    WriteCulling(lFile, *lNode);
    WriteLimits(*lNode);
    WriteNodePropertiesInObjectLayout(*lNode);
    WriteAnimatedAndUserProperties(*lNode);
    WriteCamera(*lCamera, true);
    EndBlockField(lFile);
    lNode->SetVisibility(lVisible);
    lNode->SetShadingMode(lShading);
  }
  KFbxGlobalTimeSettings& lTime = pScene.GetGlobalTimeSettings();
  WriteIntField(lFile, "TimeMode", TimeModeToFileCode(lTime.GetTimeMode()));
  lFile.FieldWriteStringField("FrameRate", TimeModeToFrameRateName(lTime.GetTimeMode()));
  WriteIntField(lFile, "TimeFormat", lTime.GetTimeProtocol());
  WriteIntField(lFile, "SnapOnFrames", lTime.GetSnapOnFrameMode());
  WriteIntField(lFile, "ReferenceTimeIndex", lTime.GetCurrentTimeMarker());
  for (int i = 0; i < lTime.GetTimeMarkerCount(); ++i) {
    const KFbxTimeMarker* lMarker = lTime.GetTimeMarker(i);
    if (!lMarker) continue;
    BeginBlockField(lFile, "TimeMarker", lMarker->mName.Buffer());
    lFile.FieldWriteBegin("Time");
    lFile.FieldWriteTime(lMarker->mTime);
    lFile.FieldWriteEnd();
    WriteIntField(lFile, "Loop", lMarker->mLoop ? 1 : 0);
    EndBlockField(lFile);
  }
  EndBlockField(lFile);
}

void KFbxWriterFbx::WriteSceneInfo(const KFbxSceneInfo* pSceneInfo) {
  if (pSceneInfo) WriteSceneInfoBlock(*mCurrent, *pSceneInfo, false);
}

}  // namespace zevude_2006_11_1
