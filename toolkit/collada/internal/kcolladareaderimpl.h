// The working state and the import steps of the Collada reader. Private to
// the Collada subsystem (it carries libxml2 types).
#ifndef ZEVUDE_COLLADA_INTERNAL_KCOLLADAREADERIMPL_H
#define ZEVUDE_COLLADA_INTERNAL_KCOLLADAREADERIMPL_H

#include <libxml/tree.h>

#include <memory>
#include <set>
#include <vector>

#include "collada/internal/kcolladaelement.h"
#include "core/base/kgematrix.h"
#include "core/base/kstring.h"
#include "core/base/kstringlist.h"
#include "core/base/ktime.h"

namespace zevude_2006_11_1 {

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

// An animatable channel of a node transform: kind "translate", "rotate" or
// "scale" and the axis (0 X, 1 Y, 2 Z, -1 a free rotation axis).
struct ColladaChannel {
  KString kind;
  int axis;
};

// A texture that an effect's colour parameter binds, with its layer (always
// 0) and its material channel (a KFbxLayerElement texture type).
struct ColladaTextureBinding {
  KFbxTexture* texture;
  int layer;
  int channel;
};

typedef std::vector<ColladaTextureBinding> ColladaTextureBindings;

class KFbxReaderColladaImpl {
 public:
  explicit KFbxReaderColladaImpl(KZevUdeManager& pManager);
  ~KFbxReaderColladaImpl();

  KFbxReaderColladaImpl(const KFbxReaderColladaImpl&) = delete;
  KFbxReaderColladaImpl& operator=(const KFbxReaderColladaImpl&) = delete;

  // Empties the id tables and the instance poses (warnedNames stays); frees a
  // document still held.
  void ClearReadState();
  // Parses pFileName and imports it into pScene; false on a parse or import
  // failure (the document then stays held until the next read).
  bool ReadDocument(const KString& pFileName, KFbxScene& pScene);

  // Frame and document.
  bool ImportCollada(KFbxScene& pScene, xmlNode* pRoot);
  bool CheckVersion();
  bool ImportAsset(xmlNode* pAsset, KFbxScene& pScene, KFbxSceneInfo* pSceneInfo);
  bool ImportLibrary(KFbxScene& pScene, xmlNode* pLibrary);
  bool ImportScene(KFbxScene& pScene, xmlNode* pSceneElement);
  bool MergeVisualScene(KFbxScene& pScene, KFbxScene* pVisualScene);
  bool CopyNodeTree(KFbxNode* pTarget, KFbxNode* pSource);
  bool CopyNode(KFbxNode* pTarget, KFbxNode* pSource);
  bool CopyNodeAttribute(KFbxNode* pTarget, KFbxNode* pSource);
  void CopyNodeTransform(KFbxNode* pTarget, KFbxNode* pSource);
  void CopyPose(KFbxPose* pTarget, KFbxPose* pSource);
  void ConnectMaterials(KFbxScene& pScene);

  // Nodes and transforms.
  bool ImportVisualScene(xmlNode* pElement);
  bool ImportNodeContent(xmlNode* pElement, KFbxNode* pNode, const KString& pId);
  bool ImportTransforms(xmlNode* pElement, KFbxNode* pNode);
  KgeTVector ReadRotate(xmlNode* pElement, KFbxNode* pNode, int& pAxis, KgeTVector pAngles);
  static int ComputeRotationOrder(const int pPosition[3], int pCount);
  bool ImportNodeGeometry(xmlNode* pElement, KFbxNode* pNode, KFbxNodeAttribute* pAttribute);
  bool IsImportableNodeId(const KString& pId);
  bool ImportInstance(xmlNode* pInstance, KFbxNode* pNode);
  bool ImportBindMaterial(xmlNode* pBindMaterial, KFbxNode* pNode);

  // Geometry.
  bool ImportGeometry(xmlNode* pGeometry);
  bool ImportMesh(xmlNode* pMeshElement, KFbxMesh* pMesh);
  bool ImportVertices(xmlNode* pMeshElement, KFbxMesh* pMesh);
  bool ImportPolygons(xmlNode* pMeshElement, KFbxMesh* pMesh);

  // Materials, effects, images and textures.
  bool ImportImage(xmlNode* pImage);
  bool ImportEffect(xmlNode* pEffect);
  bool ImportTexture(xmlNode* pTexture, const KString& pEffectId, int pChannel);
  bool ImportInstanceEffect(xmlNode* pMaterial);

  // Copies for instances.
  void CopyMesh(KFbxMesh* pTarget, KFbxMesh* pSource);
  void CopyControlPoints(KFbxGeometryBase* pTarget, KFbxGeometryBase* pSource);

  // Reports: "ERROR: " / "Warning: " + pText as a detail of entry 6 of the
  // manager's user notification; nothing without one.
  void ReportError(KString pText);
  void ReportWarning(KString pText);
  // Warns once per reader about pName.
  void WarnOnce(const KString& pName, const KString& pText);

  KTime& TakeStart() { return mTakeStart; }
  KTime& TakeStop() { return mTakeStop; }

 private:
  // The binding array filed under pKey in the texture table; null when none.
  ColladaTextureBindings* FindBindings(const KString& pKey) const;
  ColladaTextureBindings* NewBindings(const KString& pKey);
  void AddChannel(const KString& pKey, const char* pKind, int pAxis);

  KZevUdeManager& mManager;
  bool mImportStatus;
  KTime mTakeStart;
  KTime mTakeStop;
  KString mColladaVersion;
  KString mDocumentPath;
  KStringList mWarnedNames;
  xmlDoc* mDocument;
  xmlNode* mCurrentVisualScene;
  KStringList mVisualSceneTable;
  KStringList mMaterialTable;
  KStringList mEffectTable;
  KStringList mImageTable;
  KStringList mTextureTable;
  KStringList mAttributeTable;
  KStringList mControllerTable;
  KStringList mAnimationTable;
  KStringList mChannelTable;
  KStringList mMorphChannelTable;
  std::vector<KFbxPose*> mInstancePoses;
  std::set<KFbxObject*> mReplacedMaterials;
  // The records the tables point at.
  std::vector<std::unique_ptr<ColladaChannel>> mChannels;
  std::vector<std::unique_ptr<ColladaTextureBindings>> mBindings;
};

}  // namespace zevude_2006_11_1

#endif
