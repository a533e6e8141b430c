// The glTF reader's nodes: the scene read and its roots, what each glTF
// node becomes (a toolkit node, or one of the helpers the glTF writer adds,
// folded back into the node it stands for), the scene's axes and unit, the
// node tree with each node's placement, cameras and lights.
#include <algorithm>
#include <cmath>

#include "core/base/kgematrix.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kzevudemanager.h"
#include "gltf/internal/kgltfconventions.h"
#include "gltf/internal/kgltfreaderimpl.h"
#include "io/plugins/kfbxdefaultconvention.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/document/kfbxaxissystem.h"
#include "scene/document/kfbxglobalsettings.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodetransformmath.h"

namespace zevude_2006_11_1 {

namespace {

// This is 180 / pi. glTF keeps angles in radians, and the camera and light code below multiplies
// by this before handing angles to the toolkit.
constexpr double kRadiansToDegrees = 57.295779513082320876;

// The role the glTF writer gave a helper node ("" for none).
std::string RoleOf(const tinygltf::Node& pNode) {
  // Each level is tested for its type before it is read, so extras of an unexpected shape give "",
  // and PlanNodes then leaves the node an ordinary one.
  if (!pNode.extras.IsObject() || !pNode.extras.Has(kGltfExtrasKey)) return std::string();
  const tinygltf::Value& lOwn = pNode.extras.Get(kGltfExtrasKey);
  if (!lOwn.IsObject() || !lOwn.Has(kGltfExtrasRole) || !lOwn.Get(kGltfExtrasRole).IsString()) return std::string();
  return lOwn.Get(kGltfExtrasRole).Get<std::string>();
}

// A number of the toolkit's own extras of pValue; pFallback without one.
double OwnNumber(const tinygltf::Value& pExtras, const char* pKey, double pFallback) {
  if (!pExtras.IsObject() || !pExtras.Has(kGltfExtrasKey)) return pFallback;
  const tinygltf::Value& lOwn = pExtras.Get(kGltfExtrasKey);
  if (!lOwn.IsObject() || !lOwn.Has(pKey) || !lOwn.Get(pKey).IsNumber()) return pFallback;
  const double lValue = lOwn.Get(pKey).GetNumberAsDouble();
  // A NaN or an infinity counts as no number, so callers may clamp, compare and divide without
  // testing for them again.
  return std::isfinite(lValue) ? lValue : pFallback;
}

}  // namespace

// Gives code outside this file the same checked lookup, as OwnNumber itself is local to it.
double GltfOwnNumber(const tinygltf::Value& pExtras, const char* pKey, double pFallback) {
  return OwnNumber(pExtras, pKey, pFallback);
}

// Gives the node's placement relative to its glTF parent. A matrix wins over separate translation,
// rotation and scale; a part the file leaves out keeps the default of GltfTrs.
GltfTrs GltfReaderImpl::LocalOf(int pIndex) const {
  const tinygltf::Node& n = mModel.nodes[static_cast<size_t>(pIndex)];
  GltfTrs lTrs;
  if (n.matrix.size() == 16) {
    GltfMatrix lMatrix;
    for (int i = 0; i < 16; ++i) lMatrix.m[i] = n.matrix[static_cast<size_t>(i)];
    // glTF stores matrices column by column, so 3, 7, 11 and 15 form the bottom row. Forcing it to
    // 0 0 0 1 gives the split an affine matrix whatever the file holds there.
    lMatrix.m[3] = lMatrix.m[7] = lMatrix.m[11] = 0.0;
    lMatrix.m[15] = 1.0;
    GltfSplit(lMatrix, lTrs);
    return lTrs;
  }
  if (n.translation.size() == 3) std::copy(n.translation.begin(), n.translation.end(), lTrs.t);
  // The order is x, y, z, w. Normalizing keeps a rounded quaternion from bringing a scale of its
  // own into the rotation matrix.
  if (n.rotation.size() == 4) lTrs.r = GltfNormalized({n.rotation[0], n.rotation[1], n.rotation[2], n.rotation[3]});
  if (n.scale.size() == 3) std::copy(n.scale.begin(), n.scale.end(), lTrs.s);
  return lTrs;
}

// Each result is kept in its node's entry and computed once. The reference points into mNodes, so
// it holds only until ChooseScene fills that array anew. PlanNodes and SetSceneConvention must
// have settled mConversion first, or a kept matrix could rest on the wrong root.
const GltfMatrix& GltfReaderImpl::World(int pIndex) {
  // The chain up to a node already placed, then down again (no recursion:
  // a deep tree is no danger).
  std::vector<int> lChain;
  // With 5 under 2 under 0 and only 0 placed, the chain is 5, 2. Walking it backwards places 2
  // first, so 5 finds its parent's matrix ready.
  for (int n = pIndex; n >= 0 && !mNodes[static_cast<size_t>(n)].mWorldMade; n = mNodes[static_cast<size_t>(n)].mParent)
    lChain.push_back(n);
  for (auto it = lChain.rbegin(); it != lChain.rend(); ++it) {
    GltfReadNode& lNode = mNodes[static_cast<size_t>(*it)];
    // The conversion root counts as identity because its turn and scale are carried by the scene's
    // axis system and unit. Applying them here too would count them twice in the parent scales
    // PlaceNode takes out.
    if (*it == mConversion) {
      lNode.mWorld = GltfMatrix();
    } else {
      const GltfMatrix lLocal = GltfMatrixOf(LocalOf(*it));
      // The parent's matrix stands on the left, so a point goes through the node's own placement
      // first and its ancestors' after that.
      lNode.mWorld = lNode.mParent >= 0 ? mNodes[static_cast<size_t>(lNode.mParent)].mWorld * lLocal : lLocal;
    }
    lNode.mWorldMade = true;
  }
  return mNodes[static_cast<size_t>(pIndex)].mWorld;
}

void GltfReaderImpl::ChooseScene() {
  // Fresh entries drop the uses, toolkit nodes and world matrices of an earlier read. A node that
  // no child list names keeps the default parent, which the root tests expect to be negative.
  mNodes.assign(mModel.nodes.size(), GltfReadNode());
  for (size_t i = 0; i < mModel.nodes.size(); ++i) {
    for (int c : mModel.nodes[i].children) mNodes[static_cast<size_t>(c)].mParent = static_cast<int>(i);
  }
  mRoots.clear();
  // Without a default scene the first one is taken; -1 means the file has no scenes, and then the
  // nodes without a parent serve as roots.
  const int lScene = mModel.defaultScene >= 0 ? mModel.defaultScene : mModel.scenes.empty() ? -1 : 0;
  if (lScene >= 0) {
    for (int r : mModel.scenes[static_cast<size_t>(lScene)].nodes) {
      // A root listed twice is kept once, at its first place; otherwise MakeNodes would build its
      // whole subtree twice.
      if (std::find(mRoots.begin(), mRoots.end(), r) == mRoots.end()) mRoots.push_back(r);
    }
    if (mModel.scenes.size() > 1) Note("scene other than the default one not read");
  } else {
    for (size_t i = 0; i < mNodes.size(); ++i) {
      if (mNodes[i].mParent < 0) mRoots.push_back(static_cast<int>(i));
    }
  }
}

// Decides the use of each node before any toolkit node is made. A role is believed only when the
// node also has the shape that goes with it; otherwise the node stays an ordinary one and its
// content is still read.
bool GltfReaderImpl::PlanNodes() {
  // Every node the roots reach is a node of its own, until its role says
  // otherwise.
  std::vector<int> lStack(mRoots.rbegin(), mRoots.rend());
  while (!lStack.empty()) {
    const int n = lStack.back();
    lStack.pop_back();
    mNodes[static_cast<size_t>(n)].mUse = GltfNodeUse::eNode;
    const std::vector<int>& lChildren = mModel.nodes[static_cast<size_t>(n)].children;
    for (auto it = lChildren.rbegin(); it != lChildren.rend(); ++it) lStack.push_back(*it);
  }
  mConversion = -1;
  for (size_t i = 0; i < mNodes.size(); ++i) {
    // Nodes the roots do not reach were never marked by the walk above, and their roles are
    // ignored.
    if (mNodes[i].mUse == GltfNodeUse::eUnused) continue;
    const tinygltf::Node& n = mModel.nodes[i];
    const std::string lRole = RoleOf(n);
    if (lRole.empty()) continue;
    const int lParent = mNodes[i].mParent;
    if (lRole == kGltfRoleConversion && lParent < 0 && mConversion < 0 && n.mesh < 0 && n.camera < 0) {
      // Only the first fitting root is taken. A later one fails the mConversion < 0 test and
      // remains an ordinary node.
      mConversion = static_cast<int>(i);
      mNodes[i].mUse = GltfNodeUse::eConversion;
      const double lUnit = OwnNumber(n.extras, kGltfExtrasUnit, 1.0);
      // A unit of zero or less falls back to 1, since MakeCamera divides by this value.
      mCentimetresPerUnit = lUnit > 0.0 ? lUnit : 1.0;
    } else if (lRole == kGltfRoleCompensation && n.children.size() == 1 && n.mesh < 0 && n.camera < 0 &&
               RoleOf(mModel.nodes[static_cast<size_t>(n.children[0])]).empty() &&
               mModel.nodes[static_cast<size_t>(n.children[0])].name == n.name) {
      // The pair becomes one toolkit node, made from the child; this outer node gets none. The
      // child has no role, so its own turn in this loop skips it and eFolded stays, whichever of
      // the two indices comes first.
      mNodes[i].mUse = GltfNodeUse::eCompensation;
      mNodes[static_cast<size_t>(n.children[0])].mUse = GltfNodeUse::eFolded;
    } else if ((lRole == kGltfRoleGeometric || lRole == kGltfRoleView) && lParent >= 0 && n.children.empty() &&
               n.skin < 0) {
      // Such a leaf gets no toolkit node of its own; MakeNodes points it at its parent's instead.
      mNodes[i].mUse = GltfNodeUse::eAttribute;
    } else if (lRole == kGltfRoleSkinnedMesh && lParent < 0 && n.children.empty() && n.mesh >= 0 && n.skin >= 0) {
      // MakeNodes makes no toolkit node for this use either, as it builds only eNode and eFolded.
      mNodes[i].mUse = GltfNodeUse::eSkinnedMesh;
    }
  }
  // A helper's parent must be a node of the scene for the helper to fold
  // into it.
  for (size_t i = 0; i < mNodes.size(); ++i) {
    // This takes a second pass because a parent may have a higher index than its helper, so its
    // use may not have been settled when the helper was met. Helpers are leaves, so turning one
    // back into an ordinary node affects no other helper.
    if (mNodes[i].mUse != GltfNodeUse::eAttribute) continue;
    const GltfNodeUse lParentUse = mNodes[static_cast<size_t>(mNodes[i].mParent)].mUse;
    if (lParentUse != GltfNodeUse::eNode && lParentUse != GltfNodeUse::eFolded) mNodes[i].mUse = GltfNodeUse::eNode;
  }
  return true;
}

// Must run between PlanNodes and MakeNodes: it needs the conversion root that was found, may give
// that root back as an ordinary node, and settles the unit that camera distances are scaled by.
void GltfReaderImpl::SetSceneConvention(KFbxScene& pScene) {
  KFbxGlobalSettings* lSettings = pScene.GetGlobalSettings();
  if (!lSettings) return;
  if (mConversion < 0) {
    // glTF's own: Y up, right-handed, metres.
    lSettings->SetAxisSystem(KFbxAxisSystem(2, 1, false));
    lSettings->SetSystemUnit(KFbxUnitScale(kGltfCentimetresPerMetre));
    mCentimetresPerUnit = kGltfCentimetresPerMetre;
    return;
  }
  // The axis system whose change into glTF's is the conversion root's turn.
  const GltfMatrix lWanted = GltfMatrixOf(LocalOf(mConversion));
  for (int lUp : {2, 3, 1, -2, -3, -1}) {
    for (int lFront : {1, -1, 2, -2}) {
      for (bool lLeft : {false, true}) {
        // The candidate is written into the scene itself because KFbxDefaultConvention takes the
        // scene as its input. When it matches, the settings are therefore already in place and the
        // function just returns.
        lSettings->SetAxisSystem(KFbxAxisSystem(lUp, lFront, lLeft));
        lSettings->SetSystemUnit(KFbxUnitScale(mCentimetresPerUnit));
        const KFbxDefaultConvention lConvention(pScene);
        GltfMatrix lMatrix = GltfFromKge(lConvention.GetMatrix());
        for (int c = 0; c < 3; ++c) {
          // The convention's matrix leads to centimetres and the conversion root's to metres. With
          // a unit of one centimetre, a column of length 1 becomes 0.01 before the comparison.
          for (int r = 0; r < 3; ++r) lMatrix.At(r, c) /= kGltfCentimetresPerMetre;
        }
        if (GltfRelativeDifference(lMatrix, lWanted) < 1e-9) return;
      }
    }
  }
  // A turn no axis system gives: the root stays a node of its own.
  lSettings->SetAxisSystem(KFbxAxisSystem(2, 1, false));
  lSettings->SetSystemUnit(KFbxUnitScale(kGltfCentimetresPerMetre));
  mCentimetresPerUnit = kGltfCentimetresPerMetre;
  mNodes[static_cast<size_t>(mConversion)].mUse = GltfNodeUse::eNode;
  mConversion = -1;
}

// Needs lRead.mNode to be set already. Translation, rotation and scale go in as local values, and
// the inherit type tells the toolkit how to combine them with the parent's.
void GltfReaderImpl::PlaceNode(int pIndex) {
  GltfReadNode& lRead = mNodes[static_cast<size_t>(pIndex)];
  KFbxNode& lNode = *lRead.mNode;
  GltfTrs lTrs = LocalOf(pIndex);
  const tinygltf::Node& n = mModel.nodes[static_cast<size_t>(pIndex)];
  if (n.matrix.size() == 16) {
    GltfMatrix lMatrix;
    for (int i = 0; i < 16; ++i) lMatrix.m[i] = n.matrix[static_cast<size_t>(i)];
    // LocalOf has already split the matrix without keeping shear; the test here only reports that
    // something was lost.
    if (!GltfIsShearFree(lMatrix, 1e-6)) Note("node matrix with shear read without it (a node holds no shear)");
  }
  if (lRead.mUse == GltfNodeUse::eFolded) {
    // The writer's two nodes: the first undoes the parent's scale, the
    // second turns and scales. The toolkit's inherit type 0 keeps the
    // parent's scale off the node's turn: its scale is the second's over
    // the parent's.
    const int lFirst = lRead.mParent;
    const GltfTrs lOuter = LocalOf(lFirst);
    const int lAbove = mNodes[static_cast<size_t>(lFirst)].mParent;
    double lParentScale[3] = {1.0, 1.0, 1.0};
    // The lengths come from the world matrix, so they hold the scale of all ancestors together,
    // not just the nearest one's.
    if (lAbove >= 0) GltfColumnLengths(World(lAbove), lParentScale);
    for (int a = 0; a < 3; ++a) {
      lTrs.t[a] = lOuter.t[a];
      // With an accumulated parent scale of 2 and a scale of 6 on the inner node, the toolkit node
      // gets 3. An axis whose parent scale is practically zero is left undivided.
      if (lParentScale[a] > 1e-300) lTrs.s[a] /= lParentScale[a];
    }
    lNode.SetTransformInheritType(0);
  } else {
    // glTF multiplies the parent's whole matrix.
    lNode.SetTransformInheritType(1);
  }
  KgeMatrix lRotation;
  GltfToKge(GltfRotationMatrix(lTrs.r), lRotation);
  double lAngles[3] = {0.0, 0.0, 0.0};
  // The toolkit's local rotation is set as three angles, so the quaternion goes through a matrix
  // and is then solved against this node's own transform data.
  ComputeLocalRotationAngles(lAngles, lNode.GetTransformData(), lRotation, nullptr);
  lNode.SetLclTranslation(KgeTVector(lTrs.t[0], lTrs.t[1], lTrs.t[2], 0.0));
  lNode.SetLclRotation(KgeTVector(lAngles[0], lAngles[1], lAngles[2], 0.0));
  lNode.SetLclScaling(KgeTVector(lTrs.s[0], lTrs.s[1], lTrs.s[2], 0.0));
}

void GltfReaderImpl::ReadUserProperties(const tinygltf::Node& pGltf, KFbxNode& pNode) {
  if (!pGltf.extras.IsObject() || !pGltf.extras.Has(kGltfExtrasKey)) return;
  const tinygltf::Value& lOwn = pGltf.extras.Get(kGltfExtrasKey);
  if (!lOwn.IsObject() || !lOwn.Has(kGltfExtrasProperties) || !lOwn.Get(kGltfExtrasProperties).IsObject()) return;
  const tinygltf::Value& lProperties = lOwn.Get(kGltfExtrasProperties);
  // The type tests run from narrow to wide: IsNumber also accepts integers, so IsInt has to come
  // before it or whole numbers would become DTNumber properties.
  for (const std::string& lName : lProperties.Keys()) {
    const tinygltf::Value& v = lProperties.Get(lName);
    KFbxProperty lProperty;
    if (v.IsBool()) {
      lProperty = KFbxProperty::CreateOrReuse(&pNode, lName.c_str(), DTBool, "", true);
      const bool lValue = v.Get<bool>();
      lProperty.Set(&lValue, eFbxBool);
    } else if (v.IsInt()) {
      lProperty = KFbxProperty::CreateOrReuse(&pNode, lName.c_str(), DTInteger, "", true);
      const int32_t lValue = v.Get<int>();
      lProperty.Set(&lValue, eFbxInt);
    } else if (v.IsNumber()) {
      lProperty = KFbxProperty::CreateOrReuse(&pNode, lName.c_str(), DTNumber, "", true);
      const double lValue = v.GetNumberAsDouble();
      lProperty.Set(&lValue, eFbxDouble);
    } else if (v.IsString()) {
      lProperty = KFbxProperty::CreateOrReuse(&pNode, lName.c_str(), DTString, "", true);
      const KString lValue(v.Get<std::string>().c_str());
      lProperty.Set(&lValue, eFbxString);
    } else if (v.IsArray() && (v.ArrayLen() == 3 || v.ArrayLen() == 4)) {
      // Only arrays of three or four entries have a matching vector type here; other lengths fall
      // through to the note below.
      double lValues[4] = {0.0, 0.0, 0.0, 0.0};
      for (size_t k = 0; k < v.ArrayLen(); ++k) lValues[k] = v.Get(static_cast<int>(k)).GetNumberAsDouble();
      if (v.ArrayLen() == 3) {
        lProperty = KFbxProperty::CreateOrReuse(&pNode, lName.c_str(), DTVector3D, "", true);
        const fbxDouble3 lValue(lValues[0], lValues[1], lValues[2]);
        lProperty.Set(&lValue, eFbxDouble3);
      } else {
        lProperty = KFbxProperty::CreateOrReuse(&pNode, lName.c_str(), DTVector4D, "", true);
        const fbxDouble4 lValue(lValues[0], lValues[1], lValues[2], lValues[3]);
        lProperty.Set(&lValue, eFbxDouble4);
      }
    } else {
      Note("node extras property of a kind the toolkit's properties do not hold not read");
      continue;
    }
    if (lProperty.IsValid()) lProperty.ModifyFlag(eFbxPropertyUser, true);
  }
}

bool GltfReaderImpl::MakeNodes(KFbxScene& pScene) {
  KFbxNode* lRoot = pScene.GetRootNode();
  if (!lRoot) {
    mError = "The scene has no root node";
    return false;
  }
  // Depth first in the file's order, so that children keep their order.
  std::vector<int> lStack(mRoots.rbegin(), mRoots.rend());
  while (!lStack.empty()) {
    const int i = lStack.back();
    lStack.pop_back();
    GltfReadNode& lRead = mNodes[static_cast<size_t>(i)];
    const tinygltf::Node& n = mModel.nodes[static_cast<size_t>(i)];
    // Children are pushed before the use is tested, so the subtree under a conversion or
    // compensation node is still visited although that node is skipped.
    for (auto it = n.children.rbegin(); it != n.children.rend(); ++it) lStack.push_back(*it);
    if (lRead.mUse != GltfNodeUse::eNode && lRead.mUse != GltfNodeUse::eFolded) continue;
    // The toolkit parent: the nearest glTF ancestor that is a toolkit node.
    KFbxNode* lParent = lRoot;
    // Skipped ancestors have no mNode and are passed over. A folded node whose compensation parent
    // sits directly under the conversion root thus ends up under the scene's root node.
    for (int p = lRead.mParent; p >= 0; p = mNodes[static_cast<size_t>(p)].mParent) {
      if (mNodes[static_cast<size_t>(p)].mNode) {
        lParent = mNodes[static_cast<size_t>(p)].mNode;
        break;
      }
    }
    KFbxNode* lNode = KFbxNode::Create(&mManager, n.name.c_str());
    if (!lNode) {
      mError = "Out of memory";
      return false;
    }
    lParent->AddChild(lNode);
    // Has to precede PlaceNode, which reaches the toolkit node through this field.
    lRead.mNode = lNode;
    PlaceNode(i);
    ReadUserProperties(n, *lNode);
  }
  // Helpers point at the toolkit node they belong to.
  for (size_t i = 0; i < mNodes.size(); ++i) {
    GltfReadNode& lRead = mNodes[i];
    // PlanNodes has made sure that the parent is an ordinary or folded node, so its toolkit node
    // exists by now.
    if (lRead.mUse == GltfNodeUse::eAttribute) lRead.mNode = mNodes[static_cast<size_t>(lRead.mParent)].mNode;
  }
  return true;
}

// pTurned says that the owner already faces the way the toolkit's camera does, so the camera goes
// straight onto it without a turning child.
void GltfReaderImpl::MakeCamera(int pCamera, KFbxNode& pOwner, bool pTurned) {
  const tinygltf::Camera& c = mModel.cameras[static_cast<size_t>(pCamera)];
  KFbxNode* lHolder = &pOwner;
  if (!pTurned) {
    // A camera of another program: a child node turns the toolkit's camera
    // (along +X) to look down the node's -Z.
    lHolder = KFbxNode::Create(&mManager, (c.name.empty() ? pOwner.GetName() : c.name.c_str()));
    if (!lHolder) return;
    pOwner.AddChild(lHolder);
    lHolder->SetTransformInheritType(1);
    // A turn of 90 degrees about Y takes +X to -Z.
    lHolder->SetLclRotation(KgeTVector(0.0, 90.0, 0.0, 0.0));
  }
  if (lHolder->GetNodeAttribute()) {
    Note("node with several attributes read with its first (the toolkit's nodes hold one)");
    return;
  }
  KFbxCamera* lCamera = KFbxCamera::Create(&mManager, "");
  if (!lCamera) return;
  // Turns glTF's metres into scene units: at one centimetre per unit the factor is 100, and a near
  // plane of 0.1 becomes 10.
  const double lUnits = kGltfCentimetresPerMetre / mCentimetresPerUnit;
  // Clamping before the cast keeps a huge number from overflowing the int; a mode the switch below
  // does not name ends up as vertical.
  const int lMode = static_cast<int>(std::max(-1.0, std::min(16.0, OwnNumber(c.extras, kGltfExtrasApertureMode, KFbxCamera::eVERTICAL))));
  if (c.type == "orthographic") {
    lCamera->SetCameraProjectionType(KFbxCamera::eORTHOGONAL);
    const double lHalfWidth = std::fabs(c.orthographic.xmag);
    if (lHalfWidth > 0.0 && std::isfinite(lHalfWidth)) lCamera->SetOrthoZoom(lHalfWidth * lUnits);
    // Both magnitudes are half sizes, so their ratio is width over height: 4 by 2 gives an aspect
    // of 2 to 1.
    if (std::fabs(c.orthographic.ymag) > 0.0 && lHalfWidth > 0.0)
      lCamera->SetAspect(KFbxCamera::eFIXED_RATIO, lHalfWidth / std::fabs(c.orthographic.ymag), 1.0);
    if (c.orthographic.znear >= 0.0 && std::isfinite(c.orthographic.znear)) lCamera->SetNearPlane(c.orthographic.znear * lUnits);
    if (c.orthographic.zfar > 0.0 && std::isfinite(c.orthographic.zfar)) lCamera->SetFarPlane(c.orthographic.zfar * lUnits);
  } else {
    const tinygltf::PerspectiveCamera& p = c.perspective;
    lCamera->SetCameraProjectionType(KFbxCamera::ePERSPECTIVE);
    // glTF may omit the aspect ratio. The new camera's own is then used, as the horizontal angle
    // cannot be worked out without one.
    double lAspect = lCamera->GetAspectW() > 0.0 && lCamera->GetAspectH() > 0.0 ? lCamera->GetAspectW() / lCamera->GetAspectH() : 4.0 / 3.0;
    if (p.aspectRatio > 0.0 && std::isfinite(p.aspectRatio)) {
      lAspect = p.aspectRatio;
      lCamera->SetAspect(KFbxCamera::eFIXED_RATIO, lAspect, 1.0);
    }
    const double lVertical = p.yfov > 0.0 && std::isfinite(p.yfov) ? p.yfov : 40.0 / kRadiansToDegrees;
    // The tangents of the half angles scale with the aspect, not the angles themselves: 90 degrees
    // vertical at aspect 2 gives about 126.9 horizontal, not 180.
    const double lHorizontal = 2.0 * std::atan(std::tan(lVertical / 2.0) * lAspect);
    switch (lMode) {
      case KFbxCamera::eHORIZONTAL_AND_VERTICAL:
        lCamera->SetApertureMode(KFbxCamera::eHORIZONTAL_AND_VERTICAL);
        lCamera->SetDefaultFieldOfViewX(lHorizontal * kRadiansToDegrees);
        lCamera->SetDefaultFieldOfViewY(lVertical * kRadiansToDegrees);
        break;
      case KFbxCamera::eHORIZONTAL:
        lCamera->SetApertureMode(KFbxCamera::eHORIZONTAL);
        lCamera->SetDefaultFieldOfView(lHorizontal * kRadiansToDegrees);
        break;
      case KFbxCamera::eFOCAL_LENGTH:
        lCamera->SetApertureMode(KFbxCamera::eFOCAL_LENGTH);
        // Film height in inches times 25.4 gives millimetres. A height of 1 inch seen at 90
        // degrees gives 25.4 / 2 = 12.7.
        lCamera->SetDefaultFocalLength(lCamera->GetFilmHeight() * 25.4 / (2.0 * std::tan(lVertical / 2.0)));
        break;
      default:
        lCamera->SetApertureMode(KFbxCamera::eVERTICAL);
        lCamera->SetDefaultFieldOfView(lVertical * kRadiansToDegrees);
        break;
    }
    if (p.znear > 0.0 && std::isfinite(p.znear)) lCamera->SetNearPlane(p.znear * lUnits);
    // glTF leaves zfar out for an endless view; it then reads as 0 and the camera keeps its
    // default far plane.
    if (p.zfar > 0.0 && std::isfinite(p.zfar)) lCamera->SetFarPlane(p.zfar * lUnits);
  }
  lHolder->SetNodeAttribute(lCamera);
}

void GltfReaderImpl::MakeLight(int pLight, KFbxNode& pOwner, bool pTurned) {
  const tinygltf::Light& l = mModel.lights[static_cast<size_t>(pLight)];
  KFbxNode* lHolder = &pOwner;
  if (!pTurned) {
    // A light of another program: a child node turns the toolkit's light
    // (along -Y) to shine down the node's -Z.
    lHolder = KFbxNode::Create(&mManager, (l.name.empty() ? pOwner.GetName() : l.name.c_str()));
    if (!lHolder) return;
    pOwner.AddChild(lHolder);
    lHolder->SetTransformInheritType(1);
    // A turn of 90 degrees about X takes -Y to -Z.
    lHolder->SetLclRotation(KgeTVector(90.0, 0.0, 0.0, 0.0));
  }
  if (lHolder->GetNodeAttribute()) {
    Note("node with several attributes read with its first (the toolkit's nodes hold one)");
    return;
  }
  KFbxLight* lLight = KFbxLight::Create(&mManager, "");
  if (!lLight) return;
  // A type other than directional or spot is read as a point light.
  lLight->SetLightType(l.type == "directional" ? KFbxLight::eDIRECTIONAL : l.type == "spot" ? KFbxLight::eSPOT : KFbxLight::ePOINT);
  double lColor[3] = {1.0, 1.0, 1.0};
  for (size_t i = 0; i < 3 && i < l.color.size(); ++i) lColor[i] = std::isfinite(l.color[i]) ? l.color[i] : 1.0;
  const double lIntensity = std::isfinite(l.intensity) && l.intensity >= 0.0 ? l.intensity : 1.0;
  // The toolkit's own intensity when the file keeps it, the colour then
  // brighter by what the intensity holds beyond it; else glTF's intensity
  // over the toolkit's scale.
  const double lOwn = OwnNumber(l.extras, kGltfExtrasIntensity, -1.0);
  double lToolkit = lIntensity / kGltfLightIntensityScale;
  if (lOwn > 0.0) {
    const double lBrightest = lIntensity / (lOwn * kGltfLightIntensityScale);
    if (lBrightest > 1.0 + 1e-12) {
      // If glTF's intensity is three times what the stored one accounts for, a colour of 1, 0.5, 0
      // becomes 3, 1.5, 0. The small margin in the test keeps rounding from altering colours that
      // need no change.
      for (double& c : lColor) c *= lBrightest;
    }
    lToolkit = lOwn;
  } else if (lOwn == 0.0) {
    lToolkit = 0.0;
  }
  lLight->SetDefaultColor(KgeTVector(lColor[0], lColor[1], lColor[2], 1.0));
  lLight->SetDefaultIntensity(lToolkit);
  if (l.type == "spot") {
    const double lOuter = std::isfinite(l.spot.outerConeAngle) ? l.spot.outerConeAngle : 0.7853981633974483;
    // glTF measures the cone from its axis to its edge, the toolkit across the whole cone. The
    // fallback of pi / 4 therefore gives 90 degrees.
    lLight->SetDefaultConeAngle(2.0 * lOuter * kRadiansToDegrees);
  }
  const double lDecay = std::max(0.0, std::min(3.0, OwnNumber(l.extras, kGltfExtrasDecay, 2.0)));
  // The cast drops any fraction, so 2.7 is read as 2; without a stored value the decay type is 2.
  lLight->SetDecayType(static_cast<int>(lDecay));
  if (l.range > 0.0) Note("light range not read (the toolkit's lights have none)");
  lHolder->SetNodeAttribute(lLight);
}

// Runs the steps in the order they depend on each other: roots, uses, axes and unit, nodes, then
// the attributes and animations. Notes are reported only after a complete read.
bool GltfReaderImpl::Build(KFbxScene& pScene, double pFrameRate) {
  mScene = &pScene;
  ChooseScene();
  if (!PlanNodes()) return false;
  SetSceneConvention(pScene);
  if (!MakeNodes(pScene) || !MakeAttributes() || !MakeAnimations(pScene, pFrameRate)) {
    // A step that fails without a message of its own is reported as lack of memory, so a false
    // return always comes with an error text.
    if (mError.empty()) mError = "Out of memory";
    return false;
  }
  ReportNotes();
  return true;
}

}  // namespace zevude_2006_11_1
