// The FBX 6 writer's "Takes" section with one block per object and take,
// and the scene-wide settings of the "Version5" block.
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfbxtakenodecontainer.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "character/constraints/kfbxconstraint.h"
#include "core/base/ktime.h"
#include "core/base/ktimemode.h"
#include "core/model/kfbxclassregistry.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "fbx/internal/kfbxwritertakes.h"
#include "fbx/writer6/kfbxwriterfbx6.h"
#include "io/plugins/kfbxexporter.h"
#include "scene/document/kfbxglobalcamerasettings.h"
#include "scene/document/kfbxgloballightsettings.h"
#include "scene/document/kfbxglobaltimesettings.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/nodes/kfbxgenericnode.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

// Writes a heading as comments: an empty line, the title, 52 dashes and, if asked for, another
// empty line.
void WriteDashes(KFbx& pFile, const char* pTitle, bool pTrailingEmpty) {
  pFile.WriteComment("");
  pFile.WriteComment(pTitle);
  pFile.WriteComment(KString('-', 52).Buffer());
  if (pTrailingEmpty) pFile.WriteComment("");
}

}  // namespace

// Supplies WriteTakesSection with a callback that writes the object blocks of one take. The
// callback catches locals by reference, so it is valid only during this call.
bool KFbxWriterFbx6::WriteTakes(KFbxScene& pScene) {
  KFbx& lFile = *mCurrent;
  KFbxNode* lSwitcher = pScene.GetCameraSwitcherNode();
  // Tells WriteSummarySection that mWrittenTakes may be used. It is set before the section is
  // written and whatever number of takes follows.
  mTakesWritten = true;
  // The interval of computed spans runs on from take to take.
  WriteTakesSection(lFile, pScene, mExporter, mProgressCounter, mProgressTotal, true,
                    mWrittenTakes, [&](const KString& pTakeName) {
    // One object's block; each block written for a model, a texture or a
    // material advances the progress, then reports it.
    const auto lWrite = [&](KFbxObject* pObject, const char* pField, bool pCounted) {
      // The order of these tests matters: null is ruled out first, then the block is written, and
      // pCounted is looked at last. Generic nodes and constraints therefore still get their blocks
      // and merely leave the progress alone. An object for which WriteObjectTake returns false
      // does not count either.
      if (!pObject || !WriteObjectTake(*pObject, pTakeName.Buffer(), pField, false) ||
          !pCounted) {
        return;
      }
      ++mProgressCounter;
      ReportProgressStep(nullptr);
    };
    // Each heading is written for every take, even when no object beneath it has a block.
    WriteDashes(lFile, "Models animation", false);
    // The switcher comes ahead of the other models; a scene without one passes null, which lWrite
    // ignores.
    lWrite(lSwitcher, "Model", true);
    // The switcher's block is written once, whether or not the scene lists
    // it among its nodes (a read scene does).
    const int lNodes = pScene.GetSrcNodeCount();
    for (int n = 0; n < lNodes; ++n) {
      KFbxNode* lNode = static_cast<KFbxNode*>(pScene.GetSrcNode(n));
      if (lNode != lSwitcher) lWrite(lNode, "Model", true);
    }
    WriteDashes(lFile, "Generic nodes animation", false);
    for (int n = 0; n < pScene.GetGenericNodeCount(); ++n)
      lWrite(pScene.GetGenericNode(n), "GenericNode", false);
    WriteDashes(lFile, "Textures animation", false);
    for (int n = 0; n < pScene.GetTextureCount(); ++n)
      lWrite(pScene.GetTexture(n), "Texture", true);
    // This is the one heading that asks for the trailing empty comment.
    WriteDashes(lFile, "Materials animation", true);
    for (int n = 0; n < pScene.GetMaterialCount(); ++n)
      lWrite(pScene.GetMaterial(n), "Material", true);
    WriteDashes(lFile, "Constraints animation", false);
    const KFbxClassId lConstraint = KFbxConstraint::ClassId;
    // Constraints are fetched by class, so characters, being constraints, come out under this
    // heading as well.
    const int lConstraints = pScene.GetSrcObjectCount(lConstraint);
    for (int n = 0; n < lConstraints; ++n) {
      lWrite(static_cast<KFbxObject*>(pScene.GetSrcObject(lConstraint, n)), "Constraint", false);
    }
  });
  return true;
}

// Adds the current file and the names used for this write to the shared block writer. WriteTakes
// relies on the result to decide whether the progress moves on.
bool KFbxWriterFbx6::WriteObjectTake(KFbxObject& pObject, const char* pTakeName,
                                     const char* pFieldName, bool pShininess) {
  return WriteObjectTakeBlock(*mCurrent, mFileNames, pObject, pTakeName, pFieldName, pShininess);
}

void KFbxWriterFbx6::WriteTimeSettings(KFbxScene& pScene) {
  KFbx& lFile = *mCurrent;
  KFbxGlobalTimeSettings& lTime = pScene.GetGlobalTimeSettings();
  BeginBlockField(lFile, "Settings");
  WriteTimeFormatFields(lFile, lTime);
  KTimeSpan lSpan;
  // Fills lSpan, so it has to come before both time fields below.
  lTime.GetTimelineDefaultTimeSpan(lSpan);
  lFile.FieldWriteBegin("TimeLineStartTime");
  // Times are written as raw 64-bit KTime values, independent of the frame rate given above.
  lFile.FieldWriteLongLong(lSpan.GetStart().Get());
  lFile.FieldWriteEnd();
  lFile.FieldWriteBegin("TimeLineStopTime");
  lFile.FieldWriteLongLong(lSpan.GetStop().Get());
  lFile.FieldWriteEnd();
  EndBlockField(lFile);
}

// Takes the file and the settings as parameters, so the same four fields can also be written
// outside the "Settings" block of mCurrent.
void KFbxWriterFbx6::WriteTimeFormatFields(KFbx& pFile, KFbxGlobalTimeSettings& pTime) {
  // The frame rate goes out as a name derived from the time mode, while the fields after it carry
  // plain integers.
  pFile.FieldWriteStringField("FrameRate", TimeModeToFrameRateName(pTime.GetTimeMode()));
  WriteIntField(pFile, "TimeFormat", pTime.GetTimeProtocol());
  WriteIntField(pFile, "SnapOnFrames", pTime.GetSnapOnFrameMode());
  WriteIntField(pFile, "ReferenceTimeIndex", pTime.GetCurrentTimeMarker());
}

void KFbxWriterFbx6::WriteRendererSetting(KFbxScene& pScene) { WriteRendererSetting(*mCurrent, pScene); }

// The overload above calls this with mCurrent; passing the file allows the same block to be
// written elsewhere.
void KFbxWriterFbx6::WriteRendererSetting(KFbx& pFile, KFbxScene& pScene) {
  KFbx& lFile = pFile;
  KFbxGlobalCameraSettings& lCameras = pScene.GetGlobalCameraSettings();
  BeginBlockField(lFile, "RendererSetting");
  lFile.FieldWriteStringField("DefaultCamera", lCameras.GetDefaultCamera());
  WriteIntField(lFile, "DefaultViewingMode", lCameras.GetDefaultViewingMode());
  EndBlockField(lFile);
}

namespace {

// Puts all values into one field, in list order. A single number is passed as a list of one, as
// with "FogDensity".
void WriteDoubles(KFbx& pFile, const char* pName, std::initializer_list<double> pValues) {
  pFile.FieldWriteBegin(pName);
  for (double lValue : pValues) pFile.FieldWriteDouble(lValue);
  pFile.FieldWriteEnd();
}

}  // namespace

void KFbxWriterFbx6::WriteGlobalLightSettings(KFbxScene& pScene) {
  WriteGlobalLightSettings(*mCurrent, pScene);
}

// Writes three sibling blocks, ambient light, fog and shadow planes, in this order; the last one
// is missing when the scene has no planes.
void KFbxWriterFbx6::WriteGlobalLightSettings(KFbx& pFile, KFbxScene& pScene) {
  WriteGlobalAmbient(pFile, pScene);
  WriteFogOptions(pFile, pScene);
  WriteShadowPlanes(pFile, pScene);
}

void KFbxWriterFbx6::WriteGlobalAmbient(KFbx& pFile, KFbxScene& pScene) {
  KFbx& lFile = pFile;
  BeginBlockField(lFile, "AmbientRenderSettings");
  WriteIntField(lFile, "Version", 101);
  const KgeRGBAVector lAmbient = pScene.GetGlobalLightSettings().GetAmbientColor();
  // The ambient colour keeps its own alpha as the fourth value.
  WriteDoubles(lFile, "AmbientLightColor",
               {lAmbient.red, lAmbient.green, lAmbient.blue, lAmbient.alpha});
  EndBlockField(lFile);
}

void KFbxWriterFbx6::WriteFogOptions(KFbx& pFile, KFbxScene& pScene) {
  KFbx& lFile = pFile;
  KFbxGlobalLightSettings& lLight = pScene.GetGlobalLightSettings();
  BeginBlockField(lFile, "FogOptions");
  WriteIntField(lFile, "FlogEnable", lLight.GetFogEnable() ? 1 : 0);
  WriteIntField(lFile, "FogMode", lLight.GetFogMode());
  WriteDoubles(lFile, "FogDensity", {lLight.GetFogDensity()});
  WriteDoubles(lFile, "FogStart", {lLight.GetFogStart()});
  WriteDoubles(lFile, "FogEnd", {lLight.GetFogEnd()});
  const KgeRGBAVector lFog = lLight.GetFogColor();
  // The fourth value is fixed at 1.0, so the alpha of the fog colour does not reach the file,
  // unlike that of the ambient light.
  WriteDoubles(lFile, "FogColor", {lFog.red, lFog.green, lFog.blue, 1.0});
  EndBlockField(lFile);
}

void KFbxWriterFbx6::WriteShadowPlanes(KFbx& pFile, KFbxScene& pScene) {
  KFbx& lFile = pFile;
  KFbxGlobalLightSettings& lLight = pScene.GetGlobalLightSettings();
  const int lPlanes = lLight.GetShadowPlaneCount();
  // Without planes the whole block is left out, and with it "UseShadow" and "ShadowIntensity",
  // which are written inside it.
  if (lPlanes <= 0) return;
  BeginBlockField(lFile, "ShadowPlanes");
  lFile.WriteComment("Shadow Planes Section ");
  lFile.WriteComment(KString('-', 52).Buffer());
  WriteIntField(lFile, "Version", 108);
  WriteIntField(lFile, "Count", lPlanes);
  for (int i = 0; i < lPlanes; ++i) {
    const KFbxShadowPlane* lPlane = lLight.GetShadowPlane(i);
    if (!lPlane) continue;
    // Each plane is one field of seven values: origin, normal, then the enable flag. An enabled
    // ground plane through the origin with normal (0, 1, 0) reads 0, 0, 0, 0, 1, 0, 1.
    lFile.FieldWriteBegin("Plane");
    lFile.FieldWriteDouble(lPlane->mOrigin.x);
    lFile.FieldWriteDouble(lPlane->mOrigin.y);
    lFile.FieldWriteDouble(lPlane->mOrigin.z);
    lFile.FieldWriteDouble(lPlane->mNormal.x);
    lFile.FieldWriteDouble(lPlane->mNormal.y);
    lFile.FieldWriteDouble(lPlane->mNormal.z);
    lFile.FieldWriteInt(lPlane->mEnable ? 1 : 0);
    lFile.FieldWriteEnd();
  }
  // The shadow switch and intensity apply to the scene as a whole, so they follow the list once
  // instead of being repeated per plane.
  WriteIntField(lFile, "UseShadow", lLight.GetShadowEnable() ? 1 : 0);
  WriteDoubles(lFile, "ShadowIntensity", {lLight.GetShadowIntensity()});
  EndBlockField(lFile);
}

}  // namespace zevude_2006_11_1
