// The FBX 6 reader's clusters, vertex-cache deformers, caches, poses,
// generic nodes and the "GlobalSettings" object, and the dispatch of the
// object kinds read by the advanced readers.
#include <cstring>
#include <vector>

#include "character/characters/kfbxcharacterpose.h"
#include "core/base/kgematrixops.h"
#include "core/files/kpath.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxmatrixfields.h"
#include "fbx/internal/kfbxreadblocks.h"
#include "fbx/reader6/kfbxreaderfbx6.h"
#include "geometry/deformers/kfbxcache.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/deformers/kfbxvertexcachedeformer.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "io/plugins/kfbximporter.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/document/kfbxglobalsettings.h"
#include "scene/document/kfbxpose.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxgenericnode.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

// How deep character pose scenes may nest inside one another.
constexpr int kMaxPoseSceneDepth = 16;

// The nearest axis system to pRead, whose fields are not one: its up axis
// and direction where they are valid (else +Y), its front axis and
// direction where they are valid and the front is not the up axis (else the
// first of Z, Y, X that is not), the axis left over as the coord axis, with
// its direction where it was valid (else the one of a right-handed system).
// The names and values of the fields not kept go to pNotKept.
KFbxAxisSystem NearestAxisSystem(const KFbxAxisSystem& pRead, KString& pNotKept) {
  auto IsAxis = [](int pAxis) { return pAxis >= 0 && pAxis <= 2; };
  auto IsSign = [](int pSign) { return pSign == 1 || pSign == -1; };
  auto NotKept = [&pNotKept](const char* pField, int pValue) {
    if (!pNotKept.IsEmpty()) pNotKept += ", ";
    pNotKept += pField;
    pNotKept += " ";
    pNotKept += KString(pValue);
  };
  int lUp = pRead.GetUpAxisIndex();
  if (!IsAxis(lUp)) {
    NotKept("UpAxis", lUp);
    lUp = 1;
  }
  int lUpSign = pRead.GetUpSign();
  if (!IsSign(lUpSign)) {
    NotKept("UpAxisSign", lUpSign);
    lUpSign = 1;
  }
  int lFront = pRead.GetFrontAxisIndex();
  if (!IsAxis(lFront) || lFront == lUp) {
    NotKept("FrontAxis", lFront);
    lFront = lUp == 2 ? 1 : 2;
  }
  int lFrontSign = pRead.GetFrontSign();
  if (!IsSign(lFrontSign)) {
    NotKept("FrontAxisSign", lFrontSign);
    lFrontSign = 1;
  }
  const int lCoord = 3 - lUp - lFront;
  if (pRead.GetCoordAxisIndex() != lCoord) NotKept("CoordAxis", pRead.GetCoordAxisIndex());
  // The right-handed system of these up and front axes (the constructor's
  // front 1 or 2 is the first or the second of the other axes), whose coord
  // sign is taken where the file's is not valid.
  const int lFrontRank = lFront == (lUp == 0 ? 1 : 0) ? 1 : 2;
  KFbxAxisSystem lNearest((lUp + 1) * lUpSign, lFrontRank * lFrontSign, false);
  int lCoordSign = pRead.GetCoordSign();
  if (!IsSign(lCoordSign) || pRead.GetCoordAxisIndex() != lCoord) {
    if (!IsSign(lCoordSign)) NotKept("CoordAxisSign", lCoordSign);
    lCoordSign = lNearest.GetCoordSign();
  }
  lNearest.SetFields(lUp, lUpSign, lFront, lFrontSign, lCoord, lCoordSign);
  return lNearest;
}

// "+Y" and the like: pAxis (0 to 2) with the direction pSign.
KString AxisText(int pAxis, int pSign) {
  static const char* const kAxes[3] = {"X", "Y", "Z"};
  return KString(pSign < 0 ? "-" : "+") + kAxes[pAxis];
}

}  // namespace

bool KFbxReaderFbx6::GetReadOption(const char* pKey) const {
  if (!mOptions) return true;
  const KFbxProperty lOption = mOptions->GetOption(pKey);
  bool lValue = true;
  return !lOption.IsValid() || !lOption.Get(&lValue, eFbxBool) || lValue;
}

bool KFbxReaderFbx6::ReadAdvancedObject(KFbxScene& pScene, const char* pType,
                                        const char* pSubType, const char* pName,
                                        const char* pFullName, bool& pResult) {
  pResult = true;
  if (Same(pType, "Deformer")) {
    if (Same(pSubType, "Cluster")) {
      if (KFbxCluster* lCluster = KFbxCluster::Create(&mManager, pName)) {
        pResult = ReadCluster(*lCluster);
        Register(pScene, lCluster, pFullName);
      }
      return true;
    }
    if (Same(pSubType, "VertexCacheDeformer")) {
      if (auto* lDeformer = KFbxVertexCacheDeformer::Create(&mManager, pName)) {
        ReadVertexCacheDeformer(*lDeformer);
        Register(pScene, lDeformer, pFullName);
      }
      return true;
    }
    return false;
  }
  if (Same(pType, "Geometry")) return ReadSurfaceObject(pScene, pSubType, pName, pFullName, pResult);
  if (Same(pType, "Cache")) {
    if (KFbxCache* lCache = KFbxCache::Create(&mManager, pName)) {
      ReadCache(*lCache);
      Register(pScene, lCache, pFullName);
    }
    return true;
  }
  if (Same(pType, "Pose")) {
    if (Same(pSubType, "CharacterPose")) {
      const int lIndex = pScene.CreateCharacterPose(pName);
      if (lIndex < 0) return true;
      KFbxCharacterPose* lPose = pScene.GetCharacterPose(lIndex);
      if (!lPose || !ReadCharacterPose(*mFbx, mManager, *lPose)) {
        pScene.DestroyCharacterPose(lIndex);
      }
      return true;
    }
    if (!Same(pSubType, "BindPose") && !Same(pSubType, "RestPose")) return true;
    if (KFbxPose* lPose = KFbxPose::Create(&mManager, pName)) {
      const bool lBindPose = Same(pSubType, "BindPose");
      lPose->SetIsBindPose(lBindPose);
      ReadPoseNodes(*mFbx, pScene, *lPose, lBindPose);
      Register(pScene, lPose, pFullName);
    }
    return true;
  }
  if (Same(pType, "GenericNode")) {
    if (KFbxGenericNode* lNode = KFbxGenericNode::Create(&mManager, pName)) {
      ReadGenericNode(*lNode);
      Register(pScene, lNode, pFullName);
    }
    return true;
  }
  if (Same(pType, "GlobalSettings")) {
    if (KFbxGlobalSettings* lSettings = pScene.GetGlobalSettings()) {
      ReadGlobalSettingsObject(*lSettings);
    }
    return true;
  }
  if (Same(pType, "Constraint")) {
    pResult = ReadConstraintObject(pScene, pSubType, pName, pFullName);
    return true;
  }
  return false;
}

void KFbxReaderFbx6::ReadDeformerStart(KFbxObject& pDeformer, bool& pMultiLayer) {
  mFbx->FieldReadInt("Version", 100);
  pMultiLayer = mFbx->FieldReadInt("MultiLayer", 0) != 0;
  ReadObjectProperties(pDeformer);
}

bool KFbxReaderFbx6::ReadVertexCacheDeformer(KFbxVertexCacheDeformer& pDeformer) {
  bool lMultiLayer = false;
  ReadDeformerStart(pDeformer, lMultiLayer);
  pDeformer.SetMultiLayer(lMultiLayer);
  pDeformer.RebuildPropertyHandles();
  return true;
}

bool KFbxReaderFbx6::ReadCluster(KFbxCluster& pCluster) {
  bool lMultiLayer = false;
  ReadDeformerStart(pCluster, lMultiLayer);
  pCluster.SetMultiLayer(lMultiLayer);
  const bool lIndicesOk = ReadClusterFields(*mFbx, pCluster);
  pCluster.RebuildPropertyHandles();
  if (!lIndicesOk) SetCorrupt(mCorruptObject.Buffer(), "Indexes");
  return lIndicesOk;
}

bool ReadClusterFields(KFbx& pFbx, KFbxCluster& pCluster) {
  int lMode = KFbxCluster::eNORMALIZE;
  if (pFbx.FieldReadBegin("Mode")) {
    const char* lText = pFbx.FieldReadString();
    if (EqualNoCase(lText, "Additive")) lMode = KFbxCluster::eADDITIVE;
    if (EqualNoCase(lText, "Total1")) lMode = KFbxCluster::eTOTAL1;
    pFbx.FieldReadEnd();
  }
  pCluster.SetLinkMode(lMode);
  if (pFbx.FieldReadBegin("UserData")) {
    const KString lId(pFbx.FieldReadString());
    const KString lData(pFbx.FieldReadString());
    pCluster.SetUserData(lId.Buffer(), lData.Buffer());
    pFbx.FieldReadEnd();
  }
  // The count of "Indexes" sizes both arrays; weights past the end of
  // "Weights" read as 0, extra weights are left.
  std::vector<int> lIndices;
  if (pFbx.FieldReadBegin("Indexes")) {
    lIndices.resize(static_cast<size_t>(pFbx.FieldReadGetCount()));
    for (int& lIndex : lIndices) lIndex = pFbx.FieldReadInt();
    pFbx.FieldReadEnd();
  }
  std::vector<double> lWeights(lIndices.size(), 0.0);
  if (pFbx.FieldReadBegin("Weights")) {
    for (double& lWeight : lWeights) lWeight = pFbx.FieldReadDouble();
    pFbx.FieldReadEnd();
  }
  bool lIndicesOk = true;
  for (size_t i = 0; i < lIndices.size(); ++i) {
    lIndicesOk = lIndicesOk && lIndices[i] >= 0;
    pCluster.AddControlPointIndex(lIndices[i], lWeights[i]);
  }

  // The file holds the transforms relative to the link: the link times the
  // file's matrix, as they stand (a matrix rebuilt from its translation,
  // rotation and scaling would lose the shear a scaled parent gives, and
  // move at every pass).
  KgeMatrix lTransform, lLink;
  ReadMatrixField(pFbx, "Transform", lTransform);
  ReadMatrixField(pFbx, "TransformLink", lLink);
  KgeMatrix lAbsolute;
  KgeMatrixMultiplyAffine(lAbsolute, lLink, lTransform);
  pCluster.SetTransformMatrix(lAbsolute);
  pCluster.SetTransformLinkMatrix(lLink);
  if (pFbx.FieldReadBegin("AssociateModel")) {
    const KString lName(pFbx.FieldReadString());
    if (!lName.IsEmpty()) pCluster.SetAssociateModelName(lName.Buffer());
    if (pFbx.FieldReadBlockBegin()) {
      KgeMatrix lAssociate;
      if (ReadMatrixField(pFbx, "Transform", lAssociate)) {
        KgeMatrix lAssociateAbsolute;
        KgeMatrixMultiplyAffine(lAssociateAbsolute, lLink, lAssociate);
        pCluster.SetTransformAssociateModelMatrix(lAssociateAbsolute);
      }
      pFbx.FieldReadBlockEnd();
    }
    pFbx.FieldReadEnd();
  }
  KgeMatrix lParent;
  if (ReadMatrixField(pFbx, "TransformParent", lParent)) pCluster.SetTransformParentMatrix(lParent);
  return lIndicesOk;
}

bool KFbxReaderFbx6::ReadCache(KFbxCache& pCache) {
  mFbx->FieldReadInt("Version", 100);
  ReadObjectProperties(pCache);
  pCache.RebuildPropertyHandles();
  KString lName, lAbsolute;
  pCache.GetCacheFileName(lName, lAbsolute);
  if (FileExists(lAbsolute.Buffer()) || lName.IsEmpty()) return true;
  // Files moved with the FBX file are found beside it.
  KString lFolder = mFbx->GetJoinedPath("");
  if (lFolder.IsEmpty() || IsRelativePath(lFolder.Buffer())) {
    lFolder = RemoveLastPathComponent(ConvertToRelativeOrFull(lFolder.Buffer()).Buffer());
  }
  KString lCandidate = lFolder;
  lCandidate += "/";
  lCandidate += lName;
  lCandidate = CleanPath(lCandidate.Buffer());
  if (FileExists(lCandidate.Buffer())) pCache.SetCacheFileName(lName.Buffer(), lCandidate.Buffer());
  return true;
}

bool ReadPoseNodes(KFbx& pFbx, KFbxScene& /*pScene*/, KFbxPose& pPose, bool pBindPose) {
  // "NbPoseNodes" never sizes anything: entries are read until the first
  // missing "PoseNode".
  const int lCount = pFbx.FieldReadInt("NbPoseNodes", 0);
  IFbxObject* lObjects = dynamic_cast<IFbxObject*>(&pFbx);
  for (int i = 0; i < lCount; ++i) {
    if (!pFbx.FieldReadBegin("PoseNode")) break;
    if (pFbx.FieldReadBlockBegin()) {
      const KString lNodeName(pFbx.FieldReadString("Node", ""));
      KgeMatrix lMatrix;
      ReadMatrixField(pFbx, "Matrix", lMatrix);
      const bool lLocal = !pBindPose && pFbx.FieldReadInt("Local", 0) != 0;
      KFbxObject* lObject = lObjects ? lObjects->FindObject(lNodeName.Buffer()) : nullptr;
      KFbxNode* lNode = dynamic_cast<KFbxNode*>(lObject);
      if (lNode && lNode->GetObjectTypeCode() == 1) pPose.Add(lNode, lMatrix, lLocal);
      pFbx.FieldReadBlockEnd();
    }
    pFbx.FieldReadEnd();
  }
  return true;
}

bool ReadCharacterPose(KFbx& pFbx, KZevUdeManager& pManager, KFbxCharacterPose& pPose) {
  KFbxScene* lScene = pPose.GetPoseScene();
  if (!lScene) return false;
  // The pose's scene is its "PoseScene" block (or, without one, the pose
  // block itself).
  const bool lInner = pFbx.FieldReadBegin("PoseScene");
  if (lInner && !pFbx.FieldReadBlockBegin()) {
    pFbx.FieldReadEnd();
    return false;
  }
  const bool lResult = ImportCharacterPoseScene(pFbx, pManager, *lScene);
  if (lInner) {
    pFbx.FieldReadBlockEnd();
    pFbx.FieldReadEnd();
  }
  return lResult;
}

bool ImportCharacterPoseScene(KFbx& pFbx, KZevUdeManager& pManager, KFbxScene& pScene) {
  // Pose scenes may hold character poses of their own: a file nesting them
  // deeper than any scene needs is refused before the stack runs out.
  static thread_local int sDepth = 0;
  if (sDepth >= kMaxPoseSceneDepth) return false;
  struct DepthGuard {
    DepthGuard() { ++sDepth; }
    ~DepthGuard() { --sDepth; }
  } lGuard;
  // A second importer on this field file. The nested read keeps this read's
  // place, names and options.
  bool lResult = false;
  if (KFbxImporter* lImporter = KFbxImporter::Create(&pManager, "")) {
    if (KFbxStreamOptions* lOptions = lImporter->ReadOptionsFromFile(&pFbx)) {
      static const char* const kOff[] = {"MODEL", "MATERIAL", "TEXTURE", "SHAPE",
                                         "GOBO",  "PIVOT",    "ANIMATION", "GLOBAL SETTINGS"};
      const bool lOff = false;
      for (const char* lKey : kOff) {
        KFbxProperty lOption = lOptions->GetOption(lKey);
        if (lOption.IsValid()) lOption.Set(&lOff, eFbxBool);
      }
      lResult = lImporter->ImportFromFile(pScene, lOptions, &pFbx);
      lOptions->Destroy();
    }
    lImporter->Destroy();
  }
  return lResult;
}

bool KFbxReaderFbx6::ReadGenericNode(KFbxGenericNode& pNode) {
  mFbx->FieldReadInt("Version", 100);
  ReadObjectProperties(pNode);
  pNode.RebuildPropertyHandles();
  return true;
}

bool KFbxReaderFbx6::ReadGlobalSettingsObject(KFbxGlobalSettings& pSettings) {
  mFbx->FieldReadInt("Version", 1000);
  ReadObjectProperties(pSettings);
  pSettings.RebuildPropertyHandles();
  // Axis fields outside the axes and directions give the nearest system,
  // and say so: no use of the axes meets a value they cannot hold.
  const KFbxAxisSystem lRead = pSettings.GetAxisSystem();
  if (!lRead.IsValid()) {
    KString lNotKept;
    const KFbxAxisSystem lNearest = NearestAxisSystem(lRead, lNotKept);
    pSettings.SetAxisSystem(lNearest);
    mMessage += "The axis system of the file is not valid (" + lNotKept + "): read as up " +
                AxisText(lNearest.GetUpAxisIndex(), lNearest.GetUpSign()) + ", front " +
                AxisText(lNearest.GetFrontAxisIndex(), lNearest.GetFrontSign()) + ", coord " +
                AxisText(lNearest.GetCoordAxisIndex(), lNearest.GetCoordSign()) + "\n";
  }
  return true;
}

bool KFbxReaderFbx6::ResolveClusters(KFbxScene& pScene) {
  const KFbxClassId& lClusterClass = KFbxCluster::ClassId;
  for (int i = 0; i < pScene.GetSrcObjectCount(lClusterClass); ++i) {
    auto* lCluster = dynamic_cast<KFbxCluster*>(pScene.GetSrcObject(lClusterClass, i));
    if (!lCluster) continue;
    // A model connected to "SrcModelReference" becomes the associate model.
    KFbxProperty lReference = lCluster->FindProperty("SrcModelReference");
    if (lReference.IsValid()) {
      auto* lModel = dynamic_cast<KFbxNode*>(
          lReference.GetSrcObject(KFbxNode::ClassId, 0));
      if (lModel) {
        lReference.DisconnectSrcObject(lModel);
        lCluster->SetAssociateModel(lModel);
      }
    }
    if (!ClusterIndicesFit(*lCluster)) {
      SetCorrupt(lCluster->GetNameWithNameSpacePrefix().Buffer(), "Indexes");
      return false;
    }
  }
  return true;
}

bool ClusterIndicesFit(KFbxCluster& pCluster) {
  const KFbxClassId& lSkinClass = KFbxSkin::ClassId;
  const KFbxClassId& lGeometryClass = KFbxGeometry::ClassId;
  const int* lIndices = pCluster.GetControlPointIndices();
  const int lCount = pCluster.GetControlPointIndicesCount();
  for (int s = 0; KFbxPlug* lSkin = pCluster.GetDstObject(lSkinClass, s); ++s) {
    for (int g = 0; KFbxPlug* lDst = lSkin->GetDstObject(lGeometryClass, g); ++g) {
      auto* lGeometry = dynamic_cast<KFbxGeometry*>(lDst);
      if (!lGeometry) continue;
      const int lPoints = lGeometry->GetControlPointsCount();
      for (int k = 0; k < lCount; ++k) {
        if (lIndices[k] < 0 || lIndices[k] >= lPoints) return false;
      }
    }
  }
  return true;
}

}  // namespace zevude_2006_11_1
