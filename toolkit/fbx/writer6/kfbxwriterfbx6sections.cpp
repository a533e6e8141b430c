// The FBX 6 writer's main-section blocks: "Definitions", "Objects",
// "Relations", "Connections" and the "GlobalSettings" object.
#include <vector>

#include "character/constraints/kfbxconstraint.h"
#include "core/base/ktime.h"
#include "core/files/kprogress.h"
#include "core/model/kzevudemanager.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxobject.h"
#include "core/model/kfbxplug.h"
#include "core/model/kfbxproperty.h"
#include "fbx/internal/kfbxarrayfields.h"
#include "fbx/internal/kfbxsurfaceforfile.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "fbx/internal/kfbxwritermediafields.h"
#include "fbx/internal/kfbxwritermodelfields.h"
#include "fbx/writer6/kfbxwriterfbx6.h"
#include "geometry/deformers/kfbxcache.h"
#include "geometry/deformers/kfbxdeformer.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "geometry/mesh/kfbxgeometryweightedmap.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbxexporter.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "core/base/ktimemode.h"
#include "scene/document/kfbxglobalcamerasettings.h"
#include "scene/document/kfbxgloballightsettings.h"
#include "scene/document/kfbxglobaltimesettings.h"
#include "scene/document/kfbxglobalsettings.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxsceneinfo.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"

namespace zevude_2006_11_1 {

namespace {

// The seven producer camera nodes, perspective, top, bottom, front, back,
// right, left; absent ones are left out.
std::vector<KFbxNode*> ProducerNodes(KFbxScene& pScene) {
  KFbxGlobalCameraSettings& lCameras = pScene.GetGlobalCameraSettings();
  // The array order is the order in the file: WriteObjects and WriteRelations both walk this list,
  // so the producer cameras come out in the same sequence in both sections.
  KFbxNode* const lNodes[] = {lCameras.GetNodeProducerPerspective(), lCameras.GetNodeProducerTop(),
                              lCameras.GetNodeProducerBottom(),      lCameras.GetNodeProducerFront(),
                              lCameras.GetNodeProducerBack(),        lCameras.GetNodeProducerRight(),
                              lCameras.GetNodeProducerLeft()};
  std::vector<KFbxNode*> lResult;
  for (KFbxNode* lNode : lNodes) {
    // Null cameras are dropped here, which lets the callers dereference every entry without a test
    // of their own.
    if (lNode) lResult.push_back(lNode);
  }
  return lResult;
}

bool IsNodeAttributeObject(const KFbxObject* pObject) {
  return pObject && pObject->Is(KFbxNodeAttribute::ClassId);
}

// A geometry written as its own "Geometry" object: neither a mesh, a NURB
// nor a patch.
bool IsStandaloneGeometry(const KFbxObject* pObject) {
  // The class test comes before the cast below, and null counts as "not standalone", so callers
  // may pass a node's attribute without checking it first.
  if (!pObject || !pObject->Is(KFbxGeometry::ClassId)) return false;
  const int lType = static_cast<const KFbxNodeAttribute*>(pObject)->GetAttributeType();
  return lType != KFbxNodeAttribute::eMESH && lType != KFbxNodeAttribute::eNURB &&
         lType != KFbxNodeAttribute::ePATCH;
}

}  // namespace

// Announces per type how many objects the file holds. The counts are gathered first, then put in a
// table with a flag for each row, and the flagged rows are written as "ObjectType" blocks. The
// options tested here are the ones that gate the matching blocks in WriteObjects, so a new option
// or object type has to be added in both places.
void KFbxWriterFbx6::WriteDefinitions(KFbxScene& pScene) {
  KFbx& lFile = *mCurrent;
  const int lNodes = pScene.GetSrcNodeCount();
  const int lGeometries = pScene.GetSrcObjectCount(KFbxGeometry::ClassId);
  const bool lModel = GetOption("MODEL");
  const bool lMaterial = GetOption("MATERIAL");
  const bool lTexture = GetOption("TEXTURE");
  const bool lMedia = GetOption("MEDIA");
  const bool lCharacter = GetOption("CHARACTER");
  // mWritten is kept apart from mCount because a row may be held back by an option although the
  // scene has such objects.
  struct Row {
    const char* mType;
    bool mWritten;
    int mCount;
  };
  const int lMaterials = pScene.GetMaterialCount();
  const int lTextures = pScene.GetTextureCount();
  const int lVideos = pScene.GetVideoCount();
  const int lGeneric = pScene.GetGenericNodeCount();
  const int lPoses = pScene.GetPoseCount();
  const int lCharacterPoses = pScene.GetCharacterPoseCount();
  const int lPlugs = pScene.GetControlSetPlugCount();
  // Poses and character poses share one "Pose" row. With 2 poses and 3 character poses the row
  // says 5 when CHARACTER is on and 2 when it is off.
  const int lPoseRow = lPoses + (lCharacter ? lCharacterPoses : 0);
  const bool lLink = GetOption("LINK");
  const int lWeightedMaps =
      pScene.GetSrcObjectCount(KFbxGeometryWeightedMap::ClassId);
  // Deformers and sub-deformers are separate classes in the scene but are counted together under
  // the one type name "Deformer".
  const int lDeformers = pScene.GetSrcObjectCount(KFbxDeformer::ClassId) +
                         pScene.GetSrcObjectCount(KFbxSubDeformer::ClassId);
  const int lCaches = pScene.GetSrcObjectCount(KFbxCache::ClassId);
  const int lAllConstraints = pScene.GetSrcObjectCount(KFbxConstraint::ClassId);
  const int lCharacters = pScene.GetCharacterCount();
  const bool lConstraint = GetOption("CONSTRAINT");
  // Characters are counted among the constraints, so each option picks its share. With 5
  // constraints of which 2 are characters: both options on give 5, CONSTRAINT alone gives 5 - 2 =
  // 3, CHARACTER alone gives 2, and neither gives 0.
  const int lConstraints = lCharacter ? (lConstraint ? lAllConstraints : lCharacters)
                                      : (lConstraint ? lAllConstraints - lCharacters : 0);
  // Rows are written in table order. "Model" and "GlobalSettings" are flagged unconditionally; the
  // others need their objects to exist and, where there is one, their option to be on.
  const Row lRows[] = {
      {"Model", true, lNodes + 6},
      {"Geometry", lModel && lGeometries > 0, lGeometries},
      {"GeometryWeightedMap", lModel && lWeightedMaps > 0, lWeightedMaps},
      {"GenericNode", lGeneric != 0, lGeneric},
      {"Material", lMaterial && lMaterials != 0, lMaterials},
      {"Texture", lTexture && lTextures != 0, lTextures},
      {"Video", lMedia && lVideos != 0, lVideos},
      {"SceneInfo", pScene.GetSceneInfo() != nullptr, 1},
      {"Deformer", lLink && lDeformers != 0, lDeformers},
      {"Cache", lLink && lCaches != 0, lCaches},
      {"Pose", (lCharacter && lCharacterPoses != 0) || lPoses != 0, lPoseRow},
      {"ControlSetPlug", lCharacter && lPlugs > 0, lPlugs},
      {"Constraint", (lCharacter || lConstraint) && lConstraints > 0, lConstraints},
      {"GlobalSettings", true, 1},
  };
  int lTotal = lNodes + 6 + lGeneric + (lModel ? lGeometries + lWeightedMaps : 0) + (lMaterial ? lMaterials : 0) +
               (lTexture ? lTextures : 0) + (lMedia ? lVideos : 0) +
               (pScene.GetSceneInfo() ? 1 : 0) + lPoses + (lLink ? lDeformers + lCaches : 0);
  if (lCharacter) lTotal += lCharacterPoses + pScene.GetCharacterCount() + lPlugs;

  WriteSectionComments(" Object definitions");
  BeginBlockField(lFile, "Definitions");
  WriteIntField(lFile, "Version", 100);
  WriteIntField(lFile, "Count", lTotal);
  for (const Row& lRow : lRows) {
    if (!lRow.mWritten) continue;
    BeginBlockField(lFile, "ObjectType", lRow.mType);
    WriteIntField(lFile, "Count", lRow.mCount);
    EndBlockField(lFile);
  }
  EndBlockField(lFile);
}

// Writes the full block of every object kind in a fixed order. Later steps lean on earlier ones:
// the progress fields must be set before WriteModels counts on them, and the videos must precede
// the textures.
void KFbxWriterFbx6::WriteObjects(KFbxScene& pScene) {
  KFbx& lFile = *mCurrent;
  WriteSectionComments(" Object properties");
  BeginBlockField(lFile, "Objects");
  mExporter.ReportProgress(0, "Storing models", nullptr, 0.0f);
  mProgressCounter = 0;
  // The total takes in the scene's whole node list, including entries that WriteModels skips,
  // because that loop counts them too. Counter and total are members since WriteTakes hands the
  // same two on to the takes section.
  mProgressTotal = pScene.GetSrcObjectCount(KFbxGeometry::ClassId) + pScene.GetSrcNodeCount() +
                   pScene.GetGenericNodeCount() + 6 +
                   pScene.GetSrcObjectCount(KFbxCache::ClassId) +
                   pScene.GetSrcObjectCount(KFbxGeometryWeightedMap::ClassId);
  // The root is left out with false: it gets no "Model" block and appears in the connections under
  // the name "Scene" instead.
  if (pScene.GetRootNode()) WriteModels(pScene, false);
  // Standalone geometries get their blocks only with MODEL on. WriteConnection tests the same
  // option before it links one to its node, so that no connection names a block that was not
  // written.
  if (GetOption("MODEL")) {
    WriteGeometryObjects(pScene);
    WriteWeightedMaps(pScene);
  }
  for (KFbxNode* lNode : ProducerNodes(pScene)) WriteModel(*lNode);
  WriteGenericNodes(pScene);
  WriteSceneInfo(pScene.GetSceneInfo());
  WritePoses(pScene);
  if (GetOption("CHARACTER")) WriteCharacterPoses(pScene);
  WriteMaterials(pScene);
  WriteDeformers(pScene);
  WarnMissingTextureFiles(*this, pScene, mCurrent);
  // Must stay ahead of WriteTextures: WriteVideo records the names it wrote in mVideoNames, and
  // WriteTexture looks them up there.
  WriteVideos(pScene);
  WriteTextures(pScene);
  WriteCaches(pScene);
  if (GetOption("CHARACTER")) WriteControlSetPlugs(pScene);
  // Either option is enough, because characters are constraints too; this matches the condition of
  // the "Constraint" row in WriteDefinitions.
  if (GetOption("CONSTRAINT") || GetOption("CHARACTER")) WriteConstraints(pScene);
  WriteGlobalSettings(pScene);
  if (IProgress* lProgress = mManager.GetProgress()) lProgress->AdvanceStep();
  EndBlockField(lFile);
}

// Walks the scene's node list and writes a block for each usable entry. The result is true
// whatever was skipped.
bool KFbxWriterFbx6::WriteModels(KFbxScene& pScene, bool pIncludeRoot) {
  const int lCount = pScene.GetSrcNodeCount();
  for (int i = 0; i < lCount; ++i) {
    ReportProgressStep(nullptr);
    // Counted before the test below, so null entries and a skipped root still advance the progress
    // and the counter keeps step with the node count in mProgressTotal.
    ++mProgressCounter;
    KFbxNode* lNode = static_cast<KFbxNode*>(pScene.GetSrcNode(i));
    if (!lNode || (lNode == pScene.GetRootNode() && !pIncludeRoot)) continue;
    WriteModel(*lNode);
  }
  return true;
}

// Opens the "Model" block and leaves it open; WriteModel closes it after the content. Name and
// type must match those in WriteModelRelation, which identifies the same node in "Relations".
void KFbxWriterFbx6::WriteModelHeader(KFbxNode& pNode) {
  BeginBlockField(*mCurrent, "Model", mFileNames.PrefixedNameOf(pNode).Buffer(),
                  pNode.GetTypeName().Buffer());
}

bool KFbxWriterFbx6::WriteModel(KFbxNode& pNode) {
  WriteModelHeader(pNode);
  WriteModelContent(pNode);
  CloseObjectBlock(*mCurrent);
  return true;
}

// The version is the same for every node, hence the unnamed parameter. WriteModelContent calls
// this first so that the number leads the block.
void KFbxWriterFbx6::WriteModelVersion(KFbxNode&) { WriteIntField(*mCurrent, "Version", 232); }

bool KFbxWriterFbx6::WriteModelContent(KFbxNode& pNode) {
  KFbx& lFile = *mCurrent;
  WriteModelVersion(pNode);
  WriteModelProperties(pNode);
  WriteMultiLayerAndMultiTake(lFile, pNode);
  WriteHiddenAndShading(lFile, pNode);
  WriteCulling(lFile, pNode);
  // A standalone geometry has its own "Geometry" object and is tied to the node by a connection,
  // so it is not repeated inside the model. A mesh, NURB or patch is written in place, as are
  // cameras, lights and other attributes. A node without an attribute passes the test as well, so
  // WriteNodeAttribute is called for it too.
  if (!IsStandaloneGeometry(pNode.GetNodeAttribute())) WriteNodeAttribute(pNode);
  return true;
}

bool KFbxWriterFbx6::WriteMesh(KFbxMesh& pMesh) {
  // A mesh without control points returns false before any field is begun, so the model block
  // stays well formed.
  if (pMesh.GetControlPointsCount() <= 0 || !pMesh.GetControlPoints()) return false;
  KFbx& lFile = *mCurrent;
  // Polygons whose corners name no control point are left out (and named):
  // a reader refuses the whole file for one.
  const KFbxSurfaceForFile lSurface(*this, pMesh, mFileNames, mSurface);
  // From here on lMesh is used instead of pMesh, so that vertices, corner indices, edges and
  // layers all describe the same surface. The reference comes from lSurface, which has to stay in
  // scope until the last of these writes.
  KFbxMesh& lMesh = lSurface.Get();
  WriteMeshVertices(lFile, lMesh);
  WritePolygonVertexIndex(lFile, lMesh);
  WriteMeshEdges(lMesh);
  WriteGeometry(lMesh);
  return true;
}

// Opens a block of the given kind and leaves it open; the caller must end it with EndBlockField.
// The "Relations" writers use it too, which keeps an object's name and type identical in both
// sections.
void KFbxWriterFbx6::WriteObjectHeader(const char* pKind, const KFbxObject& pObject) {
  BeginBlockField(*mCurrent, pKind, mFileNames.PrefixedNameOf(pObject).Buffer(),
                  pObject.GetTypeName().Buffer());
}

// Resolves a geometry through mSurface, the member WriteMesh hands to KFbxSurfaceForFile. The
// non-const overload below does the same for callers that need to change the result.
const KFbxGeometry& KFbxWriterFbx6::Original(const KFbxGeometry& pGeometry) const {
  return KFbxSurfaceForFile::Original(mSurface, pGeometry);
}

KFbxGeometry& KFbxWriterFbx6::Original(KFbxGeometry& pGeometry) {
  return KFbxSurfaceForFile::Original(mSurface, pGeometry);
}

void KFbxWriterFbx6::WriteMeshEdges(const KFbxMesh& pMesh) {
  const int lCount = pMesh.GetEdgeCount();
  // A mesh without edges gets no "Edges" field at all rather than an empty one.
  if (lCount <= 0) return;
  KFbx& lFile = *mCurrent;
  lFile.FieldWriteBegin("Edges");
  for (int i = 0; i < lCount; ++i) lFile.FieldWriteInt(pMesh.GetEdgeValue(i));
  lFile.FieldWriteEnd();
}

// An entry in "Relations" is an empty block: its name and type alone point to the object written
// in "Objects".
void KFbxWriterFbx6::WriteModelRelation(KFbxNode& pNode) {
  BeginBlockField(*mCurrent, "Model", mFileNames.PrefixedNameOf(pNode).Buffer(),
                  pNode.GetTypeName().Buffer());
  EndBlockField(*mCurrent);
}

void KFbxWriterFbx6::WriteModelRelations(KFbxScene& pScene) {
  const int lCount = pScene.GetSrcNodeCount();
  for (int i = 0; i < lCount; ++i) {
    KFbxNode* lNode = static_cast<KFbxNode*>(pScene.GetSrcNode(i));
    // The root has no model block to refer to. The camera switcher is held back because
    // WriteRelations writes it itself after the producer cameras; without this test a switcher
    // listed among the nodes would appear twice.
    if (!lNode || lNode == pScene.GetRootNode() || lNode == pScene.GetCameraSwitcherNode()) continue;
    WriteModelRelation(*lNode);
  }
}

void KFbxWriterFbx6::WriteSceneInfoRelation(KFbxScene& pScene) {
  if (!pScene.GetSceneInfo()) return;
  // Name and type are fixed strings, as a scene has at most one scene info; no lookup in
  // mFileNames is made.
  BeginBlockField(*mCurrent, "SceneInfo", "SceneInfo::GlobalInfo", "UserData");
  EndBlockField(*mCurrent);
}

// Lists the objects by name and type under the options that gate them. Poses and scene info are
// passed on without an option here, since the one calls its own writer and the other checks only
// that the info exists.
void KFbxWriterFbx6::WriteRelations(KFbxScene& pScene) {
  WriteSectionComments(" Object relations");
  BeginBlockField(*mCurrent, "Relations");
  WriteModelRelations(pScene);
  for (KFbxNode* lNode : ProducerNodes(pScene)) WriteModelRelation(*lNode);
  if (pScene.GetCameraSwitcherNode()) WriteModelRelation(*pScene.GetCameraSwitcherNode());
  if (GetOption("MATERIAL")) WriteMaterialRelations(pScene);
  if (GetOption("TEXTURE")) WriteTextureRelations(pScene);
  if (GetOption("MEDIA")) WriteVideoRelations(pScene);
  if (GetOption("LINK")) WriteDeformerRelations(pScene);
  WritePoseRelations(pScene);
  WriteSceneInfoRelation(pScene);
  if (GetOption("CONSTRAINT") || GetOption("CHARACTER")) WriteConstraintRelations(pScene);
  EndBlockField(*mCurrent);
}

void KFbxWriterFbx6::WriteConnections(KFbxScene& pScene) {
  WriteSectionComments(" Object connections");
  BeginBlockField(*mCurrent, "Connections");
  if (KFbxNode* lRoot = pScene.GetRootNode()) {
    // The root node is "Scene" in the connections (in the write's own
    // names: the scene's root keeps its name).
    const bool lNamed = mFileNames.HasName(*lRoot);
    // A copy is kept, since the next line replaces the name it was read from.
    const KString lName(mFileNames.NameOf(*lRoot));
    mFileNames.SetName(*lRoot, "Scene");
    // The temporary name has to hold for the whole recursion: WriteConnection looks names up in
    // mFileNames each time, so every link to the root comes out as "Scene".
    WriteObjectConnections(*lRoot, true);
    if (lNamed) {
      mFileNames.SetName(*lRoot, lName.Buffer());
    } else {
      // The root had no entry before, so the temporary one is removed instead of being overwritten
      // with a name it never held.
      mFileNames.ForgetName(*lRoot);
    }
  }
  // Runs after the root has its own name back, so these connections no longer see "Scene" for it.
  if (GetOption("LINK")) WriteAssociateModelConnections(pScene);
  WriteConstraintConnections(pScene);
  EndBlockField(*mCurrent);
}

// Writes the links into one object, then those into its properties, then repeats this for the
// source objects if pRecurse is set. An object's own links thus come before those of anything
// beneath it.
void KFbxWriterFbx6::WriteObjectConnections(KFbxObject& pObject, bool pRecurse) {
  // The sources are read straight off the connections, in order, those of
  // every class (a query by class would make a filtered sub-list on each
  // object and property, which would stay in the scene).
  const int lSources = pObject.GetSrcPlugCount();
  for (int i = 0; i < lSources; ++i) {
    if (KFbxPlug* lSource = pObject.GetSrcPlugAt(i)) WriteConnection(lSource, &pObject);
  }
  for (int p = 0; p < pObject.GetPropertyCount(); ++p) {
    KFbxProperty lProperty = pObject.GetProperty(p);
    const int lPropertySources = lProperty.GetSrcPlugCount();
    for (int i = 0; i < lPropertySources; ++i) {
      if (KFbxPlug* lSource = lProperty.GetSrcPlugAt(i)) WriteConnection(lSource, &lProperty);
    }
  }
  // The object's own links are already written at this point; pRecurse decides only whether its
  // sources are visited in turn.
  if (!pRecurse) return;
  // Nodes and node attributes pass the recursion on; any other object lets it go one level further
  // and stop. In a chain node, material, texture, the material is visited with true and the
  // texture with false: the texture's incoming links are written, but its sources are not visited.
  const bool lDeeper = pObject.Is(KFbxNode::ClassId) ||
                       pObject.Is(KFbxNodeAttribute::ClassId);
  const KFbxClassId lObjectClass = KFbxObject::ClassId;
  for (int i = 0; i < lSources; ++i) {
    KFbxPlug* lChild = pObject.GetSrcPlugAt(i);
    // A source can also be a property, which has no object to descend into, so the class is
    // checked before the cast.
    if (lChild && lChild->IsRuntime(lObjectClass)) {
      WriteObjectConnections(*static_cast<KFbxObject*>(lChild), lDeeper);
    }
  }
}

// Finds the object whose name stands for pObject in a connection. An attribute written inside its
// model has no block of its own, so its first destination node speaks for it. A standalone
// geometry, or an attribute with no node, stands for itself.
KFbxObject* KFbxWriterFbx6::GetConnectionObject(KFbxObject& pObject) {
  if (IsNodeAttributeObject(&pObject) && !IsStandaloneGeometry(&pObject)) {
    KFbxPlug* lNode = pObject.GetDstObject(KFbxNode::ClassId, 0);
    if (lNode) return static_cast<KFbxObject*>(lNode);
  }
  return &pObject;
}

namespace {

// An end of a connection: an object (named for connections) or a property
// (named by its owner's own full name and its name).
struct ConnectionEnd {
  // At most one of the two is set. Both null marks an end that cannot be written, and
  // WriteConnection then returns false.
  KFbxObject* mObject = nullptr;
  KFbxProperty* mProperty = nullptr;
};

ConnectionEnd EndOf(KFbxPlug* pPlug) {
  ConnectionEnd lEnd;
  if (!pPlug) return lEnd;
  if (pPlug->Is(KFbxProperty::ClassId)) {
    KFbxProperty* lProperty = static_cast<KFbxProperty*>(pPlug);
    // A property without an owner leaves the end empty, because WritePropertyEnd dereferences the
    // owner to get its name.
    if (lProperty->GetFbxObject()) lEnd.mProperty = lProperty;
  } else if (pPlug->Is(KFbxObject::ClassId)) {
    lEnd.mObject = KFbxWriterFbx6::GetConnectionObject(*static_cast<KFbxObject*>(pPlug));
  }
  return lEnd;
}

void WritePropertyEnd(KFbx& pFile, const KFbxFileNames& pNames, const KFbxProperty& pProperty) {
  // A property end takes two strings where an object end takes one, so "OO" is followed by two
  // names, "PO" and "OP" by three, and "PP" by four.
  pFile.FieldWriteString(pNames.PrefixedNameOf(*pProperty.GetFbxObject()).Buffer());
  pFile.FieldWriteString(pProperty.GetName());
}

}  // namespace

// Writes one "Connect" field, source first, with a two-letter code for the kinds of its ends.
// False means the pair cannot be expressed; true can also mean that the link was left out on
// purpose.
bool KFbxWriterFbx6::WriteConnection(KFbxPlug* pSource, KFbxPlug* pDestination) {
  const ConnectionEnd lSource = EndOf(pSource);
  const ConnectionEnd lDestination = EndOf(pDestination);
  KFbx& lFile = *mCurrent;
  if (lSource.mObject && lDestination.mObject) {
    // An attribute written inside its model is replaced by its node, so its link to that node
    // would join the node to itself.
    if (lSource.mObject == lDestination.mObject) return false;
    // This asks pSource and not lSource.mObject, which may already be the node standing in for the
    // attribute. When two nodes share a mesh, the link to the second would otherwise come out as
    // one node connected to the other.
    if (pSource->Is(KFbxNodeAttribute::ClassId) &&
        lDestination.mObject->Is(KFbxNode::ClassId)) {
      if (!GetOption("MODEL") || !IsStandaloneGeometry(static_cast<KFbxObject*>(pSource))) return true;
    }
    lFile.FieldWriteBegin("Connect");
    lFile.FieldWriteString("OO");
    lFile.FieldWriteString(mFileNames.PrefixedNameOf(*lSource.mObject).Buffer());
    lFile.FieldWriteString(mFileNames.PrefixedNameOf(*lDestination.mObject).Buffer());
  } else if (lSource.mProperty && lDestination.mObject) {
    lFile.FieldWriteBegin("Connect");
    lFile.FieldWriteString("PO");
    WritePropertyEnd(lFile, mFileNames, *lSource.mProperty);
    lFile.FieldWriteString(mFileNames.PrefixedNameOf(*lDestination.mObject).Buffer());
  } else if (lSource.mObject && lDestination.mProperty) {
    lFile.FieldWriteBegin("Connect");
    lFile.FieldWriteString("OP");
    lFile.FieldWriteString(mFileNames.PrefixedNameOf(*lSource.mObject).Buffer());
    WritePropertyEnd(lFile, mFileNames, *lDestination.mProperty);
  } else if (lSource.mProperty && lDestination.mProperty) {
    lFile.FieldWriteBegin("Connect");
    lFile.FieldWriteString("PP");
    WritePropertyEnd(lFile, mFileNames, *lSource.mProperty);
    WritePropertyEnd(lFile, mFileNames, *lDestination.mProperty);
  } else {
    // No field has been begun on this path, so returning past the shared FieldWriteEnd leaves
    // nothing open.
    return false;
  }
  lFile.FieldWriteEnd();
  return true;
}

void KFbxWriterFbx6::WriteGlobalSettings(KFbxScene& pScene) {
  BeginBlockField(*mCurrent, "GlobalSettings");
  WriteIntField(*mCurrent, "Version", 1000);
  if (KFbxGlobalSettings* lSettings = pScene.GetGlobalSettings()) {
    WriteObjectProperties(*lSettings);
  } else {
    // Without a settings object the property list is written empty rather than left out.
    BeginBlockField(*mCurrent, "Properties60");
    EndBlockField(*mCurrent);
  }
  EndBlockField(*mCurrent);
}

}  // namespace zevude_2006_11_1
