// The 3DS reader through the importer and the registry, and on damaged
// files: foreign, empty and truncated files, every prefix of small fixtures,
// seeded byte flips, huge counts and out-of-range indices.
#include "ftk_record_cases.h"
#include "reader_test_util.h"

#include <cstdio>
#include <memory>
#include <random>

using namespace ftktest;

namespace {

std::string DataPath(const char* pName) { return std::string(ZEVUDE_TEST_DATA_DIR) + "/3ds/" + pName; }

// The stored fixtures, made by the toolkit's own records.
// "triangle.3ds": one textured triangle with a material and a two-key
// position track. "scene.3ds": a cube with six smoothing groups and a
// material with two texture maps, an omni light, a spotlight and a camera,
// each with keyframer tracks, the camera under the cube.
void BuildTriangle(FtkContext& pContext, FileBuilder& pFile) {
  pFile.PutMaterial(pFile.NewMaterial("mat", "tex.bmp"));
  FtkMeshObject* lMesh = pFile.NewTriangle("tri");
  lMesh->mTexVertexCount = 3;
  FtkAllocMeshArrays(pContext, lMesh, FTK_ARRAY_TEXVERTS);
  lMesh->mTexVertices[1] = FtkTexVert{1, 0};
  lMesh->mTexVertices[2] = FtkTexVert{0, 1};
  lMesh->mMaterialGroupCount = 1;
  FtkAllocMeshArrays(pContext, lMesh, FTK_ARRAY_MATGROUPS);
  FtkCopyName(lMesh->mMaterialGroups[0].mName, 17, "mat");
  lMesh->mMaterialGroups[0].mFaceCount = 1;
  FtkInitMeshMaterialFaces(pContext, lMesh, 0, 1);
  pFile.PutMesh(lMesh);
  FtkObjectMotion* lMotion = pFile.NewObjectMotion("tri");
  FtkInitObjectMotion(pContext, &lMotion, 2, 0, 0, 0, 0);
  lMotion->mPosition.mKeys[1].mFrame = 30;
  lMotion->mPosition.mValues[1] = FtkPoint{1, 2, 3};
  pFile.PutObjectMotion(lMotion);
}

void BuildScene(FtkContext& pContext, FileBuilder& pFile) {
  pFile.PutMaterial(pFile.NewMaterial("two", "base.bmp", "top.bmp"));
  pFile.PutCube("cube", true, true, "two");
  pFile.PutOmni("omni", 0.5f);
  pFile.PutSpot("spot");
  pFile.PutCamera("cam");
  FtkObjectMotion* lCube = pFile.NewObjectMotion("cube");
  FtkInitObjectMotion(pContext, &lCube, 0, 2, 2, 0, 0);
  lCube->mRotation.mKeys[1].mFrame = 20;
  lCube->mRotation.mValues[1] = FtkRotKey{1.0f, 0, 0, 1};
  lCube->mScale.mKeys[1].mFrame = 40;
  pFile.PutObjectMotion(lCube);
  FtkOmniMotion* lOmni = nullptr;
  FtkInitOmniMotion(pContext, &lOmni, 2, 1);
  FtkCopyName(lOmni->mNode.mName, sizeof(lOmni->mNode.mName), "omni");
  lOmni->mPosition.mKeys[1].mFrame = 10;
  FtkPutOmniMotion(pContext, pFile.Database(), lOmni);
  FtkReleaseOmniMotion(&lOmni);
  FtkSpotMotion* lSpot = nullptr;
  FtkInitSpotMotion(pContext, &lSpot, 1, 1, 2, 1, 1, 2);
  FtkCopyName(lSpot->mNode.mName, sizeof(lSpot->mNode.mName), "spot");
  lSpot->mHotspot.mKeys[1].mFrame = 5;
  lSpot->mTarget.mPosition.mKeys[1].mFrame = 5;
  FtkPutSpotMotion(pContext, pFile.Database(), lSpot);
  FtkReleaseSpotMotion(&lSpot);
  FtkCameraMotion* lCamera = nullptr;
  FtkInitCameraMotion(pContext, &lCamera, 2, 1, 1, 1);
  FtkCopyName(lCamera->mNode.mName, sizeof(lCamera->mNode.mName), "cam");
  FtkCopyName(lCamera->mNode.mParent, sizeof(lCamera->mNode.mParent), "cube");
  lCamera->mPosition.mKeys[1].mFrame = 60;
  FtkPutCameraMotion(pContext, pFile.Database(), lCamera);
  FtkReleaseCameraMotion(&lCamera);
}

class ReaderRobustness : public ReaderTest {
 public:
  // Reads pBytes from a file of exactly that size into the scene. A read
  // that fails must give error 0 or 3 and a message; one that succeeds must
  // give polygons naming existing control points. The file is unchanged.
  // One reader, one option set and one scene serve every read of a test
  // (making them costs more than reading): what a read put under the root
  // goes after it.
  void ReadDamaged(const std::string& pBytes, const std::string& pTrace) {
    SCOPED_TRACE(pTrace);
    const std::string lPath = mFolder / "damaged.3ds";
    std::FILE* lFile = std::fopen(lPath.c_str(), "wb");
    ASSERT_NE(lFile, nullptr);
    ASSERT_EQ(std::fwrite(pBytes.data(), 1, pBytes.size(), lFile), pBytes.size());
    std::fclose(lFile);
    if (!mSweepReader) {
      mSweepReader.reset(new KFbxReader3DS(*mManager));
      mSweepOptions = mSweepReader->GetReadOptions();
    }
    bool lRead = mSweepReader->FileOpen(lPath.c_str());
    lRead = lRead && mSweepReader->Read(*mScene, mSweepOptions);
    mSweepReader->FileClose();
    EXPECT_EQ(ReadFileBytes(lPath), pBytes);
    if (!lRead) {
      const int lError = mSweepReader->GetLastErrorID();
      EXPECT_TRUE(lError == KFbxReader::eFileCorrupted || lError == KFbxReader::eFileNotOpened) << lError;
    } else {
      ExpectSoundScene(*mScene);
    }
    EXPECT_FALSE(FtkIsErrorPending(mContext));
    KFbxNode* lRoot = mScene->GetRootNode();
    while (lRoot->GetChildCount() > 0) lRoot->RemoveChild(lRoot->GetChild(0))->Destroy(true);
  }

  void TearDown() override {
    if (mSweepOptions) mSweepOptions->Destroy();
    mSweepReader.reset();
    ReaderTest::TearDown();
  }

  // ReadDamaged on the prefixes of the fixture pName whose size is a
  // multiple of pStep.
  void SweepPrefixes(const char* pName, size_t pStep) {
    const std::string lBytes = ReadFileBytes(DataPath(pName));
    ASSERT_FALSE(lBytes.empty());
    for (size_t lSize = 0; lSize < lBytes.size(); lSize += pStep) {
      ReadDamaged(lBytes.substr(0, lSize), "prefix " + std::to_string(lSize));
      if (HasFatalFailure()) return;
    }
  }

  static void ExpectSoundScene(KFbxScene& pScene) {
    std::vector<KFbxNode*> lPending(1, pScene.GetRootNode());
    while (!lPending.empty()) {
      KFbxNode* lNode = lPending.back();
      lPending.pop_back();
      for (int i = 0; i < lNode->GetChildCount(); ++i) lPending.push_back(lNode->GetChild(i));
      KFbxMesh* lMesh = lNode->GetMesh();
      if (!lMesh) continue;
      const int lPoints = lMesh->GetControlPointsCount();
      for (int p = 0; p < lMesh->GetPolygonCount(); ++p) {
        for (int c = 0; c < lMesh->GetPolygonSize(p); ++c) {
          const int lIndex = lMesh->GetPolygonVertex(p, c);
          ASSERT_TRUE(lIndex >= 0 && lIndex < lPoints) << lIndex;
        }
      }
    }
  }

  std::unique_ptr<KFbxReader3DS> mSweepReader;
  KFbxStreamOptions* mSweepOptions = nullptr;
};

// Writes the stored fixtures; run by hand with --gtest_also_run_disabled_tests
// after a change of what they hold.
TEST_F(ReaderRobustness, DISABLED_WriteFixtures) {
  FileBuilder lTriangle(mContext);
  BuildTriangle(mContext, lTriangle);
  lTriangle.WriteTo(DataPath("triangle.3ds"));
  FileBuilder lScene(mContext);
  BuildScene(mContext, lScene);
  lScene.WriteTo(DataPath("scene.3ds"));
  EXPECT_FALSE(FtkIsErrorPending(mContext));
}

// The stored fixtures read into sound scenes and stay unchanged.
TEST_F(ReaderRobustness, StoredFixturesRead) {
  for (const char* lName : {"triangle.3ds", "scene.3ds"}) {
    SCOPED_TRACE(lName);
    const std::string lBytes = ReadFileBytes(DataPath(lName));
    ASSERT_FALSE(lBytes.empty());
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    ASSERT_TRUE(Read(DataPath(lName), [](KFbxStreamOptions&) {}, lScene)) << Message();
    ExpectSoundScene(*lScene);
    EXPECT_EQ(ReadFileBytes(DataPath(lName)), lBytes);
  }
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  ASSERT_TRUE(Read(DataPath("scene.3ds"), [](KFbxStreamOptions&) {}, lScene)) << Message();
  KFbxNode* lCam = lScene->GetRootNode()->FindChild("cam");
  ASSERT_NE(lCam, nullptr);
  EXPECT_STREQ(lCam->GetParent()->GetName(), "cube");
  EXPECT_EQ(lScene->GetRootNode()->FindChild("cube")->GetMesh()->GetControlPointsCount(), 24);
}

// Through the registry and the importer.
TEST_F(ReaderRobustness, ReadsThroughTheImporterAndTheRegistry) {
  KFbxIOPluginRegistry* lRegistry = GetIOPluginRegistry();
  ASSERT_NE(lRegistry, nullptr);
  const int lIndex = lRegistry->FindReaderByExtension("3ds");
  ASSERT_EQ(lIndex, 2);
  KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
  ASSERT_NE(lImporter, nullptr);
  lImporter->SetFileFormat(lIndex);
  ASSERT_TRUE(lImporter->Initialize(DataPath("scene.3ds").c_str()));
  ASSERT_TRUE(lImporter->Import(*mScene));
  EXPECT_NE(Node("cube"), nullptr);
  EXPECT_NE(Node("spot.Target"), nullptr);
  EXPECT_NE(mScene->GetTakeInfo("default take"), nullptr);

  // A damaged file fails through the importer too, and the next one reads.
  const std::string lText = mFolder / "text.3ds";
  WriteFileBytes(lText, "this is no 3D Studio file\n");
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  EXPECT_FALSE(lImporter->Initialize(lText.c_str()) && lImporter->Import(*lScene));
  KFbxScene* lAgain = KFbxScene::Create(mManager, "");
  ASSERT_TRUE(lImporter->Initialize(DataPath("triangle.3ds").c_str()));
  ASSERT_TRUE(lImporter->Import(*lAgain));
  EXPECT_NE(lAgain->GetRootNode()->FindChild("tri"), nullptr);
  lImporter->Destroy();
}

// A text file, an empty file, a truncated file and a material library each
// fail with error 0 and one reason in the user's words (the toolkit's code
// names stay inside), and the next good file still reads.
TEST_F(ReaderRobustness, ForeignFilesFailAndTheNextFileReads) {
  const std::string lGood = ReadFileBytes(DataPath("triangle.3ds"));
  ASSERT_GT(lGood.size(), 40u);
  FtkDatabase* lLibrary = FtkTest::NewDatabase(mContext, FTK_DATABASE_MATERIAL_LIBRARY);
  const std::string lLibraryBytes = WriteDatabaseTo("library.mli", lLibrary);
  FtkReleaseDatabase(&lLibrary);
  const std::pair<const char*, std::string> lCases[] = {
      {"text", "Hello, this is plain text and no 3D Studio file at all.\n"},
      {"empty", ""},
      {"truncated", lGood.substr(0, lGood.size() / 2)},
      {"library", lLibraryBytes},
  };
  for (const auto& lCase : lCases) {
    SCOPED_TRACE(lCase.first);
    const std::string lReason = RefusedAsCorrupted(lCase.first, lCase.second);
    EXPECT_FALSE(lReason.empty());
    EXPECT_EQ(lReason.find("ERR_"), std::string::npos) << lReason;
    EXPECT_EQ(Message().find("ERR_"), std::string::npos) << Message();
    if (std::string(lCase.first) == "truncated") {
      // The reason says where the file ends, and before which chunk.
      EXPECT_EQ(lReason.rfind("File is corrupted: the file ends at offset " + std::to_string(lGood.size() / 2) +
                                  ", before chunk ",
                              0),
                0u)
          << lReason;
    }
    EXPECT_FALSE(FtkIsErrorPending(mContext));

    KFbxScene* lNext = KFbxScene::Create(mManager, "");
    ASSERT_TRUE(Read(DataPath("triangle.3ds"), [](KFbxStreamOptions&) {}, lNext)) << Message();
    EXPECT_NE(lNext->GetRootNode()->FindChild("tri"), nullptr);
  }
  // A missing file cannot be opened: error 3.
  KFbxReader3DS lReader(*mManager);
  EXPECT_FALSE(lReader.FileOpen((mFolder / "missing.3ds").c_str()));
  EXPECT_EQ(lReader.GetLastErrorID(), KFbxReader::eFileNotOpened);
  EXPECT_FALSE(lReader.Read(*mScene, nullptr));
  EXPECT_FALSE(FtkIsErrorPending(mContext));

  // The same reader fails on a text file, then reads a good file without
  // an error or a message left over.
  KFbxStreamOptions* lOptions = lReader.GetReadOptions();
  ASSERT_TRUE(lReader.FileOpen((mFolder / "text.3ds").c_str()));
  EXPECT_FALSE(lReader.Read(*mScene, lOptions));
  EXPECT_STRNE(lReader.GetLastErrorString(), "");
  KString lMessage;
  ASSERT_TRUE(lReader.FileOpen(DataPath("triangle.3ds").c_str()));
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  EXPECT_TRUE(lReader.Read(*lScene, lOptions));
  EXPECT_EQ(lReader.GetLastErrorID(), -1);
  lReader.GetMessage(lMessage);
  EXPECT_EQ(lMessage.GetLen(), 0);
  lOptions->Destroy();
}

// Every prefix of the small fixture, and every third of the larger one,
// fails cleanly or reads a sound scene.
TEST_F(ReaderRobustness, EveryPrefixFailsCleanlyOrReads) { SweepPrefixes("triangle.3ds", 1); }
TEST_F(ReaderRobustness, PrefixesOfTheSceneFailCleanlyOrRead) { SweepPrefixes("scene.3ds", 3); }

// Seeded byte flips of both fixtures fail cleanly or read a sound scene.
TEST_F(ReaderRobustness, SeededByteFlipsFailCleanlyOrRead) {
  for (const char* lName : {"triangle.3ds", "scene.3ds"}) {
    const std::string lBytes = ReadFileBytes(DataPath(lName));
    ASSERT_FALSE(lBytes.empty());
    std::mt19937 lRandom(20061101);
    for (int lRound = 0; lRound < 150; ++lRound) {
      std::string lDamaged = lBytes;
      const int lFlips = 1 + static_cast<int>(lRandom() % 4);
      for (int f = 0; f < lFlips; ++f) {
        lDamaged[lRandom() % lDamaged.size()] = static_cast<char>(lRandom() & 0xFF);
      }
      ReadDamaged(lDamaged, std::string(lName) + " round " + std::to_string(lRound));
      if (HasFatalFailure()) return;
    }
  }
}

// A file of several hundred kilobytes (the reader maps such files rather
// than copying them) reads whole and unchanged; cut short or with seeded
// byte flips it fails cleanly or reads a sound scene.
TEST_F(ReaderRobustness, LargeFilesReadWholeOrFailCleanlyWhenDamaged) {
  const int kPoints = 30000;
  std::vector<FtkPoint> lPoints;
  std::vector<FtkFace> lFaces;
  for (int i = 0; i < kPoints; ++i) {
    lPoints.push_back(FtkPoint{static_cast<float>(i % 173), static_cast<float>(i / 173), static_cast<float>(i & 7)});
  }
  for (int i = 0; i + 2 < kPoints; ++i) {
    lFaces.push_back(FtkFace{static_cast<uint16_t>(i), static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 2), 7});
  }
  FileBuilder lBuilder(mContext);
  lBuilder.PutMesh(lBuilder.NewMesh("strip", lPoints, lFaces));
  const std::string lPath = mFolder / "large.3ds";
  const std::string lBytes = lBuilder.WriteTo(lPath);
  ASSERT_GT(lBytes.size(), size_t(400) << 10);

  ASSERT_TRUE(Read(lPath, [](KFbxStreamOptions& pOptions) {
    SetOption(pOptions, "SMOOTHGROUP", false);
    SetOption(pOptions, "RESCALING", false);
  })) << Message();
  EXPECT_EQ(ReadFileBytes(lPath), lBytes);
  KFbxNode* lNode = Node("strip");
  ASSERT_NE(lNode, nullptr);
  KFbxMesh* lMesh = lNode->GetMesh();
  ASSERT_NE(lMesh, nullptr);
  ASSERT_EQ(lMesh->GetControlPointsCount(), kPoints);
  EXPECT_EQ(lMesh->GetPolygonCount(), kPoints - 2);
  // The last point, in the scene (x, z, -y).
  const KgeTVector& lLast = lMesh->GetControlPoints()[kPoints - 1];
  EXPECT_EQ(lLast.x, lPoints.back().mX);
  EXPECT_EQ(lLast.y, lPoints.back().mZ);
  EXPECT_EQ(lLast.z, -lPoints.back().mY);

  for (const size_t lSize : {lBytes.size() - 1, lBytes.size() - 7, lBytes.size() * 3 / 4, lBytes.size() / 2}) {
    ReadDamaged(lBytes.substr(0, lSize), "prefix " + std::to_string(lSize));
    if (HasFatalFailure()) return;
  }
  std::mt19937 lRandom(20061113);
  for (int lRound = 0; lRound < 12; ++lRound) {
    std::string lDamaged = lBytes;
    // Flips among the chunk headers at the start, then anywhere.
    const size_t lRange = lRound < 6 ? size_t(64) : lDamaged.size();
    const int lFlips = 1 + static_cast<int>(lRandom() % 4);
    for (int f = 0; f < lFlips; ++f) lDamaged[lRandom() % lRange] = static_cast<char>(lRandom() & 0xFF);
    ReadDamaged(lDamaged, "round " + std::to_string(lRound));
    if (HasFatalFailure()) return;
  }
}

// Hand-made files with huge counts and indices out of range.
TEST_F(ReaderRobustness, HugeCountsAndIndicesOutOfRangeFailCleanlyOrRead) {
  auto Object = [](const std::string& pTriangles) {
    return Chunk(NAMED_OBJECT, Bytes().Str("obj").str() + Chunk(N_TRI_OBJECT, pTriangles));
  };
  const std::string lPoints = Chunk(POINT_ARRAY, Bytes().U16(3).F32(0).F32(0).F32(0).F32(1).F32(0).F32(0)
                                                     .F32(0).F32(1).F32(0).str());
  const std::string lFace = Bytes().U16(1).U16(0).U16(1).U16(2).U16(7).str();
  auto Node = [](const std::string& pTracks) {
    return Chunk(OBJECT_NODE_TAG, Chunk(NODE_ID, Bytes().U16(0).str()) +
                                      Chunk(NODE_HDR, Bytes().Str("obj").U16(0).U16(0).U16(0xFFFF).str()) + pTracks);
  };
  const std::pair<const char*, std::string> lCases[] = {
      {"huge point count", MeshFile(Object(Chunk(POINT_ARRAY, Bytes().U16(0xFFFF).F32(1).str())))},
      {"huge face count", MeshFile(Object(lPoints + Chunk(FACE_ARRAY, Bytes().U16(0xFFFF).U16(0).str())))},
      {"face past the points",
       MeshFile(Object(lPoints + Chunk(FACE_ARRAY, Bytes().U16(1).U16(0).U16(1).U16(65535).U16(7).str())))},
      {"texture vertices short",
       MeshFile(Object(lPoints + Chunk(TEX_VERTS, Bytes().U16(1).F32(0).F32(0).str()) + Chunk(FACE_ARRAY, lFace)))},
      {"material group past the faces",
       MeshFile(Object(lPoints + Chunk(FACE_ARRAY, lFace +
                                                      Chunk(MSH_MAT_GROUP, Bytes().Str("none").U16(2).U16(0).U16(9000).str()))))},
      {"huge material group count",
       MeshFile(Object(lPoints + Chunk(FACE_ARRAY, lFace + Chunk(MSH_MAT_GROUP, Bytes().Str("m").U16(0xFFFF).str()))))},
      {"smoothing groups short",
       MeshFile(Object(lPoints + Chunk(FACE_ARRAY, lFace + Chunk(SMOOTH_GROUP, Bytes().U16(1).str()))))},
      {"huge key count",
       MeshFile(Object(lPoints + Chunk(FACE_ARRAY, lFace)),
                Node(Chunk(POS_TRACK_TAG, Bytes().U16(0).U32(0).U32(0).U32(0xFFFFFFFFu).U32(0).U16(0).str())))},
      {"parent loop",
       MeshFile(Object(lPoints + Chunk(FACE_ARRAY, lFace)),
                Chunk(OBJECT_NODE_TAG, Chunk(NODE_ID, Bytes().U16(0).str()) +
                                           Chunk(NODE_HDR, Bytes().Str("obj").U16(0).U16(0).U16(0).str())))},
  };
  for (const auto& lCase : lCases) {
    ReadDamaged(lCase.second, lCase.first);
    if (HasFatalFailure()) return;
  }
}

// Two nodes naming each other as parent: the first goes under the second,
// the second, whose parent would close the loop, under the root.
TEST_F(ReaderRobustness, ParentLoopsAreBrokenAtTheRoot) {
  auto NodeChunk = [](uint16_t pId, const char* pName, uint16_t pParent) {
    return Chunk(OBJECT_NODE_TAG, Chunk(NODE_ID, Bytes().U16(pId).str()) +
                                      Chunk(NODE_HDR, Bytes().Str(pName).U16(0).U16(0).U16(pParent).str()));
  };
  const std::string lPath = mFolder / "loop.3ds";
  WriteFileBytes(lPath, MeshFile("", NodeChunk(0, "a", 1) + NodeChunk(1, "b", 0) + NodeChunk(2, "c", 2)));
  ASSERT_TRUE(Read(lPath)) << Message();
  KFbxNode* lA = Node("a");
  KFbxNode* lB = Node("b");
  KFbxNode* lC = Node("c");
  ASSERT_NE(lA, nullptr);
  ASSERT_NE(lB, nullptr);
  ASSERT_NE(lC, nullptr);
  EXPECT_EQ(lA->GetParent(), lB);
  EXPECT_EQ(lB->GetParent(), mScene->GetRootNode());
  EXPECT_EQ(lC->GetParent(), mScene->GetRootNode());
}

// Two readers opened on one file each read it, in either order, and a read
// leaves no toolkit file open.
TEST_F(ReaderRobustness, TwoReadersOfOneFileEachRead) {
  const std::string lPath = DataPath("triangle.3ds");
  KFbxReader3DS lFirst(*mManager);
  KFbxReader3DS lSecond(*mManager);
  ASSERT_TRUE(lFirst.FileOpen(lPath.c_str()));
  ASSERT_TRUE(lSecond.FileOpen(lPath.c_str()));
  for (KFbxReader3DS* lReader : {&lSecond, &lFirst}) {
    KFbxStreamOptions* lOptions = lReader->GetReadOptions();
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    EXPECT_TRUE(lReader->Read(*lScene, lOptions));
    EXPECT_NE(lScene->GetRootNode()->FindChild("tri"), nullptr);
    EXPECT_EQ(FtkFindFileByName(mContext, lPath.c_str()), nullptr);
    lOptions->Destroy();
  }
  EXPECT_TRUE(lFirst.FileClose());
  EXPECT_TRUE(lSecond.FileClose());
}

}  // namespace
