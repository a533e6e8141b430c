// The glTF writer's file layout: the data of many meshes and channels in a
// few views that their accessors share (one per kind of data and vertex
// stride, not one per accessor), every accessor where glTF wants it (inside
// its view, on a four-byte boundary, a stride on the views of vertex data),
// and the scene the file holds, as a viewer reads it, the one recorded in
// tests/data/gltf/ whatever the layout.
#include <cmath>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "gltf/internal/kgltfwriterimpl.h"
#include "gltf_test_util.h"
#include "scene/surface/kfbxsurfacelambert.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

class GltfLayoutTest : public GltfTest {
 protected:
  // A block of a city as the benchmark's scene holds it: pMeshes meshes of
  // 24 points (single-precision coordinates) with UVs by point, polygons of
  // 3 to 6 corners over consecutive points, a Lambert per five meshes, and
  // translation keys at every frame of a second (cubic) on every third
  // node.
  void BuildBlock(int pMeshes) {
    std::vector<KFbxSurfaceMaterial*> lMaterials;
    for (int m = 0; m * 5 < pMeshes; ++m) {
      KFbxSurfaceLambert* lMaterial = KFbxSurfaceLambert::Create(mManager, ("facade " + std::to_string(m)).c_str());
      lMaterial->GetDiffuseColor().Set(fbxDouble3(0.1 * m, 0.5, 0.25));
      lMaterials.push_back(lMaterial);
    }
    const int kPoints = 24;
    for (int i = 0; i < pMeshes; ++i) {
      KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
      lMesh->InitControlPoints(kPoints);
      for (int p = 0; p < kPoints; ++p) {
        const double lAngle = p * 0.1 + i;
        lMesh->SetControlPointAt(KgeTVector(float(std::cos(lAngle) * (1 + p * 0.013)), float(std::sin(lAngle) * 2.5),
                                            float(p * 0.0625 + i), 1.0),
                                 KgeTVector(0, 0, 1, 0), p);
      }
      lMesh->InitTextureUV(kPoints);
      KFbxLayerElementUV* lUVs = lMesh->GetLayer(0)->GetUVs();
      lUVs->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
      for (int p = 0; p < kPoints; ++p) lUVs->GetDirectArray().SetAt(p, KgeVector2((p % 4) / 3.0, (p / 4) / 5.0));
      lMesh->InitMaterialIndices(KFbxLayerElement::eBY_POLYGON);
      lMesh->AddMaterial(lMaterials[static_cast<size_t>(i / 5)]);
      for (int lFirst = 0, lCorners = 3; lFirst + lCorners <= kPoints;
           lFirst += lCorners - 1, lCorners = lCorners == 6 ? 3 : lCorners + 1) {
        lMesh->BeginPolygon(0);
        for (int c = 0; c < lCorners; ++c) lMesh->AddPolygon(lFirst + c);
      }
      KFbxNode* lNode = AddNode(("house " + std::to_string(i)).c_str());
      lNode->SetNodeAttribute(lMesh);
      lNode->SetLclTranslation(KgeTVector(i * 3.0, 0.0, -i * 0.5, 0.0));
      if (i % 3 == 0 && lNode->AddTakeNode("Take 001") && lNode->SetCurrentTakeNode("Take 001")) {
        KFCurve* lCurve = lNode->GetCurrentTakeNode()->GetTransformTranslationX();
        for (int k = 0; lCurve && k < 31; ++k) lCurve->KeyAppendFast(Seconds(k / 30.0), float(i * 3.0 + std::sin(k * 0.2)));
        lNode->SetCurrentTakeNode(0);
      }
    }
  }
};

// The views: as many for a block of 15 houses as for one of 3, each accessor
// inside its view on a four-byte boundary; the vertex data with a stride,
// the indices with their target, the keys without one.
TEST_F(GltfLayoutTest, ManyMeshesAndChannelsShareAFewViews) {
  size_t lViews[2] = {0, 0};
  for (int lSize = 0; lSize < 2; ++lSize) {
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    std::swap(mScene, lScene);
    BuildBlock(lSize == 0 ? 3 : 15);
    std::swap(mScene, lScene);
    const std::string lPath = PathFor(lSize == 0 ? "small block.glb" : "large block.glb");
    ASSERT_TRUE(Export(lPath, lScene)) << mError;
    GltfFile lFile;
    ASSERT_TRUE(lFile.Load(lPath)) << lFile.mLoadError;
    const tinygltf::Model& m = lFile.mModel;
    lViews[lSize] = m.bufferViews.size();
    EXPECT_EQ(m.meshes.size(), lSize == 0 ? 3u : 15u);
    std::set<int> lUsed;
    for (const tinygltf::Accessor& a : m.accessors) {
      ASSERT_GE(a.bufferView, 0);
      const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
      lUsed.insert(a.bufferView);
      EXPECT_EQ(a.byteOffset % 4, 0u);
      EXPECT_EQ(v.byteOffset % 4, 0u);
      const size_t lElement = static_cast<size_t>(tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)) *
                                                  tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType)));
      EXPECT_LE(a.byteOffset + (a.count - 1) * (v.byteStride ? v.byteStride : lElement) + lElement, v.byteLength);
    }
    EXPECT_EQ(lUsed.size(), m.bufferViews.size()) << "every view serves an accessor";
    for (const tinygltf::Mesh& lMesh : m.meshes) {
      for (const tinygltf::Primitive& lPrimitive : lMesh.primitives) {
        const tinygltf::Accessor& lPosition = m.accessors[static_cast<size_t>(lPrimitive.attributes.at("POSITION"))];
        const tinygltf::BufferView& lVertices = m.bufferViews[static_cast<size_t>(lPosition.bufferView)];
        EXPECT_EQ(lVertices.target, TINYGLTF_TARGET_ARRAY_BUFFER);
        EXPECT_EQ(lVertices.byteStride, 20u) << "position and UV side by side";
        const tinygltf::Accessor& lIndices = m.accessors[static_cast<size_t>(lPrimitive.indices)];
        EXPECT_EQ(m.bufferViews[static_cast<size_t>(lIndices.bufferView)].target, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
      }
    }
    for (const tinygltf::AnimationSampler& s : m.animations.at(0).samplers) {
      for (int lAccessor : {s.input, s.output}) {
        const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(m.accessors[static_cast<size_t>(lAccessor)].bufferView)];
        EXPECT_EQ(v.target, 0);
        EXPECT_EQ(v.byteStride, 0u);
      }
    }
  }
  EXPECT_EQ(lViews[0], lViews[1]);
  EXPECT_LE(lViews[1], 3u) << "vertices, indices, keys";
}

// The block as a viewer reads it, in a .glb and beside a .gltf: every node,
// vertex, index, material and key as recorded.
TEST_F(GltfLayoutTest, BlockWrittenAsRecorded) {
  BuildBlock(12);
  for (const char* lName : {"block.glb", "block.gltf"}) {
    const std::string lPath = PathFor(lName);
    ASSERT_TRUE(Export(lPath)) << mError;
    GltfFile lFile;
    ASSERT_TRUE(lFile.Load(lPath)) << lFile.mLoadError;
    ExpectSceneAsRecorded(lFile, "block");
  }
}

// A view that would grow past the limit (libtinygltf prints an offset in a
// view as an int) leaves the data of its kind to a new view; each piece of
// data lies whole in one view, on a four-byte boundary, the bytes between
// them zero, and every view is in the buffer once.
TEST_F(GltfLayoutTest, AFullViewLeavesItsKindToANewOne) {
  KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
  lExporter->SetFileFormat(eFbxWriterGlb);
  ASSERT_TRUE(lExporter->Initialize(PathFor("unwritten.glb").c_str()));
  KString lMessage;
  GltfWriterImpl lImpl(*mManager, *lExporter->GetWriter(), lMessage);
  lImpl.mModel.buffers.resize(1);
  lImpl.mViewLimit = 64;
  using Data = GltfWriterImpl::Data;
  struct Piece {
    Data mKind;
    size_t mStride, mLength;
    int mView;       // expected
    size_t mOffset;  // expected
  };
  const Piece kPieces[] = {
      {Data::eVertices, 12, 36, 0, 0},  {Data::eIndices, 0, 6, 1, 0},  {Data::eVertices, 12, 24, 0, 36},
      {Data::eIndices, 0, 6, 1, 8},     {Data::eVertices, 20, 40, 2, 0}, {Data::eVertices, 12, 12, 3, 0},
      {Data::eImage, 0, 5, 4, 0},       {Data::eImage, 0, 3, 5, 0},    {Data::eIndices, 0, 70, 6, 0},
      {Data::eKeys, 0, 8, 7, 0},        {Data::eIndices, 0, 2, 8, 0},
  };
  std::vector<std::pair<int, size_t>> lPlaces;
  unsigned char lFill = 1;
  for (const Piece& lPiece : kPieces) {
    int lView = -1;
    size_t lOffset = 0;
    unsigned char* lBytes = lImpl.AddData(lPiece.mKind, lPiece.mStride, lPiece.mLength, lView, lOffset);
    std::memset(lBytes, lFill++, lPiece.mLength);
    EXPECT_EQ(lView, lPiece.mView) << lPiece.mLength;
    EXPECT_EQ(lOffset, lPiece.mOffset) << lPiece.mLength;
    lPlaces.push_back({lView, lOffset});
  }
  lImpl.TakeBuffer();
  const tinygltf::Model& m = lImpl.mModel;
  ASSERT_EQ(m.bufferViews.size(), 9u);
  EXPECT_EQ(m.bufferViews[0].byteStride, 12u);
  EXPECT_EQ(m.bufferViews[0].target, TINYGLTF_TARGET_ARRAY_BUFFER);
  EXPECT_EQ(m.bufferViews[1].target, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
  EXPECT_EQ(m.bufferViews[1].byteStride, 0u);
  EXPECT_EQ(m.bufferViews[2].byteStride, 20u);
  EXPECT_EQ(m.bufferViews[7].target, 0);
  size_t lEnd = 0;
  for (const tinygltf::BufferView& v : m.bufferViews) {
    EXPECT_EQ(v.byteOffset % 4, 0u);
    EXPECT_GE(v.byteOffset, lEnd) << "views do not overlap";
    lEnd = v.byteOffset + v.byteLength;
    EXPECT_LE(v.byteLength, 70u);
  }
  ASSERT_EQ(m.buffers.at(0).data.size(), lEnd);
  // Every piece's bytes where its view and offset say, zeros between.
  std::vector<unsigned char> lExpected(lEnd, 0);
  for (size_t i = 0; i < lPlaces.size(); ++i) {
    const size_t lStart = m.bufferViews[static_cast<size_t>(lPlaces[i].first)].byteOffset + lPlaces[i].second;
    std::fill(lExpected.begin() + static_cast<long>(lStart), lExpected.begin() + static_cast<long>(lStart + kPieces[i].mLength),
              static_cast<unsigned char>(i + 1));
  }
  EXPECT_EQ(m.buffers[0].data, lExpected);
  lExporter->Destroy();
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
