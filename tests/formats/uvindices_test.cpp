// UV indices that name no UV (a set whose UVs were emptied after its
// indices were set, or an index past its UVs), and polygon corners that
// name no control point: every writer leaves out or replaces what is out
// of range, names it, and writes a file that reads back with the corners
// whose indices were sound.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "formats_test_util.h"
#include "io/plugins/kfbxioregistry.h"
#include "scene/surface/kfbxsurfacelambert.h"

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

// The material of polygon pPolygon of pMesh (layer 0, by polygon or the
// same for all); null when none.
const KFbxSurfaceMaterial* PolygonMaterial(const KFbxMesh& pMesh, int pPolygon) {
  const KFbxLayer* lLayer = pMesh.GetLayer(0);
  const KFbxLayerElementMaterial* lMaterials = lLayer ? lLayer->GetMaterials() : nullptr;
  if (!lMaterials) return nullptr;
  const int lMapping = lMaterials->GetMappingMode();
  int lAt = lMapping == KFbxLayerElement::eBY_POLYGON ? pPolygon
            : lMapping == KFbxLayerElement::eALL_SAME ? 0
                                                      : -1;
  if (lAt < 0) return nullptr;
  if (lMaterials->GetReferenceMode() != KFbxLayerElement::eDIRECT) {
    const KTypedArray<int32_t>& lIndices = lMaterials->GetIndexArray();
    if (lAt >= lIndices.GetCount()) return nullptr;
    lAt = lIndices.GetAt(lAt);
  }
  return pMesh.GetMaterial(lAt);
}

// A corner index past the control points: every writer leaves out the
// polygon that holds it, with its layer entries, and names it in one
// wording; the file reads back with the other polygons whole (their
// corners, UVs and materials as another program sees them), and the
// caller's mesh keeps its own polygons.
TEST_F(UVIndicesTest, EveryWriterLeavesOutAndNamesCornersThatNameNoPoint) {
  const struct {
    const char* mName;
    int mWriter;
    const char* mExtension;
    bool mUVs;        // the format holds UVs
    bool mMaterials;  // and material names
  } kWriters[] = {
      {"FBX 6 binary", eFbxWriterFbx6Binary, "fbx", true, true},
      {"FBX 6 ASCII", eFbxWriterFbx6Ascii, "fbx", true, true},
      {"FBX 5 binary", eFbxWriterFbx5Binary, "fbx", true, true},
      {"FBX 5 ASCII", eFbxWriterFbx5Ascii, "fbx", true, true},
      {"Collada", eFbxWriterCollada, "dae", true, true},
      {"3DS", eFbxWriter3ds, "3ds", true, true},
      {"OBJ", eFbxWriterObj, "obj", true, true},
      {"DXF", eFbxWriterDxf, "dxf", false, false},
  };
  // Three triangles of a unit square, the middle one with a corner at
  // point 9 of 4; each corner's UV is that of its point (the bad corner's
  // too), the first two triangles "red", the last "blue".
  KFbxNode* lNode = AddMesh("tri", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {});
  KFbxMesh* lMesh = lNode->GetMesh();
  lMesh->InitTextureUV(4);
  lMesh->InitTextureUVIndices(KFbxLayerElement::eBY_POLYGON_VERTEX);
  for (const KgeVector2& lUV : kUVs) lMesh->AddTextureUV(lUV);
  lMesh->InitMaterialIndices(KFbxLayerElement::eBY_POLYGON);
  KFbxSurfaceLambert* lRed = KFbxSurfaceLambert::Create(mManager, "red");
  lRed->GetDiffuseColor().Set(fbxDouble3(1, 0, 0));
  KFbxSurfaceLambert* lBlue = KFbxSurfaceLambert::Create(mManager, "blue");
  lBlue->GetDiffuseColor().Set(fbxDouble3(0, 0, 1));
  lMesh->AddMaterial(lRed);
  lMesh->AddMaterial(lBlue);
  const std::vector<std::vector<int>> kPolygons = {{0, 1, 2}, {0, 2, 9}, {0, 2, 3}};
  const int kMaterialOf[] = {0, 0, 1};
  for (size_t p = 0; p < kPolygons.size(); ++p) {
    lMesh->BeginPolygon(kMaterialOf[p]);
    for (int c : kPolygons[p]) lMesh->AddPolygon(c, c < 4 ? c : 1);
  }
  const std::string kSaid =
      "Warning: mesh of \"tri\" has corners that name no control point (1 of 9, its control point "
      "count 4): the polygons that hold them are not written\n";
  for (const auto& lWriter : kWriters) {
    SCOPED_TRACE(lWriter.mName);
    const std::string lPath =
        PathOf(std::string("tri") + std::to_string(lWriter.mWriter) + "." + lWriter.mExtension);
    std::string lMessage;
    ASSERT_TRUE(ExportAs(lWriter.mWriter, lPath, lMessage)) << lMessage;
    const size_t lAt = lMessage.find(kSaid);
    EXPECT_NE(lAt, std::string::npos) << lMessage;
    EXPECT_EQ(lMessage.find(kSaid, lAt + 1), std::string::npos) << lMessage;
    // The caller's mesh is as it was.
    EXPECT_EQ(lMesh->GetPolygonCount(), 3);
    EXPECT_EQ(lMesh->GetPolygonVertex(1, 2), 9);

    KFbxScene* lBack = ImportFile(lPath);
    ASSERT_NE(lBack, nullptr);
    const KFbxMesh* lRead = FirstMesh(lBack->GetRootNode());
    ASSERT_NE(lRead, nullptr);
    // Each triangle read, as the points of its corners (known by their
    // positions), with their UVs and its material.
    std::vector<std::string> lTriangles;
    for (int p = 0; p < lRead->GetPolygonCount(); ++p) {
      std::vector<int> lCorners;
      for (int k = 0; k < lRead->GetPolygonSize(p); ++k) {
        const int lPoint = lRead->GetPolygonVertex(p, k);
        ASSERT_TRUE(lPoint >= 0 && lPoint < lRead->GetControlPointsCount());
        const KgeTVector& lAt3 = lRead->GetControlPoints()[lPoint];
        const int lX = static_cast<int>(std::lround(lAt3[0]));
        const int lY = static_cast<int>(std::lround(lAt3[1]));
        const int lSource = lY == 0 ? lX : 3 - lX;
        lCorners.push_back(lSource);
        if (!lWriter.mUVs) continue;
        KgeVector2 lUV;
        ASSERT_TRUE(CornerUV(*lRead, p, k, lUV)) << "corner " << lSource;
        EXPECT_NEAR(lUV.u, kUVs[lSource].u, 1e-6) << "corner " << lSource;
        EXPECT_NEAR(lUV.v, kUVs[lSource].v, 1e-6) << "corner " << lSource;
      }
      std::sort(lCorners.begin(), lCorners.end());
      std::string lText;
      for (int c : lCorners) lText += std::to_string(c);
      if (lWriter.mMaterials) {
        const KFbxSurfaceMaterial* lMaterial = PolygonMaterial(*lRead, p);
        lText += std::string(" ") + (lMaterial ? lMaterial->GetName() : "none");
      }
      lTriangles.push_back(lText);
    }
    std::sort(lTriangles.begin(), lTriangles.end());
    const std::vector<std::string> kKept =
        lWriter.mMaterials ? std::vector<std::string>{"012 red", "023 blue"}
                           : std::vector<std::string>{"012", "023"};
    EXPECT_EQ(lTriangles, kKept);
    lBack->Destroy();
  }
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
