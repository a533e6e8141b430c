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
