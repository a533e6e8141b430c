// The working state and the import steps of the Collada reader. Private to
// the Collada subsystem (it carries libxml2 types).
#ifndef ZEVUDE_COLLADA_INTERNAL_KCOLLADAREADERIMPL_H
#define ZEVUDE_COLLADA_INTERNAL_KCOLLADAREADERIMPL_H

#include <libxml/tree.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <unordered_set>
#include <string>
#include <unordered_map>
#include <vector>

#include "collada/internal/kcolladadocument.h"
#include "collada/internal/kcolladaelement.h"
#include "collada/internal/kcolladarotation.h"
#include "core/base/kgematrix.h"
#include "core/base/kstring.h"
#include "core/base/kstringlist.h"
#include "core/base/ktime.h"

namespace zevude_2006_11_1 {

class KFbxCamera;
class KFCurve;
class KFbxCluster;
class KFbxLight;
class KFbxLayerElementTexture;
class KFbxGeometry;
class KFbxGeometryBase;
class KFbxMesh;
class KFbxNode;
class KFbxNodeAttribute;
class KFbxObject;
class KFbxPose;
class KFbxScene;
class KFbxSceneInfo;
class KFbxTexture;
class KZevUdeManager;

// The take a document's animations go into when no clip names one.
constexpr char kColladaDefaultTakeName[] = "Take 001";
// The key time of pSeconds: the tick whose time in seconds (ticks divided
// by the ticks of a second, as written) is pSeconds, else the nearest one.
KTime ColladaTimeOfSeconds(double pSeconds);

// An animatable channel of a node transform: kind "translate", "rotate" or
// "scale" and the axis (0 X, 1 Y, 2 Z, -1 a free rotation axis); kind
// "matrix" for a matrix element, with the products of the node's other
// transform elements before it and after it in document order (the node's
// document matrix is before . matrix . after).
struct ColladaChannel {
  KString kind;
  int axis;
  KgeMatrix before;
  KgeMatrix after;
};

// Splits the affine pMatrix as the reader splits a node's transform: a
// translation, a rotation and scalings along the rotated axes (negative all
// three for a mirror); false when the matrix also shears, which the
// scalings cannot hold (the rotation then comes from the normalised axes).
bool ColladaDecomposeTransform(const KgeMatrix& pMatrix, KgeTVector& pTranslation, ColladaRotation& pRotation,
                               KgeTVector& pScaling);

// A texture that an effect's colour parameter binds, with its layer (always
// 0) and its material channel (a KFbxLayerElement texture type).
struct ColladaTextureBinding {
  KFbxTexture* texture;
  int layer;
  int channel;
};

typedef std::vector<ColladaTextureBinding> ColladaTextureBindings;

// A "controller" element: its skin (clusters with placeholder links named
// after the joints, and their bind pose) and its morph (target ids and
// weights).
struct ColladaController {
  KString id;
  // The source of the skin or morph read last ("#" included); the skin's and
  // the morph's own sources.
  KString source;
  KString skinSource;
  KString morphSource;
  KgeMatrix bindShapeMatrix;
  std::vector<KFbxCluster*> clusters;
  KFbxPose* bindPose = nullptr;
  std::vector<KString> morphTargets;
  KString morphWeightsSourceId;
  std::vector<double> morphWeights;
};

// A table of the reader: keys (ids) with a pointer-sized reference each, in
// insertion order; a key may stand more than once and a look-up finds its
// first entry. The look-up goes through a hash of the first entry of each
// key: a document instances thousands of library elements by id.
class ColladaTable {
 public:
  // Appends pKey (null reads as "") with pReference; its index.
  int Add(const char* pKey, kReference pReference) {
    const int lIndex = static_cast<int>(mReferences.size());
    mReferences.push_back(pReference);
    mFirst.emplace(pKey ? pKey : "", lIndex);
    return lIndex;
  }
  // The index of the first entry of pKey (exact bytes); -1 when none or for
  // a null key.
  int Find(const char* pKey) const {
    if (!pKey) return -1;
    const auto lFound = mFirst.find(pKey);
    return lFound == mFirst.end() ? -1 : lFound->second;
  }
  kReference GetReferenceAt(int pIndex) const {
    return pIndex >= 0 && pIndex < GetCount() ? mReferences[static_cast<size_t>(pIndex)] : kReference();
  }
  int GetCount() const { return static_cast<int>(mReferences.size()); }
  // Forgets the entries from pIndex on.
  void Truncate(int pIndex) {
    if (pIndex < 0 || pIndex >= GetCount()) return;
    mReferences.resize(static_cast<size_t>(pIndex));
    for (auto lEntry = mFirst.begin(); lEntry != mFirst.end();) {
      lEntry = lEntry->second >= pIndex ? mFirst.erase(lEntry) : std::next(lEntry);
    }
  }
  void Clear() {
    mReferences.clear();
    mFirst.clear();
  }

 private:
  std::vector<kReference> mReferences;
  std::unordered_map<std::string, int> mFirst;
};

// A visual scene read: its element, its top nodes and their elements, its
// instances' poses; once attached under the caller's scene's root, the
// number of the scene's sources before, and whether an instance of the
// document's scene completed it.
struct ColladaVisualScene {
  xmlNode* element = nullptr;
  std::vector<KFbxNode*> nodes;
  std::vector<xmlNode*> nodeElements;
  std::vector<KFbxPose*> poses;
  int firstSource = 0;
  bool attached = false;
  bool merged = false;
};

// A cluster an instance_controller made, whose link is still the
// placeholder named after its joint: the instance (its "skeleton" roots),
// the joint's name, the controller and the instance's bind pose.
struct ColladaJointBinding {
  KFbxCluster* cluster;
  xmlNode* instance;
  KString joint;
  KString controllerId;
  KFbxPose* pose;
};

// The placeholder material of a primitive element's symbol in a library
// mesh: its place in layer 0's materials, the symbol it is named after, and
// the material once made (an instance that binds the symbol needs none).
struct ColladaPlaceholder {
  int index;
  KString symbol;
  KFbxObject* material;
};

// A shape a morph gave a node's mesh, animated through its weights source.
struct ColladaMorphChannel {
  KString weightsSourceId;
  KString baseName;
  KString targetId;
  int shapeIndex;
};

// The primitive elements whose corners become polygons, in the order the
// reader appends their polygons.
enum ColladaPrimitiveKind {
  eColladaPolygons,
  eColladaPolylist,
  eColladaTriangles,
  eColladaTristrips,
  eColladaTrifans,
  eColladaNotAPrimitive
};

// One polygon of a primitive element: its corners' number groups start
// stride numbers apart from first on, or, when listed, at the offsets
// listed from offsets[first] on.
struct ColladaPolygonCorners {
  size_t first;
  int size;
  bool listed;
};

// The polygons of a primitive element and the numbers their corners read:
// the document's parsed numbers, or the element's text parsed into text.
// The arrays keep their room from one primitive to the next.
struct ColladaPrimitiveCorners {
  // One corner list: count numbers from first on.
  struct List {
    size_t first;
    size_t count;
  };
  const int32_t* numbers = nullptr;
  size_t numberCount = 0;
  std::vector<ColladaPolygonCorners> polygons;
  std::vector<size_t> offsets;
  std::vector<int32_t> text;
  std::vector<List> lists;
  void Clear() {
    numbers = nullptr;
    numberCount = 0;
    polygons.clear();
    offsets.clear();
    text.clear();
    lists.clear();
  }
  // Where corner pCorner of pPolygon starts.
  size_t Offset(const ColladaPolygonCorners& pPolygon, int pCorner, int64_t pStride) const {
    return pPolygon.listed ? offsets[pPolygon.first + static_cast<size_t>(pCorner)]
                           : pPolygon.first + static_cast<size_t>(pCorner) * static_cast<size_t>(pStride);
  }
};

// What ColladaReadPrimitiveCorners left out.
enum {
  eColladaCornersDropped = 1,  // polylist polygons with no corners or running past "p"
  eColladaHolesDropped = 2     // the holes of "ph" polygons
};

// The kind of a primitive element; eColladaNotAPrimitive for anything else.
ColladaPrimitiveKind ColladaGetPrimitiveKind(const xmlNode* pElement);
// The polygons of pPrimitive into pCorners (emptied first), each number
// group of pStride numbers one corner: one per "p" of "polygons" (and per
// outer boundary of a "ph"), those of "vcount" corners cut from the "p" of a
// "polylist", triangles from "triangles", "tristrips" and "trifans". The
// flags of what was left out. Corners never lie past their list's numbers.
int ColladaReadPrimitiveCorners(const xmlNode* pPrimitive, int64_t pStride, ColladaPrimitiveCorners& pCorners);

class KFbxReaderColladaImpl {
 public:
  // pMessage (may be null; not owned) receives a line for every error and
  // warning reported, as the user notification does.
  explicit KFbxReaderColladaImpl(KZevUdeManager& pManager, KString* pMessage = nullptr);
  ~KFbxReaderColladaImpl();

  KFbxReaderColladaImpl(const KFbxReaderColladaImpl&) = delete;
  KFbxReaderColladaImpl& operator=(const KFbxReaderColladaImpl&) = delete;

  // Empties the id tables, the instance poses and the replaced placeholders
  // (warnedNames stays); frees a document still held.
  void ClearReadState();
  // Destroys the replaced placeholder materials that no mesh of the manager
  // still holds in a material element, and forgets them all.
  void DestroyReplacedMaterials();
  // Parses the file pFileName, which the caller holds open for reading as
  // pStream (only that file is read, whatever its name leads to now), and
  // imports it into pScene; false on a failed read, parse or import. Either
  // way what the read made and pScene does not own is destroyed and the
  // read state released.
  bool ReadDocument(std::FILE* pStream, const KString& pFileName, KFbxScene& pScene);
  // Gives the objects of the scene the last ReadDocument filled the exact
  // names the toolkit's own technique held for them (once the scene's names
  // are made unique, which would number repeated ones).
  void RestoreExactNames();
  // The manager's object count, and its last object in *pLast (null when
  // none).
  int CountObjects(const KFbxObject** pLast);
  // Destroys the objects made since the manager held pOldCount objects, the
  // last pLastOld, that pScene does not own; first the scene takes what its
  // meshes refer to (materials, textures, shapes, cluster links), and its
  // poses let go of nodes that go.
  void ReleaseReadObjects(KFbxScene& pScene, int pOldCount, const KFbxObject* pLastOld);

  // Frame and document.
  bool ImportCollada(KFbxScene& pScene, xmlNode* pRoot);
  bool CheckVersion();
  bool ImportAsset(xmlNode* pAsset, KFbxScene& pScene, KFbxSceneInfo* pSceneInfo);
  bool ImportLibrary(KFbxScene& pScene, xmlNode* pLibrary);
  bool ImportScene(KFbxScene& pScene, xmlNode* pSceneElement);
  // Reads which visual scenes pRoot's first "scene" instances, before the
  // libraries: the first one is built where its library stands, and its
  // library meshes go to their last instance when it is the only one.
  void PlanVisualScenes(xmlNode* pRoot);
  // Builds the visual scene pElement and files it under its id; the one
  // "scene" instances first goes straight under pScene's root.
  bool ImportVisualScene(KFbxScene& pScene, xmlNode* pElement);
  // Builds pElement's nodes into pBuilt, in no scene yet.
  bool BuildVisualScene(xmlNode* pElement, ColladaVisualScene& pBuilt);
  // pBuilt's nodes become children of pScene's root (joining the scene with
  // all they hold) and its instances' poses pScene's.
  bool AttachVisualScene(KFbxScene& pScene, ColladaVisualScene& pBuilt);
  // What an instance of a built visual scene completes: the root gets the
  // transform of a new node, and poses and clusters holding nodes outside
  // the scene's tree take the scene's nodes of their names.
  void FinishVisualScene(KFbxScene& pScene, const ColladaVisualScene& pBuilt);
  // Another instance of a visual scene already built: copies of its nodes
  // under the root, with copies of its poses.
  bool CopyVisualScene(KFbxScene& pScene, const ColladaVisualScene& pBuilt);
  // After a failed read: takes out of pScene what a visual scene no
  // instance completed put there, so that the read leaves it behind.
  void UndoVisualScenes(KFbxScene& pScene);
  static void ResetRootTransform(KFbxNode* pRoot);
  bool CopyNodeTree(KFbxNode* pTarget, KFbxNode* pSource);
  // pTarget, a copy of pSource, is to get pSource's exact or given name.
  void CopyExactName(KFbxObject* pTarget, KFbxObject* pSource);
  // pObject, made for pElement and named after its id pId, is to take the
  // element's "name" attribute as its name when it has another one: other
  // programs keep their names there, ids being restricted in what they
  // spell.
  void NoteGivenName(const xmlNode* pElement, KFbxObject* pObject, const KString& pId);
  bool CopyNode(KFbxNode* pTarget, KFbxNode* pSource);
  bool CopyNodeAttribute(KFbxNode* pTarget, KFbxNode* pSource);
  void CopyNodeTransform(KFbxNode* pTarget, KFbxNode* pSource);
  void CopyPose(KFbxPose* pTarget, KFbxPose* pSource);
  // pSource's entries with their matrices; an entry's node is pScene's node
  // of the same name when pScene has one.
  void CopyPoseInto(KFbxPose* pTarget, KFbxPose* pSource, KFbxScene* pScene);
  void RelinkClusters(KFbxScene& pScene, KFbxNode* pNode);
  void ConnectMaterials(KFbxScene& pScene);
  // Whether an animation gave a node of the scene the take it keys.
  bool TakeKeyed() const { return mTakeKeyed; }

  // Nodes and transforms.
  bool ImportNodeContent(xmlNode* pElement, KFbxNode* pNode, const KString& pId);
  // Whether pElement is an instance a node holds ("instance",
  // "instance_geometry", "instance_camera", "instance_light",
  // "instance_controller").
  static bool IsInstanceElement(const xmlNode* pElement);
  // The name of the child node that the node of id pNodeId makes for its
  // instance pInstance when that is not its first: the node's id, "-" and
  // the id the instance's url names.
  static KString ExtraInstanceName(const KString& pNodeId, const xmlNode* pInstance);
  bool ImportTransforms(xmlNode* pElement, KFbxNode* pNode);
  // Once pNode's content is read: a camera's or light's post-rotation
  // takes the turn between Collada's view axis and the toolkit's, and its
  // children's transforms the turn of the matrix they hang from.
  void FinishNodeTurns(KFbxNode* pNode);
  // pNode's transform behind pTurn: pTurn . its local matrix.
  void FoldParentTurn(KFbxNode* pNode, const ColladaRotation& pTurn);
  // The turn between pNode's view in the document and in the toolkit (its
  // document matrix is its toolkit matrix times pTurn): true, with the turn,
  // for a camera and a spot or directional light (pNode may be null).
  static bool NodeViewTurn(KFbxNode* pNode, ColladaRotation& pTurn);
  static int ComputeRotationOrder(const int pPosition[3], int pCount);
  bool ImportNodeGeometry(xmlNode* pElement, KFbxNode* pNode, KFbxNodeAttribute* pAttribute);
  // False, with a warning, for such an id.
  bool IsImportableNodeId(const KString& pId);
  bool ImportInstance(xmlNode* pInstance, KFbxNode* pNode);
  bool ImportBindMaterial(xmlNode* pBindMaterial, KFbxNode* pNode);
  // The place in pMesh's layer-0 materials of the first material named
  // pName, a placeholder not made yet going by its symbol; -1 when none.
  int FindMaterialSlot(const KFbxMesh* pMesh, const char* pName) const;
  // Gives each placeholder place of pMesh left empty its placeholder
  // material, one per primitive element of the library mesh, shared by its
  // copies (made on first need).
  void MakePlaceholders(KFbxMesh* pMesh);
  // A JOINT node without attribute: a limb-node skeleton, taking over the
  // skin links named pId.
  bool ImportJoint(KFbxNode* pNode, const KString& pId);
  // Once the visual scene pScene (its element) is built: links each
  // cluster its instances made to the node its joint names: the first node
  // whose "sid" is the joint's name under the instance's "skeleton" roots
  // (the visual scene without any), else the node of that id, else of that
  // name, each in document order; the bind pose follows. Joints nothing
  // resolves are kept to be reported by ReportUnresolvedJoints.
  void ResolveJoints(xmlNode* pScene);
  // Warns of each joint ResolveJoints left whose cluster's link is still no
  // node of pRoot's tree.
  void ReportUnresolvedJoints(KFbxNode* pRoot);
  // Appends pSource's indices and weights (with pPointsOf, the weight of a
  // point goes to each point that point became); its link when pTarget has
  // none; its matrices and link mode.
  void CopyCluster(KFbxCluster* pTarget, KFbxCluster* pSource,
                   const std::vector<std::vector<int>>* pPointsOf = nullptr);

  // Geometry.
  bool ImportGeometry(xmlNode* pGeometry);
  bool ImportMesh(xmlNode* pMeshElement, KFbxMesh* pMesh);
  bool ImportVertices(xmlNode* pMeshElement, KFbxMesh* pMesh);
  bool ImportPolygons(xmlNode* pMeshElement, KFbxMesh* pMesh);

  // Materials, effects, images and textures.
  bool ImportImage(xmlNode* pImage);
  bool ImportEffect(xmlNode* pEffect);
  bool ImportTexture(xmlNode* pTexture, const KString& pEffectId, int pChannel);
  // Each image no effect uses becomes a video clip of pScene, named and
  // naming its file as the image does, in the document's order.
  bool ImportUnusedImages(KFbxScene& pScene);
  bool ImportInstanceEffect(xmlNode* pMaterial);
  // The texture element of pMesh's layer and channel pBinding names (made,
  // with the layers below it, when missing), set to one texture index per
  // polygon, and in pIndex the place of pBinding's texture in its direct
  // array (added when no texture of its name is there); null when memory
  // runs out.
  KFbxLayerElementTexture* BindTexture(KFbxMesh* pMesh, const ColladaTextureBinding& pBinding, int& pIndex);
  // Gives the polygons pPolygons of pMesh (those of one material) the
  // textures pBindings (may be null) name, and no texture in the channels
  // they do not name; false when memory runs out.
  bool ApplyTextureBindings(KFbxMesh* pMesh, const std::vector<int>& pPolygons,
                            const ColladaTextureBindings* pBindings);
  // The image a "texture" element names through pName: an image id, or a
  // sampler2D parameter whose surface parameter is initialised from one;
  // empty when it leads to none.
  KString ResolveTextureImage(const xmlNode* pTexture, const KString& pName) const;

  // Cameras and lights.
  bool ImportCamera(xmlNode* pElement);
  // The camera a node instancing the camera element pElement (which has an
  // id) gets from a read, as ImportCamera and the instance's copy make it:
  // new, of the manager, owned by the caller; null when the element does not
  // read. The writer compares it with the camera it wrote, to name what the
  // document does not hold. Leaves the id tables of this reader as they were.
  KFbxCamera* ReadCameraElement(xmlNode* pElement);
  bool ImportLight(KFbxScene& pScene, xmlNode* pElement);
  void CopyCameraSettings(KFbxCamera* pTarget, KFbxCamera* pSource);
  void CopyLightSettings(KFbxLight* pTarget, KFbxLight* pSource);
  // Registers pParameter's channel under pOwner + "/" + its sid (none
  // without a sid).
  void AddParameterChannel(const KString& pOwner, const xmlNode* pParameter);

  // Skin and morph controllers.
  // Files the controller's record; one that cannot be read is filed
  // deforming nothing, with a warning. True.
  bool ImportController(xmlNode* pElement);
  // The skin and morph of pElement into pRecord; false (reported) when they
  // cannot be read.
  bool ReadController(xmlNode* pElement, ColladaController& pRecord);
  bool ImportVertexWeights(xmlNode* pSkin, std::vector<KFbxCluster*>& pClusters);
  bool ImportSkinJoints(xmlNode* pSkin, std::vector<KFbxCluster*>& pClusters);
  bool ImportMorphTargets(xmlNode* pMorph, std::vector<KString>& pTargets, KString* pWeightsSourceId,
                          std::vector<double>& pWeights);
  // Reads each "input" of pInputParent with its source among pSourceParent's
  // children: pRead gives 1 when read, 0 when the source could not be read
  // (reported as such), -1 for a semantic it does not take (reported).
  bool ReadInputs(xmlNode* pSourceParent, xmlNode* pInputParent,
                  const std::function<int(const KString&, xmlNode*, xmlNode*)>& pRead);
  static void SetNodeTransform(KFbxNode* pNode, const KgeMatrix& pMatrix);
  // The morph's targets as shapes of pBase (weights in percent); a target
  // that names no mesh is dropped with a warning. Normals the same at every
  // corner of a point go per point, so the mesh keeps its shared points;
  // other normals per corner give the mesh a point per corner.
  bool ConvertShape(KFbxGeometry* pBase, const KString& pBaseName, const std::vector<KString>* pTargets,
                    const KString& pWeightsSourceId, const std::vector<double>* pWeights);
  // Gives pNode what the controller pRecord makes: the geometry at the end
  // of its source chain, then each controller's clusters and shapes.
  bool ImportControllerInstance(xmlNode* pInstance, KFbxNode* pNode, ColladaController* pRecord);
  // The lookat of a camera node.
  bool ImportLookAt(xmlNode* pElement, KgeTVector& pEye, KgeTVector& pInterest, KgeTVector& pUp,
                    KgeMatrix& pMatrix);
  // The nodes below pParent named like the "node" elements (in pElement's
  // tree) whose instance refers to pId.
  std::vector<KFbxNode*> FindNodesInstancing(xmlNode* pElement, KFbxNode* pParent, const KString& pId);

  // Animations.
  bool ImportAnimation(xmlNode* pElement, KFbxScene& pScene);
  // pScene's root's FindChild(pName, recursive): through the name index
  // while ImportCollada imports the animations (many channels would
  // otherwise each walk the whole tree), else by the walk itself.
  KFbxNode* FindSceneNode(KFbxScene& pScene, const char* pName);
  static void ParseAnimationTarget(const KString& pTarget, KString& pOwner, KString& pPath,
                                   KString& pMember);
  // Keys the document matrices a matrix channel samples onto pCurves (the
  // translation, rotation and scaling curves X, Y, Z of pNode's take, nine,
  // none null): at each time of pTimes the local values that make pNode's
  // local matrix the sample's (pChannel's elements around it, the view turns
  // and pNode's pivots, offsets, pre- and post-rotation taken into account),
  // the angles kept continuous. pValues holds pStride numbers a time, each
  // matrix row-major; pInterpolations (may be empty) one name a time. A
  // stride other than 16, counts that disagree, numbers that are not finite
  // and tangents are warned of (pTarget names the channel); what cannot be
  // read is not keyed.
  void KeyMatrixChannel(KFbxNode* pNode, const ColladaChannel& pChannel, const KString& pTarget,
                        KFCurve* const pCurves[9], const std::vector<double>& pTimes,
                        const std::vector<double>& pValues, int64_t pStride,
                        const std::vector<KString>& pInterpolations, bool pTangents);

  // Library meshes and their instances.
  // Counts, for the visual scene pElement, how often each library mesh is
  // instanced or read as a morph target.
  void CountMeshUses(xmlNode* pElement);
  // One use of pMesh done; true when it was the last one and the mesh may go
  // to its instance itself.
  bool UseMesh(const KFbxNodeAttribute* pMesh);
  void CopyMesh(KFbxMesh* pTarget, KFbxMesh* pSource);
  // pSource's control points, and its layer-0 normals by point when it has
  // normals (a source without normals gives none), into pTarget.
  void CopyControlPoints(KFbxGeometryBase* pTarget, KFbxGeometryBase* pSource);
  // Sets shape pIndex's default weight on pGeometry: its property and its
  // channel curve in the node's first take node.
  static void SetShapeDefault(KFbxGeometry* pGeometry, int pIndex, double pValue);

  // Reports: "ERROR: " / "Warning: " + pText as a detail of entry 6 of the
  // manager's user notification (nothing without one) and as a line of the
  // reader's message. While a controller is read, its first error is kept
  // for its warning instead.
  void ReportError(KString pText);
  // The first error reported since the read began; empty when none.
  const KString& FirstError() const { return mFirstError; }
  void ReportWarning(KString pText);
  // Warns once per reader about pName.
  void WarnOnce(const KString& pName, const KString& pText);
  // The warning about the "extra" element pExtra that nothing is read from,
  // under pWhere (a quoted node name, or the element's name): "Extra node is
  // not supported in node " + pWhere + why (the techniques it holds are
  // other programs', or it holds none).
  static KString ExtraNotReadText(const KString& pWhere, const xmlNode* pExtra);

  KTime& TakeStart() { return mTakeStart; }
  KTime& TakeStop() { return mTakeStop; }
  // The take the animations are read into: the document's first animation
  // clip's name (its exact name in the toolkit's own technique, else its
  // "name", else its "id"), "Take 001" without one.
  const KString& TakeName() const { return mTakeName; }
  // The first clip's span, when a clip gave one.
  bool ClipSpan(KTime& pStart, KTime& pStop) const {
    if (!mClipSpanSet) return false;
    pStart = mClipStart;
    pStop = mClipStop;
    return true;
  }
  void ImportAnimationClips(xmlNode* pLibrary);

 private:
  // The binding array filed under pKey in the texture table; null when none.
  ColladaTextureBindings* FindBindings(const KString& pKey) const;
  ColladaTextureBindings* NewBindings(const KString& pKey);
  void AddChannel(const KString& pKey, const KString& pKind, int pAxis);
  // A "matrix" channel with the products around the matrix element.
  void AddMatrixChannel(const KString& pKey, const KgeMatrix& pBefore, const KgeMatrix& pAfter);
  // Widens the take span to pTime (the first key of a read sets it).
  void WidenTakeSpan(KTime pTime);

  KZevUdeManager& mManager;
  KString* mMessage;
  bool mImportStatus;
  KTime mTakeStart;
  KTime mTakeStop;
  KString mColladaVersion;
  KString mDocumentPath;
  KStringList mWarnedNames;
  ColladaDocument mDocument;
  // The polygons of the primitive element being read (room kept).
  ColladaPrimitiveCorners mCorners;
  xmlNode* mCurrentVisualScene;
  ColladaTable mVisualSceneTable;
  ColladaTable mMaterialTable;
  ColladaTable mEffectTable;
  ColladaTable mImageTable;
  // The texture each image stands for, by image id and the wrapping and
  // blending its uses give it; and the images (their prototypes) some
  // effect uses.
  ColladaTable mSharedTextureTable;
  std::unordered_set<const KFbxTexture*> mUsedImages;
  ColladaTable mTextureTable;
  ColladaTable mAttributeTable;
  ColladaTable mControllerTable;
  ColladaTable mAnimationTable;
  ColladaTable mChannelTable;
  ColladaTable mMorphChannelTable;
  std::vector<KFbxPose*> mInstancePoses;
  // Every cluster this read made (the skins' and their instance copies):
  // the joints take over their links.
  std::vector<KFbxCluster*> mClusters;
  // The poses holding skin links: the skins' bind poses and the instance
  // poses.
  std::vector<KFbxPose*> mLinkPoses;
  // Placeholder materials bind_material took out of a mesh; destroyed with the
  // reader unless a mesh still holds them (DestroyReplacedMaterials).
  std::set<KFbxObject*> mReplacedMaterials;
  // The records the tables point at.
  std::deque<ColladaChannel> mChannels;
  std::vector<std::unique_ptr<ColladaTextureBindings>> mBindings;
  std::vector<std::unique_ptr<ColladaController>> mControllers;
  std::vector<std::unique_ptr<std::vector<ColladaMorphChannel>>> mMorphChannels;
  bool mTakeSpanSet = false;
  bool mTakeKeyed = false;
  // The visual scenes the document's scene instances, in order (ids), and
  // those built so far.
  std::vector<KString> mInstancedScenes;
  int mVisualSceneCount = 0;
  std::vector<std::unique_ptr<ColladaVisualScene>> mVisualScenes;
  // Library meshes with the number of their uses still to come; filled only
  // when the document's scene instances one visual scene (the schema's
  // form), else every instance gets a copy.
  std::unordered_map<const KFbxNodeAttribute*, int> mMeshUses;
  // The placeholders of each library mesh, and the library mesh each copy
  // was made from.
  std::unordered_map<const KFbxMesh*, std::vector<ColladaPlaceholder>> mPlaceholders;
  std::unordered_map<const KFbxMesh*, const KFbxMesh*> mCopiedFrom;
  // The exact names the toolkit's own technique gave nodes, materials and
  // images (textures); those of the objects the scene keeps are given at
  // the end of the read (the animations find nodes by their ids).
  std::unordered_map<KFbxObject*, KString> mExactNames;
  std::vector<std::pair<KFbxObject*, KString>> mRestoredNames;
  // The "name" attributes of nodes, materials and images (textures) that
  // differ from their ids: given to the objects the scene keeps at the end
  // of the read, before the names the document repeats are made unique
  // (an exact name of the toolkit's own technique prevails).
  std::unordered_map<KFbxObject*, KString> mGivenNames;
  // The node made for each node element of the visual scenes, the
  // clusters awaiting their joints and the joints nothing resolved.
  std::unordered_map<const xmlNode*, KFbxNode*> mNodeOfElement;
  // The child nodes made for a node's instances after its first.
  std::unordered_set<const KFbxNode*> mExtraInstanceNodes;
  std::vector<ColladaJointBinding> mJointBindings;
  std::vector<ColladaJointBinding> mUnresolvedJoints;
  KString mFirstError;
  // Where ReportError keeps its first text instead of reporting it; null
  // when it reports.
  KString* mDeferredError = nullptr;
  // While the animations are imported: the scene's nodes by name, the first
  // of a name in the order FindChild walks them, and the root they hang from.
  std::unordered_map<std::string, KFbxNode*> mNodesByName;
  KFbxNode* mIndexedRoot = nullptr;
  // The view turns a node's list closes with, and the undoing of its
  // parent's its list opens with.
  std::unordered_map<const KFbxNode*, ColladaRotation> mClosingTurns;
  std::unordered_map<const KFbxNode*, ColladaRotation> mOpeningTurns;
  // The exact shape names the toolkit's own technique gives target
  // geometries, by geometry id.
  std::unordered_map<std::string, KString> mShapeNames;
  KString mTakeName = kColladaDefaultTakeName;
  bool mClipSpanSet = false;
  KTime mClipStart;
  KTime mClipStop;
};

}  // namespace zevude_2006_11_1

#endif
