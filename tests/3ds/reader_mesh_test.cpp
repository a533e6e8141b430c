// The 3DS reader's mesh and material import.
#include "reader_test_util.h"

#include <cmath>
#include <limits>
#include <vector>

#include "core/files/kpath.h"

using namespace ftktest;

namespace {

using ReaderMesh = ReaderTest;

double Length(const KgeTVector& pVector) {
  return std::sqrt(pVector.x * pVector.x + pVector.y * pVector.y + pVector.z * pVector.z);
}

double Dot(const KgeTVector& pA, const KgeTVector& pB) { return pA.x * pB.x + pA.y * pB.y + pA.z * pB.z; }

// Control points and normals of a cube: one copy of a corner per smoothing
// group meeting there (flat normals), one per corner with a common group
// (averaged normals), exactly the 3DS vertices without the option.
TEST_F(ReaderMesh, SmoothingGroupsSplitControlPoints) {
  struct Case {
    bool mSideGroups;
    bool mOption;
    int mPoints;
  };
  const Case lCases[] = {{true, true, 24}, {false, true, 8}, {true, false, 8}};
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mPoints);
    FileBuilder lFile(mContext);
    lFile.PutCube("cube", lCase.mSideGroups);
    const std::string lPath = mFolder / "cube.3ds";
    lFile.WriteTo(lPath);
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    ASSERT_TRUE(Read(lPath, [&](KFbxStreamOptions& pOptions) {
      SetOption(pOptions, "SMOOTHGROUP", lCase.mOption);
      SetOption(pOptions, "RESCALING", false);
    }, lScene)) << Message();
    KFbxMesh* lMesh = lScene->GetRootNode()->FindChild("cube")->GetMesh();
    ASSERT_NE(lMesh, nullptr);
    ASSERT_EQ(lMesh->GetControlPointsCount(), lCase.mPoints);
    EXPECT_EQ(lMesh->GetPolygonCount(), 12);
    const KgeTVector* lPoints = lMesh->GetControlPoints();
    const KgeTVector* lNormals = lMesh->GetNormals();
    ASSERT_NE(lNormals, nullptr);
    for (int i = 0; i < lCase.mPoints; ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(Length(lPoints[i]), std::sqrt(3.0), 1e-9);  // a corner of the cube
      EXPECT_NEAR(Length(lNormals[i]), 1.0, 1e-9);
      EXPECT_GT(Dot(lNormals[i], lPoints[i]), 0.0);  // pointing outward
      if (lCase.mPoints == 24) {
        // Flat: along one axis.
        EXPECT_NEAR(std::fabs(lNormals[i].x) + std::fabs(lNormals[i].y) + std::fabs(lNormals[i].z), 1.0, 1e-9);
      }
    }
    // Every polygon corner names a control point at its 3DS vertex.
    for (int p = 0; p < lMesh->GetPolygonCount(); ++p) {
      for (int c = 0; c < 3; ++c) {
        const int lPoint = lMesh->GetPolygonVertex(p, c);
        ASSERT_GE(lPoint, 0);
        ASSERT_LT(lPoint, lCase.mPoints);
        const int lVertex = lMesh->GetTextureUVIndex(p, c);
        ASSERT_GE(lVertex, 0);
        ASSERT_LT(lVertex, 8);
        // 3DS vertex v is ((v & 1) ? 1 : -1, (v & 2) ? 1 : -1, (v & 4) ? 1 : -1),
        // in the scene (x, z, -y).
        EXPECT_EQ(lPoints[lPoint].x, (lVertex & 1) ? 1.0 : -1.0);
        EXPECT_EQ(lPoints[lPoint].y, (lVertex & 4) ? 1.0 : -1.0);
        EXPECT_EQ(lPoints[lPoint].z, (lVertex & 2) ? -1.0 : 1.0);
      }
    }
  }
}

// UVs are by polygon vertex, indexed by the 3DS vertex: the texture vertex,
// or (0, 0) without texture vertices (or without one per vertex).
TEST_F(ReaderMesh, TextureCoordinatesComeFromTheTextureVertices) {
  FileBuilder lFile(mContext);
  lFile.PutCube("plain", false);
  lFile.PutCube("mapped", false, true);
  FtkMeshObject* lShort = lFile.NewTriangle("short");
  lShort->mTexVertexCount = 2;
  FtkAllocMeshArrays(mContext, lShort, FTK_ARRAY_TEXVERTS);
  lShort->mTexVertices[0] = FtkTexVert{0.5f, 0.5f};
  lShort->mTexVertices[1] = FtkTexVert{0.5f, 0.5f};
  lFile.PutMesh(lShort);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  const std::string lPath = mFolder / "uv.3ds";
  lFile.WriteTo(lPath);
  ASSERT_TRUE(Read(lPath)) << Message();

  for (const char* lName : {"plain", "short"}) {
    SCOPED_TRACE(lName);
    KFbxMesh* lMesh = Node(lName)->GetMesh();
    EXPECT_EQ(lMesh->GetTextureUVMappingMode(), KFbxLayerElement::eBY_POLYGON_VERTEX);
    const KgeVector2* lUVs = lMesh->GetTextureUV();
    ASSERT_NE(lUVs, nullptr);
    for (int i = 0; i < lMesh->GetTextureUVCount(); ++i) {
      EXPECT_EQ(lUVs[i][0], 0.0);
      EXPECT_EQ(lUVs[i][1], 0.0);
    }
  }
  KFbxMesh* lMapped = Node("mapped")->GetMesh();
  const KgeVector2* lUVs = lMapped->GetTextureUV();
  ASSERT_EQ(lMapped->GetTextureUVCount(), 8);
  for (int p = 0; p < lMapped->GetPolygonCount(); ++p) {
    for (int c = 0; c < 3; ++c) {
      const int lVertex = lMapped->GetTextureUVIndex(p, c);
      EXPECT_EQ(lUVs[lVertex][0], (lVertex & 1) ? 1.0 : 0.0);
      EXPECT_EQ(lUVs[lVertex][1], (lVertex & 2) ? 1.0 : 0.0);
    }
  }
}

// The local matrix's inverse moves the vertices; a singular one leaves them.
TEST_F(ReaderMesh, LocalMatrixInverseAppliesUnlessSingular) {
  FileBuilder lFile(mContext);
  FtkMeshObject* lMoved = lFile.NewTriangle("moved");
  lMoved->mMeshMatrix[9] = 5.0f;  // translation x 5
  lFile.PutMesh(lMoved);
  FtkMeshObject* lFlat = lFile.NewTriangle("flat");
  for (float& lValue : lFlat->mMeshMatrix) lValue = 0.0f;
  lFlat->mMeshMatrix[9] = 5.0f;
  lFile.PutMesh(lFlat);
  const std::string lPath = mFolder / "matrix.3ds";
  lFile.WriteTo(lPath);
  ASSERT_TRUE(Read(lPath, [](KFbxStreamOptions& pOptions) { SetOption(pOptions, "RESCALING", false); }))
      << Message();
  EXPECT_DOUBLE_EQ(Node("moved")->GetMesh()->GetControlPoints()[1].x, -4.0);
  EXPECT_DOUBLE_EQ(Node("flat")->GetMesh()->GetControlPoints()[1].x, 1.0);
}

// A vertex no face uses keeps a zero normal (not the NaNs of normalising a
// zero vector).
TEST_F(ReaderMesh, UnusedVerticesKeepZeroNormals) {
  FileBuilder lFile(mContext);
  lFile.PutMesh(lFile.NewMesh("spare", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}}, {{0, 1, 2, 7}}));
  const std::string lPath = mFolder / "spare.3ds";
  lFile.WriteTo(lPath);
  ASSERT_TRUE(Read(lPath)) << Message();
  KFbxMesh* lRead = Node("spare")->GetMesh();
  ASSERT_EQ(lRead->GetControlPointsCount(), 4);
  const KgeTVector* lNormals = lRead->GetNormals();
  EXPECT_EQ(lNormals[3].x, 0.0);
  EXPECT_EQ(lNormals[3].y, 0.0);
  EXPECT_EQ(lNormals[3].z, 0.0);
  // The face's normal: 3DS +z is the scene's +y.
  EXPECT_NEAR(lNormals[0].y, 1.0, 1e-9);
}

// Each control point a corner names holds its vertex's position; a vertex
// no face uses, and a smoothing copy that no corner ends up naming (vertex 0
// is copied for group 2, then its first copy also takes group 2 through the
// face of groups 1 and 2), keep zero points and, for the vertex, a zero UV.
TEST_F(ReaderMesh, PointsNoCornerNamesKeepZeros) {
  FileBuilder lFile(mContext);
  FtkMeshObject* lMesh = lFile.NewMesh("split", {{1, 2, 3}, {4, 0, 0}, {0, 4, 0}, {0, 0, 4}, {9, 9, 9}},
                                       {{0, 1, 2, 7}, {0, 2, 3, 7}, {0, 3, 1, 7}},
                                       FTK_ARRAY_SMOOTHING | FTK_ARRAY_TEXVERTS);
  const uint32_t lGroups[3] = {1u, 2u, 3u};
  for (int f = 0; f < 3; ++f) lMesh->mSmoothingGroups[f] = lGroups[f];
  for (int v = 0; v < 5; ++v) lMesh->mTexVertices[v] = FtkTexVert{0.25f * static_cast<float>(v + 1), 0.5f};
  lFile.PutMesh(lMesh);
  const std::string lPath = mFolder / "splitzeros.3ds";
  lFile.WriteTo(lPath);
  ASSERT_TRUE(Read(lPath)) << Message();
  KFbxMesh* lRead = Node("split")->GetMesh();
  // Vertices 0 to 4, the unused copy of vertex 0 and the copy of vertex 2.
  ASSERT_EQ(lRead->GetControlPointsCount(), 7);
  ASSERT_EQ(lRead->GetPolygonCount(), 3);
  EXPECT_EQ(lRead->GetPolygonVertex(1, 0), 0);
  EXPECT_EQ(lRead->GetPolygonVertex(1, 1), 6);
  EXPECT_EQ(lRead->GetPolygonVertex(1, 2), 3);
  const KgeTVector* lPoints = lRead->GetControlPoints();
  for (int p : {4, 5}) {
    SCOPED_TRACE(p);
    EXPECT_EQ(lPoints[p].x, 0.0);
    EXPECT_EQ(lPoints[p].y, 0.0);
    EXPECT_EQ(lPoints[p].z, 0.0);
  }
  // 3DS (x, y, z) is the scene's (x, z, -y), in inches made centimetres.
  const double kScale = 2.54;
  EXPECT_NEAR(lPoints[0].x, 1.0 * kScale, 1e-9);
  EXPECT_NEAR(lPoints[0].y, 3.0 * kScale, 1e-9);
  EXPECT_NEAR(lPoints[0].z, -2.0 * kScale, 1e-9);
  EXPECT_EQ(lPoints[0].w, 1.0);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(lPoints[6][c], lPoints[2][c]);
  EXPECT_NEAR(lPoints[2].z, -4.0 * kScale, 1e-9);
  // UVs up to the last vertex a face uses, each its texture vertex.
  ASSERT_EQ(lRead->GetTextureUVCount(), 4);
  const KgeVector2* lUVs = lRead->GetTextureUV();
  for (int v = 0; v < 4; ++v) {
    EXPECT_EQ(lUVs[v][0], 0.25 * (v + 1));
    EXPECT_EQ(lUVs[v][1], 0.5);
  }
}

// Two slopes of a roof whose ridge vertices are given twice, once per
// slope (as a UV seam leaves them): the ridge's copies share their normal
// when their faces share a smoothing group, whatever the sign of a zero
// coordinate, and keep their own when they do not.
TEST_F(ReaderMesh, VerticesAtOnePositionShareTheirNormalWithinAGroup) {
  struct Case {
    float mRidgeX;  // of the right slope's copy of the ridge
    uint32_t mLeft;
    uint32_t mRight;
    bool mShared;
  };
  const Case lCases[] = {
      {0.0f, 1u, 1u, true}, {-0.0f, 1u, 1u, true}, {0.0f, 3u, 2u, true}, {0.0f, 1u, 2u, false}, {-0.0f, 1u, 2u, false},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(std::to_string(lCase.mRidgeX) + " " + std::to_string(lCase.mLeft) + "/" + std::to_string(lCase.mRight));
    FileBuilder lFile(mContext);
    FtkMeshObject* lMesh = lFile.NewMesh(
        "roof",
        {{-1, 0, 0}, {0, 1, 0}, {0, 1, 1}, {-1, 0, 1}, {lCase.mRidgeX, 1, 0}, {lCase.mRidgeX, 1, 1}, {1, 0, 1}, {1, 0, 0}},
        {{0, 3, 2, 7}, {2, 1, 0, 7}, {4, 5, 6, 7}, {6, 7, 4, 7}}, FTK_ARRAY_SMOOTHING);
    const uint32_t lGroups[4] = {lCase.mLeft, lCase.mLeft, lCase.mRight, lCase.mRight};
    for (int f = 0; f < 4; ++f) lMesh->mSmoothingGroups[f] = lGroups[f];
    lFile.PutMesh(lMesh);
    const std::string lPath = mFolder / "roof.3ds";
    lFile.WriteTo(lPath);
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    ASSERT_TRUE(Read(lPath, [](KFbxStreamOptions&) {}, lScene)) << Message();
    KFbxMesh* lRead = lScene->GetRootNode()->FindChild("roof")->GetMesh();
    // One control point per vertex: each is used by faces of one group.
    ASSERT_EQ(lRead->GetControlPointsCount(), 8);
    const KgeTVector* lNormals = lRead->GetNormals();
    ASSERT_NE(lNormals, nullptr);
    const int lPairs[2][2] = {{1, 4}, {2, 5}};
    for (const auto& lPair : lPairs) {
      const KgeTVector& lLeft = lNormals[lPair[0]];
      const KgeTVector& lRight = lNormals[lPair[1]];
      SCOPED_TRACE(lPair[0]);
      EXPECT_NEAR(Length(lLeft), 1.0, 1e-9);
      EXPECT_NEAR(Length(lRight), 1.0, 1e-9);
      if (lCase.mShared) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(lLeft[c], lRight[c]) << c;
      } else {
        // Each its own slope's: leaning to opposite sides.
        EXPECT_LT(lLeft.x * lRight.x, 0.0);
      }
    }
  }
}

// Vertices at a position that is not a number equal no other: with
// smoothing groups around them they read, sharing no normal, and the
// copies at a real position still share theirs.
TEST_F(ReaderMesh, VerticesAtNoNumberShareNoNormal) {
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  FileBuilder lFile(mContext);
  std::vector<FtkPoint> lVertices;
  std::vector<FtkFace> lFaces;
  // Triangles around the origin, each with its own copy of the centre;
  // every third wholly at no number.
  for (uint16_t i = 0; i < 40; ++i) {
    const float lAngle = 0.15f * static_cast<float>(i);
    const uint16_t lFirst = static_cast<uint16_t>(lVertices.size());
    lVertices.push_back(i % 3 == 0 ? FtkPoint{kNaN, kNaN, kNaN} : FtkPoint{0, 0, 0});
    lVertices.push_back({std::cos(lAngle), std::sin(lAngle), 0});
    lVertices.push_back(i % 3 == 0 ? FtkPoint{kNaN, kNaN, 0} : FtkPoint{std::cos(lAngle + 0.15f), std::sin(lAngle + 0.15f), 0});
    lFaces.push_back({lFirst, static_cast<uint16_t>(lFirst + 1), static_cast<uint16_t>(lFirst + 2), 7});
  }
  FtkMeshObject* lMesh = lFile.NewMesh("fan", lVertices, lFaces, FTK_ARRAY_SMOOTHING);
  for (size_t f = 0; f < lFaces.size(); ++f) lMesh->mSmoothingGroups[f] = 1u;
  lFile.PutMesh(lMesh);
  const std::string lPath = mFolder / "fan.3ds";
  lFile.WriteTo(lPath);
  ASSERT_TRUE(Read(lPath)) << Message();
  KFbxMesh* lRead = Node("fan")->GetMesh();
  ASSERT_EQ(lRead->GetControlPointsCount(), static_cast<int>(lVertices.size()));
  const KgeTVector* lNormals = lRead->GetNormals();
  ASSERT_NE(lNormals, nullptr);
  // The centre's copies of the other triangles share one normal, the
  // plane's.
  for (size_t i = 0; i < 40; ++i) {
    if (i % 3 == 0) continue;
    SCOPED_TRACE(i);
    const KgeTVector& lCentre = lNormals[3 * i];
    EXPECT_NEAR(std::fabs(lCentre.y), 1.0, 1e-9);
    EXPECT_EQ(lCentre.y, lNormals[3].y);
  }
}

// Faces naming a vertex past the vertex count are dropped with one message
// line for the mesh; the rest of the mesh reads.
TEST_F(ReaderMesh, FacesWithVerticesOutOfRangeAreDropped) {
  FileBuilder lFile(mContext);
  lFile.PutMesh(lFile.NewMesh("bad", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                              {{0, 1, 2, 7}, {0, 1, 9, 7}, {60000, 1, 2, 7}}));
  const std::string lPath = mFolder / "badfaces.3ds";
  lFile.WriteTo(lPath);
  ASSERT_TRUE(Read(lPath)) << Message();
  KFbxMesh* lRead = Node("bad")->GetMesh();
  EXPECT_EQ(lRead->GetPolygonCount(), 1);
  EXPECT_EQ(lRead->GetControlPointsCount(), 3);
  EXPECT_NE(Message().find("Mesh bad: 2 face(s)"), std::string::npos) << Message();
}

// Material properties from the 3DS values.
TEST_F(ReaderMesh, MaterialPropertiesFollowTheRecord) {
  struct Case {
    float mShininess;
    float mStrength;
    double mExponent;
    double mSpecularFactor;
  };
  const Case lCases[] = {{0.5f, 0.75f, 1024.0, 1.0}, {0.0f, 0.0f, 1.0, 0.0}, {0.25f, 0.375f, 32.0, 0.5},
                         {0.9f, 0.75f, 1024.0, 1.0}};
  FileBuilder lFile(mContext);
  for (size_t i = 0; i < sizeof(lCases) / sizeof(lCases[0]); ++i) {
    FtkMaterial* lMaterial = lFile.NewMaterial(("m" + std::to_string(i)).c_str());
    lMaterial->mShininess = lCases[i].mShininess;
    lMaterial->mShininessStrength = lCases[i].mStrength;
    lMaterial->mDiffuse = FtkColor{0.2f, 0.4f, 0.6f};
    lMaterial->mSelfIllumination = i == 0 ? 0.5f : 0.0f;
    lMaterial->mTransparency = 0.25f;
    lFile.PutMaterial(lMaterial);
  }
  lFile.PutTriangle("tri");
  const std::string lPath = mFolder / "materials.3ds";
  lFile.WriteTo(lPath);
  ASSERT_TRUE(Read(lPath)) << Message();

  for (size_t i = 0; i < sizeof(lCases) / sizeof(lCases[0]); ++i) {
    SCOPED_TRACE(i);
    KFbxSurfacePhong* lPhong =
        dynamic_cast<KFbxSurfacePhong*>(mManager->FindSurfaceMaterial(("m" + std::to_string(i)).c_str()));
    ASSERT_NE(lPhong, nullptr);
    EXPECT_NEAR(lPhong->GetShininessExponent().Get(), lCases[i].mExponent, 1e-3);
    // Percentages are whole numbers in the file.
    EXPECT_NEAR(lPhong->GetSpecularFactor().Get(), lCases[i].mSpecularFactor, 0.01);
    EXPECT_NEAR(lPhong->GetDiffuseColor().Get()[1], 0.4, 0.01);
    EXPECT_EQ(lPhong->GetDiffuseFactor().Get(), 1.0);
    EXPECT_EQ(lPhong->GetAmbientFactor().Get(), 1.0);
    EXPECT_NEAR(lPhong->GetTransparencyFactor().Get(), 0.25, 0.01);
    EXPECT_EQ(lPhong->GetTransparentColor().Get()[2], 1.0);
    if (i == 0) {
      EXPECT_NEAR(lPhong->GetEmissiveFactor().Get(), 0.5, 0.01);
      EXPECT_NEAR(lPhong->GetEmissiveColor().Get()[2], 0.6, 0.01);
    } else {
      EXPECT_EQ(lPhong->GetEmissiveFactor().Get(), KFbxSurfacePhong::Create(mManager, "")->GetEmissiveFactor().Get());
    }
  }
}

// Textures: named after the file, or file + "-" + the material's position
// when the name is taken; mapping from the map's scales, offsets, rotation
// and tiling.
TEST_F(ReaderMesh, TexturesAreNamedAndMappedFromTheirMaps) {
  FileBuilder lFile(mContext);
  lFile.PutMaterial(lFile.NewMaterial("first", "wood.bmp"));
  FtkMaterial* lSecond = lFile.NewMaterial("second", "wood.bmp", "wood.bmp");
  FtkTextureMap& lMap = lSecond->mMaps[FTK_MAP_TEXTURE];
  lMap.mUScale = 2.0f;
  lMap.mVScale = 4.0f;
  lMap.mUOffset = 0.25f;
  lMap.mVOffset = 0.5f;
  lMap.mTiling = 2;
  lMap.mPercent = 0.5f;
  lSecond->mMaps[FTK_MAP_TEXTURE2].mRotation = 90.0f;
  lFile.PutMaterial(lSecond);
  FtkMaterial* lFlatMaterial = lFile.NewMaterial("flat", "flat.bmp");
  lFlatMaterial->mMaps[FTK_MAP_TEXTURE].mUScale = 0.0f;
  lFlatMaterial->mMaps[FTK_MAP_TEXTURE].mVScale = 0.0f;
  lFile.PutMaterial(lFlatMaterial);
  lFile.PutTriangle("tri");
  const std::string lPath = mFolder / "textures.3ds";
  lFile.WriteTo(lPath);
  ASSERT_TRUE(Read(lPath)) << Message();

  KFbxTexture* lBare = dynamic_cast<KFbxTexture*>(mManager->FindTexture("wood.bmp"));
  KFbxTexture* lOther = dynamic_cast<KFbxTexture*>(mManager->FindTexture("wood.bmp-1"));
  KFbxTexture* lRotated = dynamic_cast<KFbxTexture*>(mManager->FindTexture("wood.bmp-1.2"));
  ASSERT_NE(lBare, nullptr);
  ASSERT_NE(lOther, nullptr);
  ASSERT_NE(lRotated, nullptr);
  // The name the file holds, which names the file from the read file's
  // folder.
  EXPECT_STREQ(lOther->GetRelativeFileName(), "wood.bmp");
  EXPECT_STREQ(ExtractFileName(lOther->GetFileName(), true).Buffer(), "wood.bmp");
  EXPECT_FALSE(IsRelativePath(lOther->GetFileName()));

  // Scales 1, offsets 0, no rotation, tiling 1.
  EXPECT_DOUBLE_EQ(lBare->GetDefaultTU(), 0.0);
  EXPECT_DOUBLE_EQ(lBare->GetDefaultTV(), 0.0);
  EXPECT_DOUBLE_EQ(lBare->GetDefaultSU(), 1.0);
  EXPECT_DOUBLE_EQ(lBare->GetDefaultSV(), 1.0);
  EXPECT_EQ(lBare->GetWrapModeU(), 0);
  EXPECT_EQ(lBare->GetMaterialUse(), 1);
  EXPECT_NEAR(lBare->GetDefaultAlpha(), 1.0, 1e-6);

  // -2 * (0.25 + (1 - 1/2) / 2) and -4 * ((1 - 1/4) / 2 - 0.5).
  EXPECT_NEAR(lOther->GetDefaultTU(), -1.0, 1e-6);
  EXPECT_NEAR(lOther->GetDefaultTV(), 0.5, 1e-6);
  EXPECT_NEAR(lOther->GetDefaultSU(), 2.0, 1e-6);
  EXPECT_NEAR(lOther->GetDefaultSV(), 4.0, 1e-6);
  EXPECT_EQ(lOther->GetWrapModeU(), 1);
  EXPECT_EQ(lOther->GetWrapModeV(), 1);
  EXPECT_EQ(lOther->GetMaterialUse(), 0);
  EXPECT_NEAR(lOther->GetDefaultAlpha(), 0.5, 1e-6);

  // Rotation 90: (-0.5, -0.5) turned by -90 degrees about z, plus 0.5.
  KgeTVector lRotation;
  lRotated->GetDefaultR(lRotation);
  EXPECT_NEAR(lRotation.z, -90.0, 1e-6);
  EXPECT_NEAR(lRotated->GetDefaultTU(), 0.0, 1e-6);
  EXPECT_NEAR(lRotated->GetDefaultTV(), 1.0, 1e-6);

  // Scales of 0 have no tiling to centre: translation 0, not a division by 0.
  KFbxTexture* lFlat = dynamic_cast<KFbxTexture*>(mManager->FindTexture("flat.bmp"));
  ASSERT_NE(lFlat, nullptr);
  EXPECT_EQ(lFlat->GetDefaultTU(), 0.0);
  EXPECT_EQ(lFlat->GetDefaultTV(), 0.0);
  EXPECT_EQ(lFlat->GetDefaultSU(), 0.0);
}

// "TEXTURE" off makes
// no textures, "MATERIAL" off no materials on the meshes.
TEST_F(ReaderMesh, MaterialAndTextureOptions) {
  FileBuilder lFile(mContext);
  lFile.PutMaterial(lFile.NewMaterial("red", "red.bmp"));
  lFile.PutCube("cube", false, true, "red");
  const std::string lPath = mFolder / "options.3ds";
  lFile.WriteTo(lPath);

  ASSERT_TRUE(Read(lPath, [](KFbxStreamOptions& pOptions) { SetOption(pOptions, "TEXTURE", false); }))
      << Message();
  EXPECT_EQ(mManager->FindTexture("red.bmp"), nullptr);
  KFbxMesh* lMesh = Node("cube")->GetMesh();
  EXPECT_EQ(lMesh->GetMaterialCount(), 1);
  EXPECT_EQ(lMesh->GetTextureCount(), 0);

  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  ASSERT_TRUE(Read(lPath, [](KFbxStreamOptions& pOptions) { SetOption(pOptions, "MATERIAL", false); }, lScene))
      << Message();
  EXPECT_EQ(lScene->GetRootNode()->FindChild("cube")->GetMesh()->GetMaterialCount(), 0);
}

// Polygons take the material and texture of their material group; a group
// naming a material twice keeps its one place; face indices past the face
// count are skipped; a textured mesh's node shades with textures.
TEST_F(ReaderMesh, MaterialGroupsGivePolygonMaterialsAndTextures) {
  FileBuilder lFile(mContext);
  lFile.PutMaterial(lFile.NewMaterial("blue"));
  lFile.PutMaterial(lFile.NewMaterial("red", "red.bmp"));
  FtkMeshObject* lMesh = lFile.NewMesh("quad", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                                       {{0, 1, 2, 7}, {2, 3, 0, 7}, {0, 1, 3, 7}}, FTK_ARRAY_TEXVERTS);
  lMesh->mMaterialGroupCount = 3;
  FtkAllocMeshArrays(mContext, lMesh, FTK_ARRAY_MATGROUPS);
  const char* lNames[3] = {"blue", "red", "red"};
  const uint16_t lFaces[3][2] = {{0, 0}, {1, 40}, {2, 2}};
  for (int g = 0; g < 3; ++g) {
    FtkCopyName(lMesh->mMaterialGroups[g].mName, 17, lNames[g]);
    lMesh->mMaterialGroups[g].mFaceCount = 2;
    FtkInitMeshMaterialFaces(mContext, lMesh, static_cast<uint16_t>(g), 2);
    lMesh->mMaterialGroups[g].mFaces[0] = lFaces[g][0];
    lMesh->mMaterialGroups[g].mFaces[1] = lFaces[g][1];
  }
  lFile.PutMesh(lMesh);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  const std::string lPath = mFolder / "groups.3ds";
  lFile.WriteTo(lPath);
  ASSERT_TRUE(Read(lPath)) << Message();

  KFbxNode* lNode = Node("quad");
  KFbxMesh* lRead = lNode->GetMesh();
  ASSERT_EQ(lRead->GetMaterialCount(), 2);
  EXPECT_STREQ(lRead->GetMaterial(0)->GetName(), "blue");
  EXPECT_STREQ(lRead->GetMaterial(1)->GetName(), "red");
  KTypedArray<int32_t>* lMaterials = lRead->GetMaterialIndices();
  ASSERT_NE(lMaterials, nullptr);
  ASSERT_EQ(lMaterials->GetCount(), 3);
  EXPECT_EQ(lMaterials->GetAt(0), 0);
  EXPECT_EQ(lMaterials->GetAt(1), 1);
  EXPECT_EQ(lMaterials->GetAt(2), 1);
  ASSERT_EQ(lRead->GetTextureCount(), 1);
  EXPECT_STREQ(lRead->GetTexture(0)->GetName(), "red.bmp");
  EXPECT_EQ(lNode->GetShadingMode(), 4);
  // The materials belong to the scene and the node.
  EXPECT_EQ(lRead->GetMaterial(0)->GetScene(), mScene);
  EXPECT_TRUE(lNode->IsConnectedSrcObject(lRead->GetMaterial(1)));
  EXPECT_EQ(lRead->GetTexture(0)->GetScene(), mScene);
}

// A material's second map goes to layer 1: its polygons show texture 2 on
// layer 0 and texture 1 on layer 1, added on top; every index of layer 1
// names an entry of its own lists.
TEST_F(ReaderMesh, SecondTextureMapsGoToLayerOne) {
  FileBuilder lFile(mContext);
  lFile.PutMaterial(lFile.NewMaterial("two", "base.bmp", "top.bmp"));
  lFile.PutCube("cube", false, true, "two");
  const std::string lPath = mFolder / "second.3ds";
  lFile.WriteTo(lPath);
  ASSERT_TRUE(Read(lPath)) << Message();

  KFbxMesh* lMesh = Node("cube")->GetMesh();
  ASSERT_EQ(lMesh->GetLayerCount(), 2);
  KFbxLayer* lLayer0 = lMesh->GetLayer(0);
  KFbxLayer* lLayer1 = lMesh->GetLayer(1);
  KFbxLayerElementTexture* lTextures0 = lLayer0->GetDiffuseTextures();
  KFbxLayerElementTexture* lTextures1 = lLayer1->GetDiffuseTextures();
  ASSERT_NE(lTextures0, nullptr);
  ASSERT_NE(lTextures1, nullptr);
  EXPECT_EQ(lTextures1->mBlendMode, KFbxLayerElementTexture::eADD);
  EXPECT_EQ(lTextures1->GetMappingMode(), KFbxLayerElement::eBY_POLYGON);
  ASSERT_EQ(lTextures0->GetDirectArray().GetCount(), 2);
  ASSERT_EQ(lTextures0->GetIndexArray().GetCount(), 12);
  ASSERT_EQ(lTextures1->GetIndexArray().GetCount(), 12);
  for (int p = 0; p < 12; ++p) {
    EXPECT_STREQ(lTextures0->GetDirectArray().GetAt(lTextures0->GetIndexArray().GetAt(p))->GetName(), "top.bmp");
    const int lIndex1 = lTextures1->GetIndexArray().GetAt(p);
    ASSERT_LT(lIndex1, lTextures1->GetDirectArray().GetCount());
    EXPECT_STREQ(lTextures1->GetDirectArray().GetAt(lIndex1)->GetName(), "base.bmp");
  }
  KFbxLayerElementMaterial* lMaterials1 = lLayer1->GetMaterials();
  ASSERT_NE(lMaterials1, nullptr);
  ASSERT_EQ(lMaterials1->GetIndexArray().GetCount(), 12);
  EXPECT_LT(lMaterials1->GetIndexArray().GetAt(0), lMaterials1->GetDirectArray().GetCount());
  KFbxLayerElementUV* lUVs1 = lLayer1->GetUVs();
  ASSERT_NE(lUVs1, nullptr);
  EXPECT_EQ(lUVs1->GetDirectArray().GetCount(), 8);
  EXPECT_EQ(lUVs1->GetIndexArray().GetCount(), 36);
}

// A mesh near the 3DS limits (32,400 vertices, 64,082 faces, smoothing
// groups meeting everywhere) reads whole and quickly: the arrays that grow
// polygon by polygon are given room ahead.
TEST_F(ReaderMesh, LargeMeshReads) {
  const int lSide = 180;
  FileBuilder lFile(mContext);
  FtkMeshObject* lMesh = nullptr;
  FtkInitMeshObject(mContext, &lMesh, lSide * lSide, 2 * (lSide - 1) * (lSide - 1),
                    FTK_ARRAY_TEXVERTS | FTK_ARRAY_SMOOTHING);
  FtkCopyName(lMesh->mName, sizeof(lMesh->mName), "grid");
  for (int i = 0; i < lSide * lSide; ++i) lMesh->mVertices[i] = FtkPoint{float(i % lSide), float(i / lSide), 0};
  int lFace = 0;
  for (int y = 0; y + 1 < lSide; ++y) {
    for (int x = 0; x + 1 < lSide; ++x) {
      const uint16_t a = static_cast<uint16_t>(y * lSide + x);
      lMesh->mFaces[lFace] = FtkFace{a, uint16_t(a + 1), uint16_t(a + lSide + 1), 7};
      lMesh->mSmoothingGroups[lFace++] = 1u << (x % 32);
      lMesh->mFaces[lFace] = FtkFace{a, uint16_t(a + lSide + 1), uint16_t(a + lSide), 7};
      lMesh->mSmoothingGroups[lFace++] = 1u << (y % 32);
    }
  }
  FileBuilder::SetIdentity(lMesh);
  lFile.PutMesh(lMesh);
  const std::string lPath = mFolder / "grid.3ds";
  lFile.WriteTo(lPath);
  ASSERT_TRUE(Read(lPath, [](KFbxStreamOptions& pOptions) { SetOption(pOptions, "RESCALING", false); }))
      << Message();
  KFbxMesh* lRead = Node("grid")->GetMesh();
  ASSERT_EQ(lRead->GetPolygonCount(), 2 * (lSide - 1) * (lSide - 1));
  ASSERT_EQ(lRead->GetTextureUVCount(), lSide * lSide);
  EXPECT_GT(lRead->GetControlPointsCount(), lSide * lSide);
  // The last face's last corner is vertex (side - 2, side - 1).
  const int lLast = lRead->GetPolygonCount() - 1;
  const KgeTVector& lPoint = lRead->GetControlPoints()[lRead->GetPolygonVertex(lLast, 2)];
  EXPECT_EQ(lPoint.x, lSide - 2.0);
  EXPECT_EQ(lPoint.z, -(lSide - 1.0));
  EXPECT_EQ(lRead->GetTextureUVIndex(lLast, 2), lSide * lSide - 2);
}

}  // namespace
