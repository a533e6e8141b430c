// FBX 5 files: the objects of both layouts, the hierarchy and links the FBX 5
// layout records by name, "Connections" and "SceneGenericPersistence".

#include <cstring>
#include <vector>

#include "core/base/kitemarray.h"
#include "core/files/kprogress.h"
#include "core/model/kzevudemanager.h"
#include "core/model/kfbxobject.h"
#include "core/model/kfbxproperty.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxreadblocks.h"
#include "fbx/reader5/kfbxreaderfbx.h"
#include "fbx/fields/kfbxsceneinfofields.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxcameraswitcher.h"
#include "scene/document/kfbxglobalcamerasettings.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxsceneinfo.h"
#include "scene/nodes/kfbxgenericnode.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

// Turns the object records of a file into scene objects and then joins them. Names can be met
// before the objects they stand for exist, so the reading methods keep them in sorted maps and
// child name lists, and the Resolve and Build methods look them up later. In the FBX 5 layout
// ReadModelList has to run before ResolveReferences; in the other layout ReadDefinitions fills
// mTypeNames for ReadObjects, and ReadConnections then links the registered objects. The maps
// store pointers as integers, and MapValue casts them back unchecked, so T must be the type that
// was added.
template <typename T>
T* MapValue(KSortedStringMap& pMap, int pIndex, const char** pKey = nullptr) {
  return reinterpret_cast<T*>(pMap.GetAt(pIndex, pKey));
}

// The property of the object registered as pObjectName, named pProperty.
KFbxProperty FindObjectProperty(IFbxObject& pFbx, const char* pObjectName,
                                const char* pProperty) {
  KFbxObject* lObject = pFbx.FindObject(pObjectName);
  // An unknown object gives an empty property, so callers test IsValid() before they use the
  // result.
  return lObject ? lObject->FindProperty(pProperty) : KFbxProperty();
}

// Removes the names under which pObject was registered as a model.
void ForgetObject(IFbxObject& pFbx, KFbxObject& pObject) {
  const KString lUnprefixed(pObject.GetName());
  KString lFull("Model::");
  lFull += lUnprefixed;
  // A name is removed only while it still leads to pObject, since another object may be registered
  // under the same name. Both forms are tried because ReadModelList registers a model with and
  // without the prefix.
  if (pFbx.FindObject(lFull.Buffer()) == &pObject) pFbx.RemoveObject(lFull.Buffer());
  if (pFbx.FindObject(lUnprefixed.Buffer()) == &pObject) pFbx.RemoveObject(lUnprefixed.Buffer());
}

}  // namespace

// Gives the index of the first match, or -1 for a null name or no match. Null entries are skipped
// but still count towards the index.
int FindStringInArray(const char* pName, const std::vector<KString*>& pArray) {
  if (!pName) return -1;
  for (size_t i = 0; i < pArray.size(); ++i) {
    if (pArray[i] && *pArray[i] == pName) return static_cast<int>(i);
  }
  return -1;
}

KFbxNode* KFbxReaderFbx::FindModelByName(const char* pName) {
  // Sorted on each call, because models may have been added since the last lookup.
  mModels.Sort();
  return reinterpret_cast<KFbxNode*>(mModels.Find(pName));
}

// Object layout ---------------------------------------------------------------

bool KFbxReaderFbx::ReadDefinitions() {
  // The FBX 5 layout takes no type names from here; its models are read by ReadModelList.
  if (!IsFbx5Layout()) ReadDefinitionTypes(mTypeNames);
  return true;
}

bool KFbxReaderFbx::ReadObjects(KFbxScene& pScene) {
  // Every object is read whatever its reader gives, up to one whose data
  // the reader found corrupt.
  return ReadObjectFields(mTypeNames, [&](const char* pType, const char* pSubType,
                                          const char* pName, const char* pFullName) {
    ReadObject(pScene, pType, pSubType, pName, pFullName);
    return mError.GetLastErrorID() != eFileCorrupted;
  });
}

bool KFbxReaderFbx::ReadObject(KFbxScene& pScene, const char* pType, const char* pSubType,
                               const char* pName, const char* pFullName) {
  if (Same(pType, "SceneInfo")) {
    pScene.SetSceneInfo(ReadSceneInfo(*mFbx, mManager, pSubType));
    return true;
  }
  if (Same(pType, "Model")) {
    KFbxNode* lNode = KFbxNode::Create(&mManager, pName);
    // A node that cannot be created is passed over, and the remaining objects are still read.
    if (!lNode) return true;
    ReadModel(*lNode, pSubType);
    pScene.ConnectSrcObject(lNode);
    // The short name serves FindModelByName, while the full name registered next is the one
    // ReadConnections can look up.
    mModels.Add(pName, reinterpret_cast<uintptr_t>(lNode));
    mFbx->AddObject(pFullName, lNode);
    return true;
  }
  if (Same(pType, "GenericNode")) {
    // Generic nodes are registered for connections but do not enter mModels, so FindModelByName
    // does not find them.
    if (KFbxGenericNode* lNode = KFbxGenericNode::Create(&mManager, pName)) {
      ReadGenericNode(*lNode);
      pScene.ConnectSrcObject(lNode);
      mFbx->AddObject(pFullName, lNode);
    }
    return true;
  }
  // Materials, textures, videos, deformers, poses, constraints, characters
  // and control-set plugs; objects of any other type are left out.
  ReadSceneObject(pScene, pType, pSubType, pName, pFullName);
  return true;
}

bool KFbxReaderFbx::ReadConnections() {
  // The objects have to be registered before this runs, as both ends are looked up by name. A file
  // without the field is not an error.
  if (!mFbx->FieldReadBegin("Connections")) return true;
  if (mFbx->FieldReadBlockBegin()) {
    while (mFbx->FieldReadBegin("Connect")) {
      const KString lKind(mFbx->FieldReadString());
      KFbxPlug* lSource = nullptr;
      KFbxPlug* lDestination = nullptr;
      // Declared outside the branches because lSource or lDestination may point to it until the
      // connection is made.
      KFbxProperty lProperty;
      if (lKind == "OO") {
        // The source is named first and the destination second, in all three kinds.
        lSource = mFbx->FindObject(mFbx->FieldReadString());
        lDestination = mFbx->FindObject(mFbx->FieldReadString());
      } else if (lKind == "PO") {
        // A property end takes two strings, the object and then the property, so a "PO" entry has
        // three names after its kind: object, property, destination object.
        const KString lObject(mFbx->FieldReadString());
        if (mFbx->FindObject(lObject.Buffer())) {
          lProperty = FindObjectProperty(*mFbx, lObject.Buffer(), mFbx->FieldReadString());
          if (lProperty.IsValid()) lSource = &lProperty;
          lDestination = mFbx->FindObject(mFbx->FieldReadString());
        }
      } else if (lKind == "OP") {
        lSource = mFbx->FindObject(mFbx->FieldReadString());
        // Read in a statement of its own: C++ does not fix the order of two reads made as
        // arguments of one call, and the object name comes first in the file.
        const KString lObject(mFbx->FieldReadString());
        lProperty = FindObjectProperty(*mFbx, lObject.Buffer(), mFbx->FieldReadString());
        if (lProperty.IsValid()) lDestination = &lProperty;
      }
      // An entry with an end that was not found is dropped, and a pair that is already connected
      // is not connected again.
      if (lSource && lDestination && !lDestination->IsConnectedSrcObject(lSource)) {
        lDestination->ConnectSrcObject(lSource);
      }
      // Closes the entry even when a branch left some of its values unread, so the loop can move
      // on to the next "Connect".
      mFbx->FieldReadEnd();
    }
    mFbx->FieldReadBlockEnd();
  }
  mFbx->FieldReadEnd();
  return true;
}

void KFbxReaderFbx::ReadProducerCamerasAndSwitchers(KFbxScene& pScene) {
  mModels.Sort();
  KFbxGlobalCameraSettings& lCameras = pScene.GetGlobalCameraSettings();
  // The last switcher in map order stays: each earlier one is destroyed
  // once, when the next one takes its place, and leaves the map.
  int lSwitcherIndex = -1;
  for (int i = 0; i < mModels.GetCount(); ++i) {
    const char* lName = nullptr;
    KFbxNode* lNode = MapValue<KFbxNode>(mModels, i, &lName);
    if (!lNode) continue;
    if (KFbxCamera* lCamera = lNode->GetCamera()) {
      // Nodes whose camera was copied into the global settings are noted here for
      // RemoveProducerCameraModels.
      if (lCameras.CopyProducerCamera(KString(lName), lCamera)) mProducerModels.push_back(lNode);
    } else if (lNode->GetCameraSwitcher()) {
      if (lSwitcherIndex >= 0) {
        mModels.RemoveAt(lSwitcherIndex);
        // Removing an earlier entry moves the later ones down by one. With switchers at 2 and 5,
        // entry 2 goes, i becomes 4, and 4 is then kept as the index of the current switcher.
        --i;
      }
      // The node replaced is destroyed: no name may lead to it any more.
      if (KFbxNode* lOld = pScene.GetCameraSwitcherNode()) {
        // Done before the new switcher is set, because the old node's name is needed to find its
        // entries. If the scene already holds this same node, its names must stay.
        if (lOld != lNode) ForgetObject(*mFbx, *lOld);
      }
      pScene.SetCameraSwitcherNode(lNode);
      lSwitcherIndex = i;
    }
  }
}

void KFbxReaderFbx::RemoveProducerCameraModels(KFbxScene& pScene) {
  for (KFbxNode* lNode : mProducerModels) {
    // A producer camera that has a parent, or that serves as root or switcher, is still in use and
    // is kept.
    if (lNode->GetParent() || lNode == pScene.GetRootNode() ||
        lNode == pScene.GetCameraSwitcherNode()) {
      continue;
    }
    int lIndex = -1;
    mModels.Find(lNode->GetName(), &lIndex);
    // The pointer is compared because the name may lead to a different node, whose entry must
    // stay.
    if (lIndex >= 0 && MapValue<KFbxNode>(mModels, lIndex, nullptr) == lNode) {
      mModels.RemoveAt(lIndex);
    }
    // The map entry and the registered names go before the node is destroyed, so that lookups by
    // name cannot return a dead pointer.
    mFbx->RemoveObjectEntries(lNode);
    lNode->Destroy(false, false);
  }
  // The list now holds pointers to destroyed nodes; once it is empty, a repeated call does
  // nothing.
  mProducerModels.clear();
}

// FBX 5 layout ------------------------------------------------------------------

bool KFbxReaderFbx::ReadModelList(KFbxScene& /*pScene*/) {
  const int lCount = mFbx->FieldGetInstanceCount("Model");
  ReportProgress("Retrieving models", 0.0f);
  // The models are read up to one whose data the reader found corrupt.
  bool lOk = true;
  for (int i = 0; lOk && i < lCount; ++i) {
    // Percentage of models already read: with 8 models, the third one (i = 2) reports 25. The loop
    // body does not run when lCount is 0, so there is no division by zero.
    ReportProgress(nullptr, static_cast<float>(i) * 100.0f / static_cast<float>(lCount));
    if (!mFbx->FieldReadBegin("Model")) continue;
    const KString lName = StripNameSpacePrefix(mFbx->FieldReadString());
    if (KFbxNode* lNode = KFbxNode::Create(&mManager, lName.Buffer())) {
      mModels.Add(lName.Buffer(), reinterpret_cast<uintptr_t>(lNode));
      // Kept beside the sorted map because sorting loses the file order that BuildNodeHierarchy
      // needs for the root's children.
      mModelsInFileOrder.push_back(lNode);
      if (mFbx->FieldReadBlockBegin()) {
        // A failure ends the loop only after this model's names are registered and its block and
        // field are closed.
        lOk = ReadModel(*lNode);
        mFbx->FieldReadBlockEnd();
        mFbx->AddObject(lNode->GetName(), lNode);
        // Poses name their models with the type prefix.
        mFbx->AddObject(("Model::" + lName).Buffer(), lNode);
      }
    }
    mFbx->FieldReadEnd();
  }
  if (IProgress* lProgress = mManager.GetProgress()) lProgress->AdvanceStep();
  return lOk;
}

bool KFbxReaderFbx::ResolveReferences(KFbxNode& pRoot) {
  if (!IsFbx5Layout()) return true;
  // The hierarchy has to come first, since cluster links and targets are searched for with
  // FindChild from the root.
  if (!BuildNodeHierarchy(pRoot)) return false;
  // With "LINK" switched off, clusters keep their names unresolved and the targets are still
  // handled.
  if (IsOptionOn("LINK") && !ResolveClusterLinks(pRoot, pRoot)) return false;
  return ResolveLookAtTargets(pRoot) && ResolveUpVectorTargets(pRoot);
}

bool KFbxReaderFbx::ResolveLookAtTargets(KFbxNode& pRoot) {
  ResolveTargets(mLookAtTargets, pRoot, true);
  return true;
}

bool KFbxReaderFbx::ResolveUpVectorTargets(KFbxNode& pRoot) {
  ResolveTargets(mUpVectorTargets, pRoot, false);
  return true;
}

bool KFbxReaderFbx::BuildNodeHierarchy(KFbxNode& pRoot) {
  // Sorted before the loop so that the Sort inside FindModelByName does not move entries while i
  // walks over them.
  mModels.Sort();
  for (int i = 0; i < mModels.GetCount(); ++i) {
    KFbxNode* lNode = MapValue<KFbxNode>(mModels, i);
    for (int c = 0; lNode && c < lNode->GetChildNameCount(); ++c) {
      // A child name without a model gives null, and that child is skipped.
      KFbxNode* lChild = FindModelByName(lNode->GetChildName(c));
      // A node never takes itself or one of its ancestors as a child.
      bool lLoop = false;
      // The walk starts at the node itself, which also catches a node listing itself. If A lists B
      // and B lists A, B goes under A first; the walk from B then meets A, and A is not added
      // below B.
      for (KFbxNode* lUp = lNode; lUp && lChild && !lLoop; lUp = lUp->GetParent()) {
        lLoop = lUp == lChild;
      }
      if (lChild && !lLoop) lNode->AddChild(lChild);
    }
  }
  // In file order, so that the file written from the scene lists them
  // in the same order again.
  for (KFbxNode* lNode : mModelsInFileOrder) {
    // Only correct after the pass above: run earlier, it would put every model directly under the
    // root.
    if (lNode && !lNode->GetParent()) pRoot.AddChild(lNode);
  }
  return true;
}

bool KFbxReaderFbx::ResolveClusterLinks(KFbxNode& pRoot, KFbxNode& pNode) {
  // Depth first without recursion: a file may nest its models deeply.
  std::vector<KFbxNode*> lPending(1, &pNode);
  while (!lPending.empty()) {
    KFbxNode* lNode = lPending.back();
    lPending.pop_back();
    KFbxGeometry* lGeometry = lNode->GetGeometry();
    // Just the first skin of a geometry is looked at.
    KFbxSkin* lSkin = lGeometry && lGeometry->GetDeformerCountOfType(KFbxDeformer::eSKIN) > 0
                          ? static_cast<KFbxSkin*>(
                                lGeometry->GetDeformerOfType(0, KFbxDeformer::eSKIN))
                          : nullptr;
    for (int i = 0; lSkin && i < lSkin->GetClusterCount(); ++i) {
      KFbxCluster* lCluster = lSkin->GetCluster(i);
      if (!lCluster) continue;
      // Names are taken after their type prefix ("Model::", "SubDeformer::").
      const KString lLinkName = StripNameSpacePrefix(lCluster->GetLinkName());
      // A name that is not found leaves the cluster's link as it was.
      if (KFbxNode* lLink = pRoot.FindChild(lLinkName.Buffer())) lCluster->SetLink(lLink);
      const KString lAssociate = StripNameSpacePrefix(lCluster->GetAssociateModelName());
      // The associate model is optional, so an empty name is not searched for.
      if (!lAssociate.IsEmpty()) {
        if (KFbxNode* lModel = pRoot.FindChild(lAssociate.Buffer())) {
          lCluster->SetAssociateModel(lModel);
        }
      }
    }
    // Pushed from last to first, so that the first child is popped next and nodes are visited in
    // child order.
    for (int i = lNode->GetChildCount() - 1; i >= 0; --i) {
      if (KFbxNode* lChild = lNode->GetChild(i)) lPending.push_back(lChild);
    }
  }
  return true;
}

void KFbxReaderFbx::ResolveTargets(KSortedStringMap& pMap, KFbxNode& pRoot, bool pLookAt) {
  pMap.Sort();
  for (int i = 0; i < pMap.GetCount(); ++i) {
    const char* lTargetName = nullptr;
    // The key is the name of the target and the value is the node that aims at it, as ReadTargets
    // stored them.
    KFbxNode* lNode = MapValue<KFbxNode>(pMap, i, &lTargetName);
    if (!lNode) continue;
    // The result is passed on even when it is null, so a name that is not found sets no target.
    KFbxNode* lTarget = pRoot.FindChild(lTargetName);
    if (pLookAt) {
      lNode->SetLookAtTarget(lTarget);
    } else {
      lNode->SetUpVectorTarget(lTarget);
    }
  }
}

bool KFbxReaderFbx::ResolveCameraBackgroundTextures(KFbxScene& pScene) {
  // Keys are texture names and values are cameras. The textures must already be in the scene,
  // because they are searched for there.
  mCameraBackgrounds.Sort();
  for (int i = 0; i < mCameraBackgrounds.GetCount(); ++i) {
    const char* lTextureName = nullptr;
    KFbxCamera* lCamera = MapValue<KFbxCamera>(mCameraBackgrounds, i, &lTextureName);
    for (int t = 0; lCamera && t < pScene.GetTextureCount(); ++t) {
      KFbxTexture* lTexture = pScene.GetTexture(t);
      // The search does not stop at a match, so each texture with this name is connected unless it
      // already is.
      if (lTexture && Same(lTexture->GetName(), lTextureName) &&
          !lCamera->IsConnectedSrcObject(lTexture)) {
        lCamera->ConnectSrcObject(lTexture);
      }
    }
  }
  return true;
}

// Both layouts ------------------------------------------------------------------

void KFbxReaderFbx::ReadSceneGenericPersistence(KFbxScene& pScene) {
  if (!mFbx->FieldReadBegin("SceneGenericPersistence")) return;
  if (mFbx->FieldReadBlockBegin()) {
    // Every "Pose" is read once: a second pass finds none left.
    if (!IsOptionOn("CHARACTER") || !ReadPosesWithCharacterPoses(pScene)) ReadPoses(pScene);
    // Whatever ReadSceneInfoField gives becomes the scene's information, also when poses were read
    // by the other method.
    pScene.SetSceneInfo(ReadSceneInfoField(*mFbx, mManager));
    mFbx->FieldReadBlockEnd();
  }
  mFbx->FieldReadEnd();
}

void KFbxReaderFbx::ReadSceneGenericPersistenceInfo() {
  if (!mFbx->FieldReadBegin("SceneGenericPersistence")) return;
  if (mFbx->FieldReadBlockBegin()) {
    // Unlike the method above, this one reads no poses and puts the scene information into the
    // options, so no scene is needed.
    mOptions->SetSceneInfo(ReadSceneInfoField(*mFbx, mManager));
    mFbx->FieldReadBlockEnd();
  }
  mFbx->FieldReadEnd();
}

// Content information -------------------------------------------------------------

void KFbxReaderFbx::ReadContentInformation() {
  // Counts what the file holds and puts the numbers into the options, without creating the
  // characters, constraints or clips themselves.
  KFbxReaderFbxCommon::ReadContentInformation();
  SetOptionInt(*mOptions, "CHARACTER COUNT", mFbx->FieldGetInstanceCount("CHARACTER"));
  SetOptionInt(*mOptions, "ACTOR COUNT", mFbx->FieldGetInstanceCount("ACTOR"));
  int lConstraints = 0;
  if (mFbx->FieldReadBegin("Constraints")) {
    if (mFbx->FieldReadBlockBegin()) {
      // Constraints are counted group by group: groups with 2 and 3 give 5. Each field that was
      // opened is closed even when it has no block, or the next search would start at the wrong
      // level.
      while (mFbx->FieldReadBegin("Group")) {
        if (mFbx->FieldReadBlockBegin()) {
          lConstraints += mFbx->FieldGetInstanceCount("Constraint");
          mFbx->FieldReadBlockEnd();
        }
        mFbx->FieldReadEnd();
      }
      mFbx->FieldReadBlockEnd();
    }
    mFbx->FieldReadEnd();
  }
  SetOptionInt(*mOptions, "CONSTRAINT_COUNT", lConstraints);
  int lMedia = 0;
  if (mFbx->FieldReadBegin("Media")) {
    if (mFbx->FieldReadBlockBegin()) {
      // The outer "Video" is a container opened once; the fields of the same name inside it are
      // the entries that are counted.
      if (mFbx->FieldReadBegin("Video")) {
        if (mFbx->FieldReadBlockBegin()) {
          while (mFbx->FieldReadBegin("Video")) {
            if (mFbx->FieldReadBlockBegin()) {
              // An entry without a "Type" reads as an empty string and is not counted.
              if (KString(mFbx->FieldReadString("Type", "")) == "Clip") ++lMedia;
              mFbx->FieldReadBlockEnd();
            }
            mFbx->FieldReadEnd();
          }
          mFbx->FieldReadBlockEnd();
        }
        mFbx->FieldReadEnd();
      }
      mFbx->FieldReadBlockEnd();
    }
    mFbx->FieldReadEnd();
  }
  SetOptionInt(*mOptions, "MEDIA COUNT", lMedia);
  ReadSceneGenericPersistenceInfo();
  // The searches above moved through the fields, so the position is reset for whatever is read
  // next.
  mFbx->FieldReadResetPosition();
}

// Model blocks ------------------------------------------------------------------

void KFbxReaderFbx::ReadTargets(KFbxNode& pNode) {
  if (mFbx->FieldReadBegin("LookAtModel")) {
    // Only the name is kept, since the target may be a model that has not been read yet;
    // ResolveTargets looks it up later.
    mLookAtTargets.Add(StripNameSpacePrefix(mFbx->FieldReadString()).Buffer(),
                       reinterpret_cast<uintptr_t>(&pNode));
    mFbx->FieldReadEnd();
  }
  for (const bool lPost : {true, false}) {
    // Created anew on each pass, so a missing field sets a zero rotation and the post rotation
    // does not carry over into the up rotation.
    KgeTVector lRotation(0.0, 0.0, 0.0, 0.0);
    if (mFbx->FieldReadBegin(lPost ? "PostTargetRotation" : "UpTargetRotation")) {
      mFbx->FieldReadDouble3(lRotation);
      mFbx->FieldReadEnd();
    }
    if (lPost) {
      pNode.SetPostTargetRotation(lRotation);
    } else {
      pNode.SetUpTargetRotation(lRotation);
    }
  }
  if (mFbx->FieldReadBegin("UpVectorModel")) {
    mUpVectorTargets.Add(StripNameSpacePrefix(mFbx->FieldReadString()).Buffer(),
                         reinterpret_cast<uintptr_t>(&pNode));
    mFbx->FieldReadEnd();
  }
}

void KFbxReaderFbx::ReadModelChildren(KFbxNode& pNode) {
  if (!mFbx->FieldReadBegin("Children")) return;
  // Ends when the values run out or at the first empty name.
  while (mFbx->FieldReadGetRemain() > 0) {
    const KString lName(mFbx->FieldReadString());
    if (lName.IsEmpty()) break;
    // The prefix is stripped here as it is in ReadModelList, so that BuildNodeHierarchy finds the
    // child under the same key.
    pNode.AddChildName(StripNameSpacePrefixFromString(lName).Buffer());
  }
  mFbx->FieldReadEnd();
}

bool KFbxReaderFbx::ReadNodeProperties(KFbxNode& pNode) {
  // The properties have to be in the node before ApplyNodePivotProperties runs.
  ReadObjectProperties(pNode);
  pNode.ApplyNodePivotProperties();
  return true;
}

}  // namespace zevude_2006_11_1
