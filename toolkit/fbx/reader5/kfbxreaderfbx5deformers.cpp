// FBX 5 files: skins and clusters, bind, rest and character poses, the
// "GoboManager" section, constraints, and the dispatch of the object
// layout's materials, textures, videos, deformers, poses, constraints,
// characters and control-set plugs.

#include <cstring>
#include <vector>

#include "character/characters/kfbxcharacter.h"
#include "character/characters/kfbxcharacterpose.h"
#include "character/characters/kfbxcontrolsetplug.h"
#include "character/constraints/kfbxconstraint.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxgoborecord.h"
#include "fbx/internal/kfbxreadblocks.h"
#include "fbx/reader5/kfbxreaderfbx.h"
#include "fbx/reader6/kfbxreaderfbx6.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/document/kfbxpose.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxtexture.h"
#include "scene/surface/kfbxvideo.h"

namespace zevude_2006_11_1 {

namespace {

// "Version" (not used) and "MultiLayer" of a skin or cluster object.
template <typename T>
void ReadDeformerHead(KFbx& pFbx, T& pDeformer) {
  pFbx.FieldReadInt("Version", 100);
  // An absent field reads as 0 and turns the flag off, whatever the deformer had before.
  pDeformer.SetMultiLayer(pFbx.FieldReadInt("MultiLayer", 0) != 0);
}

// A bind or rest pose named pName from the current pose block, connected to
// pScene.
void ReadBindOrRestPose(KFbx& pFbx, KZevUdeManager& pManager, KFbxScene& pScene, const char* pName,
                        bool pBindPose) {
  KFbxPose* lPose = KFbxPose::Create(&pManager, pName);
  // Without a pose the block's nodes stay unread; the callers close the block themselves.
  if (!lPose) return;
  lPose->SetIsBindPose(pBindPose);
  ReadPoseNodes(pFbx, pScene, *lPose, pBindPose);
  // The pose joins the scene after its nodes are read, so the scene does not get it half filled.
  pScene.ConnectSrcObject(lPose);
}

}  // namespace

// Skins and clusters ------------------------------------------------------------------

bool KFbxReaderFbx::ReadLegacyLinks(KFbxGeometry& pGeometry) {
  // Indices outside the geometry's points fail the read later, once every
  // geometry is complete (CheckClusterIndices).
  if (IsOptionOn("LINK")) zevude_2006_11_1::ReadLegacyLinks(*mFbx, mManager, pGeometry);
  // Also true with the "LINK" option off, when no links are read at all.
  return true;
}

bool KFbxReaderFbx::ReadSkin(KFbxSkin& pSkin) {
  ReadObjectProperties(pSkin);
  ReadDeformerHead(*mFbx, pSkin);
  // Without the field the skin keeps the accuracy it was created with.
  if (mFbx->FieldReadBegin("Link_DeformAcuracy")) {
    pSkin.SetDeformAccuracy(mFbx->FieldReadDouble());
    mFbx->FieldReadEnd();
  }
  pSkin.RebuildPropertyHandles();
  return true;
}

bool KFbxReaderFbx::ReadCluster(KFbxCluster& pCluster) {
  ReadObjectProperties(pCluster);
  ReadDeformerHead(*mFbx, pCluster);
  // The caller gets true whatever indices were read; whether they fit is decided by
  // CheckClusterIndices, which needs the finished geometry.
  ReadClusterFields(*mFbx, pCluster);
  pCluster.RebuildPropertyHandles();
  return true;
}

bool KFbxReaderFbx::CheckClusterIndices(KFbxScene& pScene) {
  const KFbxClassId& lClusterClass = KFbxCluster::ClassId;
  for (int i = 0; i < pScene.GetSrcObjectCount(lClusterClass); ++i) {
    auto* lCluster = dynamic_cast<KFbxCluster*>(pScene.GetSrcObject(lClusterClass, i));
    // Objects that turn out not to be clusters are passed over like those whose indices fit, and
    // the loop goes on.
    if (!lCluster || ClusterIndicesFit(*lCluster)) continue;
    // Clusters of "Link" fields have no name of their own: the link names
    // them.
    KString lName = lCluster->GetNameWithNameSpacePrefix();
    // A cluster with an empty name whose link is called "Arm" is reported as "Link Arm".
    if (!*lCluster->GetName()) {
      lName = "Link ";
      lName += lCluster->GetLinkName();
    }
    SetCorrupt(lName.Buffer(), "Indexes");
    // The first cluster that does not fit ends the check, so one error is reported even if later
    // clusters are wrong too.
    return false;
  }
  return true;
}

// Constraints -----------------------------------------------------------------------

bool KFbxReaderFbx::ReadConstraint(KFbxConstraint& pConstraint) {
  // False tells ReadSceneObject to destroy the constraint it has just created. Characters do not
  // pass through here, so this option does not hold them back.
  if (!IsOptionOn("CONSTRAINT")) return false;
  ReadObjectProperties(pConstraint);
  pConstraint.RebuildPropertyHandles();
  ReadConstraintOffsets(*mFbx, pConstraint, false);
  return true;
}

// Poses ----------------------------------------------------------------------------

bool KFbxReaderFbx::ReadPosesWithCharacterPoses(KFbxScene& pScene) {
  // Turns false once a bind or rest pose has been read, while character poses leave it true even
  // if their import failed. The loop runs on to the last "Pose" either way.
  bool lResult = true;
  while (mFbx->FieldReadBegin("Pose")) {
    const KString lName = StripNameSpacePrefix(mFbx->FieldReadString());
    if (mFbx->FieldReadBlockBegin()) {
      const KString lType(mFbx->FieldReadString("Type", ""));
      if (lType == "CharacterPose") {
        // The character pose is created only once its "PoseScene" is entered, so a pose without
        // that block leaves nothing in the scene.
        if (EnterFieldBlock(*mFbx, "PoseScene")) {
          const int lIndex = pScene.CreateCharacterPose(lName.Buffer());
          KFbxCharacterPose* lPose = lIndex >= 0 ? pScene.GetCharacterPose(lIndex) : nullptr;
          KFbxScene* lPoseScene = lPose ? lPose->GetPoseScene() : nullptr;
          // The pose must exist before the import, because the import fills the pose's own scene.
          // If that scene is missing or the import fails, the pose is destroyed again; a negative
          // index means there is nothing to destroy.
          if (lIndex >= 0 &&
              !(lPoseScene && ImportCharacterPoseScene(*mFbx, mManager, *lPoseScene))) {
            pScene.DestroyCharacterPose(lIndex);
          }
          LeaveFieldBlock(*mFbx);
        }
      } else if (lType == "BindPose" || lType == "RestPose") {
        ReadBindOrRestPose(*mFbx, mManager, pScene, lName.Buffer(), lType == "BindPose");
        lResult = false;
      }
      mFbx->FieldReadBlockEnd();
    }
    mFbx->FieldReadEnd();
  }
  return lResult;
}

bool KFbxReaderFbx::ReadPoses(KFbxScene& pScene) {
  while (mFbx->FieldReadBegin("Pose")) {
    const KString lName = StripNameSpacePrefix(mFbx->FieldReadString());
    if (mFbx->FieldReadBlockBegin()) {
      const KString lType(mFbx->FieldReadString("Type", ""));
      // Poses of other types, character poses among them, are passed over here, but their block
      // and field are still closed so that the next "Pose" can be found.
      if (lType == "BindPose" || lType == "RestPose") {
        ReadBindOrRestPose(*mFbx, mManager, pScene, lName.Buffer(), lType == "BindPose");
      }
      mFbx->FieldReadBlockEnd();
    }
    mFbx->FieldReadEnd();
  }
  return true;
}

// Gobos ------------------------------------------------------------------------------

bool KFbxReaderFbx::ReadGoboManager(KFbxScene& pScene) {
  // A file without the section is no error. ReadGobos expects the section's block to be the
  // current one.
  if (!EnterFieldBlock(*mFbx, "GoboManager")) return true;
  ReadGobos(pScene);
  LeaveFieldBlock(*mFbx);
  return true;
}

bool KFbxReaderFbx::ReadGobos(KFbxScene& pScene) {
  // The gobos are gathered first because a "LightGobo" refers to them by name.
  std::vector<KFbxGoboRecord> lRecords;
  while (EnterFieldBlock(*mFbx, "Gobo")) {
    lRecords.emplace_back();
    ReadGobo(lRecords.back());
    LeaveFieldBlock(*mFbx);
  }
  // Lights are found through the node tree, so their nodes must already be in the scene. Without a
  // root node the remaining fields are read but set nothing.
  KFbxNode* lRoot = pScene.GetRootNode();
  while (mFbx->FieldReadBegin("LightGobo")) {
    // The field holds two strings in this order, light then gobo. It is ended before the lookup,
    // so the continue below cannot leave it open.
    const KString lLightName = StripNameSpacePrefix(mFbx->FieldReadString());
    const KString lGoboName = StripNameSpacePrefix(mFbx->FieldReadString());
    mFbx->FieldReadEnd();
    KFbxNode* lNode = lRoot ? lRoot->FindChild(lLightName.Buffer()) : nullptr;
    KFbxLight* lLight = lNode ? lNode->GetLight() : nullptr;
    const KFbxGoboRecord* lRecord = nullptr;
    // The first record of that name wins, and the search does not run without a light. Pointing
    // into lRecords is possible because the vector no longer grows at this stage.
    for (size_t i = 0; lLight && !lRecord && i < lRecords.size(); ++i) {
      if (lRecords[i].mName == lGoboName) lRecord = &lRecords[i];
    }
    if (!lRecord) continue;
    lLight->SetGoboFileName(lRecord->mPath.Buffer());
    lLight->SetDrawGroundProjection(lRecord->mDrawGroundProjection);
    lLight->SetDrawVolumetricLight(lRecord->mDrawVolumetricLight);
    lLight->SetDrawFrontFacingVolumetricLight(lRecord->mDrawFrontFacingVolumetricLight);
  }
  return true;
}

bool KFbxReaderFbx::ReadGobo(KFbxGoboRecord& pRecord) {
  pRecord.mName = StripNameSpacePrefix(mFbx->FieldReadString("GoboName", ""));
  pRecord.mPath = mFbx->FieldReadString("GoboPath", "");
  if (mFbx->FieldReadBegin("DrawComponent")) {
    // The remaining count is tested before each read, so a short field gives false for the flags
    // it lacks: the values 1 and 0 set the first flag and clear the other two. Without the field
    // the record keeps its defaults.
    pRecord.mDrawGroundProjection = mFbx->FieldReadGetRemain() > 0 && mFbx->FieldReadInt() != 0;
    pRecord.mDrawVolumetricLight = mFbx->FieldReadGetRemain() > 0 && mFbx->FieldReadInt() != 0;
    pRecord.mDrawFrontFacingVolumetricLight =
        mFbx->FieldReadGetRemain() > 0 && mFbx->FieldReadInt() != 0;
    mFbx->FieldReadEnd();
  }
  return true;
}

// Object layout -----------------------------------------------------------------------

bool KFbxReaderFbx::ReadSceneObject(KFbxScene& pScene, const char* pType, const char* pSubType,
                                    const char* pName, const char* pFullName) {
  // Registered under the file's name and connected to the scene.
  const auto lKeep = [&](KFbxObject* pObject) {
    // The key is the full name from the file, while the objects themselves are created under
    // pName.
    mFbx->AddObject(pFullName, pObject);
    pScene.ConnectSrcObject(pObject);
  };
  // From here on true means that the type belongs to this method, not that an object was made:
  // unknown subtypes and failed creations return true as well.
  if (Same(pType, "Material")) {
    const KString lModel(mFbx->FieldReadString("ShadingModel", "phong"));
    if (KFbxSurfaceLambert* lMaterial = CreateMaterial(lModel.Buffer(), pName)) {
      ReadMaterial(*lMaterial);
      lKeep(lMaterial);
    }
    return true;
  }
  if (Same(pType, "Texture")) {
    if (KFbxTexture* lTexture = KFbxTexture::Create(&mManager, pName)) {
      ReadTexture(*lTexture);
      lKeep(lTexture);
    }
    return true;
  }
  if (Same(pType, "Video")) {
    // A video without file is kept all the same.
    if (KFbxVideo* lVideo = KFbxVideo::Create(&mManager, pName)) {
      ReadVideo(*lVideo);
      lKeep(lVideo);
    }
    return true;
  }
  if (Same(pType, "Deformer")) {
    if (Same(pSubType, "Skin")) {
      if (KFbxSkin* lSkin = KFbxSkin::Create(&mManager, pName)) {
        ReadSkin(*lSkin);
        lKeep(lSkin);
      }
    } else if (Same(pSubType, "Cluster")) {
      if (KFbxCluster* lCluster = KFbxCluster::Create(&mManager, pName)) {
        ReadCluster(*lCluster);
        lKeep(lCluster);
      }
    }
    return true;
  }
  if (Same(pType, "Pose")) {
    if (Same(pSubType, "CharacterPose")) {
      const int lIndex = pScene.CreateCharacterPose(pName);
      KFbxCharacterPose* lPose = lIndex >= 0 ? pScene.GetCharacterPose(lIndex) : nullptr;
      // As in ReadPosesWithCharacterPoses, a pose that could not be read is taken out of the scene
      // again.
      if (lIndex >= 0 && !(lPose && ReadCharacterPose(*mFbx, mManager, *lPose))) {
        pScene.DestroyCharacterPose(lIndex);
      }
    } else if (Same(pSubType, "BindPose") || Same(pSubType, "RestPose")) {
      ReadBindOrRestPose(*mFbx, mManager, pScene, pName, Same(pSubType, "BindPose"));
    }
    return true;
  }
  if (Same(pType, "Constraint")) {
    const int lType = GetConstraintTypeFromName(pSubType);
    if (lType == KFbxConstraint::eCharacter) {
      const int lIndex = pScene.CreateCharacter(pName);
      // A character is created by the scene itself, so it is registered under its full name but
      // not connected through lKeep.
      if (KFbxCharacter* lCharacter = lIndex >= 0 ? pScene.GetCharacter(lIndex) : nullptr) {
        // Placeholders for ReadCharacter's two results, which it sets only in the FBX 5 layout.
        int lInputType = 0, lInputIndex = -1;
        ReadCharacter(*lCharacter, lInputType, lInputIndex);
        mFbx->AddObject(pFullName, lCharacter);
      }
      return true;
    }
    auto* lConstraint =
        dynamic_cast<KFbxConstraint*>(mManager.CreateConstraintOfType(pName, lType));
    if (!lConstraint) return true;
    if (ReadConstraint(*lConstraint)) {
      lKeep(lConstraint);
    } else {
      // A refused constraint has been neither registered nor connected, so destroying it here
      // leaves no entry behind.
      lConstraint->Destroy();
    }
    return true;
  }
  if (Same(pType, "ControlSetPlug")) {
    if (!Same(pSubType, "ControlSetPlug")) return true;
    const int lIndex = pScene.CreateControlSetPlug(pName);
    if (KFbxControlSetPlug* lPlug = lIndex >= 0 ? pScene.GetControlSetPlug(lIndex) : nullptr) {
      mFbx->FieldReadInt("Version", 100);
      ReadObjectProperties(*lPlug);
      lPlug->RebuildPropertyHandles();
      // Like a character, the plug comes from the scene and needs only its name registered.
      mFbx->AddObject(pFullName, lPlug);
    }
    return true;
  }
  // The type is none of those above, and the caller learns that the object was not handled.
  return false;
}

}  // namespace zevude_2006_11_1
