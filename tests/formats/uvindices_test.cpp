// UV indices that name no UV (a set whose UVs were emptied after its
// indices were set, or an index past its UVs): every writer leaves out or
// replaces what is out of range, names it, and writes a file that reads
// back with the corners whose indices were sound.
#include <cmath>
#include <string>
#include <vector>

#include "formats_test_util.h"
#include "io/plugins/kfbxioregistry.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

// The UVs the quad's corners are given where their index names one.
const KgeVector2 kUVs[4] = {KgeVector2(0.0, 0.0), KgeVector2(1.0, 0.0), KgeVector2(1.0, 1.0),
                            KgeVector2(0.0, 1.0)};

// The UV of corner pCorner of polygon pPolygon of pMesh (layer 0, diffuse
// UVs, any mapping and reference mode); false when it has none.
bool CornerUV(const KFbxMesh& pMesh, int pPolygon, int pCorner, KgeVector2& pUV) {
  const KFbxLayer* lLayer = pMesh.GetLayer(0);
  const KFbxLayerElementUV* lUVs = lLayer ? lLayer->GetDiffuseUV() : nullptr;
  if (!lUVs) return false;
  int lAt = pMesh.GetPolygonVertex(pPolygon, pCorner);
  if (lUVs->GetMappingMode() == KFbxLayerElement::eBY_POLYGON_VERTEX) {
    lAt = 0;
    for (int p = 0; p < pPolygon; ++p) lAt += pMesh.GetPolygonSize(p);
    lAt += pCorner;
  } else if (lUVs->GetMappingMode() != KFbxLayerElement::eBY_CONTROL_POINT) {
    return false;
  }
  if (lUVs->GetReferenceMode() == KFbxLayerElement::eINDEX_TO_DIRECT) {
    if (lAt < 0 || lAt >= lUVs->GetIndexArray().GetCount()) return false;
    lAt = lUVs->GetIndexArray().GetAt(lAt);
  }
  if (lAt < 0 || lAt >= lUVs->GetDirectArray().GetCount()) return false;
  pUV = lUVs->GetDirectArray().GetAt(lAt);
  return true;
}

// The first mesh of the tree below pNode; null when none.
KFbxMesh* FirstMesh(KFbxNode* pNode) {
  if (!pNode) return nullptr;
  if (KFbxMesh* lMesh = dynamic_cast<KFbxMesh*>(pNode->GetNodeAttribute())) return lMesh;
  for (int i = 0; i < pNode->GetChildCount(); ++i) {
    if (KFbxMesh* lMesh = FirstMesh(pNode->GetChild(i))) return lMesh;
  }
  return nullptr;
}

class UVIndicesTest : public FormatsTest {
 protected:
  // A quad "quad" whose UV set "map" holds pUVCount of kUVs and gives corner
  // c the index pIndices[c].
  void BuildQuad(int pUVCount, const std::vector<int>& pIndices) {
    KFbxNode* lNode = AddMesh("quad", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {});
    KFbxMesh* lMesh = static_cast<KFbxMesh*>(lNode->GetNodeAttribute());
    // The set's UVs first, then InitTextureUVIndices, which empties them.
    lMesh->InitTextureUV(4);
    lMesh->InitTextureUVIndices(KFbxLayerElement::eBY_POLYGON_VERTEX);
    lMesh->GetLayer(0)->GetDiffuseUV()->SetName("map");
    for (int i = 0; i < pUVCount; ++i) lMesh->AddTextureUV(kUVs[i]);
    lMesh->BeginPolygon();
    for (int c = 0; c < 4; ++c) lMesh->AddPolygon(c, pIndices[static_cast<size_t>(c)]);
  }
};

TEST_F(UVIndicesTest, EveryWriterLeavesOutAndNamesIndicesThatNameNoUV) {
  // What each writer says of the set of the cases below: with no UV left
  // (every index outside), and with one index past the four UVs.
  const struct {
    const char* mName;
    int mWriter;
    const char* mExtension;
    const char* mNoUVs;
    const char* mOnePast;
    // Whether the corners with a sound index read back with their UVs.
    bool mKeepsUVs;
  } kWriters[] = {
      {"FBX 6 binary", eFbxWriterFbx6Binary, "fbx",
       "UV set \"map\" of \"quad\" has indices that name no UV (4 of 4, its UV count 0): those "
       "corners are written without UV",
       "UV set \"map\" of \"quad\" has indices that name no UV (1 of 4, its UV count 4): those "
       "corners are written without UV",
       true},
      {"FBX 6 ASCII", eFbxWriterFbx6Ascii, "fbx",
       "(4 of 4, its UV count 0): those corners are written without UV",
       "(1 of 4, its UV count 4): those corners are written without UV", true},
      {"FBX 5 binary", eFbxWriterFbx5Binary, "fbx",
       "(4 of 4, its UV count 0): those corners are written without UV",
       "(1 of 4, its UV count 4): those corners are written without UV", true},
      {"FBX 5 ASCII", eFbxWriterFbx5Ascii, "fbx",
       "(4 of 4, its UV count 0): those corners are written without UV",
       "(1 of 4, its UV count 4): those corners are written without UV", true},
      {"Collada", eFbxWriterCollada, "dae", "(4 of 4, its UV count 0): the set is not written",
       "(1 of 4, its UV count 4): the set is not written", false},
      {"3DS", eFbxWriter3ds, "3ds", "(4 of 4, its UV count 0): the set is not written",
       "(1 of 4, its UV count 4): those corners are written with the UV (0, 0)", true},
      {"OBJ", eFbxWriterObj, "obj",
       "(4 of 4, its UV count 0): those corners are written without UV",
       "(1 of 4, its UV count 4): those corners are written without UV", true},
      // DXF holds no UVs: the set is named as not written, whatever its
      // indices.
      {"DXF", eFbxWriterDxf, "dxf", "1 UV set not written: DXF holds no UV sets",
       "1 UV set not written: DXF holds no UV sets", false},
  };
  const struct {
    const char* mName;
    int mUVCount;
    std::vector<int> mIndices;
  } kSets[] = {{"no UV left", 0, {0, 1, 2, 3}}, {"one index past the UVs", 4, {0, 1, 2, 7}}};
  for (const auto& lSet : kSets) {
    SCOPED_TRACE(lSet.mName);
    mScene->Clear();
    BuildQuad(lSet.mUVCount, lSet.mIndices);
    for (const auto& lWriter : kWriters) {
      SCOPED_TRACE(lWriter.mName);
      const std::string lPath =
          PathOf(std::string("quad") + std::to_string(lWriter.mWriter) + "." + lWriter.mExtension);
      std::string lMessage;
      ASSERT_TRUE(ExportAs(lWriter.mWriter, lPath, lMessage)) << lMessage;
      const std::string lSaid = lSet.mUVCount == 0 ? lWriter.mNoUVs : lWriter.mOnePast;
      EXPECT_NE(lMessage.find(lSaid), std::string::npos) << lMessage;
      // The file reads back, the quad whole (triangles, where the format
      // holds no other); each corner whose index named a UV keeps it where
      // the format holds UVs. A corner is known by its position.
      KFbxScene* lBack = ImportFile(lPath);
      ASSERT_NE(lBack, nullptr);
      const KFbxMesh* lMesh = FirstMesh(lBack->GetRootNode());
      ASSERT_NE(lMesh, nullptr);
      EXPECT_EQ(lMesh->GetControlPointsCount() >= 4, true);
      int lCorners = 0;
      for (int p = 0; p < lMesh->GetPolygonCount(); ++p) {
        for (int k = 0; k < lMesh->GetPolygonSize(p); ++k, ++lCorners) {
          const KgeTVector& lPoint = lMesh->GetControlPoints()[lMesh->GetPolygonVertex(p, k)];
          const int c = static_cast<int>(std::lround(lPoint[0]) + 2 * std::lround(lPoint[1]));
          const int lSource = c == 3 ? 2 : c == 2 ? 3 : c;
          ASSERT_TRUE(lSource >= 0 && lSource < 4) << "corner at " << lPoint[0] << " " << lPoint[1];
          const int lIndex = lSet.mIndices[static_cast<size_t>(lSource)];
          if (!lWriter.mKeepsUVs || lIndex >= lSet.mUVCount) continue;
          KgeVector2 lUV;
          ASSERT_TRUE(CornerUV(*lMesh, p, k, lUV)) << "corner " << lSource;
          EXPECT_NEAR(lUV.u, kUVs[lIndex].u, 1e-6) << "corner " << lSource;
          EXPECT_NEAR(lUV.v, kUVs[lIndex].v, 1e-6) << "corner " << lSource;
        }
      }
      EXPECT_GE(lCorners, 4);
      lBack->Destroy();
    }
  }
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
