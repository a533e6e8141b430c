// FBX 7 objects into scene objects: models and their attributes, materials,
// textures, videos, and the "GlobalSettings" block.

#include <cmath>
#include <cstring>

#include "core/base/kgecolor.h"
#include "core/base/ktimemode.h"
#include "core/model/kfbxobject.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxreadblocks.h"
#include "fbx/reader7/kfbxreaderfbx7.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxcameraswitcher.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxnull.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/document/kfbxgloballightsettings.h"
#include "scene/document/kfbxglobalsettings.h"
#include "scene/document/kfbxglobaltimesettings.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/ktimespan.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"
#include "scene/surface/kfbxvideo.h"

namespace zevude_2006_11_1 {

namespace {

// The property pName of pObject as a double (pDefault when it has none).
double NumberOf(KFbxObject& pObject, const char* pName, double pDefault) {
  const KFbxProperty lProperty = pObject.FindProperty(pName);
  if (!lProperty.IsValid()) return pDefault;
  double lValue = pDefault;
  // A property that does not give a double is tried as an integer, so enumerated settings such as
  // "LightType" can be read through the same function. If both reads fail, the caller's default is
  // returned.
  if (lProperty.Get(&lValue, eFbxDouble)) return lValue;
  int32_t lInteger = 0;
  if (lProperty.Get(&lInteger, eFbxInt)) return lInteger;
  return pDefault;
}

// The time of property pName of pObject (pDefault when it has none).
KTime TimeOf(KFbxObject& pObject, const char* pName, KTime pDefault) {
  const KFbxProperty lProperty = pObject.FindProperty(pName);
  KTime lValue = pDefault;
  // The default itself is returned and not lValue, so the result does not depend on what a failed
  // Get leaves behind.
  if (!lProperty.IsValid() || !lProperty.Get(&lValue, eFbxTime)) return pDefault;
  return lValue;
}

}  // namespace

// Sends the object to the reader of its category while its record is open. Only geometries and
// deformers can return false; an object that is left out, for an option or for want of memory,
// still returns true so that the rest of the file is read.
bool KFbxReaderFbx7::ReadObject(KFbxScene& pScene, Object& pObject) {
  const KString& lCategory = pObject.mCategory;
  if (lCategory == "Model") {
    ReadModel(pScene, pObject);
    return true;
  }
  if (lCategory == "NodeAttribute") {
    ReadNodeAttribute(pScene, pObject);
    return true;
  }
  if (lCategory == "Geometry") return ReadGeometry(pScene, pObject);
  if (lCategory == "Material") {
    // With the option off the material is skipped as a success and mObject is not set, so code
    // using the object later must allow for that.
    if (!IsOptionOn("MATERIAL")) return true;
    // The subtype is empty: "ShadingModel" decides. The template is the
    // record name's for the model the block names.
    const KString lModel(mFbx->FieldReadString("ShadingModel", "phong"));
    const bool lLambert = lModel.CompareNoCase("lambert") == 0;
    mCurrentTemplate = FindTemplate("Material", lLambert ? "FbxSurfaceLambert" : "FbxSurfacePhong");
    // A file may have a Material template under another class name, so a negative result leads to
    // a second lookup by category alone.
    if (mCurrentTemplate < 0) mCurrentTemplate = FindTemplate("Material", nullptr);
    const bool lKnown = lLambert || lModel.CompareNoCase("phong") == 0;
    if (!lKnown) {
      KString lText("Materials of the shading model \"");
      lText += lModel;
      lText += "\" read as Phong materials";
      NoteOnce(lText);
    }
    KFbxSurfaceMaterial* lMaterial =
        ReadMaterialBlock(lKnown ? lModel.Buffer() : "Phong", pObject.mName.Buffer(), kProperties70);
    if (lMaterial) {
      Register(pScene, *lMaterial);
      pObject.mObject = lMaterial;
    }
    return true;
  }
  if (lCategory == "Texture") {
    if (!IsOptionOn("TEXTURE")) return true;
    KFbxTexture* lTexture = KFbxTexture::Create(&mManager, pObject.mName.Buffer());
    if (!lTexture) return true;
    mCurrentTemplate = FindTemplate("Texture", "FbxFileTexture");
    ReadTextureBlock(*lTexture, kProperties70);
    // "TextureName" may be empty: the object's own name stays then.
    if (!lTexture->GetName() || !*lTexture->GetName()) lTexture->SetName(pObject.mName.Buffer());
    Register(pScene, *lTexture);
    pObject.mObject = lTexture;
    return true;
  }
  if (lCategory == "Video") {
    // Videos have no option of their own and follow the one for textures.
    if (!IsOptionOn("TEXTURE")) return true;
    KFbxVideo* lVideo = KFbxVideo::Create(&mManager, pObject.mName.Buffer());
    if (!lVideo) return true;
    mCurrentTemplate = FindTemplate("Video", "FbxVideo");
    ReadVideoBlock(*lVideo, kProperties70);
    Register(pScene, *lVideo);
    pObject.mObject = lVideo;
    return true;
  }
  if (lCategory == "Deformer") return ReadDeformer(pScene, pObject);
  if (lCategory == "Pose") {
    ReadPose(pScene, pObject);
    return true;
  }
  if (lCategory == "AnimationStack" || lCategory == "AnimationLayer" ||
      lCategory == "AnimationCurveNode" || lCategory == "AnimationCurve") {
    ReadAnimationObject(pObject);
    return true;
  }
  if (lCategory == "LayeredTexture") {
    NoteOnce("Layered textures left out: the scene holds no layered texture (their layers are "
             "kept as textures)");
    return true;
  }
  // Any category not handled above is kept as a generic object, so a new category needs its branch
  // before this line.
  ReadGenericObject(pScene, pObject);
  return true;
}

// Reads the properties first, because the pivots and limits are derived from them, and registers
// the node once it is complete. A node that cannot be created is passed over without an error.
void KFbxReaderFbx7::ReadModel(KFbxScene& pScene, Object& pObject) {
  KFbxNode* lNode = KFbxNode::Create(&mManager, pObject.mName.Buffer());
  if (!lNode) return;
  mCurrentTemplate = FindTemplate("Model", "FbxNode");
  ReadPropertyBlock(*lNode, kProperties70);
  lNode->RebuildPropertyHandles();
  // Shading and culling, as in FBX 6 model blocks.
  if (mFbx->FieldReadBegin("Culling")) {
    const char* lCulling = mFbx->FieldReadString();
    lNode->CullingMode = (Same(lCulling, "CullingOnCCW")  ? KFbxNode::eCULLING_ON_CCW
                          : Same(lCulling, "CullingOnCW") ? KFbxNode::eCULLING_ON_CW
                                                          : KFbxNode::eCULLING_OFF);
    mFbx->FieldReadEnd();
  }
  // Pivots, pre- and post-rotations, orders and limits from the properties
  // just read.
  lNode->UpdatePivotsAndLimitsFromProperties();
  if (pObject.mSubType == "LodGroup") {
    NoteOnce("LOD groups read as plain nodes: the scene holds no level-of-detail thresholds");
  }
  Register(pScene, *lNode);
  pObject.mObject = lNode;
}

// The subtype picks both the scene class to create and the template name in lClass; the shared
// code after the chain then reads the properties for whichever attribute was made. An unknown
// subtype leaves early as a generic object.
void KFbxReaderFbx7::ReadNodeAttribute(KFbxScene& pScene, Object& pObject) {
  const KString& lSub = pObject.mSubType;
  const char* lName = pObject.mName.Buffer();
  KFbxNodeAttribute* lAttribute = nullptr;
  const char* lClass = nullptr;
  if (lSub == "Null") {
    lAttribute = KFbxNull::Create(&mManager, lName);
    lClass = "FbxNull";
  } else if (lSub == "LimbNode" || lSub == "Root" || lSub == "Limb") {
    KFbxSkeleton* lSkeleton = KFbxSkeleton::Create(&mManager, lName);
    if (lSkeleton) {
      // The plain "LimbNode" is the remaining case, since the enclosing test lets just these three
      // subtypes in.
      lSkeleton->SetSkeletonType(lSub == "Root"   ? KFbxSkeleton::eROOT
                                 : lSub == "Limb" ? KFbxSkeleton::eLIMB
                                                  : KFbxSkeleton::eLIMB_NODE);
    }
    lAttribute = lSkeleton;
    lClass = "FbxSkeleton";
  } else if (lSub == "Camera") {
    lAttribute = KFbxCamera::Create(&mManager, lName);
    lClass = "FbxCamera";
  } else if (lSub == "Light") {
    lAttribute = KFbxLight::Create(&mManager, lName);
    lClass = "FbxLight";
  } else if (lSub == "CameraSwitcher") {
    lAttribute = KFbxCameraSwitcher::Create(&mManager, lName);
    lClass = "FbxCameraSwitcher";
  } else {
    ReadGenericObject(pScene, pObject);
    return;
  }
  // One check serves all the branches, which may each have failed to create their object.
  if (!lAttribute) return;
  mCurrentTemplate = FindTemplate("NodeAttribute", lClass);
  ReadPropertyBlock(*lAttribute, kProperties70);
  lAttribute->RebuildPropertyHandles();
  // These corrections must follow ReadPropertyBlock, since they work on the values it has just
  // stored.
  if (KFbxLight* lLight = dynamic_cast<KFbxLight*>(lAttribute)) {
    // FBX 7 names the spot cone "OuterAngle" and the light switch
    // "CastLight"; area and volume lights have no kind in the scene.
    const KFbxProperty lOuter = lLight->FindProperty("OuterAngle");
    double lAngle = 0.0;
    // The angle is copied when it can be read, so an "OuterAngle" of 45 becomes a "Cone angle" of
    // 45; otherwise the cone angle stays as it was. The light switch below is handled the same
    // way.
    if (lOuter.IsValid() && lOuter.Get(&lAngle, eFbxDouble)) {
      lLight->FindProperty("Cone angle").Set(&lAngle, eFbxDouble);
    }
    const KFbxProperty lCast = lLight->FindProperty("CastLight");
    bool lCastLight = true;
    if (lCast.IsValid() && lCast.Get(&lCastLight, eFbxBool)) {
      lLight->FindProperty("CastLightOnObject").Set(&lCastLight, eFbxBool);
    }
    const int lType = static_cast<int>(NumberOf(*lLight, "LightType", 0.0));
    // A missing type counts as 0 and is left alone. A type of 3 is out of range and is overwritten
    // with ePOINT, so code that later casts the property to the light type meets a known value.
    if (lType < 0 || lType > 2) {
      NoteOnce("Area and volume lights read as point lights: the scene holds no such light");
      const int lPoint = KFbxLight::ePOINT;
      lLight->FindProperty("LightType").Set(&lPoint, eFbxInt);
    }
  }
  Register(pScene, *lAttribute);
  pObject.mObject = lAttribute;
}

// Reads the block's properties into the scene's settings object, then derives the time and light
// settings from them. A file without the block leaves the scene's settings unchanged.
void KFbxReaderFbx7::ReadGlobalSettings(KFbxScene& pScene) {
  if (!mFbx->FieldReadBegin("GlobalSettings")) return;
  if (mFbx->FieldReadBlockBegin()) {
    KFbxGlobalSettings* lSettings = pScene.GetGlobalSettings();
    if (lSettings) {
      mCurrentTemplate = FindTemplate("GlobalSettings", nullptr);
      ReadPropertyBlock(*lSettings, kProperties70);
      // Negative means no template. It is cleared at once so that the template of the settings is
      // not still in force for a later block.
      mCurrentTemplate = -1;
      lSettings->RebuildPropertyHandles();
      KFbxObject& lObject = *lSettings;
      // The axis system the six axis entries give, as the FBX 6 settings
      // object reads it (the properties carry it).
      if (!lSettings->GetAxisSystem().IsValid()) {
        NoteOnce("The axis system of the file is not valid: read as the default one");
        lSettings->RestoreDefaultSettings();
      }
      // Time: the mode (0 to 13 are the scene's own modes; a custom rate and
      // the rates the scene has no mode for go to the nearest mode).
      KFbxGlobalTimeSettings& lTime = pScene.GetGlobalTimeSettings();
      // A missing entry gives mode 0, which the scene accepts as it is.
      const int lMode = static_cast<int>(NumberOf(lObject, "TimeMode", 0.0));
      if (lMode >= 0 && lMode <= 13) {
        lTime.SetTimeMode(lMode);
      } else {
        // Mode 17, for example, looks for the mode nearest 59.94 frames a second. A custom mode
        // without its rate, like any other unknown mode, gives -1, which means no rate is known.
        double lRate = lMode == 14 ? NumberOf(lObject, "CustomFrameRate", -1.0)
                       : lMode == 15 ? 96.0
                       : lMode == 16 ? 72.0
                       : lMode == 17 ? 59.94
                                     : -1.0;
        // This mode stands when no positive rate is known, because the loop is then not entered.
        int lNearest = 6;
        double lBest = HUGE_VAL;
        for (int m = 1; lRate > 0.0 && m <= 13; ++m) {
          // Mode 12 is not offered as a nearest match, though a file that names it outright gets
          // it through the branch above.
          if (m == 12) continue;
          const double lDistance = std::fabs(GetFrameRate(m) - lRate);
          // The strict comparison keeps the lower mode when two are equally near.
          if (lDistance < lBest) {
            lBest = lDistance;
            lNearest = m;
          }
        }
        lTime.SetTimeMode(lNearest);
        KString lText("The frame rate of the file (time mode ");
        lText += KString(std::to_string(lMode).c_str());
        if (lRate > 0.0) {
          lText += ", ";
          lText += KString(std::to_string(lRate).c_str());
          lText += " frames a second";
        }
        lText += ") has no time mode in the scene: read as ";
        lText += TimeModeToFrameRateName(lNearest);
        NoteOnce(lText);
      }
      lTime.SetTimeProtocol(static_cast<int>(NumberOf(lObject, "TimeProtocol", 2.0)));
      lTime.SetSnapOnFrameMode(static_cast<int>(NumberOf(lObject, "SnapOnFrameMode", 0.0)));
      const KTime lStart = TimeOf(lObject, "TimeSpanStart", KTime(0));
      // FBX time has 46186158000 units to the second, so a file without a span gets one from 0 to
      // 1 second.
      const KTime lStop = TimeOf(lObject, "TimeSpanStop", KTime(46186158000LL));
      lTime.SetTimelineDefaultTimeSpan(KTimeSpan(lStart, lStop));
      const KFbxProperty lAmbient = lObject.FindProperty("AmbientColor");
      if (lAmbient.IsValid()) {
        const fbxDouble3 lColor = lAmbient.GetDouble3();
        pScene.GetGlobalLightSettings().SetAmbientColor(
            KgeRGBAVector(lColor[0], lColor[1], lColor[2], 1.0));
      }
    }
    mFbx->FieldReadBlockEnd();
  }
  // Closes the field whether or not it had a block, to match the FieldReadBegin that succeeded at
  // the top.
  mFbx->FieldReadEnd();
}

}  // namespace zevude_2006_11_1
