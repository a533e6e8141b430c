// Binary FBX files of other programs: the same layout after another header
// text, in either byte order. They read as the same scene as with our
// header; a damaged one still fails with what broke, and a file whose start
// is no FBX header at all is said not to be a file the toolkit reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "fbx5readertesthelpers.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbximporter.h"
#include "io/plugins/kfbxio.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// pFile with the 20-byte header text pText in place of ours.
FileBytes WithHeaderText(FileBytes pFile, const char* pText) {
  std::memcpy(pFile.data(), pText, 20);
  return pFile;
}

// What another program sees of a scene: the node tree with each node's
// attribute, local transform, mesh points and polygons, and the takes.
void DescribeForeignNode(KFbxNode& pNode, std::ostringstream& pOut) {
  pOut << pNode.GetName() << " [";
  if (KFbxNodeAttribute* lAttribute = pNode.GetNodeAttribute()) pOut << lAttribute->GetAttributeType();
  const fbxDouble3 lT = pNode.GetLclTranslation();
  const fbxDouble3 lR = pNode.GetLclRotation();
  const fbxDouble3 lS = pNode.GetLclScaling();
  pOut << "] T " << lT[0] << " " << lT[1] << " " << lT[2] << " R " << lR[0] << " " << lR[1] << " "
       << lR[2] << " S " << lS[0] << " " << lS[1] << " " << lS[2];
  if (KFbxMesh* lMesh = pNode.GetMesh()) {
    pOut << " points";
    for (int i = 0; i < lMesh->GetControlPointsCount(); ++i) {
      const KgeTVector& lPoint = lMesh->GetControlPoints()[i];
      pOut << " " << lPoint[0] << "," << lPoint[1] << "," << lPoint[2];
    }
    pOut << " polygons";
    for (int p = 0; p < lMesh->GetPolygonCount(); ++p) {
      pOut << " (";
      for (int c = 0; c < lMesh->GetPolygonSize(p); ++c) pOut << " " << lMesh->GetPolygonVertex(p, c);
      pOut << " )";
    }
  }
  pOut << "\n";
  for (int i = 0; i < pNode.GetChildCount(); ++i) DescribeForeignNode(*pNode.GetChild(i), pOut);
}

std::string DescribeForeignScene(KFbxScene& pScene) {
  std::ostringstream lOut;
  DescribeForeignNode(*pScene.GetRootNode(), lOut);
  KTypedArray<KString*> lTakes;
  pScene.FillTakeNameArray(lTakes);
  for (int i = 0; i < lTakes.GetCount(); ++i) lOut << "take " << lTakes.GetAt(i)->Buffer() << "\n";
  ClearStringArray(lTakes);
  return lOut.str();
}

// Header texts of 20 printable characters, as other programs write them.
const char* const kOtherHeaderTexts[] = {"Acme Scene Binary   ", "OTHER-TOOL/3D 2.0   ",
                                         "x                   "};

class ForeignBinaryHeader : public Fbx5ReaderTest {
 protected:
  // Our binary file of pWriter (3 FBX 5, 0 FBX 6) holding the fixture
  // scene, little-endian or big-endian.
  FileBytes OurFile(int pWriter, bool pBigEndian) {
    ImportFixture("fbx5_scene.fbx");
    const std::string lPath = PathOf("ours" + std::to_string(pWriter) + ".fbx");
    EXPECT_EQ(ExportFbx(*mManager, *mScene, pWriter, lPath), "");
    const FileBytes lFile = ReadFileBytes(lPath);
    return pBigEndian ? BigEndianTwin(lFile) : lFile;
  }
  // The scene read from pBytes written as pName; "" when the read fails.
  std::string Read(const std::string& pName, const FileBytes& pBytes) {
    WriteFileBytes(PathOf(pName), pBytes);
    if (!Import(PathOf(pName))) return "";
    return DescribeForeignScene(*mScene);
  }
};

TEST_F(ForeignBinaryHeader, EveryVersionAndByteOrderReadsAsTheSameScene) {
  const struct {
    const char* mName;
    int mWriter;
    bool mBigEndian;
    uint32_t mHeaderVersion;
  } kFiles[] = {{"Fbx5", 3, false, 3000},
                {"Fbx5BigEndian", 3, true, 3000},
                {"Fbx6", 0, false, 6100},
                {"Fbx6BigEndian", 0, true, 6100}};
  for (const auto& lCase : kFiles) {
    SCOPED_TRACE(lCase.mName);
    const FileBytes lOurs = OurFile(lCase.mWriter, lCase.mBigEndian);
    ASSERT_EQ(lOurs[22] != 0, lCase.mBigEndian);
    const std::string lExpected = Read(std::string(lCase.mName) + "_ours.fbx", lOurs);
    ASSERT_NE(lExpected, "") << mErrorText;
    ASSERT_NE(lExpected.find("points"), std::string::npos) << lExpected;
    for (const char* lText : kOtherHeaderTexts) {
      SCOPED_TRACE(lText);
      const std::string lSeen = Read(std::string(lCase.mName) + "_other.fbx", WithHeaderText(lOurs, lText));
      EXPECT_EQ(lSeen, lExpected) << mErrorText;
      int lMajor = 0, lMinor = 0, lRevision = 0;
      KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
      ASSERT_TRUE(lImporter->Initialize(PathOf(std::string(lCase.mName) + "_other.fbx").c_str()));
      lImporter->GetFileVersion(lMajor, lMinor, lRevision);
      EXPECT_EQ(lMajor, lCase.mWriter == 3 ? 5 : 6);
      lImporter->Destroy();
    }
  }
}

TEST_F(ForeignBinaryHeader, ATruncatedFileStillFailsWithItsReason) {
  for (bool lBigEndian : {false, true}) {
    SCOPED_TRACE(lBigEndian);
    const FileBytes lOther = WithHeaderText(OurFile(0, lBigEndian), kOtherHeaderTexts[0]);
    const FileBytes lCut(lOther.begin(), lOther.begin() + static_cast<long>(lOther.size() / 2));
    EXPECT_EQ(Read("cut.fbx", lCut), "");
    EXPECT_EQ(mErrorId, KFbxIO::eFileCorrupted) << mErrorText;
    EXPECT_NE(mErrorText.find("File is corrupted"), std::string::npos) << mErrorText;
    EXPECT_EQ(mErrorText.find("Not a file this toolkit reads"), std::string::npos) << mErrorText;
  }
}

TEST_F(ForeignBinaryHeader, AStartThatIsNoHeaderIsNotAFileTheToolkitReads) {
  const FileBytes lOurs = OurFile(0, false);
  FileBytes lControl = lOurs;  // a control character in the header text
  lControl[3] = 0x07;
  FileBytes lNoMark = WithHeaderText(lOurs, kOtherHeaderTexts[0]);  // no 0x1A after the text
  lNoMark[21] = 0x00;
  FileBytes lVersion = WithHeaderText(lOurs, kOtherHeaderTexts[0]);  // no version at all
  std::memset(lVersion.data() + 23, 0, 4);
  FileBytes lBlankFirst = WithHeaderText(lOurs, "    padded in front ");
  FileBytes lNoise(4096);
  for (size_t i = 0; i < lNoise.size(); ++i) lNoise[i] = static_cast<uint8_t>((i * 131 + 7) % 251);
  const struct {
    const char* mName;
    const FileBytes& mBytes;
  } kFiles[] = {{"control", lControl}, {"nomark", lNoMark}, {"version", lVersion},
                {"blank", lBlankFirst}, {"noise", lNoise}};
  for (const auto& lCase : kFiles) {
    SCOPED_TRACE(lCase.mName);
    EXPECT_EQ(Read(std::string(lCase.mName) + ".fbx", lCase.mBytes), "");
    EXPECT_EQ(mErrorText.find("corrupted"), std::string::npos) << mErrorText;
    EXPECT_NE(mErrorText.find("Not a file this toolkit reads"), std::string::npos) << mErrorText;
    // The reason alone: the caller names the file.
    EXPECT_EQ(mErrorText.find(PathOf("")), std::string::npos) << mErrorText;
  }
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
