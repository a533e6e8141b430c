// FBX 6 skins, clusters, vertex caches, poses, generic nodes and the
// "GlobalSettings" object: written and read back, and read from hand-made
// blocks.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "fbx6advancedhelpers.h"
#include "fbx6writertesthelpers.h"
#include "geometry/deformers/kfbxcache.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/deformers/kfbxvertexcachedeformer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/document/kfbxglobalsettings.h"
#include "scene/document/kfbxpose.h"
#include "scene/nodes/kfbxgenericnode.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// Checks three paths between scene objects and FBX 6 files. The parameterized tests build objects
// in mSource, call RoundTrip and then inspect mScene, so anything compared after that call comes
// from the file. The block tests hand field trees to ReadTree and look at the scene or at
// mErrorText, which reaches inputs no writer test here produces. The writer test goes the other
// way, exporting a scene and reading its raw fields. The mesh helper below joins points 0, 1 and 2
// into one triangle, so it needs a count of at least 3.
KFbxMesh* MakeMesh(KZevUdeManager* pManager, int pPoints) {
  KFbxMesh* lMesh = KFbxMesh::Create(pManager, "");
  lMesh->InitControlPoints(pPoints);
  for (int i = 0; i < pPoints; ++i) lMesh->GetControlPoints()[i] = KgeTVector(i, 2.0 * i, 0, 1);
  lMesh->BeginPolygon();
  for (int i = 0; i < 3; ++i) lMesh->AddPolygon(i);
  return lMesh;
}

// The int parameter goes unchanged to RoundTrip as the file form, so each TEST_P body runs once
// per value given where the suite is instantiated.
class DeformerRoundTrip : public Fbx6AdvancedTest, public ::testing::WithParamInterface<int> {};

// Two clusters are built on purpose unequal: the first sets every optional part, the second leaves
// out the associate model and the parent matrix. The read must then bring back both the set values
// and their absence.
TEST_P(DeformerRoundTrip, SkinsClustersAndPosesReadBack) {
  // Four points rather than three, because the first cluster uses index 3, and an index outside
  // the geometry makes a read fail.
  KFbxMesh* lMesh = MakeMesh(mManager, 4);
  KFbxNode* lBody = AddNode("body", lMesh);
  KFbxNode* lUpper = AddNode("upper", KFbxSkeleton::Create(mManager, ""));
  KFbxNode* lLower = AddNode("lower", nullptr, lUpper);

  KFbxSkin* lSkin = KFbxSkin::Create(mManager, "skin");
  lSkin->SetDeformAccuracy(25.0);
  lSkin->SetMultiLayer(true);
  lMesh->AddDeformer(lSkin);
  KFbxCluster* lFirst = KFbxCluster::Create(mManager, "first");
  lFirst->SetLink(lUpper);
  lFirst->SetLinkMode(KFbxCluster::eADDITIVE);
  lFirst->SetUserData("id", "data");
  lFirst->AddControlPointIndex(0, 0.25);
  lFirst->AddControlPointIndex(3, 0.75);
  // The four matrices all differ, so a reader or writer that mixed up two of the cluster's matrix
  // fields would fail a check below.
  const KgeMatrix lTransform = Trs(KgeTVector(1, 2, 3, 0), KgeTVector(10, 20, 30, 0));
  // The cluster's transform is stored relative to this link matrix. Its rotation and its scale of
  // 2 make that conversion a real one; an identity here would hide a missing conversion.
  const KgeMatrix lLink = Trs(KgeTVector(0, 1, 0, 0), KgeTVector(0, 0, 45, 0), KgeTVector(2, 2, 2, 0));
  const KgeMatrix lAssociate = Trs(KgeTVector(5, 0, 0, 0), KgeTVector(0, 90, 0, 0));
  const KgeMatrix lParent = Trs(KgeTVector(0, 0, 7, 0), KgeTVector(0, 0, 0, 0));
  lFirst->SetTransformMatrix(lTransform);
  lFirst->SetTransformLinkMatrix(lLink);
  lFirst->SetAssociateModel(lLower);
  lFirst->SetTransformAssociateModelMatrix(lAssociate);
  lFirst->SetTransformParentMatrix(lParent);
  lSkin->ConnectSrcObject(lFirst);
  KFbxCluster* lSecond = KFbxCluster::Create(mManager, "second");
  lSecond->SetLink(lLower);
  lSecond->SetLinkMode(KFbxCluster::eTOTAL1);
  lSecond->AddControlPointIndex(1, 1.0);
  lSkin->ConnectSrcObject(lSecond);
  // AddDeformer and ConnectSrcObject above tie the skin to the mesh and the clusters to the skin;
  // this loop also ties all three to the scene. The casts give the braced list one element type,
  // without which the loop would not compile.
  for (KFbxObject* lObject : {static_cast<KFbxObject*>(lSkin), static_cast<KFbxObject*>(lFirst),
                              static_cast<KFbxObject*>(lSecond)}) {
    mSource->ConnectSrcObject(lObject);
  }

  KFbxPose* lBind = KFbxPose::Create(mManager, "bind");
  lBind->SetIsBindPose(true);
  // The order of the Add calls matters: the checks expect "upper" as entry 0 and "body" as entry 1
  // after the read.
  lBind->Add(lUpper, lLink);
  lBind->Add(lBody, lTransform);
  mSource->ConnectSrcObject(lBind);
  KFbxPose* lRest = KFbxPose::Create(mManager, "rest");
  lRest->SetIsBindPose(false);
  // The last argument marks the matrix as local. One entry of each kind shows that the flag is
  // kept per entry and not per pose.
  lRest->Add(lLower, lParent, true);
  lRest->Add(lUpper, lAssociate, false);
  mSource->ConnectSrcObject(lRest);

  // An assertion and not an expectation, since everything below reads from the scene this call
  // fills.
  ASSERT_TRUE(RoundTrip(GetParam()));

  KFbxNode* lReadBody = Find("body");
  ASSERT_NE(lReadBody, nullptr);
  KFbxMesh* lReadMesh = lReadBody->GetMesh();
  ASSERT_NE(lReadMesh, nullptr);
  ASSERT_EQ(lReadMesh->GetDeformerCount(), 1);
  KFbxSkin* lReadSkin = dynamic_cast<KFbxSkin*>(lReadMesh->GetDeformer(0));
  ASSERT_NE(lReadSkin, nullptr);
  EXPECT_DOUBLE_EQ(lReadSkin->GetDeformAccuracy(), 25.0);
  EXPECT_TRUE(lReadSkin->GetMultiLayer());
  ASSERT_EQ(lReadSkin->GetClusterCount(), 2);

  KFbxCluster* lReadFirst = lReadSkin->GetCluster(0);
  // Searching backwards from position 0 can only match at the start, so this is a prefix test:
  // "first" passes, and so would "first" followed by a suffix.
  EXPECT_EQ(std::string(lReadFirst->GetName()).rfind("first", 0), 0u) << lReadFirst->GetName();
  // Links are compared as node pointers, so a link that only kept the name of its node would not
  // pass.
  EXPECT_EQ(lReadFirst->GetLink(), Find("upper"));
  EXPECT_EQ(lReadFirst->GetAssociateModel(), Find("lower"));
  EXPECT_EQ(lReadFirst->GetLinkMode(), KFbxCluster::eADDITIVE);
  EXPECT_STREQ(lReadFirst->GetUserDataID(), "id");
  EXPECT_STREQ(lReadFirst->GetUserData(), "data");
  ASSERT_EQ(lReadFirst->GetControlPointIndicesCount(), 2);
  EXPECT_EQ(lReadFirst->GetControlPointIndices()[1], 3);
  EXPECT_DOUBLE_EQ(lReadFirst->GetControlPointWeights()[1], 0.75);
  // Scratch storage that the matrix getters take as their argument; it holds nothing worth keeping
  // between the checks.
  KgeMatrix lMatrix;
  // The comparison allows a tolerance because the transform was made relative to the link for the
  // file and combined with it again on reading, which costs some rounding.
  EXPECT_TRUE(MatrixNear(lReadFirst->GetTransformMatrix(lMatrix), lTransform));
  EXPECT_TRUE(MatrixNear(lReadFirst->GetTransformLinkMatrix(lMatrix), lLink));
  EXPECT_TRUE(MatrixNear(lReadFirst->GetTransformAssociateModelMatrix(lMatrix), lAssociate));
  EXPECT_TRUE(lReadFirst->IsTransformParentSet());
  EXPECT_TRUE(MatrixNear(lReadFirst->GetTransformParentMatrix(lMatrix), lParent));
  KFbxCluster* lReadSecond = lReadSkin->GetCluster(1);
  EXPECT_EQ(lReadSecond->GetLinkMode(), KFbxCluster::eTOTAL1);
  // No parent matrix was set on this cluster, so the flag has to come back false instead of a
  // default matrix being taken for a set one.
  EXPECT_FALSE(lReadSecond->IsTransformParentSet());
  EXPECT_EQ(lReadSecond->GetAssociateModel(), nullptr);

  // Poses come back in the order they were connected to the source scene: the bind pose at 0, the
  // rest pose at 1.
  ASSERT_EQ(mScene->GetPoseCount(), 2);
  KFbxPose* lReadBind = mScene->GetPose(0);
  EXPECT_TRUE(lReadBind->IsBindPose());
  ASSERT_EQ(lReadBind->GetCount(), 2);
  EXPECT_EQ(lReadBind->GetNode(0), Find("upper"));
  EXPECT_EQ(lReadBind->GetNode(1), lReadBody);
  EXPECT_TRUE(MatrixNear(lReadBind->GetMatrix(0), lLink));
  KFbxPose* lReadRest = mScene->GetPose(1);
  EXPECT_FALSE(lReadRest->IsBindPose());
  ASSERT_EQ(lReadRest->GetCount(), 2);
  EXPECT_TRUE(lReadRest->IsLocalMatrix(0));
  EXPECT_FALSE(lReadRest->IsLocalMatrix(1));

  // The written scene is the one it was.
  EXPECT_EQ(lSkin->GetClusterCount(), 2);
  EXPECT_STREQ(lFirst->GetName(), "first");
  // The 0.0 asks for an exact match: the export must not leave the caller's cluster with the
  // link-relative matrix it writes, nor with one rounded by converting back.
  EXPECT_TRUE(MatrixNear(lFirst->GetTransformMatrix(lMatrix), lTransform, 0.0));
}

// The cache and its deformer are separate scene objects, so the read has to restore the cache's
// own data, the deformer's place on the mesh and the connection between the two.
TEST_P(DeformerRoundTrip, VertexCachesGenericNodesAndSettingsReadBack) {
  KFbxMesh* lMesh = MakeMesh(mManager, 3);
  AddNode("cached", lMesh);
  KFbxCache* lCache = KFbxCache::Create(mManager, "points");
  // No file of this name is made by the test, so the absolute name must come back as written. The
  // test with a cache file beside the FBX file covers the case where it is replaced.
  lCache->SetCacheFileName("points.mc", "/nowhere/points.mc");
  mSource->ConnectSrcObject(lCache);
  KFbxVertexCacheDeformer* lDeformer = KFbxVertexCacheDeformer::Create(mManager, "cache deformer");
  lDeformer->SetChannelName("channel");
  lDeformer->SetCache(lCache);
  lMesh->AddDeformer(lDeformer);
  mSource->ConnectSrcObject(lDeformer);

  KFbxGenericNode* lGeneric = KFbxGenericNode::Create(mManager, "holder");
  KFbxProperty lValue = KFbxProperty::CreateOrReuse(lGeneric, "Amount", DTNumber, "", true);
  // Set takes an address and a type code, so the value needs a variable whose C++ type agrees with
  // the code: a double for eFbxDouble.
  const double lAmount = 4.5;
  lValue.Set(&lAmount, eFbxDouble);
  mSource->ConnectSrcObject(lGeneric);
  const double lUnit = 100.0;
  // Written through the property here but checked through GetSystemUnit, which shows that the
  // value read reaches the unit the settings report.
  mSource->GetGlobalSettings()->FindProperty("UnitScaleFactor").Set(&lUnit, eFbxDouble);

  ASSERT_TRUE(RoundTrip(GetParam()));

  KFbxNode* lNode = Find("cached");
  ASSERT_NE(lNode, nullptr);
  KFbxMesh* lReadMesh = lNode->GetMesh();
  ASSERT_NE(lReadMesh, nullptr);
  ASSERT_EQ(lReadMesh->GetDeformerCount(), 1);
  auto* lReadDeformer = dynamic_cast<KFbxVertexCacheDeformer*>(lReadMesh->GetDeformer(0));
  ASSERT_NE(lReadDeformer, nullptr);
  EXPECT_STREQ(lReadDeformer->GetChannelName().Buffer(), "channel");
  KFbxCache* lReadCache = lReadDeformer->GetCache();
  ASSERT_NE(lReadCache, nullptr);
  KString lName, lAbsolute;
  lReadCache->GetCacheFileName(lName, lAbsolute);
  EXPECT_STREQ(lName.Buffer(), "points.mc");
  EXPECT_STREQ(lAbsolute.Buffer(), "/nowhere/points.mc");

  ASSERT_EQ(mScene->GetGenericNodeCount(), 1);
  KFbxGenericNode* lReadGeneric = mScene->GetGenericNode(0);
  EXPECT_STREQ(lReadGeneric->GetName(), "holder");
  // Starts at a value other than the 4.5 expected, so a Get that wrote nothing would be noticed.
  double lRead = 0.0;
  ASSERT_TRUE(lReadGeneric->FindProperty("Amount").IsValid());
  lReadGeneric->FindProperty("Amount").Get(&lRead, eFbxDouble);
  EXPECT_DOUBLE_EQ(lRead, 4.5);
  EXPECT_DOUBLE_EQ(mScene->GetGlobalSettings()->GetSystemUnit().GetScaleFactor(), 100.0);
}

INSTANTIATE_TEST_SUITE_P(BinaryAndAscii, DeformerRoundTrip, ::testing::Values(0, 1));

// Field blocks ---------------------------------------------------------------

using Deformers = Fbx6AdvancedTest;

// Flattens the matrix in the order of its m array, the order in which the file holds it. The
// translation lies at 12 to 14: for a translation of (0, 3, 0), value 13 is 3.
std::vector<TValue> MatrixValues(const KgeMatrix& pMatrix) {
  std::vector<TValue> lValues;
  for (double lValue : pMatrix.m) lValues.push_back(D(lValue));
  return lValues;
}

// A skin on "Tri" with one cluster of pFields.
std::vector<TField> SkinScene(const std::vector<TField>& pClusterFields,
                              const std::vector<TField>& pSkinFields = {}) {
  // Each "OO" connection names the child first and its owner second: the skin goes to the model
  // "Tri", the cluster to the skin. The names must match those in the blocks exactly, prefix
  // included.
  return TriangleScene(
      {},
      {Block("Deformer", {S("Deformer::skin"), S("Skin")}, pSkinFields),
       Block("Deformer", {S("SubDeformer::cluster"), S("Cluster")}, pClusterFields)},
      {Field("Connect", {S("OO"), S("Deformer::skin"), S("Model::Tri")}),
       Field("Connect", {S("OO"), S("SubDeformer::cluster"), S("Deformer::skin")})},
      {"Deformer"});
}

// Gives the scene's first cluster, which is enough because the scenes built by SkinScene hold one.
// The dynamic_cast gives null for an object of another class, so callers assert on the result.
KFbxCluster* ClusterOf(KFbxScene& pScene) {
  const KFbxClassId& lClass = GetFbxBuiltInClassId(eFbxClassCluster);
  return dynamic_cast<KFbxCluster*>(pScene.GetSrcObject(lClass, 0));
}

TEST_F(Deformers, ClusterModesWeightsAndMatrices) {
  // The mode is compared without regard to case; weights follow "Indexes".
  ASSERT_TRUE(ReadTree(SkinScene({Field("Mode", {S("additive")}), Field("Weights", {D(0.5)}),
                                  Field("Transform", MatrixValues(KgeMatrix())),
                                  Field("TransformLink", MatrixValues(Trs(KgeTVector(1, 2, 3, 0),
                                                                    KgeTVector(0, 0, 0, 0))))})))
      << mErrorText;
  KFbxCluster* lCluster = ClusterOf(*mScene);
  ASSERT_NE(lCluster, nullptr);
  EXPECT_EQ(lCluster->GetLinkMode(), KFbxCluster::eADDITIVE);
  // The block has one weight but no "Indexes", and a weight without an index makes no entry.
  EXPECT_EQ(lCluster->GetControlPointIndicesCount(), 0);
  KgeMatrix lMatrix;
  // "Transform" in the block is the identity, yet the cluster reports the link's translation (1,
  // 2, 3): the file value is relative to the link, and the reader combines the two.
  EXPECT_TRUE(MatrixNear(lCluster->GetTransformMatrix(lMatrix),
                         Trs(KgeTVector(1, 2, 3, 0), KgeTVector(0, 0, 0, 0))));
  EXPECT_FALSE(lCluster->IsTransformParentSet());
  // The skin without "Link_DeformAcuracy" keeps its default.
  KFbxSkin* lSkin = dynamic_cast<KFbxSkin*>(MeshOf("Tri")->GetDeformer(0));
  ASSERT_NE(lSkin, nullptr);
  EXPECT_DOUBLE_EQ(lSkin->GetDeformAccuracy(), 50.0);
}

// The number of entries comes from "Indexes". With indices 0 and 2 and the single weight 0.5,
// point 0 gets 0.5 and point 2 gets 0.0, and the read still succeeds.
TEST_F(Deformers, ShortWeightsReadAsZeroAndOtherModesAsNormalize) {
  ASSERT_TRUE(ReadTree(SkinScene({Field("Mode", {S("Blend")}), Field("Indexes", {I(0), I(2)}),
                                  Field("Weights", {D(0.5)})})))
      << mErrorText;
  KFbxCluster* lCluster = ClusterOf(*mScene);
  ASSERT_NE(lCluster, nullptr);
  EXPECT_EQ(lCluster->GetLinkMode(), KFbxCluster::eNORMALIZE);
  ASSERT_EQ(lCluster->GetControlPointIndicesCount(), 2);
  EXPECT_EQ(lCluster->GetControlPointIndices()[1], 2);
  EXPECT_DOUBLE_EQ(lCluster->GetControlPointWeights()[0], 0.5);
  EXPECT_DOUBLE_EQ(lCluster->GetControlPointWeights()[1], 0.0);
}

// Index 3 is one past the triangle's last point, as the test above reads index 2 without trouble;
// -1 covers the lower end. One bad index fails the whole read, even beside a good one.
TEST_F(Deformers, ClusterIndicesOutsideTheGeometryFailTheRead) {
  EXPECT_FALSE(ReadTree(SkinScene({Field("Indexes", {I(0), I(3)}), Field("Weights", {D(1), D(1)})})));
  EXPECT_EQ(mErrorId, 0);
  // The error text has to name the offending block, so that a user can find it in the file.
  EXPECT_NE(mErrorText.find("SubDeformer::cluster"), std::string::npos) << mErrorText;
  EXPECT_FALSE(ReadTree(SkinScene({Field("Indexes", {I(-1)})})));
}

// A pose block of pType with pFields, among the models "Tri" and a null.
std::vector<TField> PoseScene(const char* pType, const std::vector<TField>& pFields) {
  // pType serves three times: as the "Type" field, as the block's second value and in its name,
  // for example "Pose::RestPose". The caller's fields follow the two common ones.
  std::vector<TField> lFields = {Field("Type", {S(pType)}), Field("Version", {I(100)})};
  lFields.insert(lFields.end(), pFields.begin(), pFields.end());
  std::string lName = std::string("Pose::") + pType;
  return TriangleScene({}, {Block("Model", {S("Model::Other"), S("Null")}, {}),
                            Block("Pose", {S(lName), S(pType)}, lFields)},
                       {}, {"Pose"});
}

// Three blocks match the count of 3, but the middle one names a model the scene does not have.
// Reading goes on past it, so "Other" moves up to entry 1.
TEST_F(Deformers, PoseEntriesAreReadUntilTheFirstMissingBlock) {
  const KgeMatrix lMatrix = Trs(KgeTVector(0, 4, 0, 0), KgeTVector(0, 0, 0, 0));
  ASSERT_TRUE(ReadTree(PoseScene(
      "RestPose",
      {Field("NbPoseNodes", {I(3)}),
       Block("PoseNode", {}, {Field("Node", {S("Model::Tri")}), Field("Matrix", MatrixValues(lMatrix)),
                              Field("Local", {I(1)})}),
       Block("PoseNode", {}, {Field("Node", {S("Model::Nothing")})}),
       Block("PoseNode", {}, {Field("Node", {S("Model::Other")})})})))
      << mErrorText;
  ASSERT_EQ(mScene->GetPoseCount(), 1);
  KFbxPose* lPose = mScene->GetPose(0);
  EXPECT_FALSE(lPose->IsBindPose());
  // The unknown node adds no entry.
  ASSERT_EQ(lPose->GetCount(), 2);
  EXPECT_TRUE(lPose->IsLocalMatrix(0));
  EXPECT_TRUE(MatrixNear(lPose->GetMatrix(0), lMatrix));
  // The block for "Other" has no "Matrix", and such an entry gets the identity.
  EXPECT_TRUE(MatrixNear(lPose->GetMatrix(1), KgeMatrix()));
}

// The count claims 2147483647 entries where one block exists. The pose ends up with one entry, so
// the blocks found decide its size, and the count must not be used to reserve memory. The entry's
// "Local" of 1 has no effect, since a bind pose's matrices are not local.
TEST_F(Deformers, BindPosesIgnoreLocalAndHugeCountsSizeNothing) {
  ASSERT_TRUE(ReadTree(PoseScene(
      "BindPose", {Field("NbPoseNodes", {I(2147483647)}),
                   Block("PoseNode", {}, {Field("Node", {S("Model::Tri")}), Field("Local", {I(1)})})})))
      << mErrorText;
  ASSERT_EQ(mScene->GetPoseCount(), 1);
  KFbxPose* lPose = mScene->GetPose(0);
  EXPECT_TRUE(lPose->IsBindPose());
  ASSERT_EQ(lPose->GetCount(), 1);
  EXPECT_FALSE(lPose->IsLocalMatrix(0));
}

TEST_F(Deformers, ACacheFileBesideTheFbxFileIsFound) {
  // Must come before ReadTree, because the reader looks for the cache file on disk while it reads.
  WriteFileBytes(PathOf("beside.mc"), {1, 2, 3});
  const std::vector<TField> lProperties = {
      Field("Property", {S("CacheFileName"), S("KString"), S(""), S("beside.mc")}),
      Field("Property", {S("CacheAbsoluteFileName"), S("KString"), S(""), S("/gone/beside.mc")})};
  ASSERT_TRUE(ReadTree(TriangleScene(
      {}, {Block("Cache", {S("Cache::c"), S("")}, {Field("Version", {I(100)}),
                                                   Block("Properties60", {}, lProperties)})},
      {}, {"Cache"})))
      << mErrorText;
  const KFbxClassId& lClass = GetFbxBuiltInClassId(eFbxClassCache);
  auto* lCache = dynamic_cast<KFbxCache*>(mScene->GetSrcObject(lClass, 0));
  ASSERT_NE(lCache, nullptr);
  KString lName, lAbsolute;
  lCache->GetCacheFileName(lName, lAbsolute);
  EXPECT_STREQ(lName.Buffer(), "beside.mc");
  EXPECT_NE(std::string(lAbsolute.Buffer()).find("beside.mc"), std::string::npos);
  // The stored absolute path points to a folder that does not hold the file, so it must be
  // replaced by the path of the file found; the relative name stays as it was.
  EXPECT_EQ(std::string(lAbsolute.Buffer()).find("/gone/"), std::string::npos) << lAbsolute.Buffer();
}

// Writer blocks -------------------------------------------------------------

using DeformerBlocks = WriterFbx6Test;

// One cluster per link mode is exported and the raw fields are inspected, which shows what is left
// out of the file as well as what is in it.
TEST_F(DeformerBlocks, ClusterFieldsFollowTheirMode) {
  KFbxMesh* lMesh = MakeMesh(mManager, 3);
  KFbxNode* lNode = KFbxNode::Create(mManager, "body");
  lNode->SetNodeAttribute(lMesh);
  mScene->GetRootNode()->AddChild(lNode);
  KFbxSkin* lSkin = KFbxSkin::Create(mManager, "skin");
  lMesh->AddDeformer(lSkin);
  mScene->ConnectSrcObject(lSkin);
  const int kModes[3] = {KFbxCluster::eNORMALIZE, KFbxCluster::eADDITIVE, KFbxCluster::eTOTAL1};
  for (int lMode : kModes) {
    // All three clusters share the name "c", so the checks below tell them apart by position: the
    // mode at index i of kModes belongs to deformer block i + 1, after the skin.
    KFbxCluster* lCluster = KFbxCluster::Create(mManager, "c");
    lCluster->SetLinkMode(lMode);
    // A transform equal to the link writes the identity.
    lCluster->SetTransformMatrix(Trs(KgeTVector(1, 0, 0, 0), KgeTVector(0, 30, 0, 0)));
    lCluster->SetTransformLinkMatrix(Trs(KgeTVector(1, 0, 0, 0), KgeTVector(0, 30, 0, 0)));
    lSkin->ConnectSrcObject(lCluster);
    mScene->ConnectSrcObject(lCluster);
  }
  KFbxPose* lBind = KFbxPose::Create(mManager, "bind");
  lBind->SetIsBindPose(true);
  lBind->Add(lNode, KgeMatrix());
  mScene->ConnectSrcObject(lBind);
  ASSERT_TRUE(Export("blocks.fbx", kBinary));
  const std::vector<TField> lMain = ReadSection("blocks.fbx");
  const TField* lObjects = One(lMain, "Objects");
  ASSERT_NE(lObjects, nullptr);
  std::vector<const TField*> lDeformers = All(lObjects->mBlock, "Deformer");
  // Skins and clusters are both written as "Deformer" blocks, so one skin and three clusters make
  // four. The size is asserted first because the lines below index up to 3.
  ASSERT_EQ(lDeformers.size(), 4u);
  EXPECT_EQ(ValueOf(lDeformers[0], 1), "Skin");
  // The normalize mode is expressed by leaving "Mode" out; the other two modes are written by
  // name.
  EXPECT_EQ(One(lDeformers[1]->mBlock, "Mode"), nullptr);
  EXPECT_EQ(ValueOf(One(lDeformers[2]->mBlock, "Mode")), "Additive");
  EXPECT_EQ(ValueOf(One(lDeformers[3]->mBlock, "Mode")), "Total1");
  const TField* lTransform = One(lDeformers[1]->mBlock, "Transform");
  ASSERT_NE(lTransform, nullptr);
  ASSERT_EQ(lTransform->mValues.size(), 16u);
  for (int i = 0; i < 16; ++i) {
    // In a flat 4 by 4 matrix the indices divisible by 5 (0, 5, 10 and 15) form the diagonal. The
    // 1e-9 absorbs the rounding from undoing the 30 degree rotation.
    EXPECT_NEAR(lTransform->mValues[i].mDouble, i % 5 == 0 ? 1.0 : 0.0, 1e-9) << i;
  }
  // An associate model and a parent matrix were not set, and unset parts get no field at all,
  // which is how a reader can tell them from set ones.
  EXPECT_EQ(One(lDeformers[1]->mBlock, "AssociateModel"), nullptr);
  EXPECT_EQ(One(lDeformers[1]->mBlock, "TransformParent"), nullptr);
  // A bind pose's entries have no "Local".
  const TField* lPose = One(lObjects->mBlock, "Pose");
  ASSERT_NE(lPose, nullptr);
  const TField* lEntry = One(lPose->mBlock, "PoseNode");
  ASSERT_NE(lEntry, nullptr);
  EXPECT_EQ(One(lEntry->mBlock, "Local"), nullptr);
  EXPECT_EQ(ValueOf(One(lEntry->mBlock, "Node")), "Model::body");
  // "Definitions" counts the deformers and the pose.
  const std::vector<std::pair<std::string, std::string>> lRows =
      DefinitionRows(*One(lMain, "Definitions"));
  // A row pairs a type name with its count, both as text, hence "4" and not a number. The search
  // does not depend on the order of the rows.
  EXPECT_NE(std::find(lRows.begin(), lRows.end(), std::make_pair(std::string("Deformer"), std::string("4"))),
            lRows.end());
}

// In this layout the links sit inside the model's own block instead of in "Deformer" blocks joined
// by connections. Both links must end up in one skin, in file order.
TEST_F(Deformers, LegacyLinksBecomeClustersOfANewSkin) {
  const std::vector<TField> lLinks = {
      Block("Link", {S("Model::Bone")},
            {Field("Mode", {S("Total1")}), Field("Indexes", {I(1), I(2)}),
             Field("Weights", {D(0.25), D(0.75)}),
             Field("TransformLink", MatrixValues(Trs(KgeTVector(0, 3, 0, 0), KgeTVector(0, 0, 0, 0)))),
             Block("AssociateModel", {S("Model::Other")}, {})}),
      Block("Link", {S("Model::Second")}, {Field("Indexes", {I(0)}), Field("Weights", {D(1)})})};
  ASSERT_TRUE(ReadTree(TriangleScene(lLinks))) << mErrorText;
  KFbxMesh* lMesh = MeshOf("Tri");
  ASSERT_NE(lMesh, nullptr);
  ASSERT_EQ(lMesh->GetDeformerCount(), 1);
  KFbxSkin* lSkin = dynamic_cast<KFbxSkin*>(lMesh->GetDeformer(0));
  ASSERT_NE(lSkin, nullptr);
  ASSERT_EQ(lSkin->GetClusterCount(), 2);
  KFbxCluster* lFirst = lSkin->GetCluster(0);
  // The names stay names: this layout's links come from connections.
  EXPECT_STREQ(lFirst->GetLinkName(), "Model::Bone");
  EXPECT_STREQ(lFirst->GetAssociateModelName(), "Model::Other");
  EXPECT_EQ(lFirst->GetLinkMode(), KFbxCluster::eTOTAL1);
  ASSERT_EQ(lFirst->GetControlPointIndicesCount(), 2);
  EXPECT_DOUBLE_EQ(lFirst->GetControlPointWeights()[1], 0.75);
  KgeMatrix lMatrix;
  // The link has a "TransformLink" but no "Transform". The missing one counts as the identity
  // relative to the link, so the cluster's transform equals the link matrix, whose Y translation
  // is m[13] = 3.
  EXPECT_DOUBLE_EQ(lFirst->GetTransformMatrix(lMatrix).m[13], 3.0);

  // With "LINK" off no cluster is made; a negative index fails the read.
  ASSERT_TRUE(ReadTree(TriangleScene(lLinks),
                       [](KFbxStreamOptions& pOptions) { SetOption(pOptions, "LINK", false); }));
  // The mesh is looked up anew because a second read has taken place; lMesh belongs to the first
  // one.
  EXPECT_EQ(MeshOf("Tri")->GetDeformerCount(), 0);
  EXPECT_FALSE(ReadTree(TriangleScene({Block("Link", {S("Model::Bone")}, {Field("Indexes", {I(-4)})})})));
  EXPECT_NE(mErrorText.find("Link"), std::string::npos) << mErrorText;
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
