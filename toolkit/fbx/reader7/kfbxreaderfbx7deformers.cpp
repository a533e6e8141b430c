// FBX 7 deformers: skins and clusters, blend shapes with their channels and
// target shapes, and poses.

#include <cstring>
#include <vector>

#include "core/base/kgematrix.h"
#include "core/base/kgevector.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxreadblocks.h"
#include "fbx/reader7/kfbxreaderfbx7.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "scene/document/kfbxpose.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

// A matrix of 16 doubles (column after column, translation in 12 to 14);
// false for any other count.
bool ToMatrix(const std::vector<double>& pValues, KgeMatrix& pMatrix) {
  // The size is checked before the first write, so a rejected array leaves pMatrix as the caller
  // had it.
  if (pValues.size() != 16) return false;
  for (int i = 0; i < 16; ++i) pMatrix.m[i] = pValues[static_cast<size_t>(i)];
  return true;
}

}  // namespace

// Splits on the subtype. Skins and clusters become scene objects at once; a blend shape or a
// channel only gets its kind and data here, because its shapes can be built only when the geometry
// is known, in ResolveBlendShapes. Other subtypes go to the generic reader. Each path returns
// true, also where an option or a failed Create leaves the object without a scene object.
bool KFbxReaderFbx7::ReadDeformer(KFbxScene& pScene, Object& pObject) {
  const KString& lSub = pObject.mSubType;
  if (lSub == "Skin") {
    // With the option off mObject is not set here, and the later passes pick their objects by
    // casting mObject, so they pass over this one.
    if (!IsOptionOn("LINK")) return true;
    KFbxSkin* lSkin = KFbxSkin::Create(&mManager, pObject.mName.Buffer());
    if (!lSkin) return true;
    mCurrentTemplate = FindTemplate("Deformer", nullptr);
    ReadPropertyBlock(*lSkin, kProperties70);
    if (mFbx->FieldReadBegin("Link_DeformAcuracy")) {
      lSkin->SetDeformAccuracy(mFbx->FieldReadDouble());
      mFbx->FieldReadEnd();
    }
    // An absent field counts as "Linear" and gives no note. The type decides only about the note:
    // the skin is kept whatever the text says.
    const KString lType(mFbx->FieldReadString("SkinningType", "Linear"));
    if (!(lType == "Linear") && !(lType == "Rigid")) {
      KString lText("Skins of the skinning type \"");
      lText += lType;
      lText += "\" read as linear skins";
      NoteOnce(lText);
    }
    lSkin->RebuildPropertyHandles();
    Register(pScene, *lSkin);
    pObject.mObject = lSkin;
    return true;
  }
  if (lSub == "Cluster") {
    if (!IsOptionOn("LINK")) return true;
    KFbxCluster* lCluster = KFbxCluster::Create(&mManager, pObject.mName.Buffer());
    if (!lCluster) return true;
    mCurrentTemplate = FindTemplate("Deformer", nullptr);
    ReadPropertyBlock(*lCluster, kProperties70);
    // Normalize stands when the field is absent or its text is neither of the two compared below;
    // the comparison ignores case.
    int lMode = KFbxCluster::eNORMALIZE;
    if (mFbx->FieldReadBegin("Mode")) {
      const char* lText = mFbx->FieldReadString();
      if (EqualNoCase(lText, "Additive")) lMode = KFbxCluster::eADDITIVE;
      if (EqualNoCase(lText, "Total1")) lMode = KFbxCluster::eTOTAL1;
      mFbx->FieldReadEnd();
    }
    lCluster->SetLinkMode(lMode);
    if (mFbx->FieldReadBegin("UserData")) {
      // The two strings are taken in file order, each only while values remain, so a field with a
      // single value gives the id and leaves the data empty.
      const KString lId(mFbx->FieldReadGetRemain() > 0 ? mFbx->FieldReadString() : "");
      const KString lData(mFbx->FieldReadGetRemain() > 0 ? mFbx->FieldReadString() : "");
      lCluster->SetUserData(lId.Buffer(), lData.Buffer());
      mFbx->FieldReadEnd();
    }
    std::vector<int> lIndexes;
    std::vector<double> lWeights;
    ReadArrayField("Indexes", lIndexes, pObject);
    ReadArrayField("Weights", lWeights, pObject);
    if (lWeights.size() != lIndexes.size()) {
      NoteOnce(KString("Clusters whose weights do not match their indexes: the missing weights "
                       "read as 0 (") + pObject.mName + ")");
      // The resize works both ways: 5 indexes with 3 weights gain two zeros, 3 indexes with 5
      // weights lose the last two. The loop below relies on equal sizes, as it reads both arrays
      // with one counter.
      lWeights.resize(lIndexes.size(), 0.0);
    }
    // Indexes go in unchecked, since the geometry they refer to is not looked up here;
    // ResolveClusterLinks later removes those out of range.
    for (size_t i = 0; i < lIndexes.size(); ++i) lCluster->AddControlPointIndex(lIndexes[i], lWeights[i]);
    // The matrices as the file holds them: the mesh's and the bone's global
    // matrices at bind time.
    std::vector<double> lValues;
    KgeMatrix lMatrix;
    // lValues and lMatrix are shared by the three reads. A setter runs only after its own array
    // was found and held 16 numbers, so a matrix from an earlier read cannot slip into the next
    // one, and a missing array leaves the cluster's matrix as it was created.
    if (ReadArrayField("Transform", lValues, pObject) && ToMatrix(lValues, lMatrix)) {
      lCluster->SetTransformMatrix(lMatrix);
    }
    if (ReadArrayField("TransformLink", lValues, pObject) && ToMatrix(lValues, lMatrix)) {
      lCluster->SetTransformLinkMatrix(lMatrix);
    }
    if (ReadArrayField("TransformAssociateModel", lValues, pObject) && ToMatrix(lValues, lMatrix)) {
      lCluster->SetTransformAssociateModelMatrix(lMatrix);
    }
    lCluster->RebuildPropertyHandles();
    Register(pScene, *lCluster);
    pObject.mObject = lCluster;
    return true;
  }
  if (lSub == "BlendShape") {
    // No scene object is made: the kind alone lets ResolveBlendShapes follow the links from a
    // channel through this object to the geometry.
    pObject.mKind = eBlendShape;
    return true;
  }
  if (lSub == "BlendShapeChannel") {
    ChannelData lChannel;
    // Read before the property entries, so that an entry of the same name replaces it; with
    // neither present the percent is 0.
    lChannel.mDeformPercent = mFbx->FieldReadDouble("DeformPercent", 0.0);
    // The property, where written, is the channel's weight.
    EachPropertyEntry([&](const KString& pName) {
      if (pName == "DeformPercent") lChannel.mDeformPercent = ReadNumber();
    });
    ReadArrayField("FullWeights", lChannel.mFullWeights, pObject);
    pObject.mKind = eChannel;
    // The index is taken before the push, so it names the entry about to be added.
    // ResolveBlendShapes and ReadAnimation both reach the channel's data through it.
    pObject.mData = static_cast<int>(mChannels.size());
    mChannels.push_back(std::move(lChannel));
    return true;
  }
  ReadGenericObject(pScene, pObject);
  return true;
}

// Collects the entries with the ids of their nodes as plain numbers; ResolvePoses turns them into
// nodes once the objects can be looked up.
void KFbxReaderFbx7::ReadPose(KFbxScene& pScene, Object& pObject) {
  PoseData lPose;
  // Only "RestPose" clears the flag; any other subtype, an empty one included, makes a bind pose.
  lPose.mBindPose = !(pObject.mSubType == "RestPose");
  const int lCount = mFbx->FieldGetInstanceCount("PoseNode");
  std::vector<double> lValues;
  for (int i = 0; i < lCount; ++i) {
    if (!mFbx->FieldReadBegin("PoseNode")) break;
    if (mFbx->FieldReadBlockBegin()) {
      const kLongLong lNode = mFbx->FieldReadLongLong("Node", 0);
      // Id and matrix are stored together or not at all. This keeps 16 numbers in mMatrices for
      // each id in mNodes, which ResolvePoses counts on when it computes offsets.
      if (ReadArrayField("Matrix", lValues, pObject) && lValues.size() == 16) {
        lPose.mNodes.push_back(lNode);
        lPose.mMatrices.insert(lPose.mMatrices.end(), lValues.begin(), lValues.end());
      }
      mFbx->FieldReadBlockEnd();
    }
    mFbx->FieldReadEnd();
  }
  lPose.mPose = KFbxPose::Create(&mManager, pObject.mName.Buffer());
  // Leaving before the push keeps poses without an object out of mPoses; ResolvePoses uses mPose
  // without testing it.
  if (!lPose.mPose) return;
  lPose.mPose->SetIsBindPose(lPose.mBindPose);
  Register(pScene, *lPose.mPose);
  pObject.mObject = lPose.mPose;
  pObject.mData = static_cast<int>(mPoses.size());
  mPoses.push_back(std::move(lPose));
}

// Must run after the models are read, because Find and the cast need their scene objects. An id
// that is unknown and an id that belongs to something other than a node are counted alike.
void KFbxReaderFbx7::ResolvePoses() {
  int lMissing = 0;
  for (PoseData& lPose : mPoses) {
    for (size_t i = 0; i < lPose.mNodes.size(); ++i) {
      Object* lObject = Find(lPose.mNodes[i]);
      KFbxNode* lNode = lObject ? dynamic_cast<KFbxNode*>(lObject->mObject) : nullptr;
      if (!lNode) {
        ++lMissing;
        continue;
      }
      KgeMatrix lMatrix;
      // Entry i starts at 16 * i: the third entry (i = 2) takes the numbers 32 to 47.
      for (int k = 0; k < 16; ++k) lMatrix.m[k] = lPose.mMatrices[16 * i + static_cast<size_t>(k)];
      lPose.mPose->Add(lNode, lMatrix, false);
    }
  }
  if (lMissing > 0) {
    KString lText(KString(std::to_string(lMissing).c_str()));
    lText += " pose entries name no model of the file: left out";
    NoteOnce(lText);
  }
}

// Walks from the cluster to its skin and on to the geometry through the scene's own connections,
// so these and the control points must be in place first. A cluster that reaches no geometry is
// left untouched.
void KFbxReaderFbx7::ResolveClusterLinks() {
  // Every cluster index must name a control point of the geometry its skin
  // deforms: the others are dropped with a line.
  int lDropped = 0;
  for (Object& lObject : mObjects) {
    KFbxCluster* lCluster = dynamic_cast<KFbxCluster*>(lObject.mObject);
    if (!lCluster) continue;
    KFbxSkin* lSkin = dynamic_cast<KFbxSkin*>(lCluster->GetDstObject(KFbxSkin::ClassId, 0));
    KFbxGeometry* lGeometry =
        lSkin ? dynamic_cast<KFbxGeometry*>(lSkin->GetDstObject(KFbxGeometry::ClassId, 0)) : nullptr;
    if (!lGeometry) continue;
    const int lPoints = lGeometry->GetControlPointsCount();
    const int lCount = lCluster->GetControlPointIndicesCount();
    const int* lIndexes = lCluster->GetControlPointIndices();
    bool lBad = false;
    // Stops at the first index out of range; a cluster without one is not rebuilt. With 8 control
    // points, 0 to 7 pass, while -1 and 8 do not.
    for (int i = 0; i < lCount && !lBad; ++i) lBad = lIndexes[i] < 0 || lIndexes[i] >= lPoints;
    if (!lBad) continue;
    std::vector<int> lKeptIndexes;
    std::vector<double> lKeptWeights;
    const double* lWeights = lCluster->GetControlPointWeights();
    for (int i = 0; i < lCount; ++i) {
      if (lIndexes[i] < 0 || lIndexes[i] >= lPoints) {
        ++lDropped;
        continue;
      }
      lKeptIndexes.push_back(lIndexes[i]);
      lKeptWeights.push_back(lWeights[i]);
    }
    // The indexes are replaced by resetting the cluster and filling it again, so its matrices,
    // mode, user data and link are saved first. The user data is copied into strings of its own so
    // that it outlives the reset.
    KgeMatrix lTransform, lLink, lAssociate;
    lCluster->GetTransformMatrix(lTransform);
    lCluster->GetTransformLinkMatrix(lLink);
    lCluster->GetTransformAssociateModelMatrix(lAssociate);
    const int lMode = lCluster->GetLinkMode();
    const KString lId(lCluster->GetUserDataID());
    const KString lData(lCluster->GetUserData());
    KFbxNode* lLinkNode = lCluster->GetLink();
    lCluster->Reset();
    // The link is set again only if the reset removed it.
    if (lLinkNode && !lCluster->GetLink()) lCluster->SetLink(lLinkNode);
    for (size_t i = 0; i < lKeptIndexes.size(); ++i) {
      lCluster->AddControlPointIndex(lKeptIndexes[i], lKeptWeights[i]);
    }
    lCluster->SetTransformMatrix(lTransform);
    lCluster->SetTransformLinkMatrix(lLink);
    lCluster->SetTransformAssociateModelMatrix(lAssociate);
    lCluster->SetLinkMode(lMode);
    lCluster->SetUserData(lId.Buffer(), lData.Buffer());
  }
  if (lDropped > 0) {
    KString lText(KString(std::to_string(lDropped).c_str()));
    lText += " cluster indexes name no control point of their geometry: left out";
    NoteOnce(lText);
  }
}

// Besides adding the shapes, this records in each placed channel its geometry, first shape index
// and shape count. ReadAnimation finds the curve of a channel from these, so it has to run
// afterwards; otherwise the channel's curve nodes would count as driving nothing.
void KFbxReaderFbx7::ResolveBlendShapes() {
  // Shape -> channel -> blend shape -> geometry, every link "OO". A
  // channel's shapes are its in-betweens, in the order of their
  // connections.
  std::vector<int> lChannelOf(mObjects.size(), -1);
  std::vector<int> lParentOf(mObjects.size(), -1);
  // Indexed by the channel's mData, unlike the two arrays above, which go by object index.
  std::vector<std::vector<int>> lShapesOf(mChannels.size());
  for (const Connection& lConnection : mConnections) {
    if (lConnection.mToProperty || lConnection.mParent < 0) continue;
    const Object& lChild = mObjects[static_cast<size_t>(lConnection.mChild)];
    const Object& lParent = mObjects[static_cast<size_t>(lConnection.mParent)];
    if (lChild.mKind == eShape || (lChild.mCategory == "Geometry" && lChild.mSubType == "Shape")) {
      if (lParent.mKind == eChannel) lShapesOf[static_cast<size_t>(lParent.mData)].push_back(lConnection.mChild);
    } else if (lChild.mKind == eChannel || lChild.mKind == eBlendShape) {
      lParentOf[static_cast<size_t>(lConnection.mChild)] = lConnection.mParent;
    }
  }
  bool lInBetweens = false;
  int lUnplaced = 0;
  for (size_t o = 0; o < mObjects.size(); ++o) {
    const Object& lChannelObject = mObjects[o];
    if (lChannelObject.mKind != eChannel) continue;
    ChannelData& lChannel = mChannels[static_cast<size_t>(lChannelObject.mData)];
    const int lBlend = lParentOf[o];
    const int lBase = lBlend >= 0 ? lParentOf[static_cast<size_t>(lBlend)] : -1;
    // The blend shape's geometry: its parent through "OO".
    KFbxGeometry* lGeometry = nullptr;
    if (lBlend >= 0) {
      // Goes through the connections again because a blend shape can have several parents: the
      // first one that is a geometry is taken.
      for (const Connection& lConnection : mConnections) {
        if (lConnection.mChild == lBlend && !lConnection.mToProperty && lConnection.mParent >= 0) {
          lGeometry = dynamic_cast<KFbxGeometry*>(mObjects[static_cast<size_t>(lConnection.mParent)].mObject);
          if (lGeometry) break;
        }
      }
    }
    (void)lBase;
    const std::vector<int>& lShapes = lShapesOf[static_cast<size_t>(lChannelObject.mData)];
    if (!lGeometry) {
      // Counts the shapes lost, not the channel, so a channel without shapes adds nothing to the
      // note.
      lUnplaced += static_cast<int>(lShapes.size());
      continue;
    }
    if (lShapes.size() > 1) lInBetweens = true;
    const int lPoints = lGeometry->GetControlPointsCount();
    const KgeTVector* lBasePoints = lGeometry->GetControlPoints();
    for (size_t s = 0; s < lShapes.size(); ++s) {
      const Object& lShapeObject = mObjects[static_cast<size_t>(lShapes[s])];
      if (lShapeObject.mData < 0) continue;
      const ShapeData& lData = mShapes[static_cast<size_t>(lShapeObject.mData)];
      // Three offsets belong to each index, so 5 indexes need 15 numbers. A shape with no indexes
      // and no offsets fits and comes out equal to the base.
      bool lFits = lData.mVertices.size() == 3 * lData.mIndexes.size();
      for (int lIndex : lData.mIndexes) lFits = lFits && lIndex >= 0 && lIndex < lPoints;
      if (!lFits) {
        NoteOnce(KString("Shapes whose indexes or offsets do not fit their geometry left out (") +
                 lShapeObject.mName + ")");
        continue;
      }
      KFbxShape* lShape = KFbxShape::Create(&mManager, "");
      if (!lShape) continue;
      lShape->InitControlPoints(lPoints);
      KgeTVector* lShapePoints = lShape->GetControlPoints();
      // The file gives offsets for some points only, while the shape holds a position for each
      // control point. It therefore starts as a copy of the base: a base x of 2.0 with an offset
      // of 0.5 becomes 2.5, and points not listed stay where they are.
      for (int i = 0; lShapePoints && lBasePoints && i < lPoints; ++i) lShapePoints[i] = lBasePoints[i];
      for (size_t i = 0; lShapePoints && i < lData.mIndexes.size(); ++i) {
        KgeTVector& lPoint = lShapePoints[lData.mIndexes[i]];
        lPoint.x += lData.mVertices[3 * i];
        lPoint.y += lData.mVertices[3 * i + 1];
        lPoint.z += lData.mVertices[3 * i + 2];
      }
      // One shape: the channel's name; in-betweens: the shape's own names.
      KString lName = lShapes.size() == 1 ? lChannelObject.mName : lShapeObject.mName;
      const int lIndex = lGeometry->AddShape(lShape, lName.Buffer());
      if (lIndex < 0) {
        // The geometry did not take the shape, so it is destroyed here and the channel's count
        // stays as it is.
        lShape->Destroy();
        continue;
      }
      // Set by the first shape that was added. If a channel's shapes land at 3, 4 and 5, it holds
      // first 3 and count 3, and ReadAnimation drives 3 + 3 - 1 = 5, the last one.
      if (lChannel.mFirstShape < 0) lChannel.mFirstShape = lIndex;
      lChannel.mGeometry = lGeometry;
      ++lChannel.mShapeCount;
    }
  }
  if (lInBetweens) {
    NoteOnce("In-between shapes of blend-shape channels read as shapes of their own: the scene "
             "holds one shape per channel");
  }
  if (lUnplaced > 0) {
    KString lText(KString(std::to_string(lUnplaced).c_str()));
    lText += " shapes reach no geometry through a blend shape: left out";
    NoteOnce(lText);
  }
}

}  // namespace zevude_2006_11_1
