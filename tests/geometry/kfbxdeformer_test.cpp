// Deformers, skins, clusters, vertex-cache deformers and caches.
#include <gtest/gtest.h>

#include <cmath>

#include "animation/curvenodes/kfbxtakenode.h"
#include "geometry/deformers/kfbxcache.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/deformers/kfbxvertexcachedeformer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometrytest.h"
#include "scene/nodes/kfbxnode.h"

using namespace zevude_2006_11_1;

namespace {

using KFbxDeformerTest = test::GeometryManagerTest;

// Pins what a freshly created object reports before a setter has touched it. The type numbers are
// written out rather than named, so renumbering an enum or an object type code fails here.
TEST_F(KFbxDeformerTest, NewSkinsAndClusters) {
  KFbxSkin* lSkin = KFbxSkin::Create(mManager, "skin");
  ASSERT_NE(lSkin, nullptr);
  EXPECT_EQ(lSkin->GetDeformAccuracy(), 50.0);
  EXPECT_EQ(lSkin->GetClusterCount(), 0);
  EXPECT_EQ(lSkin->GetDeformerType(), 1);
  EXPECT_STREQ(lSkin->GetTypeName().Buffer(), "Skin");
  EXPECT_EQ(lSkin->GetObjectTypeCode(), 18);
  // A new skin already holds one take node, "Default", without a call to AddTakeNode.
  ASSERT_EQ(lSkin->GetTakeNodeCount(), 1);
  EXPECT_STREQ(lSkin->GetTakeNodeName(0), "Default");
  EXPECT_FALSE(lSkin->GetMultiLayer());

  KFbxCluster* lCluster = KFbxCluster::Create(mManager, "cluster");
  ASSERT_NE(lCluster, nullptr);
  EXPECT_EQ(lCluster->GetLinkMode(), KFbxCluster::eADDITIVE);
  EXPECT_EQ(lCluster->GetSubDeformerType(), 1);
  EXPECT_EQ(lCluster->GetObjectTypeCode(), 19);
  EXPECT_STREQ(lCluster->GetTypeName().Buffer(), "Cluster");
  EXPECT_EQ(lCluster->GetLink(), nullptr);
  EXPECT_EQ(lCluster->GetControlPointIndicesCount(), 0);
  // Both properties exist from creation on, before a link or an associate model has been set.
  EXPECT_TRUE(lCluster->FindProperty("SrcModel").IsValid());
  EXPECT_TRUE(lCluster->FindProperty("SrcModelReference").IsValid());

  // The base class can be created by itself. Type 0 and an empty type name tell it from a skin (1)
  // and a vertex cache deformer (2).
  KFbxDeformer* lBare = KFbxDeformer::Create(mManager, "plain");
  ASSERT_NE(lBare, nullptr);
  EXPECT_EQ(lBare->GetDeformerType(), 0);
  EXPECT_STREQ(lBare->GetTypeName().Buffer(), "");
}

TEST_F(KFbxDeformerTest, ClusterIndicesAndMatrices) {
  KFbxCluster* lCluster = KFbxCluster::Create(mManager, "cluster");
  // A negative index is dropped without an error, weight included, so the valid pair added next
  // lands in slot 0.
  lCluster->AddControlPointIndex(-1, 0.5);
  EXPECT_EQ(lCluster->GetControlPointIndicesCount(), 0);
  lCluster->AddControlPointIndex(3, 0.5);
  ASSERT_EQ(lCluster->GetControlPointIndicesCount(), 1);
  EXPECT_EQ(lCluster->GetControlPointIndices()[0], 3);
  EXPECT_EQ(lCluster->GetControlPointWeights()[0], 0.5);

  // A sheared matrix comes back rebuilt from translation, rotation and
  // scaling.
  KgeMatrix lSheared;
  // This entry tilts one axis against another, which translation, rotation and scaling together
  // cannot express. The entry at 12 is the X translation and has to survive the rebuilding
  // unchanged.
  lSheared.m[4] = 0.5;  // shear
  lSheared.m[12] = 7.0;
  lCluster->SetTransformMatrix(lSheared);
  KgeMatrix lOut;
  KgeMatrix& lResult = lCluster->GetTransformMatrix(lOut);
  // The getter fills the caller's matrix and returns a reference to that same one, so a call can
  // be chained as in GetTransformLinkMatrix(lOut).m[13].
  EXPECT_EQ(&lResult, &lOut);
  KgeMatrix lExpected;
  // The expected matrix goes through the same split into three parts. Rotation and scaling may
  // round, hence the 1e-12, while the translation of 7.0 is compared exactly below.
  lExpected.SetTRS(lSheared.GetT(), lSheared.GetR(), lSheared.GetS());
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(lOut.m[i], lExpected.m[i], 1e-12) << i;
  EXPECT_NE(lOut.m[4], 0.5);
  EXPECT_EQ(lOut.m[12], 7.0);

  // Setting the transform matrix above has not raised this flag; the parent matrix has its own
  // setter, and Reset lowers the flag again.
  EXPECT_FALSE(lCluster->IsTransformParentSet());
  lCluster->SetTransformParentMatrix(lSheared);
  EXPECT_TRUE(lCluster->IsTransformParentSet());
  // The link mode and the user data are moved off their defaults, and index 3 is still held from
  // above, so the checks after Reset cannot pass on untouched values.
  lCluster->SetLinkMode(KFbxCluster::eTOTAL1);
  lCluster->SetUserData("id", "data");
  lCluster->Reset();
  EXPECT_FALSE(lCluster->IsTransformParentSet());
  // The 1 is eADDITIVE, the mode a new cluster starts with, and not the eTOTAL1 set above.
  EXPECT_EQ(lCluster->GetLinkMode(), 1);
  EXPECT_EQ(lCluster->GetControlPointIndicesCount(), 0);
  EXPECT_STREQ(lCluster->GetUserDataID(), "");
  // lOut still holds the 7.0 from the earlier read, so equality with a default matrix shows that
  // the getter overwrote it.
  lCluster->GetTransformMatrix(lOut);
  EXPECT_TRUE(lOut == KgeMatrix());
}

TEST_F(KFbxDeformerTest, ClusterLinksAndAssociateModels) {
  KFbxCluster* lCluster = KFbxCluster::Create(mManager, "cluster");
  KFbxNode* lBone = KFbxNode::Create(mManager, "bone");
  KFbxNode* lFirst = KFbxNode::Create(mManager, "first");
  KFbxNode* lSecond = KFbxNode::Create(mManager, "second");
  // Null is refused with false, so a link is not cleared this way; Reset clears it at the end of
  // the test.
  EXPECT_FALSE(lCluster->SetLink(nullptr));
  EXPECT_TRUE(lCluster->SetLink(lBone));
  EXPECT_EQ(lCluster->GetLink(), lBone);
  EXPECT_FALSE(lCluster->SetAssociateModel(nullptr));
  EXPECT_TRUE(lCluster->SetAssociateModel(lFirst));
  // A second associate model replaces the first instead of joining it.
  EXPECT_TRUE(lCluster->SetAssociateModel(lSecond));
  EXPECT_EQ(lCluster->GetAssociateModel(), lSecond);
  lCluster->Reset();
  EXPECT_EQ(lCluster->GetLink(), nullptr);
  EXPECT_EQ(lCluster->GetAssociateModel(), nullptr);
}

TEST_F(KFbxDeformerTest, SkinClonesAndClusterRemoval) {
  KFbxSkin* lSkin = KFbxSkin::Create(mManager, "skin");
  // 12.0 differs from the default of 50.0, so finding it in a clone proves that it was copied.
  lSkin->SetDeformAccuracy(12.0);
  KFbxNode* lBone = KFbxNode::Create(mManager, "bone");
  KFbxCluster* lCluster = KFbxCluster::Create(mManager, "cluster");
  lCluster->SetLink(lBone);
  lCluster->AddControlPointIndex(4, 0.25);
  KgeMatrix lLink;
  lLink.m[13] = 2.0;
  lCluster->SetTransformLinkMatrix(lLink);
  // A plain object connection is enough for the skin to count the cluster; AddCluster is not
  // needed. An index past the end, here 1 of 1, gives null.
  lSkin->ConnectSrcObject(lCluster);
  ASSERT_EQ(lSkin->GetClusterCount(), 1);
  EXPECT_EQ(lSkin->GetCluster(0), lCluster);
  EXPECT_EQ(lSkin->GetCluster(1), nullptr);

  // Clone type 0 copies the skin's name and accuracy but leaves its clusters behind.
  KFbxSkin* lBare = static_cast<KFbxSkin*>(lSkin->Clone(0));
  ASSERT_NE(lBare, nullptr);
  EXPECT_STREQ(lBare->GetName(), "skin");
  EXPECT_EQ(lBare->GetDeformAccuracy(), 12.0);
  EXPECT_EQ(lBare->GetClusterCount(), 0);

  // Clone type 2 also clones the clusters. The copy is a new, unnamed object with its own index 4
  // and weight 0.25, yet its link is the original bone, not a copy of it.
  KFbxSkin* lFull = static_cast<KFbxSkin*>(lSkin->Clone(2));
  ASSERT_NE(lFull, nullptr);
  ASSERT_EQ(lFull->GetClusterCount(), 1);
  KFbxCluster* lCopy = lFull->GetCluster(0);
  EXPECT_NE(lCopy, lCluster);
  EXPECT_STREQ(lCopy->GetName(), "");
  EXPECT_EQ(lCopy->GetLink(), lBone);
  ASSERT_EQ(lCopy->GetControlPointIndicesCount(), 1);
  EXPECT_EQ(lCopy->GetControlPointIndices()[0], 4);
  EXPECT_EQ(lCopy->GetControlPointWeights()[0], 0.25);
  KgeMatrix lOut;
  EXPECT_EQ(lCopy->GetTransformLinkMatrix(lOut).m[13], 2.0);
  // Type 1 is not supported for skins, so callers must expect null from Clone.
  EXPECT_EQ(lSkin->Clone(1), nullptr);

  // Another skin's cluster is not removed.
  EXPECT_EQ(lSkin->RemoveCluster(lCopy), nullptr);
  EXPECT_EQ(lFull->GetClusterCount(), 1);
  // Removal only disconnects: the same pointer comes back and the cluster can still be used.
  EXPECT_EQ(lSkin->RemoveCluster(lCluster), lCluster);
  EXPECT_EQ(lSkin->GetClusterCount(), 0);
  EXPECT_STREQ(lCluster->GetName(), "cluster");  // not destroyed
}

TEST_F(KFbxDeformerTest, GeometryAddsClustersToANewSkin) {
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "mesh");
  KFbxCluster* lCluster = KFbxCluster::Create(mManager, "c");
  // The mesh has no deformer yet, so AddCluster has to make the skin itself and put the cluster
  // into it.
  EXPECT_EQ(lMesh->AddCluster(lCluster), 0);
  ASSERT_EQ(lMesh->GetDeformerCount(), 1);
  // Asking for eSKIN is what makes the downcast to KFbxSkin below valid.
  KFbxDeformer* lSkin = lMesh->GetDeformerOfType(0, KFbxDeformer::eSKIN);
  ASSERT_NE(lSkin, nullptr);
  EXPECT_EQ(static_cast<KFbxSkin*>(lSkin)->GetCluster(0), lCluster);
  EXPECT_EQ(lCluster->GetLinkMode(), 1);
}

TEST_F(KFbxDeformerTest, VertexCacheDeformerKeepsOneCache) {
  KFbxVertexCacheDeformer* lDeformer = KFbxVertexCacheDeformer::Create(mManager, "vcd");
  ASSERT_NE(lDeformer, nullptr);
  EXPECT_TRUE(lDeformer->GetActive());
  EXPECT_STREQ(lDeformer->GetChannelName().Buffer(), "");
  EXPECT_EQ(lDeformer->GetDeformerType(), 2);
  EXPECT_STREQ(lDeformer->GetTypeName().Buffer(), "VertexCacheDeformer");
  EXPECT_EQ(lDeformer->GetCache(), nullptr);
  KFbxCache* lA = KFbxCache::Create(mManager, "a");
  KFbxCache* lB = KFbxCache::Create(mManager, "b");
  lDeformer->SetCache(lA);
  lDeformer->SetCache(lB);
  EXPECT_EQ(lDeformer->GetCache(), lB);
  // Counts the connections themselves, because a leftover connection to the first cache could go
  // unnoticed behind GetCache.
  EXPECT_EQ(lDeformer->GetSrcObjectCount(GetFbxBuiltInClassId(eFbxClassCache)), 1);
  // Null is ignored and the cache stays; emptying the deformer takes DisconnectCaches.
  lDeformer->SetCache(nullptr);
  EXPECT_EQ(lDeformer->GetCache(), lB);
  // Connecting directly bypasses the replacement in SetCache, so three caches now hang on the
  // deformer. If DisconnectCaches dropped only the first, GetCache would still find another.
  lDeformer->ConnectSrcObject(lA);
  lDeformer->ConnectSrcObject(KFbxCache::Create(mManager, "c"));
  lDeformer->DisconnectCaches();
  EXPECT_EQ(lDeformer->GetCache(), nullptr);
  EXPECT_STREQ(lA->GetName(), "a");  // not destroyed

  // Copies take the flag, the channel and the cache, and keep their own
  // cache when the source has none.
  lDeformer->SetChannelName("X");
  lDeformer->SetActive(false);
  lDeformer->SetMultiLayer(true);
  KFbxVertexCacheDeformer* lCopy = KFbxVertexCacheDeformer::Create(mManager, "copy");
  // The source has no cache since DisconnectCaches, so this one must still be there after Copy.
  lCopy->SetCache(lA);
  lCopy->Copy(*lDeformer);
  EXPECT_STREQ(lCopy->GetChannelName().Buffer(), "X");
  EXPECT_FALSE(lCopy->GetActive());
  EXPECT_TRUE(lCopy->GetMultiLayer());
  EXPECT_EQ(lCopy->GetCache(), lA);
  lDeformer->SetCache(lB);
  KFbxVertexCacheDeformer* lClone = static_cast<KFbxVertexCacheDeformer*>(lDeformer->Clone(2));
  ASSERT_NE(lClone, nullptr);
  EXPECT_EQ(lClone->GetCache(), lB);  // shared
  // Unlike a skin, which gives a bare clone for type 0, this deformer returns null for it.
  EXPECT_EQ(lDeformer->Clone(0), nullptr);
}

TEST_F(KFbxDeformerTest, CachesKeepFileNames) {
  KFbxCache* lCache = KFbxCache::Create(mManager, "cache");
  ASSERT_NE(lCache, nullptr);
  EXPECT_EQ(lCache->GetObjectTypeCode(), 21);
  // Both strings start out filled, so reading them back empty shows that the getter overwrites its
  // arguments even when no name is set.
  KString lName("old"), lAbsolute("old too");
  lCache->GetCacheFileName(lName, lAbsolute);
  EXPECT_STREQ(lName.Buffer(), "");
  EXPECT_STREQ(lAbsolute.Buffer(), "");
  EXPECT_EQ(lCache->GetCacheFileType(), 0);
  lCache->SetCacheFileName("walk.mc", "/data/walk.mc");
  lCache->SetCacheFileType(1);
  // For a cache both clone types carry the name, the two paths and the file type; there is no
  // reduced clone as with a skin.
  for (int lType : {0, 2}) {
    KFbxCache* lClone = static_cast<KFbxCache*>(lCache->Clone(lType));
    ASSERT_NE(lClone, nullptr);
    EXPECT_STREQ(lClone->GetName(), "cache");
    lClone->GetCacheFileName(lName, lAbsolute);
    EXPECT_STREQ(lName.Buffer(), "walk.mc");
    EXPECT_STREQ(lAbsolute.Buffer(), "/data/walk.mc");
    EXPECT_EQ(lClone->GetCacheFileType(), 1);
  }
}

}  // namespace
