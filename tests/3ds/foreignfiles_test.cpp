// Files of other programs: names longer than 3D Studio writes them, colours
// in their float form, and files that cannot be what their header says.
#include "reader_test_util.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace ftktest {
namespace {

std::string Color(uint32_t pId, float pRed, float pGreen, float pBlue) {
  return Chunk(pId, Chunk(COLOR_F, Bytes().F32(pRed).F32(pGreen).F32(pBlue).str()));
}

std::string IdentityMatrix() {
  Bytes lMatrix;
  for (float lValue : {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f}) lMatrix.F32(lValue);
  return Chunk(MESH_MATRIX, lMatrix.str());
}

// A triangle mesh object pObject whose face uses the material pMaterial.
std::string TriangleObject(const std::string& pObject, const std::string& pMaterial) {
  const std::string lPoints =
      Chunk(POINT_ARRAY, Bytes().U16(3).F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).F32(1).F32(0).str());
  const std::string lFaces = Chunk(FACE_ARRAY, Bytes().U16(1).U16(0).U16(1).U16(2).U16(7).str() +
                                                   Chunk(MSH_MAT_GROUP, Bytes().Str(pMaterial).U16(1).U16(0).str()));
  return Chunk(NAMED_OBJECT, Bytes().Str(pObject).str() + Chunk(N_TRI_OBJECT, lPoints + lFaces + IdentityMatrix()));
}

// A mesh file around pMeshData (the chunks of MDATA after its version) and
// pKeyframer (the chunks of KFDATA after its header).
std::string MeshFileOf(const std::string& pMeshData, const std::string& pKeyframer = "") {
  return Chunk(M3DMAGIC, Chunk(M3D_VERSION, Bytes().U32(3).str()) +
                             Chunk(MDATA, Chunk(MESH_VERSION, Bytes().U32(3).str()) + pMeshData) +
                             Chunk(KFDATA, Chunk(KFHDR, Bytes().U16(5).Str("").U32(100).str()) + pKeyframer));
}

// A mesh file of pMeshData alone, without a keyframer section, as a common
// open 3DS library writes them.
std::string MeshFileWithoutKeyframer(const std::string& pMeshData) {
  return Chunk(M3DMAGIC, Chunk(M3D_VERSION, Bytes().U32(3).str()) +
                             Chunk(MDATA, Chunk(MESH_VERSION, Bytes().U32(3).str()) + pMeshData));
}

// Where MeshFileOf puts the first byte of pMeshData.
constexpr size_t kMeshDataOffset = 6 + 10 + 6 + 10;

KgeTVector Vec3(const fbxDouble3& pValue) { return KgeTVector(pValue[0], pValue[1], pValue[2], 0.0); }

class ForeignFiles : public ReaderTest {};

// The form other programs write: an object name of 11 characters, a
// material name of 22, material colours as floats with no byte form, and a
// keyframer node of the object. Everything reads, the names whole and the
// colours as colours.
TEST_F(ForeignFiles, LongNamesAndFloatColoursRead) {
  const std::string lObject = "Cylinder_01";
  const std::string lMaterial = "Material_Wood_Dark_Oak";
  const std::string lEntry =
      Chunk(MAT_ENTRY, Chunk(MAT_NAME, Bytes().Str(lMaterial).str()) + Color(MAT_AMBIENT, 0.1f, 0.2f, 0.3f) +
                           Color(MAT_DIFFUSE, 0.5f, 0.25f, 0.125f) + Color(MAT_SPECULAR, 1.0f, 1.0f, 1.0f));
  const std::string lNode =
      Chunk(OBJECT_NODE_TAG, Chunk(NODE_ID, Bytes().U16(0).str()) +
                                 Chunk(NODE_HDR, Bytes().Str(lObject).U16(0).U16(0).U16(0xFFFF).str()));
  const std::string lPath = mFolder / "foreign.3ds";
  WriteFileBytes(lPath, MeshFileOf(lEntry + TriangleObject(lObject, lMaterial), lNode));

  ASSERT_TRUE(Read(lPath)) << mReader->GetLastErrorString();
  KFbxNode* lNodeRead = Node(lObject.c_str());
  ASSERT_NE(lNodeRead, nullptr);
  KFbxMesh* lMesh = lNodeRead->GetMesh();
  ASSERT_NE(lMesh, nullptr);
  EXPECT_EQ(lMesh->GetPolygonCount(), 1);
  ASSERT_EQ(lMesh->GetMaterialCount(), 1);
  KFbxSurfacePhong* lRead = dynamic_cast<KFbxSurfacePhong*>(lMesh->GetMaterial(0));
  ASSERT_NE(lRead, nullptr);
  EXPECT_STREQ(lRead->GetName(), lMaterial.c_str());
  const fbxDouble3 lAmbient = lRead->GetAmbientColor().Get();
  const fbxDouble3 lDiffuse = lRead->GetDiffuseColor().Get();
  EXPECT_EQ(lAmbient[0], double(0.1f));
  EXPECT_EQ(lAmbient[2], double(0.3f));
  EXPECT_EQ(lDiffuse[0], 0.5);
  EXPECT_EQ(lDiffuse[1], 0.25);
  EXPECT_EQ(lDiffuse[2], 0.125);
  EXPECT_EQ(Message(), "");
  EXPECT_FALSE(FtkIsErrorPending(mContext));
}

// Names of up to 255 characters read whole; the material colour of the
// byte form stays the one taken when both forms are there, and a linear
// colour of either form replaces it.
TEST_F(ForeignFiles, NamesReadWholeUpTo255CharactersAndEitherColourForm) {
  const std::string lObject(255, 'o');
  const std::string lMaterial(255, 'm');
  const std::string lEntry =
      Chunk(MAT_ENTRY, Chunk(MAT_NAME, Bytes().Str(lMaterial).str()) +
                           Chunk(MAT_DIFFUSE, Chunk(COLOR_F, Bytes().F32(1).F32(1).F32(1).str()) +
                                                  Chunk(COLOR_24, Bytes().U8(0).U8(255).U8(0).str())) +
                           Chunk(MAT_AMBIENT, Chunk(COLOR_24, Bytes().U8(255).U8(0).U8(0).str()) +
                                                  Chunk(LIN_COLOR_F, Bytes().F32(0).F32(0).F32(0.5f).str())));
  const std::string lPath = mFolder / "names.3ds";
  WriteFileBytes(lPath, MeshFileOf(lEntry + TriangleObject(lObject, lMaterial)));
  ASSERT_TRUE(Read(lPath)) << mReader->GetLastErrorString();
  KFbxNode* lNode = Node(lObject.c_str());
  ASSERT_NE(lNode, nullptr);
  ASSERT_NE(lNode->GetMesh(), nullptr);
  ASSERT_EQ(lNode->GetMesh()->GetMaterialCount(), 1);
  KFbxSurfacePhong* lRead = dynamic_cast<KFbxSurfacePhong*>(lNode->GetMesh()->GetMaterial(0));
  ASSERT_NE(lRead, nullptr);
  EXPECT_EQ(std::string(lRead->GetName()), lMaterial);
  EXPECT_TRUE(Vec3(lRead->GetDiffuseColor().Get()) == Vec3(fbxDouble3(0, 1, 0)));
  EXPECT_TRUE(Vec3(lRead->GetAmbientColor().Get()) == Vec3(fbxDouble3(0, 0, 0.5)));
}

// A file still refused says why, in which chunk, at which offset and in
// which object, material or keyframer node.
TEST_F(ForeignFiles, RefusalsNameTheChunkTheOffsetAndTheObject) {
  const std::string lLongName(300, 'x');
  // A point array whose count runs past its chunk, in an object of 12
  // characters.
  const std::string lBadPoints =
      Chunk(NAMED_OBJECT, Bytes().Str("Box_number_1").str() +
                              Chunk(N_TRI_OBJECT, Chunk(POINT_ARRAY, Bytes().U16(500).F32(1).str())));
  const size_t lBadPointsAt = kMeshDataOffset + 6 + 13 + 6;
  // A material child that no material holds.
  const std::string lDecal =
      Chunk(MAT_ENTRY, Chunk(MAT_NAME, Bytes().Str("Wood").str()) + Chunk(MAT_DECAL, ""));
  const size_t lDecalAt = kMeshDataOffset + 6 + 11;
  // A keyframer node header without its flags and parent.
  const std::string lShortHeader =
      Chunk(OBJECT_NODE_TAG, Chunk(NODE_ID, Bytes().U16(0).str()) + Chunk(NODE_HDR, Bytes().Str("Arm_of_robot").str()));
  const size_t lShortHeaderAt = MeshFileOf("").size() + 6 + 8;
  const struct {
    const char* mLabel;
    std::string mBytes;
    std::string mPlace;
  } kCases[] = {
      {"PointsPastTheirChunk", MeshFileOf(lBadPoints),
       "in chunk POINT_ARRAY (0x4110) at offset " + std::to_string(lBadPointsAt) + " of object \"Box_number_1\""},
      {"UnknownMaterialChild", MeshFileOf(lDecal),
       "in chunk MAT_DECAL (0xA082) at offset " + std::to_string(lDecalAt) + " of material \"Wood\""},
      {"NameLongerThan255Characters", MeshFileOf(TriangleObject(lLongName, "m")),
       "in chunk NAMED_OBJECT (0x4000) at offset " + std::to_string(kMeshDataOffset) + " of object \"" +
           std::string(255, 'x') + "...\""},
      {"NodeHeaderCutShort", MeshFileOf("", lShortHeader),
       "in chunk NODE_HDR (0xB010) at offset " + std::to_string(lShortHeaderAt) + " of keyframer node \"Arm_of_robot\""},
  };
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mLabel);
    const std::string lReason = RefusedAsCorrupted(lCase.mLabel, lCase.mBytes);
    EXPECT_EQ(lReason.rfind("File is corrupted: ", 0), 0u) << lReason;
    ASSERT_GE(lReason.size(), lCase.mPlace.size()) << lReason;
    EXPECT_EQ(lReason.substr(lReason.size() - lCase.mPlace.size()), lCase.mPlace) << lReason;
    EXPECT_NE(lReason.find(", in chunk "), std::string::npos) << lReason;
  }
}

// A file without keyframer, of a camera, a spotlight and an omni light
// alone: their records hold where they stand, where the camera and the
// spotlight look and the camera's roll, and the scene places them there
// (3DS (x, y, z) read as (x, z, -y), times 2.54), as another program sees
// it: the nodes' global places, and the roll.
TEST_F(ForeignFiles, WithoutKeyframerTheRecordsPlaceCamerasTargetsAndLights) {
  auto Point = [](float pX, float pY, float pZ) { return Bytes().F32(pX).F32(pY).F32(pZ).str(); };
  const std::string lCamera =
      Chunk(NAMED_OBJECT, Bytes().Str("Camera 01").str() +
                              Chunk(N_CAMERA, Point(10, -20, 5) + Point(0, 0, 5) + Bytes().F32(15).F32(35).str()));
  const std::string lSpot =
      Chunk(NAMED_OBJECT,
            Bytes().Str("Spot01").str() +
                Chunk(N_DIRECT_LIGHT, Point(-5, 5, 30) + Color(0, 1.0f, 0.5f, 0.25f).substr(6) +
                                          Chunk(DL_SPOTLIGHT, Point(1, 2, 3) + Bytes().F32(30).F32(40).str())));
  const std::string lOmni =
      Chunk(NAMED_OBJECT, Bytes().Str("Omni01").str() +
                              Chunk(N_DIRECT_LIGHT, Point(7, 8, 9) + Color(0, 1.0f, 1.0f, 1.0f).substr(6)));
  const std::string lPath = mFolder / "no keyframer.3ds";
  WriteFileBytes(lPath, MeshFileWithoutKeyframer(lCamera + lSpot + lOmni));

  ASSERT_TRUE(Read(lPath)) << mReader->GetLastErrorString();
  const struct {
    const char* mNode;
    double mX, mY, mZ;
  } kPlaces[] = {
      {"Camera 01", 25.4, 12.7, 50.8}, {"Camera 01.Target", 0.0, 12.7, 0.0},
      {"Spot01", -12.7, 76.2, -12.7},  {"Spot01.Target", 2.54, 7.62, -5.08},
      {"Omni01", 17.78, 22.86, -20.32},
  };
  for (const auto& lPlace : kPlaces) {
    SCOPED_TRACE(lPlace.mNode);
    KFbxNode* lNode = Node(lPlace.mNode);
    ASSERT_NE(lNode, nullptr);
    const KgeTVector lAt = lNode->GetGlobalMatrix().GetT();
    EXPECT_NEAR(lAt.x, lPlace.mX, 1e-4);
    EXPECT_NEAR(lAt.y, lPlace.mY, 1e-4);
    EXPECT_NEAR(lAt.z, lPlace.mZ, 1e-4);
  }
  ASSERT_NE(Node("Camera 01")->GetCamera(), nullptr);
  EXPECT_NEAR(Node("Camera 01")->GetCamera()->GetDefaultRoll(), 15.0, 1e-6);
  EXPECT_EQ(Node("Camera 01")->GetLookAtTarget(), Node("Camera 01.Target"));
  EXPECT_EQ(Node("Spot01")->GetLookAtTarget(), Node("Spot01.Target"));
  ASSERT_NE(Node("Spot01")->GetLight(), nullptr);
  EXPECT_EQ(Node("Spot01")->GetLight()->GetLightType(), KFbxLight::eSPOT);
}

// Names in Latin-1, as older programs wrote them: an object "K\xFCche" with
// its keyframer node, a material "Holz gr\xFCn" and its texture "b\xE4r.jpg".
// The scene holds them in UTF-8 (the node still gets its mesh, the face its
// material: the file's names find each other), one line says so, and an
// FBX file written from the scene is UTF-8 throughout.
TEST_F(ForeignFiles, Latin1NamesAreReadAsLatin1AndSaidOnce) {
  const std::string lObject = "K\xFC" "che";
  const std::string lMaterial = "Holz gr\xFCn";
  const std::string lEntry =
      Chunk(MAT_ENTRY, Chunk(MAT_NAME, Bytes().Str(lMaterial).str()) + Color(MAT_DIFFUSE, 0.5f, 0.25f, 0.125f) +
                           Chunk(MAT_TEXMAP, Chunk(INT_PERCENTAGE, Bytes().U16(100).str()) +
                                                 Chunk(MAT_MAPNAME, Bytes().Str("b\xE4r.jpg").str())));
  const std::string lNode =
      Chunk(OBJECT_NODE_TAG, Chunk(NODE_ID, Bytes().U16(0).str()) +
                                 Chunk(NODE_HDR, Bytes().Str(lObject).U16(0).U16(0).U16(0xFFFF).str()));
  const std::string lPath = mFolder / "latin1.3ds";
  WriteFileBytes(lPath, MeshFileOf(lEntry + TriangleObject(lObject, lMaterial), lNode));

  ASSERT_TRUE(Read(lPath)) << mReader->GetLastErrorString();
  KFbxNode* lRead = Node("K\xC3\xBC" "che");
  ASSERT_NE(lRead, nullptr);
  ASSERT_NE(lRead->GetMesh(), nullptr);
  ASSERT_EQ(lRead->GetMesh()->GetMaterialCount(), 1);
  EXPECT_STREQ(lRead->GetMesh()->GetMaterial(0)->GetName(), "Holz gr\xC3\xBCn");
  ASSERT_EQ(mScene->GetTextureCount(), 1);
  EXPECT_STREQ(mScene->GetTexture(0)->GetRelativeFileName(), "b\xC3\xA4r.jpg");
  EXPECT_EQ(Message(), "File \"" + lPath +
                           "\" holds names that are not UTF-8: they were read as Latin-1 (the first: \"Holz "
                           "gr\xC3\xBCn\")\n");

  const std::string lFbx = mFolder / "latin1.fbx";
  KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
  lExporter->SetFileFormat(eFbxWriterFbx6Ascii);
  ASSERT_TRUE(lExporter->Initialize(lFbx.c_str()) && lExporter->Export(*mScene)) << lExporter->GetLastErrorString();
  lExporter->Destroy();
  const std::string lText = ReadFileBytes(lFbx);
  EXPECT_TRUE(IsValidUtf8(lText.data(), lText.size()));
  EXPECT_NE(lText.find("K\xC3\xBC" "che"), std::string::npos);
  EXPECT_NE(lText.find("Holz gr\xC3\xBCn"), std::string::npos);
}

// A file cut short says that it ends before a chunk does: where it ends,
// the outermost chunk that reaches past that (its offset, and where it
// claims to end), or that it ends inside the header of its first chunk, or
// is empty. A cut inside a header speaks of the chunk whose children were
// being read.
TEST_F(ForeignFiles, ACutFileSaysItEndsBeforeTheChunkDoes) {
  const std::string lObject = TriangleObject("Box 1", "m");
  const std::string lWhole = MeshFileOf(lObject);
  const size_t lMeshDataEnd = kMeshDataOffset + lObject.size();
  const std::string lMeshData = "chunk MDATA (0x3D3D) at offset 16 does (at offset " + std::to_string(lMeshDataEnd) + ")";
  const std::string lMain = "chunk M3DMAGIC (0x4D4D) at offset 0 does (at offset " + std::to_string(lWhole.size()) + ")";
  const struct {
    size_t mSize;
    std::string mReason;
  } kCases[] = {
      {0, "the file is empty"},
      {4, "the file ends at offset 4, inside the header of its first chunk"},
      {12, "the file ends at offset 12, before chunk M3D_VERSION (0x0002) at offset 6 does (at offset 16)"},
      {19, "the file ends at offset 19, before " + lMain},
      {40, "the file ends at offset 40, before " + lMeshData},
      {lMeshDataEnd - 1, "the file ends at offset " + std::to_string(lMeshDataEnd - 1) + ", before " + lMeshData},
      {lMeshDataEnd + 3, "the file ends at offset " + std::to_string(lMeshDataEnd + 3) + ", before " + lMain},
      {lWhole.size() - 1, "the file ends at offset " + std::to_string(lWhole.size() - 1) +
                              ", before chunk KFDATA (0xB000) at offset " + std::to_string(lMeshDataEnd) +
                              " does (at offset " + std::to_string(lWhole.size()) + ")"},
  };
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mSize);
    EXPECT_EQ(RefusedAsCorrupted("cut", lWhole.substr(0, lCase.mSize)), "File is corrupted: " + lCase.mReason);
  }
  // The whole file reads.
  const std::string lPath = mFolder / "whole.3ds";
  WriteFileBytes(lPath, lWhole);
  EXPECT_TRUE(Read(lPath)) << mReader->GetLastErrorString();
}

// The resident memory of the process in bytes; -1 when it cannot be told.
long ResidentBytes() {
  std::ifstream lStatm("/proc/self/statm");
  long lPages = 0, lResident = -1;
  if (!(lStatm >> lPages >> lResident)) return -1;
  return lResident * sysconf(_SC_PAGESIZE);
}

// A right header followed by zeros (here 64 MB of them, a file with holes)
// is refused at its first chunk, which cannot be one, without the rest of
// the file being read into memory.
TEST_F(ForeignFiles, ZerosAfterARightHeaderAreRefusedUnread) {
  const uint32_t kSize = 64u << 20;
  const std::string lPath = mFolder / "zeros.3ds";
  WriteFileBytes(lPath, Bytes().U16(M3DMAGIC).U32(kSize).str());
  ASSERT_EQ(truncate(lPath.c_str(), kSize), 0);

  FtkFile* lFile = FtkOpenFile(mContext, lPath.c_str(), "rb");
  ASSERT_NE(lFile, nullptr);
  FtkDatabase* lDatabase = nullptr;
  FtkInitDatabase(mContext, &lDatabase);
  const long lBefore = ResidentBytes();
  FtkReadDatabase(mContext, lFile, lDatabase);
  const long lAfter = ResidentBytes();
  EXPECT_TRUE(FtkIsErrorPending(mContext));
  EXPECT_EQ(ErrorCodes(mContext).front(), ERR_INVALID_CHUNK);
  EXPECT_EQ(FtkDescribeFailedChunk(mContext, lDatabase), "chunk NULL_CHUNK (0x0000) at offset 6");
  // Measured while the file is still open: what reading it took is held.
  if (lBefore > 0 && lAfter > 0) {
    EXPECT_LT(lAfter - lBefore, 8L << 20);
  }
  FtkReleaseDatabase(&lDatabase);
  FtkCloseFile(mContext, lFile);
  FtkClearErrors(mContext);

  EXPECT_FALSE(Read(lPath));
  EXPECT_EQ(mReader->GetLastErrorID(), KFbxReader::eFileCorrupted);
  const std::string lReason = mReader->GetLastErrorString();
  EXPECT_NE(lReason.find("in chunk NULL_CHUNK (0x0000) at offset 6"), std::string::npos) << lReason;
}

}  // namespace
}  // namespace ftktest
