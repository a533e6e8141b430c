/*
 * Reads a scene from an FBX 6 file and also picks the reader that suits a file's major version.
 * ReadFromFile drives the work in a fixed order: type definitions, objects, cameras, relations,
 * connections, takes and a final baking step. Objects are registered by full name as they are
 * read, and connections later find them by that name. Models are also kept in lists of their own,
 * so that switchers and producer cameras can be sorted out before and after the connections. A
 * failed step skips most of those that follow, but the clean-up at the end still runs.
 */
#include "fbx/reader6/kfbxreaderfbx6.h"

#include <cstring>
#include <memory>
#include <utility>

#include "core/files/kprogress.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxlayerelement.h"
#include "core/model/kfbxobject.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxlayerelementlists.h"
#include "fbx/internal/kfbxreadblocks.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "fbx/reader5/kfbxreaderfbx.h"
#include "fbx/reader7/kfbxreaderfbx7.h"
#include "fbx/fields/kfbxsceneinfofields.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/nurbs/kfbxtrimnurbssurface.h"
#include "io/plugins/kfbximporter.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "animation/curvenodes/kfbxtakenodecontainer.h"
#include "character/characters/kfbxcontrolsetplug.h"
#include "geometry/deformers/kfbxskin.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/document/kfbxglobalcamerasettings.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"
#include "scene/surface/kfbxvideo.h"

namespace zevude_2006_11_1 {

namespace {

// The root node's name in "Connections".
constexpr const char* kSceneRootName = "Model::Scene";

}  // namespace

KFbxReaderFbx6::KFbxReaderFbx6(KZevUdeManager& pManager, KFbxImporter& pImporter)
    : KFbxReaderFbxCommon(pManager, pImporter), mNodeMap(20) {
  // Names that differ only in case are different nodes: "Cam" and "cam" must not share an entry.
  mNodeMap.SetCaseSensitive(true);
}

KFbxReaderFbx6::~KFbxReaderFbx6() = default;

KFbxStreamOptions* KFbxReaderFbx6::GetReadOptionsFromFile(KFbx* pFbx, bool pParseFile) {
  return ReadOptionsFromFile(pFbx, pParseFile);
}

bool KFbxReaderFbx6::UpdateSummary(KFbxStreamOptions* pOptions) {
  return UpdateFileSummary(pOptions);
}

bool KFbxReaderFbx6::KeepSectionCopy(KFbxObject* /*pObject*/, const char* /*pPropertyName*/,
                                     const char* const* /*pLeaveOut*/,
                                     const char* /*pBlockName*/) {
  return true;
}

bool KFbxReaderFbx6::ReadFromFile(KFbxScene& pScene, KFbxStreamOptions* pOptions, KFbx* pFbx) {
  KFbxStreamOptionsFbxReader* lOptions =
      dynamic_cast<KFbxStreamOptionsFbxReader*>(pOptions);
  if (!lOptions) {
    mError.SetLastErrorID(eStreamOptionsNotSet);
    return false;
  }
  // mFbx is switched to the external file for the length of the read. The reader's own file is
  // remembered here, and each exit after the switch has to put it back.
  IFbxObject* lOwn = mFbx;
  IFbxObject* lExternal = pFbx ? dynamic_cast<IFbxObject*>(pFbx) : nullptr;
  // An external file of an unsuitable kind is an error. Falling back to the reader's own file
  // would quietly load the wrong scene.
  if (pFbx && !lExternal) {
    mError.SetLastErrorID(eFileNotOpened);
    return false;
  }
  if (lExternal) mFbx = lExternal;
  if (!mFbx) {
    mError.SetLastErrorID(eFileNotOpened);
    return false;
  }
  // Each read names its objects in a map of its own: names of an earlier
  // read (whose objects may be gone) are never found. An external file gets
  // its own map back at the end.
  std::unique_ptr<KSortedStringMap> lSavedNames = mFbx->ExchangeNameMap(nullptr);
  if (!lSavedNames) {
    mFbx = lOwn;
    mError.SetLastErrorID(eUnidentifiedError);
    return false;
  }
  // The old names of the reader's own file are dropped at once. Those of an external file are held
  // until the end, because its owner may still need them.
  if (!lExternal) lSavedNames.reset();
  mOptions = lOptions;
  mError.ClearLastError();
  const bool lOwnFile = mFbx == lOwn;
  BeginFieldFileNotes();

  IProgress* lProgress = mManager.GetProgress();
  if (lProgress) {
    // One step stands for the scene itself and one for each selected take, so three takes with two
    // selected make 3 steps. The scene's step is advanced at the very end.
    int lSteps = 1;
    for (int i = 0; i < lOptions->mTakeInfo.GetCount(); ++i) {
      const KFbxTakeInfo* lTake = lOptions->mTakeInfo.GetAt(i);
      if (lTake && lTake->mSelect) ++lSteps;
    }
    lProgress->StartOperation();
    lProgress->SetStepCount(lSteps);
  }

  bool lResult = true;
  // The main section is opened only when no section is current. If one is already open, the
  // reader's own file is rewound, while an external file is read from the position its caller left
  // it at.
  if (mFbx->GetCurrentSection() < 0) {
    lResult = mFbx->ProjectOpenMainSection();
    if (!lResult) {
      const int lId = mFbx->GetLastErrorID();
      // The file's error number is passed on only if it lies between 0 and eFileNotCreated; others
      // become eUnidentifiedError. The text is kept in both cases.
      mError.SetLastError(lId >= 0 && lId <= eFileNotCreated ? lId : eUnidentifiedError,
                          mFbx->GetLastErrorString());
    }
  } else if (lOwnFile) {
    mFbx->FieldReadResetPosition();
  }
  if (lResult && lOwnFile) lResult = CheckFilePassword(*lOptions);

  // The scene is cleared even when opening or the password check has failed, so the caller does
  // not keep old content after a failed read. The lists below hold pointers to objects of the
  // previous read and have to be emptied with it.
  pScene.Clear();
  mNodeMap.Clear();
  mModels.clear();
  mModelsOfOneName.clear();
  mGroupOfFound.clear();
  mLayeredTextures.clear();
  mProducerModels.clear();
  mWaitingCopyParts.clear();
  mTypeNames.clear();

  if (lResult) {
    ReadDefinitions();
    ReadSceneCameraSwitcher(*mFbx, pScene);
    // ReadSceneCameraSwitcher has searched ahead through the fields, so the position is reset
    // before the objects are looked for.
    mFbx->FieldReadResetPosition();
    mImporter.ReportProgress(0, "Reading objects", "", 0.0f);
    lResult = ReadObjects(pScene);
  }
  if (KFbxNode* lRoot = pScene.GetRootNode()) {
    // The root takes over its name after the objects are read, so an entry that an object of the
    // file made under this name is replaced. Connections to the root need it, so this also has to
    // come before ReadConnections.
    mFbx->RemoveObject(kSceneRootName);
    mFbx->AddObject(kSceneRootName, lRoot);
  }
  // Replaced switcher nodes are destroyed in this step. It comes before the connections so that
  // none of them can be made to such a node.
  if (lResult) ReadCamerasAndSwitchers(pScene);
  if (lResult && IsOptionOn("TEXTURE")) ResolveMediaFileNames();
  if (lResult) lResult = ReadRelations(pScene);
  if (lResult && IsOptionOn("GLOBAL SETTINGS") && mFbx->FieldReadBegin("Version5")) {
    if (mFbx->FieldReadBlockBegin()) {
      // The "Version5" block holds these settings in the form FBX 5 uses, so the older reader's
      // function is reused on the open block.
      KFbxReaderFbx::ReadGlobalLightSettings(*mFbx, pScene);
      ReadTimeSettings(pScene);
      ReadRendererSetting(pScene);
      ReadGlobalToolsSettings(pScene);
      mFbx->FieldReadBlockEnd();
    }
    mFbx->FieldReadEnd();
  }
  if (lResult) ReadHierarchyView(pScene);
  if (lResult) {
    mImporter.ReportProgress(0, "Reading connections", "", 0.0f);
    lResult = ReadConnections(pScene);
  }
  if (lResult) ResolveLayeredTextures(pScene);
  // This runs after a failure too, so that producer models without a parent do not stay behind. It
  // has to follow the connections, since only then is it known which models have a parent.
  RemoveProducerCameraModels(pScene);
  if (lResult) lResult = ResolveClusters(pScene);
  if (lResult && IsOptionOn("ANIMATION") && lOptions->mTakeInfo.GetCount() > 0) {
    lResult = ReadTakes(pScene);
  }
  if (lResult) lResult = BakeScene(pScene);

  lResult = EndFieldFileNotes(lResult);

  mTypeNames.clear();
  // The options belong to the caller and are used only during the read, so the pointer is not
  // kept.
  mOptions = nullptr;
  // The saved names go back while mFbx still points to the external file. After the next line the
  // call would reach the wrong one.
  if (lExternal) mFbx->ExchangeNameMap(std::move(lSavedNames));
  mFbx = lOwn;
  if (lProgress) {
    lProgress->AdvanceStep();
    lProgress->EndOperation();
  }
  return lResult;
}

// Marks the camera models that stand for producer cameras and settles which camera switcher the
// scene uses. When a file has several switchers, the last one in the map's order stays. mNodeMap
// is refilled here with cameras and switchers only.
void KFbxReaderFbx6::ReadCamerasAndSwitchers(KFbxScene& pScene) {
  // Only the models this step looks at, by name (a later one of a name
  // before an earlier one): the others would only be skipped.
  mNodeMap.Clear();
  for (KFbxNode* lNode : mModels) {
    if (lNode->GetCamera() || lNode->GetCameraSwitcher()) {
      mNodeMap.Add(lNode->GetName(), reinterpret_cast<uintptr_t>(lNode));
    }
  }
  std::vector<int> lReplaced;
  int lLast = -1;
  for (int i = 0; i < mNodeMap.GetCount(); ++i) {
    const char* lName = nullptr;
    KFbxNode* lNode = reinterpret_cast<KFbxNode*>(mNodeMap.GetAt(i, &lName));
    if (!lNode) continue;
    KFbxCamera* lCamera = lNode->GetCamera();
    // The copy into the global camera settings is put off, because the model may turn out to be
    // removable as it stands. Both the node and its camera are listed as waiting, since a change
    // to either has to trigger the copy first.
    if (lCamera &&
        pScene.GetGlobalCameraSettings().CopyProducerCameraLater(KString(lName), lNode)) {
      mProducerModels.push_back(lNode);
      mWaitingCopyParts.push_back(lNode);
      mWaitingCopyParts.push_back(lCamera);
    }
    if (!lNode->GetCameraSwitcher()) continue;
    // Each new camera-switcher node destroys the one it replaces: a model
    // of this file is forgotten by name first, so that no connection finds
    // it afterwards.
    if (lLast >= 0) {
      // The node is still found through lLast because entries are only removed after the loop.
      // Removing them here would shift the indices the loop is using.
      mFbx->RemoveObjectEntries(reinterpret_cast<KFbxNode*>(mNodeMap.GetAt(lLast)));
      lReplaced.push_back(lLast);
    }
    pScene.SetCameraSwitcherNode(lNode);
    lLast = i;
  }
  // The indices were collected in rising order and are removed from the back, so those still to
  // come stay valid. With switchers at 1, 4 and 6, entry 4 goes first and then entry 1, and 6
  // remains.
  for (size_t k = lReplaced.size(); k-- > 0;) mNodeMap.RemoveAt(lReplaced[k]);
}

// Must be called before pObject is changed, so that a delayed producer camera copy still shows the
// model as it was read. Objects that are not waiting pass through without effect.
void KFbxReaderFbx6::BeforeChanging(KFbxScene& pScene, const KFbxObject* pObject) {
  // A pointer comparison per part: this runs for every connection read.
  for (const KFbxObject* lPart : mWaitingCopyParts) {
    if (pObject != lPart) continue;
    // One hit copies all waiting models, so the whole list is finished. The return has to follow
    // at once, because clearing the list invalidates the loop's iterator.
    pScene.GetGlobalCameraSettings().CopyWaitingProducerModels();
    mWaitingCopyParts.clear();
    return;
  }
}

// Takes producer camera models out of the scene unless they have a parent or are the root or
// switcher node. It uses two passes because the copies must exist before the first model is
// destroyed. If A has no parent and B has one, the first pass finds B and copies both, and the
// second keeps B and destroys A.
void KFbxReaderFbx6::RemoveProducerCameraModels(KFbxScene& pScene) {
  KFbxGlobalCameraSettings& lSettings = pScene.GetGlobalCameraSettings();
  auto lStays = [&pScene](KFbxNode* pNode) {
    return pNode->GetParent() || pNode == pScene.GetRootNode() ||
           pNode == pScene.GetCameraSwitcherNode();
  };
  for (KFbxNode* lNode : mProducerModels) {
    // A model that stays may change later (its takes): its copy is made now.
    if (!mWaitingCopyParts.empty() && lStays(lNode)) {
      lSettings.CopyWaitingProducerModels();
      mWaitingCopyParts.clear();
    }
  }
  for (KFbxNode* lNode : mProducerModels) {
    if (lStays(lNode)) continue;
    int lIndex = -1;
    mNodeMap.Find(lNode->GetName(), &lIndex);
    // The name alone is not enough, since another node of the same name may own the entry. Only an
    // entry that points to this very node is removed.
    if (lIndex >= 0 && mNodeMap.GetAt(lIndex) == reinterpret_cast<uintptr_t>(lNode)) {
      mNodeMap.RemoveAt(lIndex);
    }
    // The file's names are cleared before the node goes, so that a later lookup cannot return a
    // destroyed object.
    mFbx->RemoveObjectEntries(lNode);
    // While copies are still waiting, the settings may take over the model itself, which saves the
    // copy. It is destroyed when they refuse it or when the copies have already been made.
    if (mWaitingCopyParts.empty() || !lSettings.AdoptProducerModel(lNode)) {
      lNode->Destroy(false, false);
    }
  }
  mProducerModels.clear();
  mWaitingCopyParts.clear();
}

void KFbxReaderFbx6::ReadHierarchyView(KFbxScene& pScene) {
  if (!mFbx->FieldReadBegin("HierarchyView")) return;
  if (mFbx->FieldReadBlockBegin()) {
    KFbxObject* lView = KFbxObject::Create(&mManager, "HierarchyView");
    if (lView) {
      KeepSectionCopy(lView, "HierarchyView", nullptr, nullptr);
      pScene.ConnectSrcObject(lView);
    }
    mFbx->FieldReadBlockEnd();
  }
  mFbx->FieldReadEnd();
}

bool KFbxReaderFbx6::BakeScene(KFbxScene& pScene) {
  DropMissingNodeIndices(pScene);
  pScene.BakeMaterialIndices();
  pScene.BakeTextureIndices();
  pScene.FixSkeletonInheritTypeRecursive(pScene.GetRootNode());
  // This collects the cameras from the scene and rewrites take curves, so it relies on the
  // connections and takes having been read earlier in ReadFromFile.
  KFbxReaderFbx::RemapCameraSwitcherIndices(pScene);
  RebuildTrimSurfaceRegions(pScene);
  return true;
}

void KFbxReaderFbx6::RebuildTrimSurfaceRegions(KFbxScene& pScene) {
  const KFbxClassId lTrimClass = KFbxTrimNurbsSurface::ClassId;
  for (int i = 0; i < pScene.GetSrcObjectCount(lTrimClass); ++i) {
    if (auto* lSurface = dynamic_cast<KFbxTrimNurbsSurface*>(pScene.GetSrcObject(lTrimClass, i))) {
      lSurface->RebuildRegions();
    }
  }
}

bool KFbxReaderFbx6::ReadDefinitions() {
  // The names gathered here tell ReadObjects which types to read, so this has to run before it.
  ReadDefinitionTypes(mTypeNames);
  return true;
}

bool KFbxReaderFbx6::ReadObjects(KFbxScene& pScene) {
  return ReadObjectFields(mTypeNames, [&](const char* pType, const char* pSubType,
                                          const char* pName, const char* pFullName) {
    // The full name is noted before the object is read, so it is already known if reading breaks
    // off halfway. File errors are then recorded under the same name.
    mCorruptObject = pFullName;
    const bool lResult = ReadObject(pScene, pType, pSubType, pName, pFullName);
    NoteFieldFileError(pFullName);
    return lResult;
  });
}

// Gives an object its two ties: the full name by which connections find it, and the link to the
// scene. An object that skips this step cannot be reached through its name later.
void KFbxReaderFbx6::Register(KFbxScene& pScene, KFbxObject* pObject, const char* pFullName) {
  mFbx->AddObject(pFullName, pObject);
  pScene.ConnectSrcObject(pObject);
}

// Creates one object by type and sub-type. An object that cannot be created is passed over with
// true, so it does not count as a failed read. Most objects are registered after their fields are
// read, even when that reading reports a failure.
bool KFbxReaderFbx6::ReadObject(KFbxScene& pScene, const char* pType, const char* pSubType,
                                const char* pName, const char* pFullName) {
  bool lAdvanced = true;
  // The shared reader is asked first. It returns true when it has dealt with the object, and
  // lAdvanced then holds the actual result.
  if (ReadAdvancedObject(pScene, pType, pSubType, pName, pFullName, lAdvanced)) return lAdvanced;
  if (Same(pType, "Model")) {
    const char* lSubType = pSubType;
    // A model without a sub-type is taken for a mesh, unless it is named exactly "Camera
    // Switcher".
    if (!*lSubType) lSubType = Same(pName, "Camera Switcher") ? "CameraSwitcher" : "Mesh";
    KFbxNode* lNode = KFbxNode::Create(&mManager, pName);
    if (!lNode) return true;
    // ReadCamerasAndSwitchers goes through this list later, so the node is added whether or not
    // its fields can be read.
    mModels.push_back(lNode);
    const bool lOk = ReadModel(*lNode, lSubType);
    Register(pScene, lNode, pFullName);
    return lOk;
  }
  if (Same(pType, "Geometry")) {
    if (Same(pSubType, "Mesh")) {
      KFbxMesh* lMesh = KFbxMesh::Create(&mManager, pName);
      if (!lMesh) return true;
      const bool lOk = ReadMesh(*lMesh, pFullName);
      Register(pScene, lMesh, pFullName);
      return lOk;
    }
    return ReadGenericObject(pScene, pType, pSubType, pName, pFullName);
  }
  if (Same(pType, "SceneInfo")) {
    // The scene holds its info directly, so it is neither registered by name nor connected like
    // other objects.
    pScene.SetSceneInfo(ReadSceneInfo(*mFbx, mManager, pSubType));
    return true;
  }
  if (Same(pType, "Material")) return ReadMaterial(pScene, pSubType, pName, pFullName);
  if (Same(pType, "LayeredTexture")) {
    KFbxObject* lLayered = nullptr;
    const bool lOk = ReadGenericObject(pScene, pType, pSubType, pName, pFullName, &lLayered);
    // The object is remembered because its textures are known only after the connections;
    // ResolveLayeredTextures then works through this list.
    if (lLayered) mLayeredTextures.push_back(lLayered);
    return lOk;
  }
  if (Same(pType, "Texture")) {
    KFbxTexture* lTexture = KFbxTexture::Create(&mManager, pName);
    if (!lTexture) return true;
    const bool lOk = ReadTexture(*lTexture);
    Register(pScene, lTexture, pFullName);
    return lOk;
  }
  if (Same(pType, "Video")) {
    KFbxVideo* lVideo = KFbxVideo::Create(&mManager, pName);
    if (!lVideo) return true;
    // A video left without a file name is kept and does not end the read.
    ReadVideo(*lVideo);
    Register(pScene, lVideo, pFullName);
    return true;
  }
  if (Same(pType, "Deformer")) {
    if (Same(pSubType, "Skin")) {
      KFbxSkin* lSkin = KFbxSkin::Create(&mManager, pName);
      if (!lSkin) return true;
      ReadSkin(*lSkin);
      Register(pScene, lSkin, pFullName);
      return true;
    }
    return ReadGenericObject(pScene, pType, pSubType, pName, pFullName);
  }
  if (Same(pType, "ControlSetPlug")) {
    if (!Same(pSubType, "ControlSetPlug")) return true;
    // The scene creates the plug itself and returns its index, so only the name has to be added.
    // Register would connect it to the scene as well. A negative index means that no plug was
    // made.
    const int lIndex = pScene.CreateControlSetPlug(pName);
    if (lIndex < 0) return true;
    KFbxControlSetPlug* lPlug = pScene.GetControlSetPlug(lIndex);
    mFbx->FieldReadInt("Version", 100);
    ReadObjectProperties(*lPlug);
    lPlug->RebuildPropertyHandles();
    mFbx->AddObject(pFullName, lPlug);
    return true;
  }
  return ReadGenericObject(pScene, pType, pSubType, pName, pFullName);
}

bool KFbxReaderFbx6::ReadMaterial(KFbxScene& pScene, const char* pSubType, const char* pName,
                                  const char* pFullName) {
  KFbxSurfaceMaterial* lMaterial = ReadMaterialBlock(pSubType, pName, kProperties60);
  // A material that could not be made is left out, and reading goes on with the next object.
  if (lMaterial) Register(pScene, lMaterial, pFullName);
  return true;
}

// Takes objects that have no reader of their own and keeps their properties, so that they survive
// as generic objects and can still be connected.
bool KFbxReaderFbx6::ReadGenericObject(KFbxScene& pScene, const char* pType,
                                       const char* pSubType, const char* pName,
                                       const char* pFullName, KFbxObject** pMade) {
  KFbxClassId lClass = mManager.FindClassByTypeName(pType, pSubType);
  if (!lClass.IsValid()) {
    // A class of its own per type and sub-type, found again by later objects
    // of the same pair.
    KString lClassName(pType);
    lClassName += "_";
    lClassName += pSubType;
    lClass = mManager.RegisterClass(lClassName.Buffer(),
                                    KFbxTakeNodeContainer::ClassId,
                                    &KFbxTakeNodeContainer::CreateInstance, pType, pSubType);
  }
  KFbxObject* lObject = mManager.CreateClass(lClass, pName);
  if (!lObject) return true;
  // pMade is written only when an object exists, so callers have to set their pointer to null
  // beforehand.
  if (pMade) *pMade = lObject;
  ReadObjectProperties(*lObject);
  Register(pScene, lObject, pFullName);
  static const char* const kLeaveOut[] = {"Properties60", nullptr};
  KeepSectionCopy(lObject, "MBVersion60", kLeaveOut, nullptr);
  return true;
}

void KFbxReaderFbx6::ReadSkin(KFbxSkin& pSkin) {
  mFbx->FieldReadInt("Version", 100);
  pSkin.SetMultiLayer(mFbx->FieldReadInt("MultiLayer", 0) != 0);
  ReadObjectProperties(pSkin);
  // The field name is matched as spelled here, so it must not be corrected. Without the field the
  // skin keeps its present accuracy.
  if (mFbx->FieldReadBegin("Link_DeformAcuracy")) {
    pSkin.SetDeformAccuracy(mFbx->FieldReadDouble());
    mFbx->FieldReadEnd();
  }
  // The handles are rebuilt last, once the properties they refer to have been read.
  pSkin.RebuildPropertyHandles();
}

// Works like the FBX 5 function of the same name, but also knows "Producer Bottom".
// "Model::Producer Bottom" is shortened here, while the older function returns it whole.
KString KFbxReaderFbx6::GetProducerCameraName(const char* pName) {
  static const char* const kNames[] = {"Producer Perspective", "Producer Top", "Producer Bottom",
                                       "Producer Front",       "Producer Back", "Producer Right",
                                       "Producer Left",        "Camera Switcher"};
  if (!pName) return KString("");
  if (std::strncmp(pName, "Model::", 7) == 0) {
    for (const char* lName : kNames) {
      if (Same(pName + 7, lName)) return KString(lName);
    }
  }
  return KString(pName);
}

KFbxReader* CreateFbxReader(KZevUdeManager& pManager, KFbxImporter& pImporter, int /*pSubFormat*/) {
  const KString lFileName = pImporter.GetFileName();
  // Without a file name there is nothing to probe, so the FBX 6 reader is used.
  if (lFileName.IsEmpty()) return new (std::nothrow) KFbxReaderFbx6(pManager, pImporter);
  // One probe tells the major version: below 6 the FBX 5 reader, 7 the FBX 7
  // reader, else the FBX 6 reader (the importer refuses majors above 7).
  // The reader made keeps the probe, so that the importer's FileOpen does
  // not load the file a second time.
  int lMajor = 0, lMinor = 0, lRevision = 0;
  std::unique_ptr<KFbxReaderFbxCommon> lProbe(new (std::nothrow) KFbxReaderFbx(pManager, pImporter));
  if (!lProbe) return nullptr;
  if (!lProbe->FileOpen(lFileName.Buffer())) {
    // No reader takes a file that cannot be opened. One that opens but does
    // not read (damaged) gets a reader all the same: the importer's FileOpen
    // then fails and tells why.
    if (lProbe->GetLastErrorID() == KFbxReader::eFileNotOpened) return nullptr;
    return new (std::nothrow) KFbxReaderFbx6(pManager, pImporter);
  }
  lProbe->GetVersion(lMajor, lMinor, lRevision);
  KFbxReaderFbxCommon* lReader = nullptr;
  if (lMajor < 6) {
    lReader = new (std::nothrow) KFbxReaderFbx(pManager, pImporter);
  } else if (lMajor == 7) {
    lReader = new (std::nothrow) KFbxReaderFbx7(pManager, pImporter);
  } else {
    lReader = new (std::nothrow) KFbxReaderFbx6(pManager, pImporter);
  }
  // The probe passes to the reader made. If that reader could not be allocated, the probe is
  // deleted on return and the caller gets null.
  if (lReader) lReader->KeepProbe(std::move(lProbe));
  return lReader;
}

}  // namespace zevude_2006_11_1
