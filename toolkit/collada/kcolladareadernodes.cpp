// The node trees of the visual scenes: nodes, their transforms, the library
// objects they instance and the materials they bind.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "collada/internal/kcolladareaderimpl.h"
#include "core/model/kzevudemanager.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxnull.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/document/kfbxpose.h"
#include "scene/document/kfbxscene.h"
#include "scene/surface/kfbxsurfacematerial.h"

namespace zevude_2006_11_1 {

namespace {

// pVector scaled to length 1; the zero vector stays.
KgeTVector Normalized(const KgeTVector& pVector) {
  // Only a length of exactly 0 is left as it is, which keeps the division below defined; the
  // fourth component of a scaled vector is 0.
  double lLength = std::sqrt(pVector[0] * pVector[0] + pVector[1] * pVector[1] + pVector[2] * pVector[2]);
  if (lLength == 0.0) return pVector;
  return KgeTVector(pVector[0] / lLength, pVector[1] / lLength, pVector[2] / lLength, 0.0);
}

// The order of the arguments decides the sign: Cross of (0, 1, 0) and (0, 0, 1) is (1, 0, 0), and
// swapping them gives (-1, 0, 0). ImportLookAt relies on this when it passes up first and
// direction second to get the side axis.
KgeTVector Cross(const KgeTVector& pA, const KgeTVector& pB) {
  return KgeTVector(pA[1] * pB[2] - pA[2] * pB[1], pA[2] * pB[0] - pA[0] * pB[2],
                    pA[0] * pB[1] - pA[1] * pB[0], 0.0);
}

// Whether any layer of pMesh has a texture element.
bool HasTextures(const KFbxMesh* pMesh) {
  // Every channel type of every layer is asked, and the first texture element found ends the
  // search. ImportBindMaterial uses the answer to skip a mesh that has no textures when the bound
  // material brings none either.
  for (int l = 0; l < pMesh->GetLayerCount(); ++l) {
    for (int c = 0; c < KFbxLayer::kChannelCount; ++c) {
      if (pMesh->GetLayer(l)->GetTextures(KFbxLayer::GetChannelType(c))) return true;
    }
  }
  return false;
}

}  // namespace

// Records a channel in mChannels and enters its address in mChannelTable under pKey. Because the
// table holds the address of the element itself, the elements of mChannels must stay where they
// are while the table is in use, also when later channels are added.
void KFbxReaderColladaImpl::AddChannel(const KString& pKey, const KString& pKind, int pAxis) {
  // A look-up finds the first channel of a key: later ones are not kept.
  if (mChannelTable.Find(pKey.Buffer()) >= 0) return;
  mChannels.push_back(ColladaChannel{pKind, pAxis, KgeMatrix(), KgeMatrix()});
  mChannelTable.Add(pKey.Buffer(), reinterpret_cast<kReference>(&mChannels.back()));
}

// Adds a "matrix" channel with the two matrices that stand around each sample: KeyMatrixChannel
// multiplies pBefore in on the left of the sampled matrix and pAfter on its right.
void KFbxReaderColladaImpl::AddMatrixChannel(const KString& pKey, const KgeMatrix& pBefore, const KgeMatrix& pAfter) {
  const size_t lCount = mChannels.size();
  AddChannel(pKey, "matrix", 0);
  // An unchanged count means that AddChannel already knew the key and kept nothing. Going on would
  // write the matrices into the last channel added, which belongs to another key.
  if (mChannels.size() == lCount) return;
  mChannels.back().before = pBefore;
  mChannels.back().after = pAfter;
}

// False makes ImportNodeContent pass over the element together with everything below it; the
// import itself goes on, since this is a warning and not an error.
bool KFbxReaderColladaImpl::IsImportableNodeId(const KString& pId) {
  if (ColladaIsDefaultCameraId(pId.Buffer())) {
    ReportWarning("Camera " + pId + " will not be imported.");
    return false;
  }
  return true;
}

// ImportNodeContent and FindNodesInstancing both count instances with this test, so they agree on
// which one is the first of a node. An instance_node is not among the names: ImportNodeContent
// makes a child node of it instead.
bool KFbxReaderColladaImpl::IsInstanceElement(const xmlNode* pElement) {
  for (const char* lName : {"instance", "instance_geometry", "instance_camera", "instance_light", "instance_controller"}) {
    if (ColladaIsElement(pElement, lName)) return true;
  }
  return false;
}

// A further instance of "#wheel" in the node "car" gives "car-wheel". ImportNodeContent names the
// child node this way and FindNodesInstancing builds the same name again to find it, so both have
// to go through here.
KString KFbxReaderColladaImpl::ExtraInstanceName(const KString& pNodeId, const xmlNode* pInstance) {
  return pNodeId + "-" + ColladaGetUrl(pInstance).fragment;
}

// Fills pNode from its element and calls itself for child nodes. The steps depend on each other:
// transforms first, then the children in document order, then an attribute for a node that got
// none, and the view turns last because they depend on the attribute the node ends up with. Each
// failure is also left in mImportStatus.
bool KFbxReaderColladaImpl::ImportNodeContent(xmlNode* pElement, KFbxNode* pNode,
                                              const KString& pId) {
  NoteGivenName(pElement, pNode, pId);
  // This comes before the instances because a camera with a lookat sets the node's local rotation
  // in ImportNodeGeometry, and that value has to replace what is read here.
  if (!ImportTransforms(pElement, pNode)) return mImportStatus = false;
  KString lType = ColladaGetAttribute(pElement, "type");
  // A node holds one attribute: the first instance goes to the node, each
  // further one (some exporters write an instance_geometry per material of
  // a node) to a child node of its own, where the node is.
  int lInstances = 0;
  KString lFirstExtra;
  for (xmlNode* lChild = ColladaNextElement(pElement->children); lChild;
       lChild = ColladaNextElement(lChild->next)) {
    KString lName = ColladaElementName(lChild);
    if (lName == "boundingbox") {
      WarnOnce(lName, "Bounding boxes are not supported");
    } else if (IsInstanceElement(lChild)) {
      KFbxNode* lHolder = pNode;
      if (lInstances++ > 0) {
        lHolder = KFbxNode::Create(&mManager, ExtraInstanceName(pId, lChild).Buffer());
        if (!lHolder) return mImportStatus = false;
        lHolder->SetTransformInheritType(1);
        pNode->AddChild(lHolder);
        // The holder must be in this set before ImportInstance runs: ImportNodeGeometry looks it
        // up there so as not to apply the node's lookat a second time on the child.
        mExtraInstanceNodes.insert(lHolder);
        if (lFirstExtra.IsEmpty()) lFirstExtra = lHolder->GetName();
      }
      if (!ImportInstance(lChild, lHolder)) return mImportStatus = false;
      if (lHolder != pNode) {
        // An instance can succeed and still leave no attribute, for example a controller whose
        // source is not found, which only warns. The holder then becomes a null.
        if (!lHolder->GetNodeAttribute()) {
          KFbxNull* lNull = KFbxNull::Create(&mManager, "");
          if (!lNull) return mImportStatus = false;
          lHolder->SetNodeAttribute(lNull);
        }
        FinishNodeTurns(lHolder);
      }
    } else if (lName == "node" || lName == "instance_node") {
      KString lChildId = ColladaGetAttribute(lChild, "id");
      // The continue skips the whole subtree, as the recursion below is the only way into it.
      if (!IsImportableNodeId(lChildId)) continue;
      KFbxNode* lNode = KFbxNode::Create(&mManager, lChildId.Buffer());
      if (!lNode) return mImportStatus = false;
      if (lName == "node") mNodeOfElement[lChild] = lNode;
      // Every node inherits its parent's transform as copies do.
      lNode->SetTransformInheritType(1);
      // The child is filled completely before it joins pNode, so a child whose import fails is not
      // attached.
      if (!ImportNodeContent(lChild, lNode, lChildId)) return mImportStatus = false;
      pNode->AddChild(lNode);
    }
  }
  if (lInstances > 1) {
    ReportWarning("node \"" + pId + "\" holds " + KString(lInstances) + " instances: the first is read into the "
                  "node, each other one into a child node of its own, named after the node and the element it "
                  "instances (\"" + lFirstExtra + "\" ...)");
  }
  // An attribute from an instance wins over the element's type: only a node still without one
  // becomes a joint or a null.
  if (!pNode->GetNodeAttribute()) {
    if (lType == "JOINT") {
      // ImportJoint has already set mImportStatus when it returns false.
      if (!ImportJoint(pNode, pId)) return false;
    } else {
      KFbxNull* lNull = KFbxNull::Create(&mManager, "");
      if (!lNull) return mImportStatus = false;
      pNode->SetNodeAttribute(lNull);
    }
  }
  FinishNodeTurns(pNode);
  return mImportStatus = true;
}

// Makes pNode a skeleton node and moves to it what was linked to a placeholder of the same name.
// It works on mClusters and mLinkPoses, which ImportControllerInstance fills, so only clusters and
// poses registered there by now are reached.
bool KFbxReaderColladaImpl::ImportJoint(KFbxNode* pNode, const KString& pId) {
  KFbxSkeleton* lSkeleton = KFbxSkeleton::Create(&mManager, "");
  if (!lSkeleton) return mImportStatus = false;
  lSkeleton->SetSkeletonType(KFbxSkeleton::eLIMB_NODE);
  pNode->SetNodeAttribute(lSkeleton);
  // The skins made placeholder links named after their joints: the first
  // joint of that name takes them over, in the clusters and in the poses.
  std::vector<KFbxNode*> lPlaceholders;
  for (KFbxCluster* lCluster : mClusters) {
    KFbxNode* lLink = lCluster->GetLink();
    if (!lLink || lLink == pNode || lLink->GetNameAsString() != pId) continue;
    // A placeholder carries no attribute, while a joint read earlier has its skeleton. A link of
    // this name with an attribute therefore means that the name was already taken by another node,
    // and the import stops.
    if (lLink->GetNodeAttribute()) {
      ReportError("link has two joints");
      return mImportStatus = false;
    }
    // The old link is disconnected before the new one is set, so that the cluster does not stay
    // connected to the placeholder as well.
    lCluster->DisconnectSrcObject(lLink);
    lCluster->SetLink(pNode);
    // Several clusters can share one placeholder; it is listed once so that the poses are searched
    // once for it.
    if (std::find(lPlaceholders.begin(), lPlaceholders.end(), lLink) == lPlaceholders.end()) {
      lPlaceholders.push_back(lLink);
    }
  }
  for (KFbxPose* lPose : mLinkPoses) {
    for (KFbxNode* lPlaceholder : lPlaceholders) {
      int lIndex = lPose->Find(lPlaceholder);
      if (lIndex < 0) continue;
      // The matrix is read before the entry is removed, because lIndex no longer names that entry
      // afterwards.
      KgeMatrix lMatrix = lPose->GetMatrix(lIndex);
      lPose->Remove(lIndex);
      // The node enters a pose once, with the matrix of the first placeholder found there; for a
      // further placeholder of the same name only the removal takes place.
      if (lPose->Find(pNode) < 0) lPose->Add(pNode, lMatrix, false);
    }
  }
  return mImportStatus = true;
}

// Adds the weights of pSource to pTarget and takes over its link, matrices and link mode. Without
// pPointsOf the point indices are copied as they are. With it, each weight goes undivided to every
// point made of the named one: if point 2 became points 2 and 4, a weight of 0.5 on point 2 is
// given to both. An index outside the map is dropped.
void KFbxReaderColladaImpl::CopyCluster(KFbxCluster* pTarget, KFbxCluster* pSource,
                                        const std::vector<std::vector<int>>* pPointsOf) {
  const int lCount = pSource->GetControlPointIndicesCount();
  const int* lIndices = pSource->GetControlPointIndices();
  const double* lWeights = pSource->GetControlPointWeights();
  for (int i = 0; i < lCount; ++i) {
    if (!pPointsOf) {
      pTarget->AddControlPointIndex(lIndices[i], lWeights[i]);
    } else if (lIndices[i] >= 0 && lIndices[i] < static_cast<int>(pPointsOf->size())) {
      for (int lPoint : (*pPointsOf)[static_cast<size_t>(lIndices[i])]) pTarget->AddControlPointIndex(lPoint, lWeights[i]);
    }
  }
  // The link is shared and not duplicated: the copies of a library cluster point at the same
  // placeholder node, which ImportJoint later recognises by its name.
  if (!pTarget->GetLink() && pSource->GetLink()) pTarget->SetLink(pSource->GetLink());
  KgeMatrix lMatrix;
  pTarget->SetTransformMatrix(pSource->GetTransformMatrix(lMatrix));
  pTarget->SetTransformLinkMatrix(pSource->GetTransformLinkMatrix(lMatrix));
  pTarget->SetLinkMode(pSource->GetLinkMode());
}

// Gives pNode what the instance's url names, looking among the attributes first and the
// controllers second. The materials follow only then, since their slots are searched in the mesh
// the node has just received. An empty fragment is looked up in neither table and ends in the
// error.
bool KFbxReaderColladaImpl::ImportInstance(xmlNode* pInstance, KFbxNode* pNode) {
  ColladaUrl lUrl = ColladaGetUrl(pInstance);
  int lIndex = lUrl.fragment.IsEmpty() ? -1 : mAttributeTable.Find(lUrl.fragment.Buffer());
  int lController = lIndex >= 0 || lUrl.fragment.IsEmpty() ? -1 : mControllerTable.Find(lUrl.fragment.Buffer());
  if (lIndex >= 0) {
    auto* lAttribute = reinterpret_cast<KFbxNodeAttribute*>(mAttributeTable.GetReferenceAt(lIndex));
    // An entry without an attribute is no failure: the node stays as it is, and ImportNodeContent
    // gives it a joint or a null.
    if (lAttribute) ImportNodeGeometry(pInstance, pNode, lAttribute);
  } else if (lController >= 0) {
    auto* lRecord = reinterpret_cast<ColladaController*>(mControllerTable.GetReferenceAt(lController));
    if (!ImportControllerInstance(pInstance, pNode, lRecord)) return mImportStatus = false;
  } else {
    ReportError("Library not found: " + lUrl.url);
    return mImportStatus = false;
  }
  std::vector<xmlNode*> lBindings;
  ColladaFindChildrenByName(pInstance, "bind_material", lBindings);
  for (xmlNode* lBinding : lBindings) {
    if (!ImportBindMaterial(lBinding, pNode)) return mImportStatus = false;
  }
  // The symbols no instance bound keep their placeholders.
  MakePlaceholders(pNode->GetMesh());
  return mImportStatus = true;
}

// Finds the slot of layer 0's material array that answers to pName: a filled slot by the name of
// its material, an empty one by the symbol recorded for its index. With an empty slot 0 recorded
// as "skin" and a material "red" in slot 1, "skin" gives 0 and "red" gives 1. The result is -1
// when there is no mesh, no layer, no material element, no name or no match.
int KFbxReaderColladaImpl::FindMaterialSlot(const KFbxMesh* pMesh, const char* pName) const {
  const KFbxLayer* lLayer = pMesh ? pMesh->GetLayer(0) : nullptr;
  const KFbxLayerElementMaterial* lElement = lLayer ? lLayer->GetMaterials() : nullptr;
  if (!lElement || !pName) return -1;
  const std::vector<ColladaPlaceholder>* lPlaceholders = nullptr;
  const auto lCopied = mCopiedFrom.find(pMesh);
  // The symbols are recorded under the library mesh only, so a copy is first traced back to the
  // mesh it was made from.
  const auto lFound = mPlaceholders.find(lCopied == mCopiedFrom.end() ? pMesh : lCopied->second);
  if (lFound != mPlaceholders.end()) lPlaceholders = &lFound->second;
  const KTypedArray<KFbxSurfaceMaterial*>& lDirect = lElement->GetDirectArray();
  for (int i = 0; i < lDirect.GetCount(); ++i) {
    const char* lName = nullptr;
    if (const KFbxSurfaceMaterial* lMaterial = lDirect.GetArray()[i]) {
      lName = lMaterial->GetName();
    } else if (lPlaceholders) {
      for (const ColladaPlaceholder& lPlaceholder : *lPlaceholders) {
        if (lPlaceholder.index == i) lName = lPlaceholder.symbol.Buffer();
      }
    }
    if (lName && std::strcmp(lName, pName) == 0) return i;
  }
  return -1;
}

// Fills the slots that are still empty with a material named after their symbol. It has to run
// after the bindings of an instance: FindMaterialSlot would otherwise meet the placeholder
// materials, and ImportBindMaterial would have to replace them.
void KFbxReaderColladaImpl::MakePlaceholders(KFbxMesh* pMesh) {
  if (!pMesh || mPlaceholders.empty()) return;
  const auto lCopied = mCopiedFrom.find(pMesh);
  const auto lFound = mPlaceholders.find(lCopied == mCopiedFrom.end() ? pMesh : lCopied->second);
  KFbxLayer* lLayer = pMesh->GetLayer(0);
  KFbxLayerElementMaterial* lElement = lLayer ? lLayer->GetMaterials() : nullptr;
  if (lFound == mPlaceholders.end() || !lElement) return;
  KTypedArray<KFbxSurfaceMaterial*>& lDirect = lElement->GetDirectArray();
  for (ColladaPlaceholder& lPlaceholder : lFound->second) {
    // Slots beyond the array and slots that already hold a material are left alone, so a bound
    // material is not overwritten.
    if (lPlaceholder.index >= lDirect.GetCount() || lDirect.GetAt(lPlaceholder.index)) continue;
    // The material is made at the first need and kept in the record, so the library mesh and all
    // its copies share one material per symbol.
    if (!lPlaceholder.material) lPlaceholder.material = KFbxSurfaceMaterial::Create(&mManager, lPlaceholder.symbol.Buffer());
    lDirect.SetAt(lPlaceholder.index, static_cast<KFbxSurfaceMaterial*>(lPlaceholder.material));
  }
}

// Puts the geometry at the end of a chain of controllers on pNode, applies the morphs, then builds
// clusters and a bind pose for each skin. The records in the library are templates: the clusters
// and poses are created anew for each instance.
bool KFbxReaderColladaImpl::ImportControllerInstance(xmlNode* pInstance, KFbxNode* pNode,
                                                     ColladaController* pRecord) {
  // A controller may deform what another controller makes (a skin over a
  // morph): follow the sources down to the geometry, outermost first.
  std::vector<ColladaController*> lChain{pRecord};
  KFbxNodeAttribute* lGeometry = nullptr;
  for (;;) {
    const KString& lSource = lChain.back()->source;
    // The source is a reference such as "#body"; dropping its first character gives the key "body"
    // of the tables.
    KString lId = lSource.Mid(1);
    int lIndex = mAttributeTable.Find(lId.Buffer());
    if (lIndex >= 0) {
      lGeometry = reinterpret_cast<KFbxNodeAttribute*>(mAttributeTable.GetReferenceAt(lIndex));
      break;
    }
    int lInner = mControllerTable.Find(lId.Buffer());
    auto* lRecord = lInner >= 0 ? reinterpret_cast<ColladaController*>(mControllerTable.GetReferenceAt(lInner))
                                : nullptr;
    // A controller already in the chain means that the sources run in a circle; without this test
    // the loop would not end.
    if (!lRecord || std::find(lChain.begin(), lChain.end(), lRecord) != lChain.end()) {
      // Nothing to deform: the node stays without geometry.
      ReportWarning("Library not found for controller target: " + lSource);
      return mImportStatus = true;
    }
    lChain.push_back(lRecord);
  }
  if (lGeometry) ImportNodeGeometry(pInstance, pNode, lGeometry);
  KFbxGeometry* lTarget = pNode->GetGeometry();
  // There is nothing to deform when the table entry was empty or when the attribute is not a
  // geometry, such as a light.
  if (!lTarget) return mImportStatus = true;
  // The morphs first, innermost first: giving the mesh its shapes may give
  // it a point per polygon corner, and the skins' weights then go to every
  // point made of the one they name.
  const int lPointCount = lTarget->GetControlPointsCount();
  KFbxMesh* lMesh = pNode->GetMesh();
  std::vector<int> lCorners;
  // The corners are copied now because ConvertShape may renumber them, and the old numbers are
  // needed afterwards to tell which point became which.
  if (lMesh && lMesh->GetPolygonVertices()) {
    lCorners.assign(lMesh->GetPolygonVertices(), lMesh->GetPolygonVertices() + lMesh->GetPolygonVertexCount());
  }
  for (auto lIt = lChain.rbegin(); lIt != lChain.rend(); ++lIt) {
    ColladaController* lRecord = *lIt;
    if (!lRecord->morphTargets.empty()) {
      ConvertShape(lTarget, pNode->GetNameAsString(), &lRecord->morphTargets, lRecord->morphWeightsSourceId,
                   &lRecord->morphWeights);
    }
  }
  // The points each point of the geometry became.
  std::vector<std::vector<int>> lPointsOf;
  const int* lNow = lMesh ? lMesh->GetPolygonVertices() : nullptr;
  // The map is built only when the corner count is the same and some corner names another point.
  // Otherwise it stays empty and CopyCluster takes the indices unchanged.
  if (lNow && lMesh->GetPolygonVertexCount() == static_cast<int>(lCorners.size()) &&
      !std::equal(lCorners.begin(), lCorners.end(), lNow)) {
    lPointsOf.resize(static_cast<size_t>(lPointCount));
    for (size_t c = 0; c < lCorners.size(); ++c) {
      if (lCorners[c] < 0 || lCorners[c] >= lPointCount) continue;
      // Old and new point are paired corner by corner. Corners 0 1 2 0 2 3 that became 0 1 2 3 4 5
      // give point 0 the points 0 and 3, point 1 the point 1, point 2 the points 2 and 4, and
      // point 3 the point 5. The search keeps a point from being listed twice, which would add its
      // weight twice.
      std::vector<int>& lPoints = lPointsOf[static_cast<size_t>(lCorners[c])];
      if (std::find(lPoints.begin(), lPoints.end(), lNow[c]) == lPoints.end()) lPoints.push_back(lNow[c]);
    }
  }
  for (auto lIt = lChain.rbegin(); lIt != lChain.rend(); ++lIt) {
    ColladaController* lRecord = *lIt;
    if (lRecord->clusters.empty()) continue;
    // The pose is created only after the clusters, so the position of this skin's first binding is
    // kept: everything from there on belongs to this skin and gets its pose below.
    const size_t lFirstBinding = mJointBindings.size();
    for (KFbxCluster* lSourceCluster : lRecord->clusters) {
      KFbxCluster* lCluster = KFbxCluster::Create(&mManager, "");
      if (!lCluster) return mImportStatus = false;
      CopyCluster(lCluster, lSourceCluster, lPointsOf.empty() ? nullptr : &lPointsOf);
      lTarget->AddCluster(lCluster);
      mClusters.push_back(lCluster);
      // Its joint is resolved once the visual scene stands.
      if (KFbxNode* lLink = lSourceCluster->GetLink()) {
        mJointBindings.push_back({lCluster, pInstance, lLink->GetNameAsString(), lRecord->id, nullptr});
      }
    }
    KFbxPose* lPose = KFbxPose::Create(&mManager, lRecord->id.Buffer());
    if (!lPose) return mImportStatus = false;
    for (size_t i = lFirstBinding; i < mJointBindings.size(); ++i) mJointBindings[i].pose = lPose;
    lPose->SetIsBindPose(true);
    if (lRecord->bindPose) CopyPose(lPose, lRecord->bindPose);
    // The deformed node stands in its own bind pose with the bind shape matrix, beside the links
    // copied from the record.
    lPose->Add(pNode, lRecord->bindShapeMatrix, false);
    mInstancePoses.push_back(lPose);
    // ImportJoint goes through mLinkPoses to exchange placeholders for joints, so a pose missing
    // there would keep the placeholder.
    mLinkPoses.push_back(lPose);
  }
  return mImportStatus = true;
}

// Collects the scene nodes that hold an instance of pId, in the element itself and in the nodes
// below it. The nodes are found again by name under pParent, so this depends on the names
// ImportNodeContent gave them. The result is empty for a null argument or an element that is
// neither a visual scene nor a node, which also ends the recursion.
std::vector<KFbxNode*> KFbxReaderColladaImpl::FindNodesInstancing(xmlNode* pElement, KFbxNode* pParent,
                                                                  const KString& pId) {
  std::vector<KFbxNode*> lNodes;
  if (!pElement || !pParent ||
      !(ColladaIsElement(pElement, "visual_scene") || ColladaIsElement(pElement, "node"))) {
    return lNodes;
  }
  // The node holds its first instance, a child node each further one
  // (ImportNodeContent).
  int lInstances = 0;
  for (xmlNode* lInstance = ColladaNextElement(pElement->children); lInstance;
       lInstance = ColladaNextElement(lInstance->next)) {
    if (!IsInstanceElement(lInstance)) continue;
    // The counting comes before the url is compared, since the place among all instances decides
    // where one went. In a node "car" with "#body" and then "#wheel", the search for "wheel" must
    // look for "car-wheel" although it is the first match.
    const bool lFirst = lInstances++ == 0;
    if (ColladaGetAttribute(lInstance, "url").Mid(1) != pId) continue;
    KFbxNode* lFound = nullptr;
    if (lFirst) {
      lFound = pParent->FindChild(ColladaGetAttribute(pElement, "name").Buffer(), true);
      // The nodes are named after their ids.
      if (!lFound) lFound = pParent->FindChild(ColladaGetAttribute(pElement, "id").Buffer(), true);
    } else {
      lFound = pParent->FindChild(ExtraInstanceName(ColladaGetAttribute(pElement, "id"), lInstance).Buffer(), true);
    }
    if (lFound) lNodes.push_back(lFound);
  }
  for (xmlNode* lChild = ColladaNextElement(pElement->children); lChild;
       lChild = ColladaNextElement(lChild->next)) {
    // pParent stays the same at every level, because each search by name starts from the top.
    std::vector<KFbxNode*> lMore = FindNodesInstancing(lChild, pParent, pId);
    lNodes.insert(lNodes.end(), lMore.begin(), lMore.end());
  }
  return lNodes;
}

// Replaces the slots named by the symbols with the materials bound to them and lets the textures
// follow. A symbol the mesh does not have is only warned about, whereas a missing technique_common
// or an unknown material fails the import.
bool KFbxReaderColladaImpl::ImportBindMaterial(xmlNode* pBindMaterial, KFbxNode* pNode) {
  xmlNode* lTechnique = ColladaFindTechniqueCommon(pBindMaterial);
  if (!lTechnique) {
    ReportError("no <technique_common> node found for bind_material node ");
    return mImportStatus = false;
  }
  std::vector<xmlNode*> lInstances;
  ColladaFindChildrenByName(lTechnique, "instance_material", lInstances);
  KFbxMesh* lMesh = pNode->GetMesh();
  // The polygons of each material index, once for all the symbols bound.
  std::vector<std::vector<int>> lPolygonsOf;
  for (xmlNode* lInstance : lInstances) {
    KString lSymbol = ColladaGetAttribute(lInstance, "symbol");
    KString lTarget = ColladaGetAttribute(lInstance, "target");
    int lIndex = FindMaterialSlot(lMesh, lSymbol.Buffer());
    if (lIndex < 0) {
      ReportWarning("material of symbol \"" + lSymbol + "\" not found for node \"" + pNode->GetName() + "\"");
      continue;
    }
    KString lMaterialId = lTarget.Mid(1);
    int lFound = mMaterialTable.Find(lMaterialId.Buffer());
    if (lFound < 0) {
      ReportError("Library not found: " + lMaterialId);
      return mImportStatus = false;
    }
    auto* lMaterial = reinterpret_cast<KFbxSurfaceMaterial*>(mMaterialTable.GetReferenceAt(lFound));
    // A slot was found, so the mesh, its layer 0 and the array exist: FindMaterialSlot gives -1
    // without them.
    KFbxLayer* lLayer = lMesh->GetLayer(0);
    KFbxLayerElementMaterial* lElement = lLayer->GetMaterials();
    if (!lElement) {
      lElement = mManager.CreateLayerElementMaterial("");
      if (!lElement) return mImportStatus = false;
      lLayer->SetMaterials(lElement);
    }
    lElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    KTypedArray<KFbxSurfaceMaterial*>& lDirect = lElement->GetDirectArray();
    KFbxSurfaceMaterial* lPlaceholder = lDirect.GetAt(lIndex);
    // Removing and inserting at the same index leaves the other slots in place, so the polygons'
    // indices stay valid and those of this slot now mean the new material.
    lDirect.RemoveAt(lIndex);
    lDirect.InsertAt(lIndex, &lMaterial);
    // What stood in the slot is only remembered here and not destroyed; a placeholder material can
    // also stand in other copies of the mesh.
    if (lPlaceholder) mReplacedMaterials.insert(lPlaceholder);
    // The textures follow the material the symbol now stands for, whatever
    // the symbol is called: nothing to do for a material without textures
    // on a mesh without any.
    const ColladaTextureBindings* lBindings = FindBindings(lMaterialId);
    if (!lBindings && !HasTextures(lMesh)) continue;
    // Built when the first symbol needs it. It stays valid for the following ones because each
    // binding exchanges one slot for one and does not touch the index array.
    if (lPolygonsOf.empty()) {
      lPolygonsOf.resize(static_cast<size_t>(lDirect.GetCount()));
      const KTypedArray<int32_t>& lIndices = lElement->GetIndexArray();
      const bool lByPolygon = lElement->GetMappingMode() == KFbxLayerElement::eBY_POLYGON;
      for (int p = 0; p < lMesh->GetPolygonCount(); ++p) {
        // Mapped by polygon, the indices 0 1 0 give slot 0 the polygons 0 and 2 and slot 1 the
        // polygon 1. With another mapping, the first index stands for all polygons. Indices out of
        // range put their polygon in no list.
        const int lKey = lByPolygon ? p : 0;
        const int lOf = lKey < lIndices.GetCount() ? lIndices.GetAt(lKey) : -1;
        if (lOf >= 0 && lOf < static_cast<int>(lPolygonsOf.size())) lPolygonsOf[static_cast<size_t>(lOf)].push_back(p);
      }
    }
    static const std::vector<int> kNone;
    const std::vector<int>& lPolygons = lIndex < static_cast<int>(lPolygonsOf.size()) ? lPolygonsOf[lIndex] : kNone;
    if (!ApplyTextureBindings(lMesh, lPolygons, lBindings)) return mImportStatus = false;
  }
  return mImportStatus = true;
}

// Reads the nine numbers of a lookat child as eye, interest and up, and builds the matrix of that
// view. Without such a child it returns false and leaves the outputs untouched.
bool KFbxReaderColladaImpl::ImportLookAt(xmlNode* pElement, KgeTVector& pEye, KgeTVector& pInterest,
                                         KgeTVector& pUp, KgeMatrix& pMatrix) {
  xmlNode* lLookAt = ColladaFindChildByName(pElement, "lookat");
  if (!lLookAt) return false;
  KString lText = ColladaGetContent(lLookAt);
  const char* lCursor = lText.Buffer();
  double lValues[9];
  // The cursor moves on with each number, so the order of the loop is the order of the text.
  for (double& lValue : lValues) lValue = ColladaParseDouble(&lCursor);
  pEye = KgeTVector(lValues[0], lValues[1], lValues[2], 0.0);
  pInterest = KgeTVector(lValues[3], lValues[4], lValues[5], 0.0);
  pUp = Normalized(KgeTVector(lValues[6], lValues[7], lValues[8], 0.0));
  // The direction runs from the interest to the eye, so the third axis points backwards. An eye at
  // (0, 0, 10), an interest at the origin and an up of (0, 1, 0) give the direction (0, 0, 1) and
  // the side (1, 0, 0), which is no rotation at all.
  KgeTVector lDirection = Normalized(KgeTVector(pEye[0] - pInterest[0], pEye[1] - pInterest[1],
                                                pEye[2] - pInterest[2], 0.0));
  KgeTVector lSide = Normalized(Cross(pUp, lDirection));
  pMatrix.SetIdentity();
  for (int c = 0; c < 3; ++c) {
    // The axes fill the elements 0, 4 and 8 onwards and the translation those from 12, the storage
    // the toolkit uses. The translation is the interest and not the eye; ImportNodeGeometry takes
    // only the rotation from this matrix.
    pMatrix.m[c] = lSide[c];
    pMatrix.m[4 + c] = pUp[c];
    pMatrix.m[8 + c] = lDirection[c];
    pMatrix.m[12 + c] = pInterest[c];
  }
  return true;
}

// Gives pNode an attribute of its own after the library's pAttribute. pElement serves only to
// reach the node's lookat for a camera. Types known but not supported fail the import, while an
// unknown type is only warned about.
bool KFbxReaderColladaImpl::ImportNodeGeometry(xmlNode* pElement, KFbxNode* pNode,
                                               KFbxNodeAttribute* pAttribute) {
  switch (pAttribute->GetAttributeType()) {
    case KFbxNodeAttribute::eMESH: {
      // The last use of a library mesh takes the mesh itself; the uses
      // before it get copies of it as the document made it.
      if (UseMesh(pAttribute)) {
        pNode->SetNodeAttribute(static_cast<KFbxMesh*>(pAttribute));
      } else {
        KFbxMesh* lMesh = KFbxMesh::Create(&mManager, "");
        if (!lMesh) return mImportStatus = false;
        pNode->SetNodeAttribute(lMesh);
        CopyMesh(lMesh, static_cast<KFbxMesh*>(pAttribute));
      }
      pNode->SetShadingMode(5);
      return mImportStatus = true;
    }
    case KFbxNodeAttribute::eNULL:
    case KFbxNodeAttribute::eSKELETON: {
      // Only the type of the library attribute is carried over: the node gets a new null or
      // skeleton without copied settings.
      KFbxNodeAttribute* lAttribute = pAttribute->GetAttributeType() == KFbxNodeAttribute::eNULL
                                          ? static_cast<KFbxNodeAttribute*>(KFbxNull::Create(&mManager, ""))
                                          : static_cast<KFbxNodeAttribute*>(KFbxSkeleton::Create(&mManager, ""));
      if (!lAttribute) return mImportStatus = false;
      pNode->SetNodeAttribute(lAttribute);
      return mImportStatus = true;
    }
    case KFbxNodeAttribute::eLIGHT: {
      KFbxLight* lLight = KFbxLight::Create(&mManager, "");
      if (!lLight) return mImportStatus = false;
      pNode->SetNodeAttribute(lLight);
      CopyLightSettings(lLight, static_cast<KFbxLight*>(pAttribute));
      // The view turn of spot and directional lights: FinishNodeTurns.
      return mImportStatus = true;
    }
    case KFbxNodeAttribute::eCAMERA: {
      KFbxCamera* lCamera = KFbxCamera::Create(&mManager, "");
      if (!lCamera) return mImportStatus = false;
      pNode->SetNodeAttribute(lCamera);
      CopyCameraSettings(lCamera, static_cast<KFbxCamera*>(pAttribute));
      KgeTVector lEye, lInterest, lUp;
      KgeMatrix lMatrix;
      // The lookat is a child of the node, the instance's parent; a child
      // node made for a further instance stands where that node is.
      if (!mExtraInstanceNodes.count(pNode) &&
          ImportLookAt(pElement ? pElement->parent : nullptr, lEye, lInterest, lUp, lMatrix)) {
        lCamera->SetPosition(lEye);
        lCamera->SetInterestPosition(lInterest);
        lCamera->SetUpVector(lUp);
        // This replaces the local rotation that ImportTransforms left on the node.
        pNode->SetLclRotation(lMatrix.GetR());
        lCamera->SetFocusSource(KFbxCamera::eCAMERA_INTEREST);
        KgeTVector lDistance(lInterest[0] - lEye[0], lInterest[1] - lEye[1], lInterest[2] - lEye[2], 0.0);
        // The focus distance is the length from eye to interest: an eye at (0, 3, 4) looking at
        // the origin gives 5.
        lCamera->SetFocusDistance(std::sqrt(lDistance[0] * lDistance[0] + lDistance[1] * lDistance[1] +
                                            lDistance[2] * lDistance[2]));
      }
      // The view turn: FinishNodeTurns.
      return mImportStatus = true;
    }
    case KFbxNodeAttribute::eMARKER:
      ReportError("bad geometry: marker not implemented.");
      return mImportStatus = false;
    case KFbxNodeAttribute::eCAMERA_SWITCHER:
      ReportError("bad node attributed: camera switcher not implemented.");
      return mImportStatus = false;
    case KFbxNodeAttribute::eNURB:
    case KFbxNodeAttribute::ePATCH:
      ReportError(KString("bad geometry in node ") + pNode->GetName() +
                  ": nurb and patches not implemented.\n");
      return mImportStatus = false;
    default:
      ReportWarning(KString("unknown geometry for node ") + pNode->GetName());
      return mImportStatus = true;
  }
}

// Turns the document positions of the rotations about X, Y and Z into the toolkit's rotation
// order. A negative position marks an axis without a rotation, and pCount is the number of
// rotations present. With fewer than two the order makes no difference and 0 is returned.
int KFbxReaderColladaImpl::ComputeRotationOrder(const int pPosition[3], int pCount) {
  if (pCount < 2) return 0;
  int lPosition[3] = {pPosition[0], pPosition[1], pPosition[2]};
  if (pCount == 2) {
    // These are the pairs Y X, Z X and Z Y. All three already fit the sequence Z Y X of order 0,
    // so the default order is kept for them.
    if (lPosition[0] == 1 || (lPosition[0] < 0 && lPosition[1] == 1)) return 0;
  }
  int lNext = pCount;
  for (int i = 0; i < 3; ++i) {
    // Axes without a rotation are placed behind the present ones. For X followed by Z the
    // positions 0, -1, 1 become 0, 2, 1, the axes in order are X Z Y, and the table gives 2.
    if (lPosition[i] < 0) lPosition[i] = lNext++;
  }
  // The axes in document order (equal positions: the lower axis first).
  int lAxes[3] = {0, 1, 2};
  for (int i = 0; i < 3; ++i) {
    for (int j = i + 1; j < 3; ++j) {
      if (lPosition[lAxes[j]] < lPosition[lAxes[i]]) std::swap(lAxes[i], lAxes[j]);
    }
  }
  // Each row is a sequence of axes in document order and the order it stands for. The document's
  // last rotation acts on a point first, so the toolkit's order reads the row backwards: Z Y X in
  // the document is XYZ, order 0.
  static const int kTable[6][4] = {{2, 1, 0, 0}, {1, 2, 0, 1}, {0, 2, 1, 2},
                                   {2, 0, 1, 3}, {1, 0, 2, 4}, {0, 1, 2, 5}};
  for (const auto& lRow : kTable) {
    if (lRow[0] == lAxes[0] && lRow[1] == lAxes[1] && lRow[2] == lAxes[2]) return lRow[3];
  }
  // The table covers all six sequences of three axes, so one of its rows has matched before this
  // point.
  return 0;
}

}  // namespace zevude_2006_11_1
