// Node attributes written by the FBX 6 writer come back through the FBX 6
// reader, binary and ASCII.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "fbx6writertesthelpers.h"
#include "core/base/kgevector.h"
#include "core/model/kfbxlayerelement.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbximporter.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxmarker.h"
#include "scene/attributes/kfbxnull.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// Each test fills the fixture's scene through Add, calls WriteAndReadBack, and looks up the
// results by node name with ReadAttribute. The int parameter is the file format handed to Export.
class AttributeRoundTrip : public WriterFbx6Test, public ::testing::WithParamInterface<int> {
 protected:
  // Nodes go directly under the root because ReadAttribute searches only that level.
  KFbxNode* Add(const char* pName, KFbxNodeAttribute* pAttribute) {
    KFbxNode* lNode = KFbxNode::Create(mManager, pName);
    lNode->SetNodeAttribute(pAttribute);
    mScene->GetRootNode()->AddChild(lNode);
    return lNode;
  }
  // The read scene's root child pName and its attribute as T.
  template <typename T>
  T* ReadAttribute(KFbxScene& pScene, const char* pName) {
    // The first child with the name decides the result. A missing node and an attribute of another
    // type both give null, so a caller's ASSERT_NE covers the two cases at once.
    KFbxNode* lRoot = pScene.GetRootNode();
    for (int i = 0; i < lRoot->GetChildCount(); ++i) {
      KFbxNode* lChild = lRoot->GetChild(i);
      if (KString(lChild->GetName()) == KString(pName)) {
        return dynamic_cast<T*>(lChild->GetNodeAttribute());
      }
    }
    return nullptr;
  }
  // Writes the scene as "<pStem>.fbx" (binary) or "<pStem>-ascii.fbx" and
  // reads it into a new scene; null when the file could not be written or
  // opened. A failed read is reported and the partly read scene returned.
  KFbxScene* WriteAndReadBack(const std::string& pStem) {
    const std::string lName = pStem + (GetParam() == kBinary ? ".fbx" : "-ascii.fbx");
    if (!Export(lName, GetParam())) {
      ADD_FAILURE() << "cannot write " << lName;
      return nullptr;
    }
    // The file is read into a scene of its own, so values found there can't be left over from the
    // scene that was written. It shares the fixture's manager, and the caller destroys it when
    // done.
    KFbxScene* lRead = KFbxScene::Create(mManager, "read");
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    const bool lOpened = lImporter->Initialize(PathOf(lName).c_str());
    EXPECT_TRUE(lOpened) << lImporter->GetLastErrorString();
    // EXPECT_TRUE above records a failure without returning, so this test is what keeps Import
    // from running on a file that didn't open, while the cleanup below still runs.
    if (lOpened) {
      KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
      EXPECT_TRUE(lImporter->Import(*lRead, lOptions)) << lImporter->GetLastErrorString();
      lOptions->Destroy();
    }
    lImporter->Destroy();
    // With null returned the caller has nothing to destroy, so the unused scene is released here.
    if (!lOpened) {
      lRead->Destroy();
      return nullptr;
    }
    return lRead;
  }
};

// Gives one node to each attribute kind, with the skeleton covered twice, as limb and as root.
// Every node has its own name, which is the key for finding it again after the read.
TEST_P(AttributeRoundTrip, EveryAttributeKindComesBack) {
  KFbxNull* lNull = KFbxNull::Create(mManager, "");
  lNull->SetSize(42.0);
  Add("null", lNull);
  KFbxMarker* lMarker = KFbxMarker::Create(mManager, "");
  lMarker->SetType(KFbxMarker::eOPTICAL);
  Add("marker", lMarker);
  KFbxSkeleton* lLimb = KFbxSkeleton::Create(mManager, "");
  lLimb->SetSkeletonType(KFbxSkeleton::eLIMB);
  lLimb->SetLimbLength(2.5);
  Add("limb", lLimb);
  KFbxSkeleton* lRoot = KFbxSkeleton::Create(mManager, "");
  lRoot->SetSkeletonType(KFbxSkeleton::eROOT);
  Add("root", lRoot);
  KFbxLight* lLight = KFbxLight::Create(mManager, "");
  Add("lamp", lLight);
  // The light is already on its node here. Settings made after Add still count, as the file is
  // written only in WriteAndReadBack.
  lLight->SetLightType(KFbxLight::eSPOT);
  lLight->SetCastLightOnObject(false);
  KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
  lCamera->SetOrthoZoom(2.5);
  // Only the z component is set, so the check of component 2 after the read fails if the axes were
  // swapped.
  lCamera->SetUpVector(KgeTVector(0.0, 0.0, 1.0, 0.0));
  Add("eye", lCamera);

  KFbxScene* lRead = WriteAndReadBack("attributes");
  ASSERT_NE(lRead, nullptr);

  KFbxNull* lReadNull = ReadAttribute<KFbxNull>(*lRead, "null");
  ASSERT_NE(lReadNull, nullptr);
  EXPECT_DOUBLE_EQ(lReadNull->GetSize(), 42.0);
  KFbxMarker* lReadMarker = ReadAttribute<KFbxMarker>(*lRead, "marker");
  ASSERT_NE(lReadMarker, nullptr);
  EXPECT_EQ(lReadMarker->GetType(), KFbxMarker::eOPTICAL);
  KFbxSkeleton* lReadLimb = ReadAttribute<KFbxSkeleton>(*lRead, "limb");
  ASSERT_NE(lReadLimb, nullptr);
  EXPECT_EQ(lReadLimb->GetSkeletonType(), KFbxSkeleton::eLIMB);
  EXPECT_DOUBLE_EQ(lReadLimb->GetLimbLength(), 2.5);
  KFbxSkeleton* lReadRoot = ReadAttribute<KFbxSkeleton>(*lRead, "root");
  ASSERT_NE(lReadRoot, nullptr);
  EXPECT_EQ(lReadRoot->GetSkeletonType(), KFbxSkeleton::eROOT);
  KFbxLight* lReadLight = ReadAttribute<KFbxLight>(*lRead, "lamp");
  ASSERT_NE(lReadLight, nullptr);
  EXPECT_EQ(lReadLight->GetLightType(), KFbxLight::eSPOT);
  EXPECT_FALSE(lReadLight->GetCastLightOnObject());
  KFbxCamera* lReadCamera = ReadAttribute<KFbxCamera>(*lRead, "eye");
  ASSERT_NE(lReadCamera, nullptr);
  EXPECT_DOUBLE_EQ(lReadCamera->GetOrthoZoom(), 2.5);
  EXPECT_DOUBLE_EQ(lReadCamera->GetUpVector()[2], 1.0);
  lRead->Destroy();
}

// The instantiation applies to every TEST_P of this fixture, including those defined further down,
// so each of them runs once per format.
INSTANTIATE_TEST_SUITE_P(BinaryAndAscii, AttributeRoundTrip, ::testing::Values(kBinary, kAscii));

// An empty material element on a node without materials reads back as
// "no material", never as a corrupt file.
TEST_P(AttributeRoundTrip, AnEmptyMaterialElementOnANodeWithoutMaterials) {
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
  lMesh->InitControlPoints(3);
  lMesh->BeginPolygon();
  for (int i : {0, 1, 2}) lMesh->AddPolygon(i);
  // GetLayer(0) is used below, so the mesh must have a layer before an element can be set on it.
  if (lMesh->GetLayerCount() == 0) lMesh->CreateLayer();
  // The element gets its modes but no entries: both its index array and its direct array stay as
  // created, and the node has no material connected.
  KFbxLayerElementMaterial* lMaterials = mManager->CreateLayerElementMaterial("");
  lMaterials->SetMappingMode(KFbxLayerElement::eALL_SAME);
  lMaterials->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
  lMesh->GetLayer(0)->SetMaterials(lMaterials);
  Add("bare", lMesh);

  KFbxScene* lRead = WriteAndReadBack("bare");
  ASSERT_NE(lRead, nullptr);
  KFbxMesh* lReadMesh = ReadAttribute<KFbxMesh>(*lRead, "bare");
  ASSERT_NE(lReadMesh, nullptr);
  KFbxLayerElementMaterial* lReadMaterials = lReadMesh->GetLayer(0)->GetMaterials();
  ASSERT_NE(lReadMaterials, nullptr);
  // The element comes back with a single index entry, as all-same mapping calls for, and -1 in it
  // stands for "no material". Code that uses such an index must test for -1 before looking into
  // the direct array.
  ASSERT_EQ(lReadMaterials->GetIndexArray().GetCount(), 1);
  EXPECT_EQ(lReadMaterials->GetIndexArray().GetAt(0), -1);
  lRead->Destroy();
}

// UV elements on texture channels other than the diffuse one come back on
// their own channels, each with its values; channels without any stay
// empty.
TEST_P(AttributeRoundTrip, UVsOfEveryChannelComeBack) {
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
  lMesh->InitControlPoints(3);
  lMesh->BeginPolygon();
  for (int i : {0, 1, 2}) lMesh->AddPolygon(i);
  if (lMesh->GetLayerCount() == 0) lMesh->CreateLayer();
  // The picks include both ends of the channel range walked below, the diffuse and the reflection
  // factor channel, and two from between. The channels left out serve as the empty cases.
  const int kChannels[] = {KFbxLayerElement::eDIFFUSE_TEXTURES,
                           KFbxLayerElement::eSPECULAR_TEXTURES, KFbxLayerElement::eBUMP_TEXTURES,
                           KFbxLayerElement::eREFLECTION_FACTOR_TEXTURES};
  for (int lChannel : kChannels) {
    KFbxLayerElementUV* lUVs = mManager->CreateLayerElementUV("");
    // Mapping by control point with direct reference needs one UV per point and no index array,
    // hence three values for the three points.
    lUVs->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
    lUVs->SetReferenceMode(KFbxLayerElement::eDIRECT);
    // The channel number is stored as u, so an element that comes back on the wrong channel shows
    // at once. v runs 0, 0.25, 0.5, which doubles hold exactly, so the checks below can compare
    // with EXPECT_EQ.
    for (int i = 0; i < 3; ++i) lUVs->GetDirectArray().Add(KgeVector2(lChannel, i * 0.25));
    lMesh->GetLayer(0)->SetUVs(lUVs, lChannel);
  }
  Add("channels", lMesh);

  KFbxScene* lRead = WriteAndReadBack("channels");
  ASSERT_NE(lRead, nullptr);
  KFbxMesh* lReadMesh = ReadAttribute<KFbxMesh>(*lRead, "channels");
  ASSERT_NE(lReadMesh, nullptr);
  ASSERT_GE(lReadMesh->GetLayerCount(), 1);
  // The texture channels: the diffuse one, then 10 to 23.
  for (int lChannel = KFbxLayerElement::eDIFFUSE_TEXTURES;
       lChannel <= KFbxLayerElement::eREFLECTION_FACTOR_TEXTURES;
       lChannel = lChannel == KFbxLayerElement::eDIFFUSE_TEXTURES
                      ? KFbxLayerElement::eEMISSIVE_TEXTURES
                      : lChannel + 1) {
    SCOPED_TRACE(lChannel);
    const KFbxLayerElementUV* lUVs = lReadMesh->GetLayer(0)->GetUVs(lChannel);
    // A channel that was given no UVs must return null. The continue then skips the value checks,
    // which need an element.
    if (std::find(std::begin(kChannels), std::end(kChannels), lChannel) == std::end(kChannels)) {
      EXPECT_EQ(lUVs, nullptr);
      continue;
    }
    ASSERT_NE(lUVs, nullptr);
    ASSERT_EQ(lUVs->GetDirectArray().GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(lUVs->GetDirectArray().GetAt(i).u, lChannel);
      EXPECT_EQ(lUVs->GetDirectArray().GetAt(i).v, i * 0.25);
    }
  }
  // The read scene belongs to this test, and lReadMesh and its elements are not used after this
  // point.
  lRead->Destroy();
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
