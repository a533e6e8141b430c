// Takes that animate nothing, as modelling programs write a file's only take
// when nothing moves: the take keeps its description, becomes current when
// "Current" names it, keeps its description under another import name, and
// comes back from a write by every FBX writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "fbx5readertesthelpers.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// "Walk" moves "Tri"; "Still" (current) holds no object field at all.
void WriteTakes(KFbx& pFbx) {
  // Names the current take before either take is defined, so a reader has to resolve "Still" after
  // it has met the blocks below.
  BeginBlock(pFbx, "Takes");
  pFbx.FieldWriteStringField("Current", "Still");
  // The four times are local start and stop, then reference start and stop, in seconds.
  BeginTakeBlock(pFbx, "Walk", 0.0, 2.0, 0.0, 2.0);
  BeginBlock(pFbx, "Model", "Model::Tri");
  WriteTranslationXChannel(pFbx, {{0.5, 3.0f}, {1.5, 6.0f}});
  EndBlock(pFbx);
  EndBlock(pFbx);
  // The local span (1 to 4) and the reference span (0 to 5) differ at both ends, so a reader that
  // mixed them up would fail ExpectStillTake.
  BeginTakeBlock(pFbx, "Still", 1.0, 4.0, 0.0, 5.0);
  pFbx.FieldWriteStringField("Comments", "nothing moves");
  EndBlock(pFbx);
  EndBlock(pFbx);
}

// The FBX 5 layout: the model at the top level.
std::vector<TField> Fbx5Triangle() {
  // The last corner of a polygon is stored as -(index + 1): -3 closes the triangle on vertex 2.
  return {Block("Model", {S("Model::Tri")},
                {Field("Vertices", {D(0), D(0), D(0), D(1), D(0), D(0), D(0), D(1), D(0)}),
                 Field("PolygonVertexIndex", {I(0), I(1), I(-3)})})};
}

enum Layout { kAsciiFile, kBinaryFile, kBigEndianFile };

// One row of the parameter table: mVersion picks the object tree (6000 and up takes the FBX 6
// one), mLayout the writer, and mName only labels the test.
struct TakeFile {
  const char* mName;
  int mVersion;
  Layout mLayout;
};

// googletest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const TakeFile& pFile, std::ostream* pOut) { *pOut << pFile.mName; }

// A binary FBX 6 file whose numbers are all stored most significant byte
// first, as the header's byte-order flag says.
void WriteBigEndianFile(const std::string& pPath, const std::vector<TField>& pTree,
                        const std::function<void(KFbx&)>& pMore) {
  MemoryWriter lWriter(true);
  // Has to come before the first write, or the numbers already written would keep the other byte
  // order.
  lWriter->SetByteOrderReversed(true);
  // A fatal assertion in a helper leaves only the helper; the test itself goes on, and its import
  // then reports the failure.
  ASSERT_TRUE(lWriter->WriteFileIdAndTime());
  WriteTree(lWriter.File(), pTree);
  pMore(lWriter.File());
  ASSERT_TRUE(lWriter->WriteFooterWithCode());
  Bytes lFile = lWriter.Written();
  ASSERT_EQ(lWriter->GetLastErrorID(), -1) << lWriter->GetLastErrorString();
  // The header is patched by hand once the bytes are complete: byte 22 is the byte-order flag, and
  // bytes 23 to 26 hold the version. Version 6100, for example, turns from D4 17 00 00 into 00 00
  // 17 D4.
  lFile[22] = 1;
  std::reverse(lFile.begin() + 23, lFile.begin() + 27);
  WriteFileBytes(pPath, lFile);
}

void WriteTakeFile(const std::string& pPath, const TakeFile& pFile) {
  const std::vector<TField> lTree = pFile.mVersion >= 6000 ? TriangleScene() : Fbx5Triangle();
  // This branch does not pass the version on; for a big-endian row it only selects the tree.
  if (pFile.mLayout == kBigEndianFile) {
    WriteBigEndianFile(pPath, lTree, WriteTakes);
  } else {
    WriteFbx5File(pPath, pFile.mLayout == kBinaryFile, pFile.mVersion, lTree, WriteTakes);
  }
}

// Gives null both for a null node and for a take the node lacks, so callers can pass an unchecked
// lookup and assert once on the result.
KFbxTakeNode* TakeOf(KFbxNode* pNode, const char* pTake) {
  for (int i = 0; pNode && i < pNode->GetTakeNodeCount(); ++i) {
    if (KString(pNode->GetTakeNodeName(i)) == pTake) return pNode->GetTakeNode(i);
  }
  return nullptr;
}

// pScene holds the description of the empty take as written, under pName,
// and the take itself.
void ExpectStillTake(KFbxScene& pScene, const char* pName) {
  const KFbxTakeInfo* lStill = pScene.GetTakeInfo(KString(pName));
  ASSERT_NE(lStill, nullptr) << pName;
  EXPECT_EQ(lStill->mDescription, "nothing moves");
  EXPECT_EQ(lStill->mLocalTimeSpan.GetStart(), Seconds(1.0));
  EXPECT_EQ(lStill->mLocalTimeSpan.GetStop(), Seconds(4.0));
  EXPECT_EQ(lStill->mReferenceTimeSpan.GetStart(), Seconds(0.0));
  EXPECT_EQ(lStill->mReferenceTimeSpan.GetStop(), Seconds(5.0));
  // The description and the take's name are looked up separately, since one could survive an
  // import without the other.
  EXPECT_TRUE(pScene.HasTakeName(KString(pName)));
}

// pNode's take pTake moves it along X by the two written keys.
void ExpectWalkKeys(KFbxNode* pNode, const char* pTake) {
  KFbxTakeNode* lTake = TakeOf(pNode, pTake);
  ASSERT_NE(lTake, nullptr) << pTake;
  KFCurve* lX = lTake->GetTransformTranslationX();
  ASSERT_NE(lX, nullptr);
  ASSERT_EQ(lX->KeyGetCount(), 2);
  // The time of the first key and the value of the second are enough to show that both columns of
  // the key list were read.
  EXPECT_EQ(lX->KeyGetTime(0), Seconds(0.5));
  EXPECT_FLOAT_EQ(lX->KeyGetValue(1), 6.0f);
}

class EmptyTakes : public Fbx5ReaderTest, public ::testing::WithParamInterface<TakeFile> {};

TEST_P(EmptyTakes, KeepTheirDescriptionAndBecomeCurrent) {
  const std::string lPath = PathOf("still.fbx");
  WriteTakeFile(lPath, GetParam());
  ASSERT_TRUE(ImportWithFileOptions(lPath)) << mErrorText;
  EXPECT_EQ(mScene->GetTakeInfoCount(), 2);
  ExpectStillTake(*mScene, "Still");
  EXPECT_STREQ(mScene->GetCurrentTakeName(), "Still");
  ASSERT_NE(mScene->GetTakeInfo(KString("Walk")), nullptr);
  ExpectWalkKeys(Child("Tri"), "Walk");
}

TEST_P(EmptyTakes, KeepTheirDescriptionUnderTheImportName) {
  const std::string lPath = PathOf("renamed.fbx");
  WriteTakeFile(lPath, GetParam());
  // The options list the file's takes before any import, which is what lets the loop below set
  // import names first.
  KFbxStreamOptionsFbxReader* lOptions = FileOptions(lPath);
  ASSERT_NE(lOptions, nullptr);
  ASSERT_EQ(lOptions->mTakeInfo.GetCount(), 2);
  for (int i = 0; i < lOptions->mTakeInfo.GetCount(); ++i) {
    KFbxTakeInfo* lInfo = lOptions->mTakeInfo.GetAt(i);
    // Both takes are renamed, so the old names must be gone from the scene afterwards.
    lInfo->mImportName = lInfo->mName == "Still" ? "Quiet" : "Stroll";
  }
  const bool lOk = Import(lPath, nullptr, lOptions);
  // Released before the assertion, which would otherwise return early on a failed import and leave
  // the options behind.
  lOptions->Destroy();
  ASSERT_TRUE(lOk) << mErrorText;
  EXPECT_EQ(mScene->GetTakeInfoCount(), 2);
  ExpectStillTake(*mScene, "Quiet");
  EXPECT_EQ(mScene->GetTakeInfo(KString("Still")), nullptr);
  EXPECT_NE(mScene->GetTakeInfo(KString("Stroll")), nullptr);
  EXPECT_EQ(mScene->GetTakeInfo(KString("Walk")), nullptr);
  ExpectWalkKeys(Child("Tri"), "Stroll");
  // "Current" names the take read as "Quiet".
  EXPECT_STREQ(mScene->GetCurrentTakeName(), "Quiet");
}

INSTANTIATE_TEST_SUITE_P(EveryFbxFile, EmptyTakes,
                         ::testing::Values(TakeFile{"Fbx6Ascii", 6100, kAsciiFile},
                                           TakeFile{"Fbx6Binary", 6100, kBinaryFile},
                                           TakeFile{"Fbx6BinaryBigEndian", 6100, kBigEndianFile},
                                           TakeFile{"Fbx5Ascii", 5000, kAsciiFile},
                                           TakeFile{"Fbx5Binary", 5000, kBinaryFile}),
                         [](const ::testing::TestParamInfo<TakeFile>& pInfo) {
                           // Becomes the suffix of the test's name, so each mName must be unique
                           // and hold only letters, digits or underscores.
                           return std::string(pInfo.param.mName);
                         });

using EmptyTakeRoundTrip = Fbx5ReaderTest;

TEST_F(EmptyTakeRoundTrip, EveryFbxWriterKeepsEveryTake) {
  const std::string lSource = PathOf("source.fbx");
  WriteTakeFile(lSource, TakeFile{"", 6100, kBinaryFile});
  ASSERT_TRUE(ImportWithFileOptions(lSource)) << mErrorText;
  // The registry's FBX writers: FBX 6 binary, ASCII and enciphered, FBX 5
  // binary and ASCII.
  for (int lFormat = 0; lFormat < 5; ++lFormat) {
    SCOPED_TRACE(lFormat);
    const std::string lPath = PathOf("written" + std::to_string(lFormat) + ".fbx");
    ASSERT_EQ(ExportFbx(*mManager, *mScene, lFormat, lPath), "");

    // The import and Child work on mScene, so a fresh scene takes its place for the read back
    // while the source scene is kept aside for the next format.
    KFbxScene* lWritten0 = mScene;
    mScene = KFbxScene::Create(mManager, "read back");
    ASSERT_NE(mScene, nullptr);
    const bool lRead = ImportWithFileOptions(lPath);
    KTypedArray<KString*> lNames;
    mScene->FillTakeNameArray(lNames);
    std::vector<std::string> lTakes;
    // The texts are copied out before the array of string pointers is cleared.
    for (int i = 0; i < lNames.GetCount(); ++i) lTakes.push_back(lNames.GetAt(i)->Buffer());
    ClearStringArray(lNames);
    // Sorted so that the comparison does not depend on the order in which a reader adds takes.
    std::sort(lTakes.begin(), lTakes.end());
    // A plain condition rather than an assertion: returning here would skip the lines that put the
    // source scene back.
    if (lRead) {
      // "Default" counts among the take names but has no description, hence three names and two
      // infos.
      EXPECT_EQ(lTakes, (std::vector<std::string>{"Default", "Still", "Walk"}));
      EXPECT_EQ(mScene->GetTakeInfoCount(), 2);
      ExpectStillTake(*mScene, "Still");
      EXPECT_STREQ(mScene->GetCurrentTakeName(), "Still");
      ExpectWalkKeys(Child("Tri"), "Walk");
    }
    mScene->Destroy();
    mScene = lWritten0;
    // Asserted only now that mScene is the source scene again, so an early return leaves the
    // fixture as it was.
    ASSERT_TRUE(lRead) << mErrorText;
  }
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
