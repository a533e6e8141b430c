// The FBX 5 writer's "Takes" section with one block per object and take,
// the renderer and time settings and the scene information block.
#include "core/base/ktime.h"
#include "core/base/ktimemode.h"
#include "fbx/internal/kfbxwritermodelfields.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "fbx/internal/kfbxwritertakes.h"
#include "fbx/writer5/kfbxwriterfbx.h"
#include "fbx/writer6/kfbxwriterfbx6.h"
#include "io/plugins/kfbxexporter.h"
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

// The producer cameras in the order "Settings" holds them.
const KFbxGlobalCameraSettings::EProducer kSettingsOrder[] = {
    KFbxGlobalCameraSettings::ePerspective, KFbxGlobalCameraSettings::eTop,
    KFbxGlobalCameraSettings::eFront,       KFbxGlobalCameraSettings::eRight,
    KFbxGlobalCameraSettings::eLeft,        KFbxGlobalCameraSettings::eBack,
    KFbxGlobalCameraSettings::eBottom};

}  // namespace

// WriteTakesSection drives the section and calls the lambda with a take's name to fill in that
// take: models first, then textures, then materials. The lambda captures this function's locals by
// reference, so it must not be kept beyond the call. The result is true whatever happens inside,
// so a caller cannot detect a failed write from it.
bool KFbxWriterFbx::WriteTakes(KFbxScene& pScene) {
  KFbx& lFile = *mCurrent;
  KFbxNode* lRoot = pScene.GetRootNode();
  KFbxNode* lSwitcher = pScene.GetCameraSwitcherNode();
  mTakesWritten = true;
  WriteTakesSection(lFile, pScene, mExporter, mProgressCounter, mProgressTotal, false,
                    mWrittenTakes, [&](const KString& pTakeName) {
    const char* lName = pTakeName.Buffer();
    WriteDashes(lFile, "Models animation");
    // The switcher has its own call, ahead of the tree walk, and advances no progress step here.
    if (lSwitcher) WriteObjectTake(*lSwitcher, lName, "Model", false);
    // The root only starts the walk: blocks are written for the nodes below it, not for the root
    // itself.
    if (lRoot) WriteModelsAnimation(*lRoot, lName);
    WriteDashes(lFile, "Textures animation");
    for (int t = 0; t < pScene.GetTextureCount(); ++t) {
      // The step is reported and counted before the null test, so an empty slot still advances the
      // progress.
      ReportProgressStep(nullptr);
      ++mProgressCounter;
      if (KFbxTexture* lTexture = pScene.GetTexture(t)) {
        WriteObjectTake(*lTexture, lName, "Texture", false);
      }
    }
    WriteDashes(lFile, "Materials animation");
    for (int m = 0; m < pScene.GetMaterialCount(); ++m) {
      ReportProgressStep(nullptr);
      ++mProgressCounter;
      if (KFbxSurfaceMaterial* lMaterial = pScene.GetMaterial(m)) {
        // Materials alone pass true for pShininess; nodes and textures pass false.
        WriteObjectTake(*lMaterial, lName, "Material", true);
      }
    }
  });
  return true;
}

// Writes each child before descending into it, so a parent's block precedes those of its
// descendants. Each call counts one step for pNode, the starting node included: a root with
// children A and C, where A holds B, writes A, B, C and counts four steps. The recursion goes as
// deep as the nodes are nested.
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
  return WriteObjectTakeBlock(*mCurrent, mFileNames, pObject, pTakeName, pFieldName, pShininess,
                              [this](KFbxObject& pAnimated, KFCurveNode& pRoot) -> KFCurveNode* {
                                // Textures and materials fail this cast and yield null; only nodes
                                // can supply folded channels.
                                KFbxNode* lNode = dynamic_cast<KFbxNode*>(&pAnimated);
                                return lNode ? FoldedChannelsForFile(*lNode, pRoot) : nullptr;
                              },
                              &IsRestatedMarkerColor);
}

void KFbxWriterFbx::WriteRendererAndTimeSettings(KFbxScene& pScene) {
  KFbx& lFile = *mCurrent;
  KFbxGlobalCameraSettings& lCameras = pScene.GetGlobalCameraSettings();
  // Written before "Settings" is opened, so the renderer setting stands beside that block and not
  // inside it.
  KFbxWriterFbx6::WriteRendererSetting(lFile, pScene);

  BeginBlockField(lFile, "Settings");
  for (KFbxGlobalCameraSettings::EProducer lProducer : kSettingsOrder) {
    KFbxNode* lNode = lCameras.GetNode(lProducer);
    // A missing node also leaves lCamera null, so the single test below covers both cases and
    // lNode can be dereferenced after it.
    const KFbxCamera* lCamera = lNode ? dynamic_cast<KFbxCamera*>(lNode->GetNodeAttribute()) : nullptr;
    if (!lCamera) continue;
    // Producer cameras are stored hidden and in wire frame; the scene's
    // nodes keep their own state.
    BeginBlockField(lFile, "Camera", KFbxGlobalCameraSettings::GetProducerName(lProducer));
    WriteModelVersion(*lNode);
    WriteMultiLayerAndMultiTake(lFile, *lNode);
    WriteHiddenAndShading(lFile, false, 1);
    WriteCulling(lFile, *lNode);
    WriteLimits(*lNode);
    WriteNodePropertiesInObjectLayout(*lNode);
    WriteAnimatedAndUserProperties(*lNode);
    WriteCamera(*lCamera, true);
    EndBlockField(lFile);
  }
  KFbxGlobalTimeSettings& lTime = pScene.GetGlobalTimeSettings();
  // The "Settings" block is still open here: the time fields and markers follow the cameras inside
  // it.
  WriteIntField(lFile, "TimeMode", TimeModeToFileCode(lTime.GetTimeMode()));
  KFbxWriterFbx6::WriteTimeFormatFields(lFile, lTime);
  for (int i = 0; i < lTime.GetTimeMarkerCount(); ++i) {
    const KFbxTimeMarker* lMarker = lTime.GetTimeMarker(i);
    // Skipped before the block is begun, so that every begun "TimeMarker" is also ended.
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
  // A scene without information gets no block at all, not an empty one.
  if (pSceneInfo) WriteSceneInfoBlock(*mCurrent, *pSceneInfo, false);
}

}  // namespace zevude_2006_11_1
