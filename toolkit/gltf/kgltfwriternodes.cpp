// The glTF writer's nodes: the takes and the times they are sampled at, the
// global matrices of every node there (the toolkit's own evaluation), the
// form each node takes (one glTF node, or two where glTF's single T * R * S
// cannot hold its placement relative to its parent), the node tree with the
// root that turns the scene's axes and unit into glTF's, and user
// properties in extras.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "core/base/ktimemode.h"
#include "core/base/kutf8.h"
#include "core/model/kfbxproperty.h"
#include "gltf/internal/kgltfconventions.h"
#include "gltf/internal/kgltfwriterimpl.h"
#include "scene/document/kfbxglobaltimesettings.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/document/kfbxtakestart.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

// The shear a T * R * S node may be left with: far below the 1e-5 relative
// error a placement may have.
constexpr double kShearTolerance = 1e-9;

// The nine transform curves of pTake (a take of a node; null ones where
// missing, all null for a null take or one whose tree is not made).
std::array<KFCurve*, 9> TransformCurvesOf(KFbxTakeNode* pTake) {
  // An empty brace list makes an array of nine null pointers, which CurvesMove reads as a node
  // that does not move by itself.
  if (!pTake || pTake->IsTreePending()) return {};
  return {pTake->GetTransformTranslationX(), pTake->GetTransformTranslationY(), pTake->GetTransformTranslationZ(),
          pTake->GetTransformRotationX(),    pTake->GetTransformRotationY(),    pTake->GetTransformRotationZ(),
          pTake->GetTransformScalingX(),     pTake->GetTransformScalingY(),     pTake->GetTransformScalingZ()};
}

// Whether pCurves have a curve with keys that can move a node: one with two
// keys or more.
bool CurvesMove(const std::array<KFCurve*, 9>& pCurves) {
  for (KFCurve* lCurve : pCurves) {
    // A curve with a single key holds one value for all times, so it cannot tell one frame from
    // another and does not count as motion.
    if (lCurve && lCurve->KeyGetCount() >= 2) return true;
  }
  return false;
}

// Whether pMatrix is the identity, exactly.
bool IsIdentity(const GltfMatrix& pMatrix) {
  static const GltfMatrix kIdentity;
  // The bytes are compared, so a matrix with a -0.0 in it fails although it equals the identity.
  // That costs Relative an inverse but does not change its meaning.
  return std::memcmp(pMatrix.m, kIdentity.m, sizeof pMatrix.m) == 0;
}

// pGlobal in the frame of pParent: pParent's inverse times pGlobal.
GltfMatrix Relative(const GltfMatrix& pParent, const GltfMatrix& pGlobal) {
  // Skipping the product for an identity parent keeps the global matrix bit for bit, with no
  // rounding from an inverse.
  return IsIdentity(pParent) ? pGlobal : pParent.Inverse() * pGlobal;
}

// Builds the two levels of extras: the toolkit's own key outside, and the role and node name
// inside it. A null role or an empty name is left out, so the inner object may be empty.
tinygltf::Value ExtrasObject(const char* pRole, const std::string& pNode) {
  tinygltf::Value::Object lOwn;
  if (pRole) lOwn[kGltfExtrasRole] = tinygltf::Value(std::string(pRole));
  if (!pNode.empty()) lOwn[kGltfExtrasNode] = tinygltf::Value(pNode);
  tinygltf::Value::Object lExtras;
  lExtras[kGltfExtrasKey] = tinygltf::Value(std::move(lOwn));
  return tinygltf::Value(std::move(lExtras));
}

}  // namespace

// Needs mPlans filled by PlanNodes, since a take without a usable description gets its span from
// the planned nodes' keys. SampleNodes then sizes its per-take arrays by mTakes, so the takes must
// not change after it.
void GltfWriterImpl::CollectTakes() {
  mTakes.clear();
  KTypedArray<KString*> lNames;
  mScene->FillTakeNameArray(lNames);
  double lRate = mFrameRate;
  // The negated test also catches NaN, which a plain lRate <= 0.0 would let through. The writer's
  // own rate comes first, then the scene's time mode, then 30.
  if (!(lRate > 0.0) || !std::isfinite(lRate)) lRate = GetFrameRate(mScene->GetGlobalTimeSettings().GetTimeMode());
  if (!(lRate > 0.0) || !std::isfinite(lRate)) lRate = 30.0;
  for (int i = 0; i < lNames.GetCount(); ++i) {
    KString* lName = lNames.GetAt(i);
    // The default take is not written as an animation; SampleNodes reads the static placement by a
    // null take name instead.
    if (!lName || *lName == "Default") continue;
    GltfTake lTake;
    lTake.mName = Utf8OrLatin1(lName->Buffer());
    lTake.mFrameRate = lRate;
    bool lSpan = false;
    if (const KFbxTakeInfo* lInfo = mScene->GetTakeInfo(*lName)) {
      lTake.mStart = lInfo->mLocalTimeSpan.GetStart();
      lTake.mStop = lInfo->mLocalTimeSpan.GetStop();
      // A described span whose stop lies before its start is not used and falls through to the
      // keys. A span of zero length is accepted and gives a single time.
      lSpan = lTake.mStop >= lTake.mStart;
    }
    if (!lSpan) {
      // No description: the keys of the take, over every node.
      bool lAny = false;
      for (const GltfNodePlan& lPlan : mPlans) {
        // The interval starts out inside out, so one that is left unfilled fails the lStop <
        // lStart test below and does not widen the take.
        KTime lStart(KTIME_INFINITE), lStop(KTIME_MINUS_INFINITE);
        KFbxTakeNode* lTakeNode = lPlan.mNode->GetTakeNodeForEvaluation(lName->Buffer());
        // The lookup can hand back the node's default take, whose keys do not belong to this take
        // and would stretch its span.
        if (!lTakeNode || lTakeNode == lPlan.mNode->GetDefaultTakeNode() || lTakeNode->IsTreePending()) continue;
        if (!lTakeNode->GetAnimationInterval(lStart, lStop) || lStop < lStart) continue;
        // The first interval found replaces whatever a rejected description left in mStart and
        // mStop; later ones can only widen the span.
        if (!lAny || lStart < lTake.mStart) lTake.mStart = lStart;
        if (!lAny || lStop > lTake.mStop) lTake.mStop = lStop;
        lAny = true;
      }
      // With neither a usable description nor keys there is no span to sample, so the take is
      // dropped.
      if (!lAny) continue;
    }
    // Every frame of the take, the stop included; at most a million.
    const double lTicksPerFrame = 46186158000.0 / lRate;
    const double lSpanTicks = static_cast<double>(lTake.mStop.Get() - lTake.mStart.Get());
    // The small addition keeps a span of whole frames from losing its last one to rounding. At 30
    // frames a second a frame is 1539538600 ticks, so a take of one second gives 30 here and 31
    // times below, both ends included.
    const long long lFrames = std::min<long long>(static_cast<long long>(std::floor(lSpanTicks / lTicksPerFrame + 1e-9)), 1000000);
    lTake.mTimes.reserve(static_cast<size_t>(lFrames) + 2);
    for (long long k = 0; k <= lFrames; ++k) {
      // Each time is computed from the start rather than from the time before it, so the rounding
      // to whole ticks does not add up along the take.
      lTake.mTimes.push_back(KTime(lTake.mStart.Get() + static_cast<kLongLong>(std::llround(k * lTicksPerFrame))));
    }
    // A span that is not a whole number of frames ends between two of them: 2.5 frames give times
    // at 0, 1 and 2, then the stop at 2.5. The same line adds the stop when the frame limit cut
    // the list short.
    if (lTake.mTimes.back() < lTake.mStop) lTake.mTimes.push_back(lTake.mStop);
    mTakes.push_back(std::move(lTake));
  }
  ClearStringArray(lNames);
}

// Plans the nodes below pNode, not pNode itself, depth first. A parent therefore stands before its
// children in mPlans, an order SampleNodes and WriteNodes rely on. Parents are held as indices
// because mPlans may move its elements as it grows.
void GltfWriterImpl::PlanNodes(KFbxNode* pNode, int pParent) {
  for (int i = 0; i < pNode->GetChildCount(); ++i) {
    KFbxNode* lChild = pNode->GetChild(i);
    // A node reached a second time keeps its first plan and parent, which also ends the recursion
    // if the links form a circle.
    if (!lChild || mPlanOf.count(lChild)) continue;
    GltfNodePlan lPlan;
    lPlan.mNode = lChild;
    lPlan.mParent = pParent;
    mPlans.push_back(lPlan);
    const int lIndex = static_cast<int>(mPlans.size()) - 1;
    mPlanOf[lChild] = lIndex;
    PlanNodes(lChild, lIndex);
  }
}

// Fills the static and per-take global matrices that ChooseForms and WriteNodes read. It must run
// after PlanNodes and CollectTakes, because the arrays get one slot for each take.
void GltfWriterImpl::SampleNodes() {
  for (GltfNodePlan& lPlan : mPlans) {
    KgeMatrix lStatic;
    lPlan.mNode->GetGlobalMatricesInTake(nullptr, &mStaticTime, 1, &lStatic);
    lPlan.mStatic = GltfFromKge(lStatic);
    lPlan.mTakeGlobals.assign(mTakes.size(), {});
    lPlan.mMoves.assign(mTakes.size(), 0);
  }
  std::vector<KgeMatrix> lMatrices;
  for (GltfNodePlan& lPlan : mPlans) lPlan.mCurves.assign(mTakes.size(), {});
  for (size_t t = 0; t < mTakes.size(); ++t) {
    const GltfTake& lTake = mTakes[t];
    for (GltfNodePlan& lPlan : mPlans) {
      KFbxTakeNode* lTakeNode = lPlan.mNode->GetTakeNodeForEvaluation(lTake.mName.c_str());
      const std::array<KFCurve*, 9> lCurves = TransformCurvesOf(lTakeNode);
      // Curves of the default take are not recorded as curves of this take, yet they still count
      // below when deciding whether the node moves.
      if (lTakeNode != lPlan.mNode->GetDefaultTakeNode()) lPlan.mCurves[t] = lCurves;
      const bool lOwn = CurvesMove(lCurves);
      // Motion is inherited, since a global matrix changes with any moving ancestor. The parent's
      // flag for this take is already set because parents come first in mPlans.
      lPlan.mMoves[t] = lOwn || (lPlan.mParent >= 0 && mPlans[static_cast<size_t>(lPlan.mParent)].mMoves[t]);
      // A node that holds still in a take stores one matrix, taken at the first time. In a take of
      // 31 times, a keyless child of a moving parent stores 31 and a still node under a still
      // parent stores 1.
      const size_t lCount = lPlan.mMoves[t] ? lTake.mTimes.size() : 1;
      lMatrices.resize(lCount);
      lPlan.mNode->GetGlobalMatricesInTake(lTake.mName.c_str(), lTake.mTimes.data(), static_cast<int>(lCount),
                                           lMatrices.data());
      std::vector<GltfMatrix>& lGlobals = lPlan.mTakeGlobals[t];
      lGlobals.resize(lCount);
      for (size_t k = 0; k < lCount; ++k) lGlobals[k] = GltfFromKge(lMatrices[k]);
    }
  }
}

// Picks one form per node for the static placement and all takes together, because the number of
// glTF nodes cannot change during an animation. A single sheared sample is enough to make the node
// two.
void GltfWriterImpl::ChooseForms() {
  static const GltfMatrix kIdentity;
  for (GltfNodePlan& lPlan : mPlans) {
    const GltfNodePlan* lParent = lPlan.mParent >= 0 ? &mPlans[static_cast<size_t>(lPlan.mParent)] : nullptr;
    // Every placement the node shows: the static one and each take's.
    bool lSingle = true;
    bool lCompensable = true;
    // Tests one sample. If the local matrix shears, its rows are multiplied by the parent's column
    // lengths to see whether the parent's scale is the cause. With a parent scaled (2, 1, 1) and a
    // child turned 45 degrees in the global frame, the first two local columns have a dot product
    // of 0.375; doubling the first row brings it to 0.
    auto Check = [&](const GltfMatrix& pGlobal, const GltfMatrix& pParent) {
      const GltfMatrix lLocal = Relative(pParent, pGlobal);
      if (GltfIsShearFree(lLocal, kShearTolerance)) return;
      lSingle = false;
      double lLength[3];
      GltfColumnLengths(pParent, lLength);
      GltfMatrix lRest = lLocal;
      for (int r = 0; r < 3; ++r) {
        // A parent axis of almost no length cannot be undone by a reciprocal scale, so the
        // compensated form is ruled out.
        if (!(lLength[r] > 1e-12)) lCompensable = false;
        for (int c = 0; c < 3; ++c) lRest.At(r, c) *= lLength[r];
      }
      if (!GltfIsShearFree(lRest, kShearTolerance)) lCompensable = false;
    };
    Check(lPlan.mStatic, lParent ? lParent->mStatic : kIdentity);
    for (size_t t = 0; t < mTakes.size(); ++t) {
      const std::vector<GltfMatrix>& lOwn = lPlan.mTakeGlobals[t];
      for (size_t k = 0; k < lOwn.size(); ++k) {
        const GltfMatrix* lParentGlobal = &kIdentity;
        if (lParent) {
          const std::vector<GltfMatrix>& lAbove = lParent->mTakeGlobals[t];
          // A parent that holds still has one matrix for the whole take, so the index is held at
          // its last element. The list has at least one, as SampleNodes stores at least one
          // sample.
          lParentGlobal = &lAbove[std::min(k, lAbove.size() - 1)];
        }
        Check(lOwn[k], *lParentGlobal);
      }
    }
    // The simplest form that fits wins. The singular split comes last, since a singular value
    // decomposition exists for whatever 3 by 3 part is left.
    lPlan.mForm = lSingle ? GltfNodeForm::eSingle
                          : lCompensable ? GltfNodeForm::eCompensated : GltfNodeForm::eSingularSplit;
  }
}

// Splits one sample by the form ChooseForms picked, which must have run before. For the two-node
// forms pFirst times pMain gives the local placement; for a single node both hold the same values.
void GltfWriterImpl::PlacementOf(const GltfNodePlan& pPlan, const GltfMatrix& pGlobal,
                                 const GltfMatrix& pParent, GltfTrs& pFirst, GltfTrs& pMain) const {
  const GltfMatrix lLocal = Relative(pParent, pGlobal);
  switch (pPlan.mForm) {
    case GltfNodeForm::eSingle:
      GltfSplit(lLocal, pMain);
      pFirst = pMain;
      return;
    case GltfNodeForm::eCompensated: {
      // First: the translation and the parent's scale undone; then the
      // rest, which turns and scales along the node's own axes.
      double lLength[3];
      GltfColumnLengths(pParent, lLength);
      pFirst = GltfTrs();
      GltfMatrix lRest = lLocal;
      for (int r = 0; r < 3; ++r) {
        pFirst.t[r] = lLocal.At(r, 3);
        // The same number multiplies the row and divides in pFirst's scale, so the product is
        // unchanged: a length of 4 gives a scale of 0.25 and a row times 4. A length near zero is
        // replaced by 1 to keep the reciprocal finite.
        const double lScale = lLength[r] > 1e-300 ? lLength[r] : 1.0;
        pFirst.s[r] = 1.0 / lScale;
        for (int c = 0; c < 3; ++c) lRest.At(r, c) *= lScale;
        // The translation now sits in pFirst, where its own scale does not touch it; left here as
        // well, it would be applied twice.
        lRest.At(r, 3) = 0.0;
      }
      GltfSplit(lRest, pMain);
      return;
    }
    case GltfNodeForm::eSingularSplit: {
      GltfMatrix lU, lV;
      double lSigma[3];
      // The local 3 by 3 part becomes U * Sigma * V transposed. The first node takes the
      // translation, U as its rotation and Sigma as its scale; the second takes the rotation V
      // transposed.
      GltfSingularSplit(lLocal, lU, lSigma, lV);
      pFirst = GltfTrs();
      for (int r = 0; r < 3; ++r) {
        pFirst.t[r] = lLocal.At(r, 3);
        pFirst.s[r] = lSigma[r];
      }
      pFirst.r = GltfQuaternionOf(lU);
      pMain = GltfTrs();
      GltfMatrix lVt;
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) lVt.At(r, c) = lV.At(c, r);
      }
      pMain.r = GltfQuaternionOf(lVt);
      return;
    }
  }
}

// Returns an index, not a reference, because a later push_back can move the nodes. A negative
// pParentNode makes the node a root of the scene. pOwner is used only together with a role.
int GltfWriterImpl::AddNode(const std::string& pName, int pParentNode, const char* pRole, KFbxNode* pOwner) {
  tinygltf::Node lNode;
  lNode.name = pName;
  if (pRole) lNode.extras = ExtrasObject(pRole, pOwner ? Utf8OrLatin1(pOwner->GetName()) : std::string());
  mModel.nodes.push_back(std::move(lNode));
  const int lIndex = static_cast<int>(mModel.nodes.size()) - 1;
  if (pParentNode >= 0) {
    mModel.nodes[static_cast<size_t>(pParentNode)].children.push_back(lIndex);
  } else {
    mRootNodes.push_back(lIndex);
  }
  return lIndex;
}

// Clears the old values first, so setting a node again leaves nothing behind from the call before.
void GltfWriterImpl::SetTrs(tinygltf::Node& pNode, const GltfTrs& pTrs) {
  // Defaults are left out, as glTF prefers.
  pNode.translation.clear();
  pNode.rotation.clear();
  pNode.scale.clear();
  if (pTrs.t[0] != 0.0 || pTrs.t[1] != 0.0 || pTrs.t[2] != 0.0) pNode.translation = {pTrs.t[0], pTrs.t[1], pTrs.t[2]};
  const GltfQuaternion q = GltfNormalized(pTrs.r);
  // glTF stores a quaternion as x, y, z, w. Only the exact identity is dropped; w = -1 means the
  // same rotation but is written out.
  if (q.x != 0.0 || q.y != 0.0 || q.z != 0.0 || q.w != 1.0) pNode.rotation = {q.x, q.y, q.z, q.w};
  if (pTrs.s[0] != 1.0 || pTrs.s[1] != 1.0 || pTrs.s[2] != 1.0) pNode.scale = {pTrs.s[0], pTrs.s[1], pTrs.s[2]};
}

void GltfWriterImpl::WriteUserProperties(KFbxNode& pNode, tinygltf::Node& pGltfNode) {
  tinygltf::Value::Object lProperties;
  const int lCount = pNode.GetPropertyCount();
  for (int i = 0; i < lCount; ++i) {
    const KFbxProperty lProperty = pNode.GetProperty(i);
    // An invalid property has no flags.
    if (!lProperty.GetFlag(eFbxPropertyUser)) continue;
    const std::string lName = Utf8OrLatin1(lProperty.GetName());
    tinygltf::Value lValue;
    bool lBool = false;
    int32_t lInt = 0;
    float lFloat = 0.0f;
    double lDouble = 0.0;
    // The kinds are tried in turn and the first typed read that succeeds decides the JSON type.
    // Vectors and strings are recognised by the property's data type instead.
    if (lProperty.Get(&lBool, eFbxBool)) {
      lValue = tinygltf::Value(lBool);
    } else if (lProperty.Get(&lInt, eFbxInt) || lProperty.Get(&lInt, eFbxEnum)) {
      lValue = tinygltf::Value(static_cast<int>(lInt));
    } else if (lProperty.Get(&lFloat, eFbxFloat)) {
      lValue = tinygltf::Value(static_cast<double>(lFloat));
    } else if (lProperty.Get(&lDouble, eFbxDouble)) {
      lValue = tinygltf::Value(lDouble);
    } else if (lProperty.GetPropertyDataType().GetType() == eFbxDouble3) {
      const fbxDouble3 lVector = lProperty.GetDouble3();
      lValue = tinygltf::Value(tinygltf::Value::Array{tinygltf::Value(lVector[0]), tinygltf::Value(lVector[1]),
                                                      tinygltf::Value(lVector[2])});
    } else if (lProperty.GetPropertyDataType().GetType() == eFbxDouble4) {
      const fbxDouble4 lVector = lProperty.GetDouble4();
      lValue = tinygltf::Value(tinygltf::Value::Array{tinygltf::Value(lVector[0]), tinygltf::Value(lVector[1]),
                                                      tinygltf::Value(lVector[2]), tinygltf::Value(lVector[3])});
    } else if (lProperty.GetPropertyDataType().GetType() == eFbxString) {
      lValue = tinygltf::Value(Utf8OrLatin1(lProperty.GetString().Buffer()));
    } else {
      // The property is noted and passed over, and the others are still written.
      Note("user property of a kind glTF extras do not hold");
      continue;
    }
    // Of two properties with the same name, the later one stays.
    lProperties[lName] = std::move(lValue);
  }
  if (lProperties.empty()) return;
  tinygltf::Value::Object lOwn;
  if (pGltfNode.extras.IsObject() && pGltfNode.extras.Has(kGltfExtrasKey)) {
    // What the toolkit's key already holds, such as a role, is copied and kept. The extras are
    // then rebuilt with that key alone.
    lOwn = pGltfNode.extras.Get(kGltfExtrasKey).Get<tinygltf::Value::Object>();
  }
  lOwn[kGltfExtrasProperties] = tinygltf::Value(std::move(lProperties));
  tinygltf::Value::Object lExtras;
  lExtras[kGltfExtrasKey] = tinygltf::Value(std::move(lOwn));
  pGltfNode.extras = tinygltf::Value(std::move(lExtras));
}

// Writes the static placements as glTF nodes, after ChooseForms has set the forms, and records in
// mFirst and mMain the indices of the nodes made for each plan.
void GltfWriterImpl::WriteNodes() {
  // The root that turns the scene's axes and unit into glTF's (Y up,
  // right-handed, metres), when they differ.
  GltfMatrix lConversion = GltfFromKge(mConvention.GetMatrix());
  const double lToMetres = 1.0 / kGltfCentimetresPerMetre;
  // Scales the three axis columns and leaves the translation column as it is.
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) lConversion.At(r, c) *= lToMetres;
  }
  if (GltfRelativeDifference(lConversion, GltfMatrix()) > 1e-15) {
    mHangRoot = AddNode(Utf8OrLatin1(mScene->GetRootNode()->GetName()), -1, kGltfRoleConversion, nullptr);
    GltfTrs lTrs;
    GltfSplit(lConversion, lTrs);
    SetTrs(mModel.nodes[static_cast<size_t>(mHangRoot)], lTrs);
    // AddNode was given a role, so the toolkit's key is there to read. The object is copied, given
    // the unit and put back whole.
    tinygltf::Value::Object lOwn = mModel.nodes[static_cast<size_t>(mHangRoot)]
                                       .extras.Get(kGltfExtrasKey)
                                       .Get<tinygltf::Value::Object>();
    lOwn[kGltfExtrasUnit] = tinygltf::Value(mConvention.GetUnitFactor());
    tinygltf::Value::Object lExtras;
    lExtras[kGltfExtrasKey] = tinygltf::Value(std::move(lOwn));
    mModel.nodes[static_cast<size_t>(mHangRoot)].extras = tinygltf::Value(std::move(lExtras));
  }
  static const GltfMatrix kIdentity;
  for (GltfNodePlan& lPlan : mPlans) {
    // Children hang under the parent's main node, the second of a pair, because only there is the
    // parent's whole placement reached. Parents come first in mPlans, so mMain is already set.
    const int lParentNode = lPlan.mParent >= 0 ? mPlans[static_cast<size_t>(lPlan.mParent)].mMain : mHangRoot;
    const std::string lName = Utf8OrLatin1(lPlan.mNode->GetName());
    GltfTrs lFirst, lMain;
    // A top node is placed relative to the identity, not to the conversion root, whose matrix
    // already applies through the node tree.
    PlacementOf(lPlan, lPlan.mStatic, lPlan.mParent >= 0 ? mPlans[static_cast<size_t>(lPlan.mParent)].mStatic : kIdentity,
                lFirst, lMain);
    if (lPlan.mForm == GltfNodeForm::eSingle) {
      lPlan.mFirst = lPlan.mMain = AddNode(lName, lParentNode, nullptr, nullptr);
    } else {
      // Both nodes of a pair carry the same name; the role and owner's name in extras tell the
      // first from the main one.
      lPlan.mFirst = AddNode(lName, lParentNode, kGltfRoleCompensation, lPlan.mNode);
      SetTrs(mModel.nodes[static_cast<size_t>(lPlan.mFirst)], lFirst);
      lPlan.mMain = AddNode(lName, lPlan.mFirst, nullptr, nullptr);
    }
    SetTrs(mModel.nodes[static_cast<size_t>(lPlan.mMain)], lMain);
    // User properties go on the main node, so a split node does not carry them twice.
    WriteUserProperties(*lPlan.mNode, mModel.nodes[static_cast<size_t>(lPlan.mMain)]);
  }
}

}  // namespace zevude_2006_11_1
