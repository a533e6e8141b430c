// Scene information, thumbnails, the "Summary" section and the read options
// of FBX files.

#include <gtest/gtest.h>

#include <memory>

#include "core/model/kfbxproperty.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/reader5/kfbxreaderfbx.h"
#include "fbx/fields/kfbxsceneinfofields.h"
#include "fbx5readertesthelpers.h"
#include "io/plugins/kfbximporter.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/document/kfbxgloballightsettings.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxsceneinfo.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/document/kfbxthumbnail.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// Wraps at 256 so that every value fits a byte: value 299, which the thumbnail test looks at, is
// 43.
std::vector<TValue> Pixels(int pCount) {
  std::vector<TValue> lValues;
  for (int i = 0; i < pCount; ++i) lValues.push_back(I(i % 256));
  return lValues;
}

// Starts from -1, which no count expected in these tests equals, so an option that leaves lValue
// untouched fails the comparison.
int IntOption(const KFbxStreamOptions& pOptions, const char* pKey) {
  int lValue = -1;
  pOptions.GetOption(pKey).Get(&lValue, eFbxInt);
  return lValue;
}
// Starts from false, so a check for true passes only if the option really delivered it.
bool BoolOption(const KFbxStreamOptions& pOptions, const char* pKey) {
  bool lValue = false;
  pOptions.GetOption(pKey).Get(&lValue, eFbxBool);
  return lValue;
}
// The text is copied into a std::string within the expression, so the result does not depend on
// how long the option's own string lives.
std::string TextOption(const KFbxStreamOptions& pOptions, const char* pKey) {
  return pOptions.GetOption(pKey).GetString().Buffer();
}

// Feeds single fields to ReadThumbnail and ReadSceneInfoField without a file on disk or an
// importer.
class SceneInfoFields : public Fbx5ReaderTest {
 protected:
  // pFields written at the top level of a memory file, read back.
  std::unique_ptr<MemoryReader> Read(const std::vector<TField>& pFields) {
    MemoryWriter lWriter(true);
    WriteTree(lWriter.File(), pFields);
    auto lReader = std::make_unique<MemoryReader>(lWriter.Finish());
    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_TRUE(lReader->Opened());
    return lReader;
  }
};

TEST_F(SceneInfoFields, ThumbnailPixelsFollowFormatAndSize) {
  // mBytes is the expected GetSizeInBytes and matters only when mAccepted is true; mPixelsRead
  // picks the value expected at byte 299.
  struct Case {
    std::vector<TField> mFields;
    bool mAccepted;
    int mBytes;
    bool mPixelsRead;
  };
  // Format 1 takes four bytes a pixel and format 0 three: 128 * 128 * 4 = 65536, 128 * 128 * 3 =
  // 49152, 64 * 64 * 4 = 16384 and 64 * 64 * 3 = 12288. A size of 32 alone still gives a
  // thumbnail, but one of zero bytes. An "ImageEncoding" of 1 or a missing "Size" gives no
  // thumbnail at all.
  const Case kCases[] = {
      {{Field("Format", {I(1)}), Field("Size", {I(128)}), Field("ImageData", Pixels(65536))}, true, 65536, true},
      {{Field("Format", {I(0)}), Field("Size", {I(128)}), Field("ImageData", Pixels(49152))}, true, 49152, true},
      // "Format" after "Size" in the file still decides the byte count.
      {{Field("Size", {I(64)}), Field("Format", {I(1)}), Field("ImageData", Pixels(16384))}, true, 16384, true},
      // Too few values for the image: the pixels are not read.
      {{Field("Format", {I(0)}), Field("Size", {I(64)}), Field("ImageData", Pixels(100))}, true, 12288, false},
      {{Field("Size", {I(32)})}, true, 0, false},
      {{Field("Size", {I(64)}), Field("ImageEncoding", {I(1)})}, false, 0, false},
      {{Field("Format", {I(1)})}, false, 0, false},
  };
  for (size_t c = 0; c < sizeof(kCases) / sizeof(kCases[0]); ++c) {
    SCOPED_TRACE(c);
    // The reader is held in a local because ReadThumbnail works on the file inside it.
    auto lReader = Read({Block("Thumbnail", {}, kCases[c].mFields)});
    KFbxThumbnail* lThumbnail = ReadThumbnail(lReader->File(), *mManager);
    // Compares presence with the expectation, so both a wrongly refused and a wrongly accepted
    // block fail here.
    ASSERT_EQ(lThumbnail != nullptr, kCases[c].mAccepted);
    if (!lThumbnail) continue;
    EXPECT_EQ(lThumbnail->GetSizeInBytes(), kCases[c].mBytes);
    // Byte 299 exists only in buffers of at least 300 bytes, which leaves out the empty image.
    // Pixels that were read give 299 % 256 = 43 there, pixels that were not give 0.
    if (kCases[c].mBytes > 300) {
      EXPECT_EQ(lThumbnail->GetThumbnailImage()[299], kCases[c].mPixelsRead ? 299 % 256 : 0);
    }
  }
  // A file with no "Thumbnail" field gives null.
  auto lReader = Read({Field("Other")});
  EXPECT_EQ(ReadThumbnail(lReader->File(), *mManager), nullptr);
}

TEST_F(SceneInfoFields, SceneInformationOfTypeUserDataInAnyCase) {
  // "USERDATA" differs in case from the "UserData" the other tests write. The thumbnail has a size
  // but no format or pixels, and is still expected to be attached.
  const std::vector<TField> lBlock = {
      Field("Type", {S("USERDATA")}), Field("Version", {I(100)}),
      Block("Thumbnail", {}, {Field("Size", {I(64)})}),
      Block("MetaData", {}, {Field("Title", {S("T")}), Field("Author", {S("A")}), Field("Comment", {S("C")})})};
  auto lReader = Read({Block("SceneInfo", {S("SceneInfo::GlobalInfo")}, lBlock)});
  KFbxSceneInfo* lInfo = ReadSceneInfoField(lReader->File(), *mManager);
  ASSERT_NE(lInfo, nullptr);
  EXPECT_EQ(lInfo->mTitle, "T");
  EXPECT_EQ(lInfo->mAuthor, "A");
  EXPECT_EQ(lInfo->mComment, "C");
  // No "Keywords" field was written, so the member is expected to stay empty.
  EXPECT_TRUE(lInfo->mKeywords.IsEmpty());
  ASSERT_NE(lInfo->GetSceneThumbnail(), nullptr);
  EXPECT_EQ(lInfo->GetSceneThumbnail()->GetSize(), 64);

  std::vector<TField> lOther = lBlock;
  // Replaces the type by position, so "Type" must stay the first field of lBlock.
  lOther[0] = Field("Type", {S("Other")});
  auto lOtherReader = Read({Block("SceneInfo", {}, lOther)});
  EXPECT_EQ(ReadSceneInfoField(lOtherReader->File(), *mManager), nullptr);
}

// A summary written from options, read back through the importer.
class Summary : public Fbx5ReaderTest {
 protected:
  // Builds the options that the summary tests write out and compare against. The six counts all
  // differ, so two swapped keys would show up.
  KFbxStreamOptionsFbxReader* MakeOptions() {
    KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
    SetOptionBool(*lOptions, "TEMPLATE", true);
    SetOptionBool(*lOptions, "PASSWORD ENABLE", true);
    SetOptionInt(*lOptions, "MODEL COUNT", 4);
    SetOptionInt(*lOptions, "DEVICE COUNT", 1);
    SetOptionInt(*lOptions, "CHARACTER COUNT", 2);
    SetOptionInt(*lOptions, "ACTOR COUNT", 3);
    SetOptionInt(*lOptions, "CONSTRAINT_COUNT", 5);
    SetOptionInt(*lOptions, "MEDIA COUNT", 6);
    SetOptionText(*lOptions, "CURRENT TAKE NAME", "Second");
    KFbxSceneInfo* lInfo = KFbxSceneInfo::Create(mManager, "");
    lInfo->mTitle = "Title";
    lInfo->mRevision = "7";
    KFbxThumbnail* lThumbnail = KFbxThumbnail::Create(mManager, "");
    // Format and size are both set before the fill loop, which takes its length from
    // GetSizeInBytes: 64 * 64 * 4 = 16384 bytes.
    lThumbnail->SetDataFormat(KFbxThumbnail::eRGBA_32);
    lThumbnail->SetSize(64);
    for (int i = 0; i < lThumbnail->GetSizeInBytes(); ++i) {
      // The cast keeps the low eight bits: byte 100 holds 700 % 256 = 188, and the last one,
      // 16383, holds 249. The reading test repeats the same cast.
      lThumbnail->GetThumbnailImage()[i] = static_cast<unsigned char>(i * 7);
    }
    lInfo->SetSceneThumbnail(lThumbnail);
    lOptions->mSceneInfo = lInfo;
    KFbxTakeInfo lTake;
    lTake.mName = "First";
    lTake.mDescription = "one";
    lTake.mLocalTimeSpan.Set(KTime(10), KTime(20));
    lTake.mReferenceTimeSpan.Set(KTime(5), KTime(25));
    // The scene information and the first take share this one thumbnail.
    lTake.SetTakeThumbnail(lThumbnail);
    lOptions->AddTakeInfo(lTake);
    // The same local is changed and added again, so "Second" carries the time spans of "First" and
    // differs in name, description and thumbnail only.
    lTake.mName = "Second";
    lTake.mDescription = "";
    lTake.SetTakeThumbnail(nullptr);
    lOptions->AddTakeInfo(lTake);
    return lOptions;
  }
};

TEST_F(Summary, WrittenSummaryReadsBackWithTheSameContent) {
  const std::string lPath = PathOf("summary.fbx");
  KFbxStreamOptionsFbxReader* lWritten = MakeOptions();
  // The file itself holds one model while the options claim four, so a count of 4 read back can
  // only come from the summary.
  WriteFbx5File(lPath, true, 5000, {Block("Model", {S("Model::A")}, {})}, {},
                [lWritten](KFbx& pFbx) { WriteSummary(pFbx, *lWritten); });
  // Taken after writing and before the first read, so the check further down covers the reads
  // alone.
  const FileSnapshot lBefore(lPath);
  // Without the parse flag the summary alone answers.
  KFbxStreamOptionsFbxReader* lRead = FileOptions(lPath, false);
  ASSERT_NE(lRead, nullptr);
  EXPECT_TRUE(BoolOption(*lRead, "TEMPLATE"));
  EXPECT_TRUE(BoolOption(*lRead, "PASSWORD ENABLE"));
  const char* const kCounts[] = {"MODEL COUNT", "DEVICE COUNT", "CHARACTER COUNT", "ACTOR COUNT",
                                 "CONSTRAINT_COUNT", "MEDIA COUNT"};
  for (const char* lKey : kCounts) EXPECT_EQ(IntOption(*lRead, lKey), IntOption(*lWritten, lKey)) << lKey;
  EXPECT_EQ(TextOption(*lRead, "CURRENT TAKE NAME"), "Second");
  ASSERT_EQ(lRead->mTakeInfo.GetCount(), 2);
  const KFbxTakeInfo& lFirst = *lRead->mTakeInfo.GetAt(0);
  EXPECT_EQ(lFirst.mName, "First");
  // MakeOptions sets no import name; reading is expected to fill it from the take's name.
  EXPECT_EQ(lFirst.mImportName, "First");
  EXPECT_EQ(lFirst.mDescription, "one");
  EXPECT_EQ(lFirst.mLocalTimeSpan, KTimeSpan(KTime(10), KTime(20)));
  EXPECT_EQ(lFirst.mReferenceTimeSpan, KTimeSpan(KTime(5), KTime(25)));
  ASSERT_NE(lFirst.GetTakeThumbnail(), nullptr);
  EXPECT_EQ(lFirst.GetTakeThumbnail()->GetThumbnailImage()[100], static_cast<unsigned char>(700));
  // The take written without a thumbnail must come back without one, and not with that of the take
  // before it.
  EXPECT_EQ(lRead->mTakeInfo.GetAt(1)->GetTakeThumbnail(), nullptr);
  ASSERT_NE(lRead->mSceneInfo, nullptr);
  EXPECT_EQ(lRead->mSceneInfo->mTitle, "Title");
  EXPECT_EQ(lRead->mSceneInfo->mRevision, "7");
  KFbxThumbnail* lThumbnail = lRead->mSceneInfo->GetSceneThumbnail();
  ASSERT_NE(lThumbnail, nullptr);
  EXPECT_EQ(lThumbnail->GetDataFormat(), KFbxThumbnail::eRGBA_32);
  EXPECT_EQ(lThumbnail->GetSizeInBytes(), 16384);
  // The last byte of the image, which shows that the pixels were read to their end.
  EXPECT_EQ(lThumbnail->GetThumbnailImage()[16383], static_cast<unsigned char>(16383 * 7));
  EXPECT_TRUE(lBefore.Unchanged());

  // The summary's "ContentCount" carries its version as a text.
  KFbxFieldFile lFile;
  // Reads the raw fields, past the importer. The order matters: the summary lies in extension
  // section 0, which must be open before "Summary" can be found, and each block must be entered
  // before its fields are read.
  ASSERT_TRUE(lFile.ProjectOpen(lPath.c_str(), true, false, nullptr));
  ASSERT_TRUE(lFile.ProjectOpenExtensionSection(0));
  ASSERT_TRUE(lFile.FieldReadBegin("Summary"));
  ASSERT_TRUE(lFile.FieldReadBlockBegin());
  // The summary's own version is read as an integer, unlike the one inside "ContentCount" below,
  // whose type code is 'S'.
  EXPECT_EQ(lFile.FieldReadInt("Version", 0), 101);
  ASSERT_TRUE(lFile.FieldReadBegin("ContentCount"));
  ASSERT_TRUE(lFile.FieldReadBlockBegin());
  ASSERT_TRUE(lFile.FieldReadBegin("Version"));
  EXPECT_EQ(lFile.FieldReadGetType(), 'S');
  EXPECT_STREQ(lFile.FieldReadString(), "100");
  lFile.ProjectClose();
}

TEST_F(Summary, ASummaryOfVersion100StillGivesTheTakes) {
  const std::string lPath = PathOf("old.fbx");
  WriteFbx5File(lPath, true, 5000, {}, {}, [](KFbx& pFbx) {
    // The scene information has a valid type, yet with version 100 it is expected to be ignored,
    // while the "Takes" block beside it is still read. The written summaries carry version 101.
    WriteTree(pFbx, {Block("Summary", {}, {Field("Version", {I(100)}),
                                           Block("SceneInfo", {S("SceneInfo::GlobalInfo")}, {Field("Type", {S("UserData")})}),
                                           Block("Takes", {}, {Block("Take", {S("Only")}, {})})})});
  });
  KFbxStreamOptionsFbxReader* lRead = FileOptions(lPath, false);
  ASSERT_NE(lRead, nullptr);
  EXPECT_EQ(lRead->mSceneInfo, nullptr);
  ASSERT_EQ(lRead->mTakeInfo.GetCount(), 1);
  // No take carries the current name: the first one is current.
  EXPECT_EQ(TextOption(*lRead, "CURRENT TAKE NAME"), "Only");
}

TEST_F(Summary, AFileWithoutSummaryIsScannedEachTimeAndNeverWritten) {
  for (bool lBinary : {true, false}) {
    SCOPED_TRACE(lBinary);
    const std::string lPath = PathOf(lBinary ? "scan.fbx" : "scan_ascii.fbx");
    // The tree is built so that each count needs its own rule. The template model counts as a
    // model, giving 2, and sets "TEMPLATE". Constraints are summed over the groups, 2 + 1 = 3. Of
    // the two videos only the "Clip" counts as media, giving 1. "Current" names a take that is not
    // there, so the first take, "T1", becomes current.
    const std::vector<TField> lTree = {
        Block("Model", {S("Model::First")}, {}), Block("Model", {S("Model::~fbxexport~")}, {}),
        Field("Device", {S("D")}), Field("CHARACTER", {S("C")}), Field("CHARACTER", {S("C2")}),
        Field("ACTOR", {S("A")}),
        Block("Constraints", {}, {Block("Group", {S("G1")}, {Field("Constraint", {S("a")}), Field("Constraint", {S("b")})}),
                                  Block("Group", {S("G2")}, {Field("Constraint", {S("c")})})}),
        Block("Media", {}, {Block("Video", {}, {Block("Video", {S("V1")}, {Field("Type", {S("Clip")})}),
                                                Block("Video", {S("V2")}, {Field("Type", {S("Still")})})})}),
        Block("Takes", {}, {Field("Current", {S("Missing")}), Block("Take", {S("T1")}, {Field("Comments", {S("c")})})}),
        Block("SceneGenericPersistence", {},
              {Block("SceneInfo", {S("SceneInfo::GlobalInfo")},
                     {Field("Type", {S("UserData")}), Block("MetaData", {}, {Field("Subject", {S("S")})})})})};
    WriteFbx5File(lPath, lBinary, 5000, lTree);
    const FileSnapshot lBefore(lPath);
    // With the parse flag off and no summary to answer, there are no options at all.
    EXPECT_EQ(FileOptions(lPath, false), nullptr);
    // The second round must scan again and reach the same results, as the first one leaves nothing
    // behind in the file.
    for (int lRound = 0; lRound < 2; ++lRound) {
      KFbxStreamOptionsFbxReader* lRead = FileOptions(lPath, true);
      ASSERT_NE(lRead, nullptr);
      EXPECT_EQ(IntOption(*lRead, "MODEL COUNT"), 2);
      EXPECT_TRUE(BoolOption(*lRead, "TEMPLATE"));
      EXPECT_FALSE(BoolOption(*lRead, "PASSWORD ENABLE"));
      EXPECT_EQ(IntOption(*lRead, "DEVICE COUNT"), 1);
      EXPECT_EQ(IntOption(*lRead, "CHARACTER COUNT"), 2);
      EXPECT_EQ(IntOption(*lRead, "ACTOR COUNT"), 1);
      EXPECT_EQ(IntOption(*lRead, "CONSTRAINT_COUNT"), 3);
      EXPECT_EQ(IntOption(*lRead, "MEDIA COUNT"), 1);
      ASSERT_EQ(lRead->mTakeInfo.GetCount(), 1);
      EXPECT_EQ(lRead->mTakeInfo.GetAt(0)->mDescription, "c");
      EXPECT_EQ(TextOption(*lRead, "CURRENT TAKE NAME"), "T1");
      ASSERT_NE(lRead->mSceneInfo, nullptr);
      EXPECT_EQ(lRead->mSceneInfo->mSubject, "S");
    }
    // Checked after both rounds, so a summary added to the file by either scan would be noticed.
    EXPECT_TRUE(lBefore.Unchanged());
  }
}

TEST_F(Summary, TemplateMarksAreTheTextAfterTheLastColon) {
  struct Case {
    const char* mName;
    bool mTemplate;
  };
  // In "a:b:~fbxexport~" the text after the last colon is the whole mark, so it matches. The
  // comparison is exact: "~fbxexport~x" has one letter too many and "fbxexport" lacks the tildes.
  for (const Case& lCase : {Case{"~fbxexport~", true}, Case{"Model::~fbxexport~", true},
                            Case{"a:b:~fbxexport~", true}, Case{"~fbxexport~x", false},
                            Case{"fbxexport", false}}) {
    EXPECT_EQ(IsTemplateModelName(lCase.mName), lCase.mTemplate) << lCase.mName;
  }
}

TEST_F(Summary, UpdatingTheSummaryWritesNothing) {
  const std::string lPath = PathOf("update.fbx");
  KFbxStreamOptionsFbxReader* lWritten = MakeOptions();
  WriteFbx5File(lPath, true, 5000, {}, {}, [lWritten](KFbx& pFbx) { WriteSummary(pFbx, *lWritten); });
  const FileSnapshot lBefore(lPath);
  KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
  // The reader is used directly, because UpdateSummary has to be called on an open reader and the
  // summary then read through that same reader.
  KFbxReaderFbx lReader(*mManager, *lImporter);
  ASSERT_TRUE(lReader.FileOpen(lPath.c_str()));
  KFbxStreamOptionsFbxReader* lChange = KFbxStreamOptionsFbxReader::Create(mManager, "");
  KFbxTakeInfo lTake;
  lTake.mName = "Renamed";
  lChange->AddTakeInfo(lTake);
  // The change is refused with false, though the reader is open and the options hold a take.
  EXPECT_FALSE(lReader.UpdateSummary(lChange));
  KFbxStreamOptionsFbxReader* lRead =
      dynamic_cast<KFbxStreamOptionsFbxReader*>(lReader.GetReadOptions(false));
  ASSERT_NE(lRead, nullptr);
  // Still "First" and not "Renamed": the refused change does not reach the options read afterwards
  // either.
  EXPECT_EQ(lRead->mTakeInfo.GetAt(0)->mName, "First");
  lReader.FileClose();
  lImporter->Destroy();
  // Compared after the reader is closed, so that anything written on closing would show as well.
  EXPECT_TRUE(lBefore.Unchanged());
}

TEST_F(Summary, ASummaryReadProbesTheLayoutOfA580File) {
  // Both trees have version 5800; the "Definitions" block alone decides which layout the reader
  // should find.
  for (bool lDefinitions : {false, true}) {
    SCOPED_TRACE(lDefinitions);
    const std::string lPath = PathOf("probe.fbx");
    std::vector<TField> lTree = {Block("Model", {S("Model::A")}, {})};
    if (lDefinitions) lTree.push_back(Block("Definitions", {}, {}));
    KFbxStreamOptionsFbxReader* lWritten = MakeOptions();
    WriteFbx5File(lPath, true, 5800, lTree, {}, [lWritten](KFbx& pFbx) { WriteSummary(pFbx, *lWritten); });
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    KFbxReaderFbx lReader(*mManager, *lImporter);
    ASSERT_TRUE(lReader.FileOpen(lPath.c_str()));
    // Sets the layout to the wrong answer first. With "Definitions" present it is set to true and
    // must become false, without it the other way round, so the check passes only if
    // GetReadOptions probed the file.
    lReader.GetFieldFile()->SetFbx5Layout(lDefinitions);
    KFbxStreamOptions* lRead = lReader.GetReadOptions(false);
    ASSERT_NE(lRead, nullptr);
    EXPECT_EQ(lReader.GetFieldFile()->IsFbx5Layout(), !lDefinitions);
    // The probe leaves no section open.
    EXPECT_LT(lReader.GetFieldFile()->GetCurrentSection(), 0);
    lReader.FileClose();
    lImporter->Destroy();
  }
}

TEST_F(Summary, Fbx6FilesReadTheirSummaryAndSceneInformation) {
  const std::string lPath = PathOf("six.fbx");
  KFbxStreamOptionsFbxReader* lWritten = MakeOptions();
  // The type "UserData" is the block's second value here and not a "Type" field. The title "Six"
  // differs from the summary's "Title", which shows that the imported scene takes its information
  // from "Objects". "FogOptions" lies inside "Version5", and its key has to keep the spelling
  // "FlogEnable" for this test.
  WriteFbx5File(lPath, true, 6100,
                {Block("Definitions", {}, {Field("ObjectType", {S("SceneInfo")})}),
                 Block("Objects", {}, {Block("SceneInfo", {S("SceneInfo::GlobalInfo"), S("UserData")},
                                             {Block("MetaData", {}, {Field("Title", {S("Six")})})})}),
                 Block("Version5", {}, {Block("FogOptions", {}, {Field("FlogEnable", {I(1)})})})},
                {}, [lWritten](KFbx& pFbx) { WriteSummary(pFbx, *lWritten); });
  KFbxStreamOptionsFbxReader* lRead = FileOptions(lPath, false);
  ASSERT_NE(lRead, nullptr);
  EXPECT_EQ(lRead->mTakeInfo.GetCount(), 2);
  // The file holds no media, so the 6 comes from the summary and not from counting.
  EXPECT_EQ(IntOption(*lRead, "MEDIA COUNT"), 6);
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  ASSERT_NE(mScene->GetSceneInfo(), nullptr);
  EXPECT_EQ(mScene->GetSceneInfo()->mTitle, "Six");
  EXPECT_TRUE(mScene->GetGlobalLightSettings().GetFogEnable());
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
