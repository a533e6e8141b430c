// FBX ASCII files cut short: every cut that leaves a block open fails as a
// corrupt file whose message names the block left open, with or without
// reader options; the whole files still read and are never changed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fbx5readertesthelpers.h"
#include "fbx5writertesthelpers.h"
#include "io/plugins/kfbxexporter.h"
#include "projecttesthelpers.h"
#include "scene/document/kfbxscene.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// Where to cut pText: about pMost places spread over those where a block
// opens or closes or a line ends (before and after each).
std::vector<size_t> CutPlaces(const std::string& pText, size_t pMost) {
  std::vector<size_t> lCandidates;
  for (size_t i = 0; i < pText.size(); ++i) {
    const char c = pText[i];
    if (c == '{' || c == '}' || c == '\n') {
      lCandidates.push_back(i);
      if (i + 1 < pText.size()) lCandidates.push_back(i + 1);
    }
  }
  std::vector<size_t> lCuts;
  const size_t lStep = lCandidates.size() / pMost + 1;
  // An odd offset so that both sides of the marks are taken.
  for (size_t i = lStep / 2; i < lCandidates.size(); i += lStep) lCuts.push_back(lCandidates[i]);
  return lCuts;
}

class AsciiTruncation : public Fbx5ReaderTest {
 protected:
  // The fixture pName read and written again as FBX ASCII by the writer of
  // format pFormat, into pTarget; the bytes written.
  FileBytes Rewritten(const char* pName, int pFormat, const char* pTarget) {
    EXPECT_TRUE(Import(CopyFixture(pName))) << mErrorText;
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    lExporter->SetFileFormat(pFormat);
    const std::string lPath = PathOf(pTarget);
    EXPECT_TRUE(lExporter->Initialize(lPath.c_str()));
    EXPECT_TRUE(lExporter->Export(*mScene)) << lExporter->GetLastErrorString();
    lExporter->Destroy();
    return ReadFileBytes(lPath);
  }

  // About pCuts cuts of pWhole: one leaving a block open fails with error 0 naming
  // the block (every fifth cut also through the file's own options); the
  // others give an error or a scene. The whole file reads.
  void Sweep(const FileBytes& pWhole, size_t pCuts) {
    const std::string lText(pWhole.begin(), pWhole.end());
    const std::string lPath = PathOf("cut.fbx");
    WriteFileBytes(lPath, pWhole);
    ASSERT_TRUE(Import(lPath)) << mErrorText;
    int lOpenCuts = 0;
    for (size_t lCut : CutPlaces(lText, pCuts)) {
      SCOPED_TRACE(lCut);
      const FileBytes lBytes(pWhole.begin(), pWhole.begin() + static_cast<long>(lCut));
      WriteFileBytes(lPath, lBytes);
      const FileSnapshot lBefore(lPath);
      const std::string lOpen = OutermostOpenBlock(lText.substr(0, lCut));
      const bool lWithFileOptions = !lOpen.empty() && lOpenCuts++ % 5 == 0;
      const bool lRead = lWithFileOptions ? ImportWithFileOptions(lPath) : Import(lPath);
      EXPECT_TRUE(lBefore.Unchanged());
      if (lOpen.empty()) {
        EXPECT_TRUE(lRead || mErrorId >= 0);
        continue;
      }
      EXPECT_FALSE(lRead);
      EXPECT_EQ(mErrorId, 0);
      EXPECT_EQ(mErrorText.rfind("File is corrupted: block \"" + lOpen + "\" opened at line ", 0),
                0u)
          << mErrorText;
      EXPECT_NE(mErrorText.find("is not closed before the end of the file"), std::string::npos)
          << mErrorText;
      if (HasFailure()) return;
    }
    EXPECT_GT(lOpenCuts, static_cast<int>(pCuts / 2));
  }
};

TEST_F(AsciiTruncation, HandWrittenFbx5Files) {
  for (const char* lName :
       {"fbx5_scene.fbx", "fbx5_objects.fbx", "fbx5_object_layers.fbx", "fbx5_textures.fbx"}) {
    SCOPED_TRACE(lName);
    Sweep(ReadFileBytes(std::string(ZEVUDE_TEST_DATA_DIR) + "/fbx/" + lName), 80);
    if (HasFailure()) return;
  }
}

TEST_F(AsciiTruncation, FilesOfBothWriters) {
  const FileBytes lFbx6 = Rewritten("fbx5_scene.fbx", kAscii, "written6.fbx");
  const FileBytes lFbx5 = Rewritten("fbx5_scene.fbx", kFbx5Ascii, "written5.fbx");
  ASSERT_FALSE(HasFailure());
  {
    SCOPED_TRACE("FBX 6");
    Sweep(lFbx6, 60);
  }
  if (HasFailure()) return;
  SCOPED_TRACE("FBX 5");
  Sweep(lFbx5, 60);
}

// The line named is that of the block's brace, and a block whose closing
// brace is missing further in is found the same way.
TEST_F(AsciiTruncation, MessageNamesTheLineOfTheOpenBlock) {
  const std::string lText =
      "; FBX 6.1.0 project file\n"
      "; ----------------------------------------------------\n"
      "\n"
      "FBXHeaderExtension:  {\n"
      "\tFBXHeaderVersion: 1003\n"
      "\tFBXVersion: 6100\n"
      "}\n"
      "Objects:  {\n"
      "\tModel: \"Model::A\", \"Null\" {\n"
      "\t\tVersion: 232\n"
      "\t}\n"
      "\tModel: \"Model::B {\", \"Null\" {\n"
      "\t\tVersion: 232\n"
      "}\n";
  const std::string lPath = PathOf("open.fbx");
  WriteFileBytes(lPath, FileBytes(lText.begin(), lText.end()));
  EXPECT_FALSE(Import(lPath));
  EXPECT_EQ(mErrorId, 0);
  EXPECT_EQ(mErrorText,
            "File is corrupted: block \"Objects\" opened at line 8 is not closed before the end of "
            "the file");
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
