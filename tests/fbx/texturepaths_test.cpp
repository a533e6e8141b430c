// Texture and video file names through an FBX 6 and an FBX 5 write: a name
// made on another machine ("D:/Dev/..."), whose file is not on this one,
// keeps the relative name the file held (none where it held none); a
// relative name never climbs into a drive letter; a file on this machine
// gets its path from the written file.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "fbx5readertesthelpers.h"
#include "scene/document/kfbxscene.h"
#include "scene/surface/kfbxtexture.h"
#include "scene/surface/kfbxvideo.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

using TexturePaths = Fbx5ReaderTest;

// The values of every line "RelativeFilename: ..." of the ASCII file pPath.
std::vector<std::string> RelativeNames(const std::string& pPath) {
  const FileBytes lBytes = ReadFileBytes(pPath);
  const std::string lText(lBytes.begin(), lBytes.end());
  std::vector<std::string> lNames;
  const std::string lKey = "RelativeFilename: \"";
  for (size_t at = lText.find(lKey); at != std::string::npos; at = lText.find(lKey, at + 1)) {
    const size_t lStart = at + lKey.size();
    lNames.push_back(lText.substr(lStart, lText.find('"', lStart) - lStart));
  }
  return lNames;
}

TEST_F(TexturePaths, NamesFromAnotherMachineKeepTheirRelativeName) {
  // A file of another program: the texture and its video name an absolute
  // file on a Windows machine and the relative name beside the file.
  const std::string lLocal = PathOf("here.png");
  std::ofstream(lLocal) << "png";
  struct Case {
    const char* mName;
    std::string mFileName;
    std::string mRelative;
    std::string mExpected;
  };
  const Case lCases[] = {
      {"Check", "D:/Dev/scenes/textures/checkerboard.png", "textures/checkerboard.png",
       "textures/checkerboard.png"},
      // No relative name held and no file here: none is made (the absolute
      // name stays in the file name field), none climbing into D:.
      {"Bare", "D:/Dev/scenes/bare.png", "", ""},
      // On this machine: the path from the written file.
      {"Here", lLocal, "elsewhere/here.png", "here.png"}};
  std::vector<TField> lObjects;
  std::vector<TField> lConnections;
  for (const Case& lCase : lCases) {
    const std::string lVideo = std::string("Video::") + lCase.mName;
    const std::string lTexture = std::string("Texture::") + lCase.mName;
    lObjects.push_back(Block("Video", {S(lVideo), S("Clip")},
                             {Field("Type", {S("Clip")}),
                              Block("Properties60", {},
                                    {Field("Property", {S("Path"), S("charptr"), S(""),
                                                        S(lCase.mFileName)})}),
                              Field("UseMipMap", {I(0)}), Field("Filename", {S(lCase.mFileName)}),
                              Field("RelativeFilename", {S(lCase.mRelative)})}));
    lObjects.push_back(Block("Texture", {S(lTexture), S("TextureVideoClip")},
                             {Field("TextureName", {S(lTexture)}), Field("Media", {S(lVideo)}),
                              Field("FileName", {S(lCase.mFileName)}),
                              Field("RelativeFilename", {S(lCase.mRelative)})}));
    lConnections.push_back(Field("Connect", {S("OO"), S(lVideo), S(lTexture)}));
    lConnections.push_back(Field("Connect", {S("OO"), S(lTexture), S("Model::Tri")}));
  }
  const std::string lPath = PathOf("other.fbx");
  WriteFbxFile(lPath, false, TriangleScene({}, lObjects, lConnections, {"Video", "Texture"}));
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  ASSERT_EQ(mScene->GetVideoCount(), 3);
  // FBX 6 names each file in the video and in the texture, FBX 5 in the
  // clip alone.
  const struct {
    int mFormat;
    const char* mFile;
    long mPerTexture;
  } kWrites[] = {{1, "written6.fbx", 2}, {4, "written5.fbx", 1}};
  for (const auto& lWrite : kWrites) {
    SCOPED_TRACE(lWrite.mFile);
    const std::string lWritten = PathOf(lWrite.mFile);
    ASSERT_EQ(ExportFbx(*mManager, *mScene, lWrite.mFormat, lWritten), "");
    const std::vector<std::string> lNames = RelativeNames(lWritten);
    for (const Case& lCase : lCases) {
      SCOPED_TRACE(lCase.mName);
      EXPECT_EQ(std::count(lNames.begin(), lNames.end(), lCase.mExpected), lWrite.mPerTexture);
    }
    // The absolute name is kept where the file has a field for it.
    const FileBytes lBytes = ReadFileBytes(lWritten);
    const std::string lText(lBytes.begin(), lBytes.end());
    EXPECT_NE(lText.find("ilename: \"D:/Dev/scenes/bare.png\""), std::string::npos);
    for (const std::string& lName : lNames) {
      EXPECT_EQ(lName.find(":/"), lName.find("D:/") == 0 ? 1 : std::string::npos) << lName;
      EXPECT_EQ(lName.find("../D:"), std::string::npos) << lName;
    }
  }
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
