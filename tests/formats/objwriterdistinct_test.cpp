// The OBJ writer writes each distinct texture coordinate and normal of a
// mesh once, by the indices its layers hold, so that a file read and
// written back keeps its size; every corner keeps its UV and normal.
#include <cstdio>

#include "formats_test_util.h"
#include "obj/kfbxreaderobj.h"
#include "obj/kfbxwriterobj.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

// The value a layer element gives the corner pCorner (its place in the
// polygon-vertex array) of control point pPoint.
template <typename Element>
auto CornerValue(const Element& pElement, int pPoint, int pCorner) {
  const int lAt =
      pElement.GetMappingMode() == KFbxLayerElement::eBY_CONTROL_POINT ? pPoint : pCorner;
  const int lIndex = pElement.GetReferenceMode() == KFbxLayerElement::eDIRECT
                         ? lAt
                         : pElement.GetIndexArray().GetAt(lAt);
  return pElement.GetDirectArray().GetAt(lIndex);
}

// The UV and normal of every corner of pMesh, in corner order, as text
// rounded to the file's six decimals.
std::vector<std::string> CornerUVsAndNormals(KFbxMesh& pMesh) {
  std::vector<std::string> lCorners;
  const KFbxLayerElementUV* lUVs = pMesh.GetLayer(0)->GetUVs();
  const KFbxLayerElementNormal* lNormals = pMesh.GetLayer(0)->GetNormals();
  int lCorner = 0;
  for (int p = 0; p < pMesh.GetPolygonCount(); ++p) {
    for (int c = 0; c < pMesh.GetPolygonSize(p); ++c, ++lCorner) {
      const int lPoint = pMesh.GetPolygonVertex(p, c);
      const KgeVector2 lUV = lUVs ? CornerValue(*lUVs, lPoint, lCorner) : KgeVector2(-1, -1);
      const KgeTVector lNormal = lNormals ? CornerValue(*lNormals, lPoint, lCorner) : KgeTVector();
      char lText[160];
      std::snprintf(lText, sizeof(lText), "%.6f %.6f / %.6f %.6f %.6f", lUV.u, lUV.v, lNormal.x,
                    lNormal.y, lNormal.z);
      lCorners.push_back(lText);
    }
  }
  return lCorners;
}

// How many lines of pText start with pKey and a blank.
int CountLines(const std::string& pText, const std::string& pKey) {
  int lCount = 0;
  const std::string lStart = pKey + " ";
  for (size_t lAt = 0; lAt < pText.size();) {
    if (pText.compare(lAt, lStart.size(), lStart) == 0) ++lCount;
    const size_t lEnd = pText.find('\n', lAt);
    if (lEnd == std::string::npos) break;
    lAt = lEnd + 1;
  }
  return lCount;
}

class ObjDistinctTest : public FormatsTest {
 protected:
  // Reads the OBJ file pPath (no reference node) into a new scene; its
  // node pNode's mesh.
  KFbxMesh* ReadMesh(const std::string& pPath, const char* pNode) {
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    KFbxReaderObj lReader(*mManager);
    KFbxStreamOptions* lOptions = lReader.GetReadOptions();
    lOptions->SetBoolOption("REFERENCENODE", false);
    EXPECT_TRUE(ReadWith(lReader, pPath, lOptions, lScene)) << pPath;
    lOptions->Destroy();
    KFbxNode* lNode = lScene->FindNodeByName(pNode);
    return lNode ? lNode->GetMesh() : nullptr;
  }
  // Writes pScene (the fixture's when null) to pPath; the file's text.
  std::string WriteObj(const std::string& pPath, KFbxScene* pScene = nullptr) {
    KFbxWriterObj lWriter(*mManager);
    KFbxStreamOptions* lOptions = lWriter.GetWriteOptions();
    KString lMessage;
    EXPECT_TRUE(WriteWith(lWriter, pPath, lOptions, pScene, &lMessage));
    lOptions->Destroy();
    EXPECT_STREQ(lMessage.Buffer(), "");
    return FileText(pPath);
  }
};

// A textured grid of 30 x 30 quads as another program writes it: a point
// and a texture coordinate per grid point, one normal for all. Read and
// written back, it holds as many "vt" lines as the source and one "vn"
// line (not one texture coordinate per corner and a normal per point) and
// is about the source's size; read again, every corner has its UV and
// normal.
TEST_F(ObjDistinctTest, AReadGridIsWrittenBackAtItsSize) {
  const int kQuads = 30;
  const int kPoints = (kQuads + 1) * (kQuads + 1);
  WriteFile("grid.png", "pixels");
  WriteFile("grid.mtl", "newmtl tex\nKd 1 1 1\nmap_Kd grid.png\n");
  std::string lSource = "mtllib grid.mtl\nusemtl tex\ng grid\n";
  char lLine[128];
  for (int i = 0; i < kPoints; ++i) {
    std::snprintf(lLine, sizeof(lLine), "v %.6f %.6f 0.000000\n", double(i % (kQuads + 1)),
                  double(i / (kQuads + 1)));
    lSource += lLine;
  }
  for (int i = 0; i < kPoints; ++i) {
    std::snprintf(lLine, sizeof(lLine), "vt %.6f %.6f\n", (i % (kQuads + 1)) / double(kQuads),
                  (i / (kQuads + 1)) / double(kQuads));
    lSource += lLine;
  }
  lSource += "vn 0.000000 0.000000 1.000000\n";
  for (int y = 0; y < kQuads; ++y) {
    for (int x = 0; x < kQuads; ++x) {
      const int lA = y * (kQuads + 1) + x + 1;
      const int lCorners[4] = {lA, lA + 1, lA + kQuads + 2, lA + kQuads + 1};
      lSource += "f";
      for (int lCorner : lCorners) {
        std::snprintf(lLine, sizeof(lLine), " %d/%d/1", lCorner, lCorner);
        lSource += lLine;
      }
      lSource += "\n";
    }
  }
  WriteFile("grid.obj", lSource);
  KFbxMesh* lRead = ReadMesh(PathOf("grid.obj"), "grid");
  ASSERT_NE(lRead, nullptr);
  ASSERT_EQ(lRead->GetTextureCount(), 1);

  std::filesystem::create_directories(PathOf("back"));
  const std::string lWritten =
      WriteObj(PathOf("back/grid.obj"), static_cast<KFbxScene*>(lRead->GetScene()));
  EXPECT_EQ(CountLines(lWritten, "v"), kPoints);
  EXPECT_EQ(CountLines(lWritten, "vt"), kPoints);
  EXPECT_EQ(CountLines(lWritten, "vn"), 1);
  EXPECT_EQ(CountLines(lWritten, "f"), kQuads * kQuads);
  // The header and the library's name aside, the same size (one
  // coordinate per corner made it 1.8 times as large).
  EXPECT_LT(lWritten.size(), lSource.size() + 200) << lWritten.size() << " " << lSource.size();

  KFbxMesh* lBack = ReadMesh(PathOf("back/grid.obj"), "grid");
  ASSERT_NE(lBack, nullptr);
  EXPECT_EQ(lBack->GetControlPointsCount(), kPoints);
  EXPECT_EQ(CornerUVsAndNormals(*lBack), CornerUVsAndNormals(*lRead));
}

// The layouts a mesh may hold its UVs and normals in, each value shared by
// the corners that show it: one per corner (direct), or through an index
// array, by corner or by point. Each distinct value is written once, and
// every corner reads back with its own.
TEST_F(ObjDistinctTest, EveryLayoutIsWrittenOnceAndReadsBack) {
  const struct {
    const char* mLabel;
    KFbxLayerElement::EMappingMode mMapping;
    KFbxLayerElement::EReferenceMode mReference;
    int mUVLines;
    int mNormalLines;
  } kLayouts[] = {
      // Nine UVs on the corners of four quads; the normals up or down by
      // quad, so two distinct ones (by point: the points' own, alike).
      {"ByCornerDirect", KFbxLayerElement::eBY_POLYGON_VERTEX, KFbxLayerElement::eDIRECT, 9, 2},
      {"ByCornerIndexed", KFbxLayerElement::eBY_POLYGON_VERTEX, KFbxLayerElement::eINDEX_TO_DIRECT,
       9, 2},
      {"ByPointDirect", KFbxLayerElement::eBY_CONTROL_POINT, KFbxLayerElement::eDIRECT, 9, 2},
      {"ByPointIndexed", KFbxLayerElement::eBY_CONTROL_POINT, KFbxLayerElement::eINDEX_TO_DIRECT, 9,
       2},
  };
  for (const auto& lLayout : kLayouts) {
    SCOPED_TRACE(lLayout.mLabel);
    mScene->Clear();
    std::vector<std::array<double, 3>> lPoints;
    for (int i = 0; i < 9; ++i) lPoints.push_back({double(i % 3), double(i / 3), 0});
    KFbxMesh* lMesh =
        AddMesh("grid", lPoints, {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}})
            ->GetMesh();
    const bool lByCorner = lLayout.mMapping == KFbxLayerElement::eBY_POLYGON_VERTEX;
    const bool lIndexed = lLayout.mReference == KFbxLayerElement::eINDEX_TO_DIRECT;
    KFbxLayerElementUV* lUVs = mManager->CreateLayerElementUV("");
    KFbxLayerElementNormal* lNormals = mManager->CreateLayerElementNormal("");
    for (KFbxLayerElement* lElement :
         {static_cast<KFbxLayerElement*>(lUVs), static_cast<KFbxLayerElement*>(lNormals)}) {
      lElement->SetMappingMode(lLayout.mMapping);
      lElement->SetReferenceMode(lLayout.mReference);
    }
    const int lCount = lByCorner ? lMesh->GetPolygonVertexCount() : 9;
    for (int k = 0; k < lCount; ++k) {
      const int lPoint = lByCorner ? lMesh->GetPolygonVertices()[k] : k;
      const KgeVector2 lUV(0.5 * (lPoint % 3), 0.5 * (lPoint / 3));
      const KgeTVector lNormal(0, 0, lPoint % 2 == 0 ? 1 : -1, 0);
      if (lIndexed) {
        // The index arrays lead to distinct values of their own: the
        // points' UVs, and one up and one down normal.
        lUVs->GetIndexArray().Add(lPoint);
        lNormals->GetIndexArray().Add(lPoint % 2);
      } else {
        lUVs->GetDirectArray().Add(lUV);
        lNormals->GetDirectArray().Add(lNormal);
      }
    }
    if (lIndexed) {
      for (int i = 0; i < 9; ++i)
        lUVs->GetDirectArray().Add(KgeVector2(0.5 * (i % 3), 0.5 * (i / 3)));
      lNormals->GetDirectArray().Add(KgeTVector(0, 0, 1, 0));
      lNormals->GetDirectArray().Add(KgeTVector(0, 0, -1, 0));
    }
    lMesh->GetLayer(0)->SetUVs(lUVs);
    lMesh->GetLayer(0)->SetNormals(lNormals);

    const std::string lText = WriteObj(PathOf(std::string(lLayout.mLabel) + ".obj"));
    EXPECT_EQ(CountLines(lText, "vt"), lLayout.mUVLines) << lText;
    EXPECT_EQ(CountLines(lText, "vn"), lLayout.mNormalLines) << lText;
    KFbxMesh* lBack = ReadMesh(PathOf(std::string(lLayout.mLabel) + ".obj"), "grid");
    ASSERT_NE(lBack, nullptr);
    EXPECT_EQ(CornerUVsAndNormals(*lBack), CornerUVsAndNormals(*lMesh));
  }
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
