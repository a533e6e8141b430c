// UV and vertex colour sets written by the FBX writers as a reader gives
// them back: a by-vertex UV set with indices gives each point the UV its
// index names (FBX 5 holds no indices there), and colour indices that name
// no colour are replaced or left out and named, so that every file written
// reads back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/kfbxlayerelement.h"
#include "fbx5writertesthelpers.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbxexporter.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

const int kFormats[] = {kBinary, kAscii, kFbx5Binary, kFbx5Ascii};

const char* FormatName(int pFormat) {
  return pFormat == kBinary ? "FBX 6 binary" : pFormat == kAscii ? "FBX 6 ASCII"
                                              : pFormat == kFbx5Binary ? "FBX 5 binary"
                                                                       : "FBX 5 ASCII";
}

// The entry of pElement (by control point or by polygon vertex, direct or
// through its indices) for corner pCorner (counted over the mesh) at point
// pPoint; -1 when it names none.
int EntryOf(const KFbxLayerElement& pElement, int pDirectCount, int pCorner, int pPoint) {
  int lAt = pElement.GetMappingMode() == KFbxLayerElement::eBY_CONTROL_POINT ? pPoint : pCorner;
  if (pElement.GetReferenceMode() != KFbxLayerElement::eDIRECT) {
    const KTypedArray<int32_t>& lIndices = pElement.GetIndexArray();
    lAt = lAt < lIndices.GetCount() ? lIndices.GetAt(lAt) : -1;
  }
  return lAt >= 0 && lAt < pDirectCount ? lAt : -1;
}

class LayerIndicesTest : public WriterFbx5Test {
 protected:
  // A node "quad" with a mesh of one quad over points 0 1 2 3.
  KFbxMesh* AddQuad() {
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
    lMesh->InitControlPoints(4);
    for (int i = 0; i < 4; ++i) lMesh->GetControlPoints()[i] = KgeTVector(i % 2, i / 2, 0, 1);
    lMesh->BeginPolygon();
    for (int i : {0, 1, 3, 2}) lMesh->AddPolygon(i);
    AddNode("quad", lMesh);
    return lMesh;
  }
  // Exports the scene as pFormat into pName; the exporter's message in
  // pMessage.
  bool ExportSaying(const std::string& pName, int pFormat, std::string& pMessage) {
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    lExporter->SetFileFormat(pFormat);
    const bool lWritten = lExporter->Initialize(PathOf(pName).c_str()) && lExporter->Export(*mScene);
    pMessage = lExporter->GetMessage().Buffer();
    lExporter->Destroy();
    return lWritten;
  }
  KFbxMesh* ReadQuad() {
    KFbxNode* lNode = Find(mRead->GetRootNode(), "quad");
    return lNode ? lNode->GetMesh() : nullptr;
  }
};

TEST_F(LayerIndicesTest, ByVertexUVsWithIndicesGiveEachPointItsOwnUV) {
  const KgeVector2 kUVs[3] = {KgeVector2(0.25, 0.5), KgeVector2(0.75, 0.125), KgeVector2(1.0, 2.0)};
  const struct {
    const char* mName;
    std::vector<int> mIndices;
    // The FBX 5 writer's warning; empty for none.
    const char* mSaid;
  } kCases[] = {
      {"indices in range", {2, 0, 1, 2}, ""},
      {"one index past the UVs", {2, 0, 9, 1},
       "UV set \"map\" of \"quad\" has indices that name no UV (1 of 4, its UV count 3): those "
       "points are written with the UV (0, 0)"},
  };
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    mScene->Clear();
    KFbxMesh* lMesh = AddQuad();
    KFbxLayerElementUV* lUVs = mManager->CreateLayerElementUV("map");
    lUVs->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
    lUVs->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    for (const KgeVector2& lUV : kUVs) lUVs->GetDirectArray().Add(lUV);
    for (int lIndex : lCase.mIndices) lUVs->GetIndexArray().Add(lIndex);
    lMesh->GetLayer(0)->SetUVs(lUVs);
    for (int lFormat : kFormats) {
      SCOPED_TRACE(FormatName(lFormat));
      const std::string lName = "uvs" + std::to_string(lFormat) + ".fbx";
      std::string lMessage;
      ASSERT_TRUE(ExportSaying(lName, lFormat, lMessage)) << lMessage;
      if (lFormat == kFbx5Binary || lFormat == kFbx5Ascii) {
        if (*lCase.mSaid) {
          EXPECT_NE(lMessage.find(lCase.mSaid), std::string::npos) << lMessage;
        } else {
          EXPECT_EQ(lMessage.find("name no UV"), std::string::npos) << lMessage;
        }
      }
      ASSERT_TRUE(Import(lName)) << mImportError;
      const KFbxMesh* lRead = ReadQuad();
      ASSERT_NE(lRead, nullptr);
      const KFbxLayerElementUV* lReadUVs = lRead->GetLayer(0) ? lRead->GetLayer(0)->GetDiffuseUV() : nullptr;
      ASSERT_NE(lReadUVs, nullptr);
      // Every corner: the UV its point's index named; a point whose index
      // named none reads (0, 0) or no UV.
      for (int c = 0; c < lRead->GetPolygonSize(0); ++c) {
        const int lPoint = lRead->GetPolygonVertex(0, c);
        ASSERT_TRUE(lPoint >= 0 && lPoint < 4);
        const int lEntry = EntryOf(*lReadUVs, lReadUVs->GetDirectArray().GetCount(), c, lPoint);
        const int lIndex = lCase.mIndices[static_cast<size_t>(lPoint)];
        if (lIndex >= 3) {
          if (lEntry >= 0) {
            EXPECT_EQ(lReadUVs->GetDirectArray().GetAt(lEntry).u, 0.0) << "point " << lPoint;
            EXPECT_EQ(lReadUVs->GetDirectArray().GetAt(lEntry).v, 0.0) << "point " << lPoint;
          }
          continue;
        }
        ASSERT_GE(lEntry, 0) << "point " << lPoint;
        EXPECT_DOUBLE_EQ(lReadUVs->GetDirectArray().GetAt(lEntry).u, kUVs[lIndex].u) << "point " << lPoint;
        EXPECT_DOUBLE_EQ(lReadUVs->GetDirectArray().GetAt(lEntry).v, kUVs[lIndex].v) << "point " << lPoint;
      }
    }
  }
}

TEST_F(LayerIndicesTest, ColourIndicesThatNameNoColourAreReplacedOrLeftOutAndNamed) {
  const KFbxLayerElementColorValue kColors[2] = {{1.0, 0.0, 0.0, 1.0}, {0.0, 0.5, 0.0, 0.5}};
  const struct {
    const char* mName;
    int mColorCount;
    std::vector<int> mIndices;
    const char* mSaid;
  } kCases[] = {
      {"one index past the colours", 2, {0, 1, 5, 1},
       "vertex colour set \"paint\" of \"quad\" has indices that name no colour (1 of 4, its colour "
       "count 2): those corners are written with the set's first colour"},
      {"a negative index", 2, {0, -1, 1, 1},
       "vertex colour set \"paint\" of \"quad\" has indices that name no colour (1 of 4, its colour "
       "count 2): those corners are written with the set's first colour"},
      {"no colour left", 0, {0, 1, 0, 1},
       "vertex colour set \"paint\" of \"quad\" has indices that name no colour (4 of 4, its colour "
       "count 0): the set is not written"},
  };
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    mScene->Clear();
    KFbxMesh* lMesh = AddQuad();
    KFbxLayerElementColor* lColors = mManager->CreateLayerElementColor("paint");
    lColors->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
    lColors->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    for (int i = 0; i < lCase.mColorCount; ++i) lColors->GetDirectArray().Add(kColors[i]);
    for (int lIndex : lCase.mIndices) lColors->GetIndexArray().Add(lIndex);
    lMesh->GetLayer(0)->SetVertexColors(lColors);
    for (int lFormat : kFormats) {
      SCOPED_TRACE(FormatName(lFormat));
      const std::string lName = "colours" + std::to_string(lFormat) + ".fbx";
      std::string lMessage;
      ASSERT_TRUE(ExportSaying(lName, lFormat, lMessage)) << lMessage;
      EXPECT_NE(lMessage.find(lCase.mSaid), std::string::npos) << lMessage;
      // The file reads back; each corner whose index named a colour keeps
      // it, the others have the first colour.
      ASSERT_TRUE(Import(lName)) << mImportError;
      const KFbxMesh* lRead = ReadQuad();
      ASSERT_NE(lRead, nullptr);
      const KFbxLayerElementColor* lReadColors = lRead->GetLayer(0) ? lRead->GetLayer(0)->GetVertexColors() : nullptr;
      if (lCase.mColorCount == 0) {
        EXPECT_TRUE(!lReadColors || lReadColors->GetDirectArray().GetCount() == 0);
        continue;
      }
      ASSERT_NE(lReadColors, nullptr);
      for (int c = 0; c < lRead->GetPolygonSize(0); ++c) {
        const int lEntry = EntryOf(*lReadColors, lReadColors->GetDirectArray().GetCount(), c,
                                   lRead->GetPolygonVertex(0, c));
        ASSERT_GE(lEntry, 0) << "corner " << c;
        const int lIndex = lCase.mIndices[static_cast<size_t>(c)];
        const KFbxLayerElementColorValue& lWanted = kColors[lIndex >= 0 && lIndex < 2 ? lIndex : 0];
        const KFbxLayerElementColorValue& lGot = lReadColors->GetDirectArray().GetAt(lEntry);
        EXPECT_DOUBLE_EQ(lGot.green, lWanted.green) << "corner " << c;
        EXPECT_DOUBLE_EQ(lGot.alpha, lWanted.alpha) << "corner " << c;
      }
    }
  }
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
