// The FBX 6 writer's generic nodes, poses, deformers (skins, clusters and
// vertex-cache deformers) and caches, and their "Relations" entries.
#include "character/characters/kfbxcharacterpose.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kzevudemanager.h"
#include "fbx/internal/kfbxwriterdeformerfields.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "fbx/internal/kfbxwriterfiles.h"
#include "fbx/fields/kfbxfieldfile.h"
#include "fbx/writer6/kfbxwriterfbx6.h"
#include "geometry/deformers/kfbxcache.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/deformers/kfbxvertexcachedeformer.h"
#include "io/plugins/kfbxexporter.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/document/kfbxpose.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxgenericnode.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

// The deformers of the scene, skins, clusters, then vertex-cache deformers,
// each kind in connection order.
template <typename F>
void ForEachDeformer(KFbxScene& pScene, F pVisit) {
  const EFbxBuiltInClass kKinds[] = {eFbxClassSkin, eFbxClassCluster,
                                     eFbxClassVertexCacheDeformer};
  for (EFbxBuiltInClass lKind : kKinds) {
    const KFbxClassId& lClass = GetFbxBuiltInClassId(lKind);
    // The count is asked again on each step and a null slot is passed over, so pVisit can take its
    // object by reference.
    for (int i = 0; i < pScene.GetSrcObjectCount(lClass); ++i) {
      if (KFbxObject* lObject = static_cast<KFbxObject*>(pScene.GetSrcObject(lClass, i))) {
        pVisit(*lObject);
      }
    }
  }
}

// A pose that is not a bind pose counts as a rest pose; there is no third answer. WritePoses and
// WritePoseRelations both take the type from here, so a pose's definition and its relation entry
// carry the same word.
const char* PoseTypeName(const KFbxPose& pPose) {
  return pPose.IsBindPose() ? "BindPose" : "RestPose";
}

// "Pose" with "Pose::" + the name of pPose (for the file, pNames) and pType,
// opening its block.
void BeginPose(KFbx& pFile, const KFbxFileNames& pNames, const KFbxObject& pPose,
               const char* pType) {
  // A pose named Hips gives Pose::Hips. The block stays open on return: the caller adds the fields
  // and closes it with EndBlockField.
  KString lName("Pose::");
  lName += pNames.NameOf(pPose);
  BeginBlockField(pFile, "Pose", lName.Buffer(), pType);
}

}  // namespace

void KFbxWriterFbx6::WriteGenericNodes(KFbxScene& pScene) {
  for (int i = 0; i < pScene.GetGenericNodeCount(); ++i) {
    KFbxGenericNode* lNode = pScene.GetGenericNode(i);
    if (!lNode) continue;
    BeginBlockField(*mCurrent, "GenericNode", mFileNames.NameOf(*lNode), "GenericNode");
    WriteIntField(*mCurrent, "Version", 100);
    WriteObjectProperties(*lNode);
    EndBlockField(*mCurrent);
  }
}

void KFbxWriterFbx6::WritePoses(KFbxScene& pScene) {
  for (int i = 0; i < pScene.GetPoseCount(); ++i) {
    KFbxPose* lPose = pScene.GetPose(i);
    if (!lPose) continue;
    BeginPose(*mCurrent, mFileNames, *lPose, PoseTypeName(*lPose));
    mCurrent->FieldWriteStringField("Type", PoseTypeName(*lPose));
    WriteIntField(*mCurrent, "Version", 100);
    WriteObjectProperties(*lPose);
    WritePoseNodes(*lPose);
    EndBlockField(*mCurrent);
  }
}

// Two blocks are nested here, the pose and its PoseScene, hence the two EndBlockField calls in a
// row at the end. When the pose has no scene, WriteCharacterPoseScene returns at once and
// PoseScene stays in the file as an empty block.
void KFbxWriterFbx6::WriteCharacterPoses(KFbxScene& pScene) {
  for (int i = 0; i < pScene.GetCharacterPoseCount(); ++i) {
    KFbxCharacterPose* lPose = pScene.GetCharacterPose(i);
    if (!lPose) continue;
    BeginPose(*mCurrent, mFileNames, *lPose, "CharacterPose");
    mCurrent->FieldWriteStringField("Type", "CharacterPose");
    BeginBlockField(*mCurrent, "PoseScene");
    WriteCharacterPoseScene(*lPose);
    EndBlockField(*mCurrent);
    EndBlockField(*mCurrent);
  }
}

void KFbxWriterFbx6::WriteCharacterPoseScene(KFbxCharacterPose& pPose) {
  KFbxScene* lScene = pPose.GetPoseScene();
  if (!lScene) return;
  // A second writer of this layout puts the pose's scene into this file's
  // open block.
  KFbxExporter* lExporter = KFbxExporter::Create(&mManager, "");
  KFbxStreamOptionsFbxWriter* lOptions = CreatePoseSceneWriterOptions(mManager);
  // Both objects are needed. If either could not be created the scene is left out, and the one
  // that was created is still destroyed below.
  if (lExporter && lOptions) {
    // lWriter lives only inside this block, so it is gone before the exporter it was built on is
    // destroyed.
    KFbxWriterFbx6 lWriter(mManager, *lExporter);
    lWriter.WriteToFile(*lScene, lOptions, mCurrent);
  }
  if (lOptions) lOptions->Destroy();
  if (lExporter) lExporter->Destroy();
}

void KFbxWriterFbx6::WritePoseNodes(KFbxPose& pPose) { WritePoseNodeFields(*mCurrent, mFileNames, pPose, false); }

// WriteObjectHeader opens the block and the EndBlockField after the casts closes it, so WriteSkin,
// WriteCluster and WriteVertexCacheDeformer must leave it open. An object that matched none of the
// three casts would get a block with nothing after its header.
void KFbxWriterFbx6::WriteDeformers(KFbxScene& pScene) {
  ForEachDeformer(pScene, [this](KFbxObject& pObject) {
    WriteObjectHeader("Deformer", pObject);
    if (auto* lSkin = dynamic_cast<KFbxSkin*>(&pObject)) {
      WriteSkin(*lSkin);
    } else if (auto* lCluster = dynamic_cast<KFbxCluster*>(&pObject)) {
      WriteCluster(*lCluster);
    } else if (auto* lCache = dynamic_cast<KFbxVertexCacheDeformer*>(&pObject)) {
      WriteVertexCacheDeformer(*lCache);
    }
    EndBlockField(*mCurrent);
  });
}

// Writes the fields the three deformer kinds have in common, right after the header; a kind's own
// fields follow. The caller passes pMultiLayer because it holds the concrete class, while
// pDeformer arrives here as a plain KFbxObject.
void KFbxWriterFbx6::WriteDeformerStart(KFbxObject& pDeformer, bool pMultiLayer) {
  KFbx& lFile = *mCurrent;
  WriteIntField(lFile, "Version", 100);
  WriteIntField(lFile, "MultiLayer", pMultiLayer ? 1 : 0);
  lFile.FieldWriteStringField("Type", pDeformer.GetTypeName().Buffer());
  WriteObjectProperties(pDeformer);
}

void KFbxWriterFbx6::WriteSkin(KFbxSkin& pSkin) {
  WriteDeformerStart(pSkin, pSkin.GetMultiLayer());
  // The field name is a token of the file layout, so its spelling must stay as it is for readers
  // to find the value.
  mCurrent->FieldWriteBegin("Link_DeformAcuracy");
  mCurrent->FieldWriteDouble(pSkin.GetDeformAccuracy());
  mCurrent->FieldWriteEnd();
}

void KFbxWriterFbx6::WriteVertexCacheDeformer(KFbxVertexCacheDeformer& pDeformer) {
  WriteDeformerStart(pDeformer, pDeformer.GetMultiLayer());
}

void KFbxWriterFbx6::WriteCluster(KFbxCluster& pCluster) {
  WriteDeformerStart(pCluster, pCluster.GetMultiLayer());
  WriteClusterFields(*mCurrent, pCluster, nullptr);
}

void KFbxWriterFbx6::WriteAssociateModelConnections(KFbxScene& pScene) {
  // The associate model sits in the cluster's own object list, out of the
  // reach of the connection walk.
  const KFbxClassId& lClass = KFbxCluster::ClassId;
  for (int i = 0; i < pScene.GetSrcObjectCount(lClass); ++i) {
    auto* lCluster = dynamic_cast<KFbxCluster*>(pScene.GetSrcObject(lClass, i));
    // A cluster without an associate model gets no entry, and neither does a source that is not a
    // cluster.
    KFbxNode* lModel = lCluster ? lCluster->GetAssociateModel() : nullptr;
    if (!lModel) continue;
    mCurrent->FieldWriteBegin("Connect");
    // OP is the FBX connection kind from an object to a property: first the source object, here
    // the model, then the object that owns the property, here the cluster, then the property's
    // name. Swapping the two names would reverse the link.
    mCurrent->FieldWriteString("OP");
    mCurrent->FieldWriteString(mFileNames.PrefixedNameOf(*lModel).Buffer());
    mCurrent->FieldWriteString(mFileNames.PrefixedNameOf(*lCluster).Buffer());
    mCurrent->FieldWriteString("SrcModelReference");
    mCurrent->FieldWriteEnd();
  }
}

void KFbxWriterFbx6::WriteCaches(KFbxScene& pScene) {
  const KFbxClassId& lClass = KFbxCache::ClassId;
  for (int i = 0; i < pScene.GetSrcObjectCount(lClass); ++i) {
    if (auto* lCache = dynamic_cast<KFbxCache*>(pScene.GetSrcObject(lClass, i))) WriteCache(*lCache);
  }
}

void KFbxWriterFbx6::WriteCache(KFbxCache& pCache) {
  BeginBlockField(*mCurrent, "Cache", mFileNames.PrefixedNameOf(pCache).Buffer(), "");
  WriteIntField(*mCurrent, "Version", 100);
  WriteObjectProperties(pCache);
  EndBlockField(*mCurrent);
}

void KFbxWriterFbx6::WriteDeformerRelations(KFbxScene& pScene) {
  // The walk goes by the two base kinds, not by the three concrete kinds of ForEachDeformer, so
  // the relation entries need not come in the same order as the blocks of WriteDeformers.
  const EFbxBuiltInClass kKinds[] = {eFbxClassDeformer, eFbxClassSubDeformer};
  for (EFbxBuiltInClass lKind : kKinds) {
    const KFbxClassId& lClass = GetFbxBuiltInClassId(lKind);
    for (int i = 0; i < pScene.GetSrcObjectCount(lClass); ++i) {
      if (auto* lObject = static_cast<KFbxObject*>(pScene.GetSrcObject(lClass, i))) {
        WriteDeformerRelation(*lObject);
      }
    }
  }
}

// The entry is the same header as in WriteDeformers with an empty block: it lists the object,
// while its data stays in the definition.
void KFbxWriterFbx6::WriteDeformerRelation(KFbxObject& pDeformer) {
  WriteObjectHeader("Deformer", pDeformer);
  EndBlockField(*mCurrent);
}

void KFbxWriterFbx6::WritePoseRelations(KFbxScene& pScene) {
  for (int i = 0; i < pScene.GetPoseCount(); ++i) {
    if (KFbxPose* lPose = pScene.GetPose(i)) WritePoseRelation(*lPose, PoseTypeName(*lPose));
  }
  // Ordinary poses are listed whatever this option says; the return cuts off just the character
  // poses, so a relation added below this line would depend on CHARACTER too.
  if (!GetOption("CHARACTER")) return;
  for (int i = 0; i < pScene.GetCharacterPoseCount(); ++i) {
    if (KFbxCharacterPose* lPose = pScene.GetCharacterPose(i)) {
      WritePoseRelation(*lPose, "CharacterPose");
    }
  }
}

void KFbxWriterFbx6::WritePoseRelation(KFbxObject& pPose, const char* pTypeName) {
  BeginPose(*mCurrent, mFileNames, pPose, pTypeName);
  EndBlockField(*mCurrent);
}

}  // namespace zevude_2006_11_1
