// The working state and the export steps of the Collada writer. Private to
// the Collada subsystem (it carries libxml2 types).
#ifndef ZEVUDE_COLLADA_INTERNAL_KCOLLADAWRITERIMPL_H
#define ZEVUDE_COLLADA_INTERNAL_KCOLLADAWRITERIMPL_H

#include <cstdio>
#include <libxml/tree.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "collada/internal/kcolladaelement.h"
#include "core/base/kalloc.h"
#include "core/base/kgematrix.h"
#include "core/base/kstring.h"
#include "core/base/ktime.h"
#include "io/plugins/kfbxmeshesforfile.h"
#include "scene/passes/kfbxfilenames.h"

namespace zevude_2006_11_1 {

class KFCurve;
class KFbxCamera;
class KFbxLayer;
class KFbxLayerElement;
class KFbxMesh;
class KFbxNode;
class KFbxNodeAttribute;
class KFbxNull;
class KFbxObject;
class KFbxScene;
class KFbxSceneInfo;
class KFbxSurfaceMaterial;
class KFbxSurfacePhong;
class KFbxTakeNode;
class KFbxTexture;
class KZevUdeManager;

// A morph target collected by the morph controller: the geometry id it is
// written under, the name of the node that instances it, and the mesh built
// for it (owned by the SDK manager, destroyed with the writer's state).
struct ColladaMorphTarget {
  KString id;
  KString baseName;
  KFbxMesh* mesh;
  // The shape's name, kept in the toolkit's own technique where the id
  // does not spell it.
  KString shapeName;
};

class KFbxLayer;
class KFbxLayerElement;

// One layer element written as a source and an input of every polygon group:
// the index into its direct array of every polygon vertex, in polygon order.
struct ColladaLayerInput {
  int layer;
  int kind;  // 0 normals, 1 UVs, 2 vertex colours
  KFbxLayerElement* element;
  KString sourceId;
  std::vector<int> indices;
  // Normals: each different value the polygon vertices use once, in the
  // order of first use (indices then point here), so that normals by
  // control point and the same normals by polygon vertex are written alike.
  std::vector<KgeTVector> normals;
};

// One document being built. Every id written goes through UniqueId, so that
// ids never clash; references use the ids recorded per object.
class KFbxWriterColladaImpl {
 public:
  // pMessage (may be null; not owned) receives a line for every error and
  // warning reported, as the user notification does.
  explicit KFbxWriterColladaImpl(KZevUdeManager& pManager, KString* pMessage = nullptr);
  ~KFbxWriterColladaImpl();
  KFbxWriterColladaImpl(const KFbxWriterColladaImpl&) = delete;
  KFbxWriterColladaImpl& operator=(const KFbxWriterColladaImpl&) = delete;

  // The outcome of WriteDocument.
  enum EResult { eWritten, eNotBuilt, eNotSaved };

  // Builds the document of pScene (already prepared) and writes it to
  // pStream (left open). eNotSaved, the system's error number of the failed
  // transfer in pSystemError (0 when it gave none), when it cannot be
  // written.
  EResult WriteDocument(KFbxScene& pScene, FILE* pStream, int& pSystemError);
  // The names of the scene's objects in the document, ids and names fit
  // for it, into mFileNames (the objects keep their own).
  void NameForFile(KFbxScene& pScene);
  // The names NameForFile gave, which the document's ids and names are
  // made from.
  KFbxFileNames mFileNames;
  // Writes the built document, pRoot its root and pGeometries its geometry
  // library (null when none), to pBuffer and closes it; the bytes written,
  // or a negative number when the writing failed.
  int SaveDocument(xmlOutputBuffer* pBuffer, xmlNode* pRoot, const xmlNode* pGeometries);
  // Frees the libraries that never reached the document, then the document.
  void FreeDocument();

  bool mTriangulate = false;
  bool mSingleMatrix = false;
  // The folder of the written document, from which image names are made
  // relative.
  KString mDocumentFolder;
  KTime mSamplingPeriod;

  // Frame, asset and scene.
  xmlNode* ExportAsset(xmlNode* pParent, KFbxSceneInfo* pInfo);
  xmlNode* ExportScene(xmlNode* pParent, KFbxScene& pScene);
  xmlNode* ExportVisualScene(KFbxNode* pRootNode);
  xmlNode* ExportNodeRecursive(xmlNode* pParent, KFbxNode* pNode);
  bool AppendLibraries(xmlNode* pAnchor);
  void ReportError(const KString& pText);
  void ReportWarning(const KString& pText);
  // pName in quotes, as a report line names the object it is about.
  static KString Quoted(const KString& pName) { return KString("\"") + pName + "\""; }
  // The time whose pose the static transforms show: the start of the
  // scene's current take (set by WriteDocument).
  KTime mShownTime;
  // The name of the take the first animated node was written from.
  KString mWrittenTakeName;

  // Nodes and transforms.
  xmlNode* ExportNode(xmlNode* pParent, KFbxNode* pNode);
  bool ExportNodeTransforms(xmlNode* pElement, KFbxNode* pNode);
  // The node's local matrix as the document holds it at pTime of the
  // current take: the toolkit's, times the view turn of a camera or light
  // on the right and the inverse of its parent's on the left.
  KgeMatrix DocumentLocalMatrix(KFbxNode* pNode, const KTime* pTime);
  bool ExportNodeAttribute(xmlNode* pHolder, KFbxNode* pNode);

  // Cameras and lights.
  // One warning for each built-in property of pAttribute whose value
  // pRead, the attribute (of the same class) a read of the document gives,
  // does not hold: "property "<name>" of the <kind> of "<node>" is not
  // written: Collada cannot hold it"; then one for the properties added to
  // pAttribute, with their names on a line that continues it. Nothing when
  // the document holds every value.
  void WarnUnheldProperties(const KFbxNodeAttribute& pAttribute, const KFbxNodeAttribute& pRead);
  xmlNode* ExportCamera(KFbxNode* pNode);
  xmlNode* ExportLight(KFbxNode* pNode);
  xmlNode* ExportLibraryCameras(KFbxNode* pNode);
  xmlNode* ExportLibraryLights(KFbxNode* pNode);
  void ExportAmbientLight();

  // Geometry. A mesh element holds the position source, the layer sources
  // (normals, UVs, colours), the vertices and one "polygons" per group; pBase
  // is the id the other ids derive from. With pGroups off every polygon goes
  // into one unnamed group.
  // True, with a warning naming it, for a node whose mesh has no points or
  // no polygons: Collada has no form for it that reads back as a mesh, so
  // the node is written without it.
  bool SkipEmptyMesh(KFbxNode* pNode);
  // The geometry of pNode's mesh, its id in pGeometryId; false when it
  // cannot be made.
  bool ExportLibraryGeometries(KFbxNode* pNode, KString& pGeometryId);
  // Writes the finished geometry pGeometry (made by NewElement, placed
  // nowhere) into the geometry library's text and frees it; false when
  // memory runs out.
  bool PlaceGeometry(xmlNode* pGeometry);
  // Adds pLength bytes at pText to the geometry library's text; false, with
  // the text as it was up to some byte of pText, when memory runs out.
  bool AppendGeometryText(const char* pText, size_t pLength);
  // Frees the geometry library's text.
  void FreeGeometryText();
  xmlNode* ExportMesh(xmlNode* pGeometry, KFbxNode* pNode);
  bool ExportMeshContent(xmlNode* pMeshElement, KFbxMesh* pMesh, const KString& pBase, bool pGroups);
  xmlNode* ExportPositionSource(xmlNode* pMeshElement, KFbxMesh* pMesh, const KString& pBase);
  xmlNode* ExportVertices(xmlNode* pMeshElement, const KString& pPositionId, const KString& pBase);
  // The polygons pTaken marks, written with pInputs' indices.
  xmlNode* ExportPolygons(xmlNode* pMeshElement, KFbxMesh* pMesh, const KString& pGroupName,
                          const std::vector<bool>& pTaken, const KString& pVerticesId,
                          const std::vector<ColladaLayerInput>& pInputs);
  xmlNode* ExportGeometry(const ColladaMorphTarget& pTarget);
  // The geometries of the morph targets, which the morphs name and no node
  // instances.
  bool ExportMorphTargetGeometries();

  // Materials, effects and images.
  xmlNode* ExportLibraryMaterials(KFbxSurfaceMaterial* pMaterial);
  xmlNode* ExportLibraryEffects(KFbxSurfaceMaterial* pMaterial, const KString& pEffectId);
  bool ExportLayerTextures(KFbxMesh* pMesh);
  bool ExportMaterialEffect(xmlNode* pMaterialElement, KFbxTexture* pTexture, const KString& pImageId,
                            int pLayer, int pChannel);
  // The "texture" element binding the image pImageId; its "texture"
  // attribute names the image's sampler parameter (SamplerSid).
  xmlNode* ExportTexture(KFbxTexture* pTexture, const KString& pImageId, int pLayer);
  // Collada binds an image into a channel through a "sampler2D" parameter
  // of the effect, which names a "surface" parameter initialised from the
  // image. The sid of the image pImageId's sampler, and the image id of such
  // a sid (pSid itself when it is none).
  static KString SamplerSid(const KString& pImageId);
  static KString ImageOfSamplerSid(const KString& pSid);
  // Adds the surface and sampler parameters of image pImageId to
  // pProfile (a "profile_COMMON"), before its technique pTechnique, unless
  // it has them.
  void AddSamplerParameters(xmlNode* pProfile, xmlNode* pTechnique, const KString& pImageId);
  static void GetMaterialChannelName(int pChannel, KString& pName);
  // Whether the texture names a file (an image needs one).
  static bool HasFileName(const KFbxTexture* pTexture);
  // The file name an image of the file pFileName names: the path from the
  // document's folder when the file is on this machine, else the relative
  // name pRelativeName the texture or clip came with, else pFileName.
  KString ImageFileName(const char* pFileName, const char* pRelativeName) const;
  // Writes the image of pObject (a texture or a video clip) naming the file
  // pFileName; its id.
  KString ExportImage(const KFbxObject& pObject, const char* pFileName, const char* pRelativeName);
  // After the meshes: the images no effect got (their textures bound into
  // no channel) move after those the effects use, in the order they were
  // written; then come the scene's video clips nothing but a scene uses,
  // in the scene's order (a clip without a file name is warned about instead),
  // then the file of each texture no mesh uses, with a warning.
  // The images a document's read gives as clips are so written again in
  // their place.
  void ExportUnusedImages();
  // One warning for each texture of pLayer in a channel the common profile
  // holds no map of.
  void WarnUnwrittenChannels(const KFbxLayer& pLayer);
  // The material made for a texture of polygons that have no material
  // (named pName), made on first request.
  KFbxSurfaceMaterial* TextureMaterial(const KString& pName);
  // A Phong material as a document's phong without channels reads (made on
  // first request, destroyed with the writer's state): what a material of
  // no known class written as a phong reads back with where it has nothing.
  const KFbxSurfacePhong& ReadPhong();
  // The id the material was written under; its name before it is written.
  KString MaterialId(KFbxSurfaceMaterial* pMaterial) const;

  // Controllers.
  // A morphed mesh whose corners of one point hold different normals reads
  // back with a point per corner (a shape holds one normal per point): the
  // document gets pNode's mesh so from the first write on, split on the
  // copy made for the file (KFbxGeometryConverter::SplitPointsPerPolygonVertex),
  // its shapes keeping their own normals (the mesh's where they have none).
  void SplitMorphedCorners(KFbxNode* pNode);
  bool ExportSkinController(KFbxMesh* pMesh, KFbxNode* pNode, const KString& pGeometryId);
  bool ExportMorphController(KFbxMesh* pMesh, KFbxNode* pNode, const KString& pGeometryId);
  void CopyMesh(KFbxMesh* pDestination, KFbxMesh* pSource);

  // Animations.
  bool ExportTakeAnimations(KFbxNode* pNode);
  // The scene's current take as the one clip of the animations written:
  // its name and its span; a warning when the take animates nothing the
  // document holds.
  void ExportAnimationClip();
  // The node's visibility where it is not the default (hidden, or keyed),
  // in the toolkit's own technique of an "extra" of pElement, so that its
  // curve has an element to target.
  void ExportNodeVisibility(xmlNode* pElement, KFbxNode* pNode);
  bool ExportMatrixAnimation(KFbxNode* pNode, xmlNode* pAnimation, KFbxTakeNode* pTake);
  // One curve of at least one key: sources named pPrefix + "-animation-..."
  // + pMember, the sampler and a channel to pTarget; values and tangents
  // multiplied by pScale. False (nothing written) for a curve without keys.
  bool ExportCurveAnimation(xmlNode* pAnimation, KFCurve* pCurve, const KString& pPrefix,
                            const KString& pTarget, const KString& pMember, double pScale);
  void ExportSampledTransform(KFbxNode* pNode, xmlNode* pAnimation, KFbxTakeNode* pTake);
  void ConvertFocalLengthCurve(KFCurve* pFieldOfView, KFCurve* pFocalLength, KFbxCamera* pCamera);

  // Names. pObject's own name (as the caller gave it, not its name for the
  // document), in UTF-8 (Utf8Text).
  KString ExactName(const KFbxObject* pObject) const;
  // pText (null reads as "") when it is UTF-8; else pText read as Latin-1,
  // in UTF-8, the first such text noted for the one warning the document
  // gets (MakeUtf8).
  KString Utf8Text(const char* pText) const;
  // Makes every text and attribute value under pElement UTF-8 (Utf8Text);
  // then, when any text was not, warns once, naming the first.
  void MakeUtf8(xmlNode* pElement);
  // The texts and attribute values alone, without the warning.
  void TextsToUtf8(xmlNode* pElement);
  // The "name" attribute of pElement, the element of pObject written under
  // pId: its exact name in NCName form; and when the exact name is not pId,
  // an "extra" of the toolkit's own technique holding it, added at once, or
  // with pExtras listed there for the caller to add where the element's
  // content ends.
  void WriteName(xmlNode* pElement, const KFbxObject* pObject, const KString& pId,
                 std::vector<std::pair<xmlNode*, KString>>* pExtras = nullptr);

  // A new element pName of the document being built, not yet placed in it;
  // null when memory runs out. Its name, and those of the elements made
  // under it, come from the document's dictionary (one copy of each name).
  xmlNode* NewElement(const char* pName);

  // Id helpers: a unique id in NCName form made from pWanted.
  KString UniqueId(const KString& pWanted);
  KString NodeId(KFbxNode* pNode) const;
  xmlNode* Library(int pSlot);

  // The library slots, in this order.
  enum ELibrary {
    eAnimations, eCameras, eControllers, eGeometries, eImages, eLights, eMaterials, eEffects,
    eVisualScenes, eAnimationClips, eLibraryCount
  };

  KZevUdeManager& mManager;
  KString* mMessage;
  // NURBs and patches (and, triangulating, meshes) as the document holds
  // them: meshes made for it, never in the caller's scene.
  KFbxMeshesForFile mMeshesForFile{mManager};
  KFbxScene* mScene = nullptr;
  // The document WriteDocument builds (with its dictionary of names), from
  // its start; freed after the libraries that never reached it.
  xmlDoc* mDocument = nullptr;
  // The geometry library's content, written as each geometry is finished
  // (PlaceGeometry): the geometries, which hold most of a document, never
  // stand in the tree all at once. Kept in blocks of kGeometryTextBlock
  // bytes, so that it grows without being copied; each block is one large
  // page (KAllocateLargePages), mUsed bytes of it written, so that filling
  // it costs one page fault rather than one per 4 KB.
  struct GeometryTextBlock {
    char* mBegin;
    size_t mUsed;
  };
  static constexpr size_t kGeometryTextBlock = kLargePageSize;
  std::vector<GeometryTextBlock> mGeometryText;
  // Whether a geometry's text could not be completed (and was cut back):
  // the document is then not written.
  bool mGeometryTextLost = false;
  xmlNode* mLibraries[eLibraryCount] = {};
  bool mStatus = true;
  std::vector<ColladaMorphTarget> mMorphTargets;
  std::set<std::string> mUsedIds;
  std::map<const KFbxNode*, KString> mNodeIds;
  // Ids of a node's camera or light element, skin controller, morph
  // controller and morph weights source.
  std::map<const KFbxNode*, KString> mAttributeIds;
  std::map<const KFbxNode*, KString> mSkinIds;
  std::map<const KFbxNode*, KString> mMorphIds;
  std::map<const KFbxNode*, KString> mMorphWeightIds;
  std::map<const KFbxSurfaceMaterial*, KString> mMaterialIds;
  std::map<const KFbxSurfaceMaterial*, KString> mEffectIds;
  std::map<const KFbxTexture*, KString> mImageIds;
  // The ids of the images some effect's channel holds.
  std::set<std::string> mBoundImageIds;
  // The textures left out for want of a file name (each reported once).
  std::set<const KFbxTexture*> mNamelessTextures;
  // The textures of channels the common profile has no place for (bump,
  // shininess, normal maps ...), each warned about once.
  std::set<const KFbxTexture*> mUnwrittenChannelTextures;
  // The image files not found from the document's folder, each warned about
  // once.
  std::set<std::string> mMissingImageFiles;
  // The materials made for textures of polygons without a material, by
  // name; destroyed with the writer's state.
  std::map<std::string, KFbxSurfaceMaterial*> mTextureMaterials;
  KFbxSurfacePhong* mReadPhong = nullptr;
  // A null as a read gives a node without instance (made on the first null
  // written, destroyed with the writer's state).
  KFbxNull* mReadNull = nullptr;
  // The polygon groups of each mesh written: the material symbol of each
  // and the material it stands for.
  std::map<const KFbxMesh*, std::vector<std::pair<KString, KFbxSurfaceMaterial*>>> mGroupMaterials;
  std::vector<KFCurve*> mMadeCurves;
  // The first text Utf8Text read as Latin-1 (in UTF-8); empty when none.
  mutable KString mFirstLatin1;
};

class KFbxGeometry;
// The clusters of the geometry's skin deformers; 0 for null.
int ColladaSkinClusterCount(KFbxGeometry* pGeometry);
// Whether the node's current take has keys on its translation (scaling,
// rotation) curves, or on one rotation axis (0 X, 1 Y, 2 Z); false without a
// current take node.
bool ColladaHasTranslationKeys(KFbxNode* pNode);
bool ColladaHasScalingKeys(KFbxNode* pNode);
bool ColladaHasRotationKeys(KFbxNode* pNode);
bool ColladaHasRotationAxisKeys(KFbxNode* pNode, int pAxis);

// pValue as ColladaRealText writes it (the shortest text that reads back as
// the same double); NaN and infinities give 0.
KString ColladaNumber(double pValue);
// pValue with NaN and infinities replaced by 0.
double ColladaFinite(double pValue);

}  // namespace zevude_2006_11_1

#endif
