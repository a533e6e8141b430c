// The FBX 5 writer's clusters, poses and character poses
// ("SceneGenericPersistence"), gobos ("GoboManager") and the "Constraints"
// section.
#include <vector>

#include "character/characters/kfbxcharacter.h"
#include "character/characters/kfbxcharacterpose.h"
#include "core/base/kitemarray.h"
#include "fbx/internal/kfbxgoborecord.h"
#include "fbx/internal/kfbxwriterdeformerfields.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "fbx/writer5/kfbxwriterfbx.h"
#include "geometry/deformers/kfbxcluster.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/document/kfbxpose.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"

namespace zevude_2006_11_1 {

namespace {

// "Pose" with "Pose::" + the name of pPose in the file, pNames (stored as it stands, as FBX 5
// files hold it) and its "Type" pType, the block left open.
void BeginFbx5Pose(KFbx& pFile, const KFbxFileNames& pNames, const KFbxObject& pPose,
               const char* pType) {
  KString lName("Pose::");
  lName += pNames.NameOf(pPose);
  // The field is put together by hand because the name has to go through FieldWriteVerbatimString.
  // The caller closes the open block with EndBlockField once it has added the pose's own content.
  pFile.FieldWriteBegin("Pose");
  pFile.FieldWriteVerbatimString(lName.Buffer());
  pFile.FieldWriteBlockBegin();
  pFile.FieldWriteStringField("Type", pType);
}

bool SameProjection(const KFbxGoboRecord& pA, const KFbxGoboRecord& pB) {
  // The name is left out of the comparison: WriteGobos has already given the new record a name of
  // its own, so comparing names would keep equal projections from being shared.
  return pA.mPath == pB.mPath && pA.mDrawGroundProjection == pB.mDrawGroundProjection &&
         pA.mDrawVolumetricLight == pB.mDrawVolumetricLight &&
         pA.mDrawFrontFacingVolumetricLight == pB.mDrawFrontFacingVolumetricLight;
}

}  // namespace

bool KFbxWriterFbx::WriteCluster(KFbxCluster& pCluster) {
  // The reader finds the link node again by the name "Link" gives.
  KFbxNode* lLink = pCluster.GetLink();
  // Leaves before the block is opened, so a cluster without a link node adds nothing to the file.
  if (!lLink) return false;
  KFbx& lFile = *mCurrent;
  BeginBlockField(lFile, "Link", mFileNames.PrefixedNameOf(*lLink).Buffer());
  KFbxNode* lAssociate = pCluster.GetAssociateModel();
  // Kept in a local variable so that the buffer handed to WriteClusterFields stays valid during
  // the call. A cluster without an associate model passes an empty name.
  const KString lAssociateName = lAssociate ? mFileNames.PrefixedNameOf(*lAssociate) : KString();
  WriteClusterFields(lFile, pCluster, lAssociateName.Buffer());
  EndBlockField(lFile);
  return true;
}

bool KFbxWriterFbx::WriteSceneGenericPersistence(KFbxScene& pScene) {
  // Character poses count only when the CHARACTER option is on. With the option off, a scene that
  // holds two character poses, no other pose and no scene info writes no section, rather than an
  // empty one.
  const bool lCharacterPoses = GetOption("CHARACTER") && pScene.GetCharacterPoseCount() > 0;
  if (pScene.GetPoseCount() == 0 && !pScene.GetSceneInfo() && !lCharacterPoses) return true;
  BeginBlockField(*mCurrent, "SceneGenericPersistence");
  if (GetOption("CHARACTER")) WriteCharacterPoses(pScene);
  WritePoses(pScene);
  WriteSceneInfo(pScene.GetSceneInfo());
  EndBlockField(*mCurrent);
  return true;
}

bool KFbxWriterFbx::WriteCharacterPoses(KFbxScene& pScene) {
  for (int i = 0; i < pScene.GetCharacterPoseCount(); ++i) {
    KFbxCharacterPose* lPose = pScene.GetCharacterPose(i);
    // Tested before BeginFbx5Pose, which would otherwise dereference the null pose and leave a
    // block open.
    if (!lPose) continue;
    BeginFbx5Pose(*mCurrent, mFileNames, *lPose, "CharacterPose");
    BeginBlockField(*mCurrent, "PoseScene");
    WriteCharacterPoseScene(*lPose);
    // Closes "PoseScene"; the next call closes the "Pose" block that BeginFbx5Pose left open.
    EndBlockField(*mCurrent);
    EndBlockField(*mCurrent);
  }
  return true;
}

bool KFbxWriterFbx::WritePoses(KFbxScene& pScene) {
  for (int i = 0; i < pScene.GetPoseCount(); ++i) {
    KFbxPose* lPose = pScene.GetPose(i);
    if (!lPose) continue;
    // Poses of both kinds share one list in the scene, and "Type" is what tells them apart in the
    // file.
    BeginFbx5Pose(*mCurrent, mFileNames, *lPose, lPose->IsBindPose() ? "BindPose" : "RestPose");
    WritePoseNodes(*lPose);
    EndBlockField(*mCurrent);
  }
  return true;
}

bool KFbxWriterFbx::WritePoseNodes(KFbxPose& pPose) {
  WritePoseNodeFields(*mCurrent, mFileNames, pPose, true);
  return true;
}

bool KFbxWriterFbx::WriteGoboManager(KFbxScene& pScene) {
  // The block is written even when no light has a gobo; it is then empty.
  BeginBlockField(*mCurrent, "GoboManager");
  WriteGobos(pScene);
  EndBlockField(*mCurrent);
  return true;
}

// Works in two stages: the lights are gathered into distinct records and light-to-name pairs, then
// all "Gobo" blocks are written before the first "LightGobo" field that names one.
bool KFbxWriterFbx::WriteGobos(KFbxScene& pScene) {
  KTypedArray<KFbxNode*> lLights;
  pScene.FillNodeArrayByAttributeType(lLights, KFbxNodeAttribute::eLIGHT, true);
  // Lights that project the same image the same way share one record.
  std::vector<KFbxGoboRecord> lRecords;
  std::vector<std::pair<const KFbxNode*, KString>> lLightGobos;
  int lGoboCount = 0;
  // Lights are taken from last to first, and the records are later written in reverse. Take lights
  // A, B and C, where A and B project alike: C makes the first record and B the second, and A
  // shares B's. The file then holds B's record, C's record, and the pairs for C, B and A in that
  // order.
  for (int i = lLights.GetCount() - 1; i >= 0; --i) {
    KFbxNode* lNode = lLights.GetAt(i);
    const KFbxLight* lLight = lNode ? lNode->GetLight() : nullptr;
    const char* lPath = lLight ? lLight->GetGoboFileName() : nullptr;
    // Nodes without a light and lights without a gobo file are passed over here, before the
    // counter moves.
    if (!lPath || !*lPath) continue;
    KFbxGoboRecord lRecord;
    lRecord.mName = "gobo-";
    // The counter moves for each light with a gobo, even one that ends up sharing a record, so
    // names stay unique but may have gaps. In the example above, A uses up number 2, which no
    // record carries.
    lRecord.mName += lGoboCount++;
    lRecord.mPath = lPath;
    lRecord.mDrawGroundProjection = lLight->GetDrawGroundProjection();
    lRecord.mDrawVolumetricLight = lLight->GetDrawVolumetricLight();
    lRecord.mDrawFrontFacingVolumetricLight = lLight->GetDrawFrontFacingVolumetricLight();
    const KFbxGoboRecord* lShared = nullptr;
    for (const KFbxGoboRecord& lKnown : lRecords) {
      if (SameProjection(lKnown, lRecord)) {
        lShared = &lKnown;
        break;
      }
    }
    // The pair holds its own copy of the name, so it does not depend on lRecords, whose elements
    // may move as it grows.
    lLightGobos.emplace_back(lNode, lShared ? lShared->mName : lRecord.mName);
    if (!lShared) lRecords.push_back(lRecord);
  }
  // Reverse order undoes the backward walk over the lights, so records come out by the position of
  // the last light that uses each.
  for (auto lRecord = lRecords.rbegin(); lRecord != lRecords.rend(); ++lRecord) {
    BeginBlockField(*mCurrent, "Gobo");
    WriteGobo(*lRecord);
    EndBlockField(*mCurrent);
  }
  for (const auto& lLightGobo : lLightGobos) {
    mCurrent->FieldWriteBegin("LightGobo");
    mCurrent->FieldWriteString(mFileNames.PrefixedNameOf(*lLightGobo.first).Buffer());
    mCurrent->FieldWriteString(lLightGobo.second.Buffer());
    mCurrent->FieldWriteEnd();
  }
  return true;
}

bool KFbxWriterFbx::WriteGobo(const KFbxGoboRecord& pGobo) {
  KFbx& lFile = *mCurrent;
  WriteIntField(lFile, "Version", 250);
  lFile.FieldWriteStringField("GoboName", pGobo.mName.Buffer());
  lFile.FieldWriteStringField("GoboPath", pGobo.mPath.Buffer());
  // The three flags are told apart by position alone, so their order must not change. A gobo with
  // ground projection and front-facing volumetric light, but no plain volumetric light, gives 1,
  // 0, 1.
  lFile.FieldWriteBegin("DrawComponent");
  lFile.FieldWriteInt(pGobo.mDrawGroundProjection ? 1 : 0);
  lFile.FieldWriteInt(pGobo.mDrawVolumetricLight ? 1 : 0);
  lFile.FieldWriteInt(pGobo.mDrawFrontFacingVolumetricLight ? 1 : 0);
  lFile.FieldWriteEnd();
  return true;
}

bool KFbxWriterFbx::WriteConstraints(KFbxScene& pScene) {
  // A scene without characters gets no "Constraints" section, since characters are the one kind of
  // constraint written here.
  if (pScene.GetCharacterCount() <= 0) return true;
  KFbx& lFile = *mCurrent;
  BeginBlockField(lFile, "Constraints");
  lFile.FieldWriteBegin("Version");
  lFile.FieldWriteDouble(4.0);
  lFile.FieldWriteEnd();
  BeginBlockField(lFile, "Group", "Constraint Group");
  for (int i = 0; i < pScene.GetCharacterCount(); ++i) {
    const KFbxCharacter* lCharacter = pScene.GetCharacter(i);
    if (!lCharacter) continue;
    // This is the name that WriteCharacter puts in its CONSTRAINT field, which ties the entry to
    // its CHARACTER block.
    BeginBlockField(lFile, "Constraint", mFileNames.PrefixedNameOf(*lCharacter).Buffer());
    lFile.FieldWriteStringField("Type", "Character");
    WriteIntField(lFile, "MultiLayer", 1);
    lFile.FieldWriteStringField("Flags", "Active");
    lFile.FieldWriteStringField("Description", "Character");
    EndBlockField(lFile);
  }
  // Closes "Group"; the next call closes "Constraints".
  EndBlockField(lFile);
  EndBlockField(lFile);
  return true;
}

}  // namespace zevude_2006_11_1
