// Damaged FBX 6 files through the registry's probe and the reader: every
// prefix and seeded byte flips give an error or a sound scene, never a
// crash, and leave the file alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "fbx/ifbxobject.h"
#include "fbx/kfbxreaderfbx6.h"
#include "io/kfbximporter.h"
#include "io/kfbxstreamoptionsfbx.h"
#include "fbx6readertesthelpers.h"
#include "core/model/kfbxlayerelement.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

class Fbx6Corrupt : public Fbx6ReaderTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Imports pBytes from a file; a scene that comes back holds meshes whose
  // polygon vertices all name control points.
  void ImportDamaged(const FileBytes& pBytes) {
    const std::string lPath = PathOf("damaged.fbx");
    WriteFileBytes(lPath, pBytes);
    const FileSnapshot lBefore(lPath);
    if (!Import(lPath)) {
      EXPECT_GE(mErrorId, 0);
    }
    ExpectSoundScene();
    EXPECT_TRUE(lBefore.Unchanged());
  }
  // Every polygon vertex of every mesh under the root names a control point.
  void ExpectSoundScene() {
    KFbxNode* lRoot = mScene->GetRootNode();
    for (int i = 0; lRoot && i < lRoot->GetChildCount(); ++i) {
      KFbxMesh* lMesh = dynamic_cast<KFbxMesh*>(lRoot->GetChild(i)->GetNodeAttribute());
      if (!lMesh) continue;
      for (int p = 0; p < lMesh->GetPolygonCount(); ++p) {
        for (int v = 0; v < lMesh->GetPolygonSize(p); ++v) {
          ASSERT_LT(lMesh->GetPolygonVertex(p, v), lMesh->GetControlPointsCount());
        }
      }
      // Baked material indices name entries of their direct array.
      for (int l = 0; l < lMesh->GetLayerCount(); ++l) {
        KFbxLayerElementMaterial* lMaterials = lMesh->GetLayer(l)->GetMaterials();
        if (!lMaterials || lMaterials->GetReferenceMode() == KFbxLayerElement::eDIRECT) continue;
        for (int k = 0; k < lMaterials->GetIndexArray().GetCount(); ++k) {
          const int lIndex = lMaterials->GetIndexArray().GetAt(k);
          ASSERT_GE(lIndex, -1);
          ASSERT_LT(lIndex, lMaterials->GetDirectArray().GetCount());
        }
      }
    }
  }
};

std::vector<TField> SweepScene() {
  return TriangleScene(
      {Block("LayerElementUV", {I(0)},
             {Field("MappingInformationType", {S("ByPolygonVertex")}),
              Field("ReferenceInformationType", {S("IndexToDirect")}),
              Field("UV", {D(0), D(0), D(1), D(1)}), Field("UVIndex", {I(0), I(1), I(1)})}),
       Block("Layer", {I(0)},
             {Block("LayerElement", {},
                    {Field("Type", {S("LayerElementUV")}), Field("TypedIndex", {I(0)})})})},
      {Block("Material", {S("Material::M"), S("")},
             {Block("Properties60", {},
                    {Field("Property", {S("Opacity"), S("double"), S(""), D(0.5)})})})},
      {Field("Connect", {S("OO"), S("Material::M"), S("Model::Tri")})}, {"Material"});
}

TEST_P(Fbx6Corrupt, EveryPrefixAndSeededFlips) {
  const std::string lPath = PathOf("sweep.fbx");
  WriteFbxFile(lPath, GetParam(), SweepScene());
  const FileBytes lWhole = ReadFileBytes(lPath);
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  // Every prefix through the header, then about a hundred spread over the
  // rest, to keep the test fast under the sanitizers.
  const size_t lStep = lWhole.size() / 100 + 1;
  for (size_t lSize = 0; lSize < lWhole.size(); lSize += lSize < 64 ? 1 : lStep) {
    ImportDamaged(FileBytes(lWhole.begin(), lWhole.begin() + static_cast<long>(lSize)));
    if (::testing::Test::HasFatalFailure()) return;
  }
  std::mt19937 lRandom(27);
  for (int lRound = 0; lRound < 80; ++lRound) {
    FileBytes lBytes = lWhole;
    for (int k = 0; k < 3; ++k) {
      lBytes[lRandom() % lBytes.size()] = static_cast<uint8_t>(lRandom());
    }
    ImportDamaged(lBytes);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// Every prefix of a small scene, each copied into an allocation of exactly
// its size and read from memory: an error with a text or a scene whose
// polygons name existing points.
TEST_P(Fbx6Corrupt, EveryPrefixFromMemory) {
  const std::string lPath = PathOf("small.fbx");
  WriteFbxFile(lPath, GetParam(),
               TriangleScene({Block("LayerElementMaterial", {I(0)},
                                    {Field("MappingInformationType", {S("AllSame")}),
                                     Field("ReferenceInformationType", {S("IndexToDirect")}),
                                     Field("Materials", {I(0)})}),
                              Block("Layer", {I(0)},
                                    {Block("LayerElement", {},
                                           {Field("Type", {S("LayerElementMaterial")}),
                                            Field("TypedIndex", {I(0)})})})},
                             {Block("Material", {S("Material::M"), S("")}, {})},
                             {Field("Connect", {S("OO"), S("Material::M"), S("Model::Tri")})},
                             {"Material"}));
  const FileBytes lWhole = ReadFileBytes(lPath);
  KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
  ASSERT_NE(lImporter, nullptr);
  KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
  ASSERT_NE(lOptions, nullptr);
  int lRead = 0;
  for (size_t lSize = 0; lSize <= lWhole.size(); ++lSize) {
    SCOPED_TRACE(lSize);
    std::unique_ptr<uint8_t[]> lBytes(new uint8_t[lSize == 0 ? 1 : lSize]);
    std::copy(lWhole.begin(), lWhole.begin() + static_cast<long>(lSize), lBytes.get());
    IFbxObject* lFile = IFbxObject::Create();
    ASSERT_NE(lFile, nullptr);
    lFile->GetBaseFile()->OpenMemory(lBytes.get(), lSize, false);
    lFile->SetOpenMode(0);
    if (lFile->ProjectOpenFile(false, false, false, nullptr)) {
      KFbxReaderFbx6 lReader(*mManager, *lImporter);
      if (lReader.ReadFromFile(*mScene, lOptions, lFile)) {
        ++lRead;
        ExpectSoundScene();
      } else {
        EXPECT_GE(lReader.GetLastErrorID(), 0);
        EXPECT_STRNE(lReader.GetLastErrorString(), "");
      }
    }
    lFile->ProjectClose();
    lFile->Destroy();
    if (::testing::Test::HasFatalFailure()) break;
  }
  // The whole file reads.
  EXPECT_GE(lRead, 1);
  ASSERT_NE(MeshOf("Tri"), nullptr);
  EXPECT_EQ(MeshOf("Tri")->GetPolygonCount(), 1);
  lOptions->Destroy();
  lImporter->Destroy();
}

INSTANTIATE_TEST_SUITE_P(BinaryAndAscii, Fbx6Corrupt, ::testing::Bool());

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
