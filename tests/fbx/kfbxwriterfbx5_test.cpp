// The FBX 5 writer's driver: the registry's sub-formats, file creation,
// options, the order of the sections, takes, settings and the summary, and
// the caller's scene left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "core/base/kerror.h"
#include "animation/curves/kfcurve.h"
#include "fbx/fields/kfbxfieldfile.h"
#include "fbx/kfbxregistration.h"
#include "fbx/writer5/kfbxwriterfbx.h"
#include "fbx/writer6/kfbxwriterfbx6.h"
#include "fbx5writertesthelpers.h"
#include "geometry/nurbs/kfbxnurbssurface.h"
#include "io/plugins/kfbxexporter.h"
#include "io/files/kfbxfileheaderinfo.h"
#include "io/plugins/kfbxioregistry.h"
#include "io/options/kfbxstreamoptionsformats.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/document/kfbxglobalcamerasettings.h"
#include "scene/document/kfbxglobaltimesettings.h"
#include "scene/document/kfbxtakeinfo.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// The top-level fields of an FBX 5 main section, in the order they may
// come.
const char* const kSectionOrder[] = {
    "FBXHeaderExtension", "FileId",        "CreationTime", "Creator",      "Media",
    "Switcher",           "Model",         "NodeId",       "Takes",
    "GoboManager",        "CHARACTER",     "SceneGenericPersistence",
    "Constraints",        "AmbientRenderSettings",         "FogOptions",
    "ShadowPlanes",       "RendererSetting",               "Settings"};

// Gives a field's place in kSectionOrder by linear search, so "FBXHeaderExtension" is 0, "Model"
// is 6 and "Takes" is 8. A name outside the table gives -1, which callers must check for
// themselves because it still compares as lower than every real rank.
int RankOf(const std::string& pName) {
  for (size_t i = 0; i < sizeof(kSectionOrder) / sizeof(kSectionOrder[0]); ++i) {
    if (pName == kSectionOrder[i]) return static_cast<int>(i);
  }
  return -1;
}

bool Contains(const std::vector<std::string>& pNames, const std::string& pName) {
  return std::find(pNames.begin(), pNames.end(), pName) != pNames.end();
}

// Keys at pFirst and pLast seconds on the translation X curve of pNode in
// take pTake (created).
void AnimateInTake(KFbxNode& pNode, const char* pTake, double pFirst, double pLast) {
  // The take node has to exist before it can be made current. These fatal assertions return from
  // this helper only; the calling test goes on after a failure here.
  ASSERT_NE(pNode.AddTakeNode(pTake), nullptr);
  ASSERT_TRUE(pNode.SetCurrentTakeNode(pTake));
  KFCurve* lCurve = pNode.GetCurrentTakeNode()->GetTransformTranslationX();
  ASSERT_NE(lCurve, nullptr);
  // Keys are appended at the end of the curve without a search, so times must go in ascending
  // order. The calls in these tests all pass pFirst below pLast.
  lCurve->KeyAppendFast(Seconds(pFirst), 1.0f);
  lCurve->KeyAppendFast(Seconds(pLast), 5.0f);
  // Back to take 0, the default take, so that the named take is not current when the export
  // starts. Later tests check that index 0 is still current after a write.
  ASSERT_TRUE(pNode.SetCurrentTakeNode(0));
}

TEST_F(WriterFbx5Test, RegistryMakesTheWriterOfEachSubFormat) {
  KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
  // Indexed by sub-format: the file mode each created writer must report. Entries 0 to 2 belong to
  // the FBX 6 writer and 3 and 4 to the FBX 5 writer, so sub-format 3 must give mode 1 and 4 must
  // give mode 0.
  const int kModes[] = {1, 0, 2, 1, 0};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    KFbxWriter* lWriter = CreateFbxWriter(*mManager, *lExporter, i);
    ASSERT_NE(lWriter, nullptr);
    if (i < 3) {
      // The dynamic cast proves the class first, and being fatal it keeps the static cast below
      // from running on a writer of another type.
      ASSERT_NE(dynamic_cast<KFbxWriterFbx6*>(lWriter), nullptr);
      EXPECT_EQ(static_cast<KFbxWriterFbx6*>(lWriter)->GetFileMode(), kModes[i]);
    } else {
      ASSERT_NE(dynamic_cast<KFbxWriterFbx*>(lWriter), nullptr);
      EXPECT_EQ(static_cast<KFbxWriterFbx*>(lWriter)->GetFileMode(), kModes[i]);
    }
    // The writer belongs to whoever asked for it, so each pass deletes its own before the exporter
    // goes away.
    delete lWriter;
  }
  // Valid sub-formats run from 0 to 4; the index just past either end must give null, not a
  // default writer.
  EXPECT_EQ(CreateFbxWriter(*mManager, *lExporter, 5), nullptr);
  EXPECT_EQ(CreateFbxWriter(*mManager, *lExporter, -1), nullptr);
  EXPECT_EQ(GetBuiltInWriterCreator(eFbxFormatFbx), &CreateFbxWriter);
  lExporter->Destroy();
}

TEST_F(WriterFbx5Test, SectionsComeInTheFbx5Order) {
  // A camera with a child below it gives two Model fields, enough to show that a parent is written
  // ahead of its child.
  KFbxNode* lEye = AddNode("eye", KFbxCamera::Create(mManager, ""));
  AddNode("child", nullptr, lEye);
  AnimateInTake(*lEye, "walk", 0.5, 2.0);
  for (int lFormat : {kFbx5Binary, kFbx5Ascii}) {
    SCOPED_TRACE(lFormat);
    const std::string lName = "order" + std::to_string(lFormat) + ".fbx";
    ASSERT_TRUE(ExportWith(lName, lFormat, [](KFbxStreamOptionsFbxWriter& pOptions) {
      // The password is set for both formats on purpose: its absence from the ASCII file then
      // comes from the format and not from a missing option.
      pOptions.SetBoolOption("PASSWORD ENABLE", true);
      const KString lPassword("secret");
      pOptions.GetOption("PASSWORD").Set(&lPassword, eFbxString);
    }));
    const std::vector<TField> lMain = ReadSection(lName);
    const std::vector<std::string> lNames = TopLevelOrder(ReadFileBytes(PathOf(lName)));
    // Highest rank seen so far. Starting at -1 lets the first field have any rank.
    int lLast = -1;
    for (const std::string& lField : lNames) {
      const int lRank = RankOf(lField);
      EXPECT_GE(lRank, 0) << lField << " is no FBX 5 section";
      // Equal ranks pass, since a section may repeat: the two Model fields both have rank 6.
      EXPECT_GE(lRank, lLast) << lField << " comes too late";
      // Taking the maximum keeps one bad field from lowering the bar. With ranks 5, -1, 4 the mark
      // stays at 5, so the 4 is reported as well.
      lLast = std::max(lLast, lRank);
    }
    for (const char* lNeeded : {"FBXHeaderExtension", "Switcher", "Model", "Takes",
                                "AmbientRenderSettings", "FogOptions", "RendererSetting",
                                "Settings"}) {
      EXPECT_TRUE(Contains(lNames, lNeeded)) << lNeeded;
    }
    // Names that must not appear at the top level of an FBX 5 file. None of them is in
    // kSectionOrder, so the rank check would fail too; this loop says which one turned up.
    for (const char* lAbsent : {"Definitions", "Objects", "Connections", "Version5", "Relations"}) {
      EXPECT_FALSE(Contains(lNames, lAbsent)) << lAbsent;
    }
    // Parents before children, depth first.
    const std::vector<const TField*> lModels = All(lMain, "Model");
    // Fatal, because the next two lines index the vector.
    ASSERT_EQ(lModels.size(), 2u);
    EXPECT_EQ(ValueOf(lModels[0]), "Model::eye");
    EXPECT_EQ(ValueOf(lModels[1]), "Model::child");
    KFbxFieldFile lFile;
    // Opened again through the field file to check the version that a reader sees, which is 5800
    // for both the binary and the ASCII file.
    ASSERT_TRUE(lFile.ProjectOpen(PathOf(lName).c_str(), false, false, nullptr));
    EXPECT_EQ(lFile.GetVersion(), 5800);
    lFile.ProjectClose();
    // The password and the summary are binary files' only.
    const bool lBinary = lFormat == kFbx5Binary;
    EXPECT_EQ(Contains(lNames, "NodeId"), lBinary);
    // Section 1 is read apart from the main section, because the summary is looked for there and
    // not among the top-level fields checked above.
    const std::vector<TField> lExtension = ReadSection(lName, 1);
    EXPECT_EQ(One(lExtension, "Summary") != nullptr, lBinary);
    if (lBinary) {
      const TField* lSummary = One(lExtension, "Summary");
      ASSERT_NE(lSummary, nullptr);
      EXPECT_EQ(ValueOf(One(lSummary->mBlock, "PasswordProtection")), "1");
      // An FBX 5 file stores 3000 as the binary header's version.
      const Bytes lBytes = ReadFileBytes(PathOf(lName));
      // The number at offset 23 takes bytes 23 to 26, so the size check keeps the read inside the
      // buffer.
      ASSERT_GT(lBytes.size(), 27u);
      EXPECT_EQ(U32At(lBytes, 23), 3000u);
    }
  }
}

TEST_F(WriterFbx5Test, ADefaultOnlySceneWritesOnlyTheCurrentTake) {
  AddNode("still");
  ASSERT_TRUE(Export("still.fbx", kFbx5Binary));
  const std::vector<TField> lMain = ReadSection("still.fbx");
  const TField* lTakes = One(lMain, "Takes");
  ASSERT_NE(lTakes, nullptr);
  // Compares the whole list, so a Take block written for the default take would fail here just as
  // a missing "Current" would.
  EXPECT_EQ(Names(lTakes->mBlock), std::vector<std::string>{"Current"});
}

// Three named takes cover the cases: "walk" has keys but no stored take info, "idle" has info but
// no keys, and "hidden" has info that deselects it. The file must get computed spans while the
// scene's own take infos stay untouched.
TEST_F(WriterFbx5Test, TakeSpansAreComputedForTheFileOnly) {
  KFbxNode* lMover = AddNode("mover");
  AnimateInTake(*lMover, "walk", 0.5, 2.0);
  ASSERT_NE(lMover->AddTakeNode("idle"), nullptr);
  KFbxTakeInfo lIdle;
  lIdle.mName = "idle";
  lIdle.mDescription = "stand still";
  mScene->SetTakeInfo(lIdle);
  KFbxTakeInfo lHidden;
  lHidden.mName = "hidden";
  // A deselected take is left out of the file even though the node has a take node for it.
  lHidden.mSelect = false;
  ASSERT_NE(lMover->AddTakeNode("hidden"), nullptr);
  mScene->SetTakeInfo(lHidden);
  const std::string lCurrent = mScene->GetCurrentTakeName();

  ASSERT_TRUE(Export("spans.fbx", kFbx5Binary));
  const std::vector<TField> lMain = ReadSection("spans.fbx");
  const TField* lTakes = One(lMain, "Takes");
  ASSERT_NE(lTakes, nullptr);
  const std::vector<const TField*> lWritten = All(lTakes->mBlock, "Take");
  // Two of the three named takes: "hidden" is dropped, and the default take does not count as a
  // Take block.
  ASSERT_EQ(lWritten.size(), 2u);
  EXPECT_EQ(ValueOf(lWritten[0]), "walk");
  EXPECT_EQ(ValueOf(lWritten[1]), "idle");
  // Keys give the span; a take without keys gets one second.
  const std::pair<double, double> lSpans[] = {{0.5, 2.0}, {0.0, 1.0}};
  for (size_t t = 0; t < 2; ++t) {
    for (const char* lField : {"LocalTime", "ReferenceTime"}) {
      const TField* lSpan = One(lWritten[t]->mBlock, lField);
      ASSERT_NE(lSpan, nullptr);
      // Times are compared as the text of the raw KTime value, so the match is exact and no
      // rounding of seconds can hide a difference.
      EXPECT_EQ(ValueOf(lSpan, 0), TextOf(L(Seconds(lSpans[t].first).Get())));
      EXPECT_EQ(ValueOf(lSpan, 1), TextOf(L(Seconds(lSpans[t].second).Get())));
    }
  }
  EXPECT_EQ(ValueOf(One(lWritten[1]->mBlock, "Comments")), "stand still");
  // The mover's take block holds its channels; "Version" 1.1 first.
  const std::vector<const TField*> lBlocks = All(lWritten[0]->mBlock, "Model");
  ASSERT_EQ(lBlocks.size(), 1u);
  EXPECT_EQ(ValueOf(lBlocks[0]), "Model::mover");
  EXPECT_EQ(ValueOf(One(lBlocks[0]->mBlock, "Version")), "1.1");
  EXPECT_NE(One(lBlocks[0]->mBlock, "Channel"), nullptr);

  // The summary lists the same spans; the scene keeps its own.
  const std::vector<TField> lExtension = ReadSection("spans.fbx", 1);
  const TField* lSummary = One(lExtension, "Summary");
  ASSERT_NE(lSummary, nullptr);
  const TField* lSummaryTakes = One(lSummary->mBlock, "Takes");
  ASSERT_NE(lSummaryTakes, nullptr);
  const std::vector<const TField*> lListed = All(lSummaryTakes->mBlock, "Take");
  ASSERT_EQ(lListed.size(), 2u);
  // Index 1 is the end of the span, so this is the 2.0 second stop of "walk" that was computed
  // from its last key.
  EXPECT_EQ(ValueOf(One(lListed[0]->mBlock, "LocalTime"), 1), TextOf(L(Seconds(2.0).Get())));
  // "walk" had no take info before the export, so finding one now would mean that the computed
  // span had leaked into the scene.
  EXPECT_EQ(mScene->GetTakeInfo(KString("walk")), nullptr);
  const KFbxTakeInfo* lStored = mScene->GetTakeInfo(KString("idle"));
  ASSERT_NE(lStored, nullptr);
  // The file says that "idle" stops at one second, yet the stored span must still hold the default
  // time.
  EXPECT_EQ(lStored->mLocalTimeSpan.GetStop(), KTime());
  EXPECT_EQ(mScene->GetCurrentTakeName(), lCurrent);
  EXPECT_EQ(lMover->GetCurrentTakeNodeIndex(), 0);
}

TEST_F(WriterFbx5Test, ATemplateNodeMarksTheSummary) {
  // The plain pass has to come first: both passes share one scene, and the node added in the
  // second stays there.
  for (bool lTemplate : {false, true}) {
    SCOPED_TRACE(lTemplate);
    if (lTemplate) AddNode("~fbxexport~");
    KFbxStreamOptionsFbxWriter* lOptions = KFbxStreamOptionsFbxWriter::Create(mManager, "");
    ASSERT_TRUE(Export("template.fbx", kFbx5Binary, lOptions));
    // Seeded with the opposite of the expected value, so the check fails if Get leaves the
    // variable alone.
    bool lOption = !lTemplate;
    // The options are kept by the test and read after the export, which shows that the writer sets
    // the TEMPLATE option itself from what it finds in the scene.
    lOptions->GetOption("TEMPLATE").Get(&lOption, eFbxBool);
    EXPECT_EQ(lOption, lTemplate);
    lOptions->Destroy();
    const std::vector<TField> lExtension = ReadSection("template.fbx", 1);
    const TField* lSummary = One(lExtension, "Summary");
    ASSERT_NE(lSummary, nullptr);
    EXPECT_EQ(ValueOf(One(lSummary->mBlock, "Template")), lTemplate ? "1" : "0");
    const TField* lCounts = One(lSummary->mBlock, "ContentCount");
    ASSERT_NE(lCounts, nullptr);
    // The template node is counted like any other: no models in the first pass, one in the second.
    EXPECT_EQ(ValueOf(One(lCounts->mBlock, "Model")), lTemplate ? "1" : "0");
  }
}

// Drives one writer directly through its failures and then a good write, so each error ID is read
// right after the call that should have set it.
TEST_F(WriterFbx5Test, OptionsAndFilesAreChecked) {
  KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
  KFbxWriterFbx lWriter(*mManager, *lExporter);
  KFbxStreamOptionsFbxWriter* lOptions = KFbxStreamOptionsFbxWriter::Create(mManager, "");
  KFbxStreamOptionsFbxReader* lReaderOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
  // Without a file.
  EXPECT_FALSE(lWriter.Write(*mScene, lOptions));
  EXPECT_EQ(lWriter.GetLastErrorID(), KFbxWriter::eFileNotCreated);
  // Closing with nothing open fails with its own error, which replaces the one left by the refused
  // write.
  EXPECT_FALSE(lWriter.FileClose());
  EXPECT_EQ(lWriter.GetLastErrorID(), KFbxWriter::eFileNotOpened);
  // A folder that does not exist.
  EXPECT_FALSE(lWriter.FileCreate(PathOf("missing/folder/x.fbx").c_str()));
  EXPECT_EQ(lWriter.GetLastErrorID(), KFbxWriter::eFileNotCreated);
  // Options of no FBX writer kind.
  ASSERT_TRUE(lWriter.FileCreate(PathOf("options.fbx").c_str()));
  EXPECT_FALSE(lWriter.Write(*mScene, nullptr));
  EXPECT_EQ(lWriter.GetLastErrorID(), KFbxWriter::eStreamOptionsNotSet);
  // Options of the wrong class are refused in the same way as null ones.
  EXPECT_FALSE(lWriter.Write(*mScene, lReaderOptions));
  EXPECT_EQ(lWriter.GetLastErrorID(), KFbxWriter::eStreamOptionsNotSet);
  // The two refused writes leave the file open, so closing it still succeeds.
  EXPECT_TRUE(lWriter.FileClose());
  // Motion-writer options write with the FBX writer's defaults.
  KFbxStreamOptionsMotionWriter* lMotion = KFbxStreamOptionsMotionWriter::Create(mManager, "");
  AddNode("moved");
  ASSERT_TRUE(lWriter.FileCreate(PathOf("motion.fbx").c_str()));
  EXPECT_TRUE(lWriter.Write(*mScene, lMotion));
  EXPECT_TRUE(lWriter.FileClose());
  EXPECT_NE(ModelOf(ReadSection("motion.fbx"), "moved"), nullptr);
  // The returned object is a new responsibility for the caller, who destroys it below.
  KFbxStreamOptions* lDefaults = lWriter.GetWriteOptions();
  ASSERT_NE(lDefaults, nullptr);
  EXPECT_TRUE(lDefaults->Is(KFbxStreamOptionsFbxWriter::ClassId));
  lDefaults->Destroy();
  lMotion->Destroy();
  lReaderOptions->Destroy();
  lOptions->Destroy();
  lExporter->Destroy();
}

TEST_F(WriterFbx5Test, PreprocessingIsForTheExportVersionOnly) {
  KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
  KFbxWriterFbx lWriter(*mManager, *lExporter);
  KFbxNurbsSurface* lSurface = KFbxNurbsSurface::Create(mManager, "");
  lSurface->SetOrder(2, 2);
  lSurface->InitControlPoints(2, KFbxNurbsSurface::eOPEN, 2, KFbxNurbsSurface::eOPEN);
  KFbxNode* lNode = AddNode("sheet", lSurface);
  // With no export version set, both steps return false and the surface keeps its type.
  EXPECT_FALSE(lWriter.PreprocessScene(*mScene));
  EXPECT_FALSE(lWriter.PostprocessScene(*mScene));
  EXPECT_EQ(lNode->GetNodeAttribute()->GetAttributeType(), KFbxNodeAttribute::eNURBS_SURFACE);
  lWriter.mFileVersion = "ZIZ53_OZ55";
  // Starts away from 1 so that the change made by the processing can be seen.
  lWriter.mFileVersionNumber = 6;
  // The return value does not tell whether the scene was converted: this call returns false and
  // only the second step returns true, yet after the pair the attribute is a NURB. The conversion
  // stays in the scene.
  EXPECT_FALSE(lWriter.PreprocessScene(*mScene));
  EXPECT_TRUE(lWriter.PostprocessScene(*mScene));
  EXPECT_EQ(lWriter.mFileVersionNumber, 1);
  EXPECT_EQ(lNode->GetNodeAttribute()->GetAttributeType(), KFbxNodeAttribute::eNURB);
  lExporter->Destroy();
}

TEST_F(WriterFbx5Test, ExportToFileWritesIntoAnOpenFieldFile) {
  AddNode("inner");
  KFbxFieldFile lFile;
  KFbxFileHeaderInfo lInfo;
  // The version goes in through the header info when the file is created, since here the test and
  // not the writer opens the file.
  lInfo.mFileVersion = 5800;
  ASSERT_TRUE(lFile.ProjectCreate(PathOf("open.fbx").c_str(), true, false, &lInfo));
  KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
  KFbxStreamOptionsFbxWriter* lOptions = KFbxStreamOptionsFbxWriter::Create(mManager, "");
  // The exporter writes into the file without closing it; the test still closes it successfully
  // further down. Null options or a null file are refused in the calls that follow.
  EXPECT_TRUE(lExporter->ExportToFile(*mScene, lOptions, &lFile));
  EXPECT_FALSE(lExporter->ExportToFile(*mScene, nullptr, &lFile));
  EXPECT_FALSE(lExporter->ExportToFile(*mScene, lOptions, nullptr));
  lOptions->Destroy();
  lExporter->Destroy();
  // The file must be closed before its sections can be read back from disk.
  ASSERT_TRUE(lFile.ProjectClose());
  // The models are in; the summary is the owner's to write.
  EXPECT_NE(ModelOf(ReadSection("open.fbx"), "inner"), nullptr);
  EXPECT_TRUE(ReadSection("open.fbx", 1).empty());
}

TEST_F(WriterFbx5Test, AFieldFileErrorStopsTheWrite) {
  AddNode("lost");
  KFbxFieldFile lFile;
  KFbxFileHeaderInfo lInfo;
  lInfo.mFileVersion = 5800;
  ASSERT_TRUE(lFile.ProjectCreate(PathOf("full.fbx").c_str(), true, false, &lInfo));
  // Puts an error on the field file by hand before the write, standing in for a failure of the
  // file itself.
  lFile.GetErrorState()->SetLastErrorID(0);
  KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
  KFbxWriterFbx lWriter(*mManager, *lExporter);
  KFbxStreamOptionsFbxWriter* lOptions = KFbxStreamOptionsFbxWriter::Create(mManager, "");
  EXPECT_FALSE(lWriter.WriteToFile(*mScene, lOptions, &lFile));
  // The writer reports the field file's error as its own disk space error.
  EXPECT_EQ(lWriter.GetLastErrorID(), KFbxWriter::eOutOfDiskSpace);
  lOptions->Destroy();
  lExporter->Destroy();
  // The planted error is cleared before the file is closed, so the close does not run with it
  // still set.
  lFile.GetErrorState()->ClearLastError();
  lFile.ProjectClose();
  EXPECT_EQ(ModelOf(ReadSection("full.fbx"), "lost"), nullptr);
}

// Gives the scene things that an export might alter for the file, such as take spans, a property
// name with a space and brackets, a limit and a producer camera's display state, then writes
// twice. Unchanged values and equal files show that nothing from the first write carries over.
TEST_F(WriterFbx5Test, TheSceneIsTheSameAfterTwoWrites) {
  KFbxNode* lMover = AddNode("mover", KFbxCamera::Create(mManager, ""));
  AnimateInTake(*lMover, "walk", 0.0, 3.0);
  KFbxTakeInfo lWalk;
  lWalk.mName = "walk";
  mScene->SetTakeInfo(lWalk);
  KFbxProperty lRange = KFbxProperty::CreateOrReuse(lMover, "Range (Number)", DTNumber, "", true);
  lRange.ModifyFlag(eFbxPropertyUser | eFbxPropertyAnimatable, true);
  lRange.SetMinLimit(-1.0);
  KFbxNode* lPerspective = mScene->GetGlobalCameraSettings().GetNodeProducerPerspective();
  ASSERT_NE(lPerspective, nullptr);
  // The producer camera belongs to the scene's global settings, not to the nodes added by the
  // test, so its state is set here and checked separately afterwards.
  lPerspective->SetVisibility(true);
  lPerspective->SetShadingMode(3);
  const std::string lCurrent = mScene->GetCurrentTakeName();

  ASSERT_TRUE(Export("once.fbx", kFbx5Ascii));
  ASSERT_TRUE(Export("twice.fbx", kFbx5Ascii));
  EXPECT_EQ(mScene->GetCurrentTakeName(), lCurrent);
  EXPECT_EQ(lMover->GetCurrentTakeNodeIndex(), 0);
  EXPECT_EQ(mScene->GetTakeInfo(KString("walk"))->mLocalTimeSpan.GetStop(), KTime());
  EXPECT_STREQ(lMover->GetName(), "mover");
  EXPECT_STREQ(lRange.GetName(), "Range (Number)");
  EXPECT_DOUBLE_EQ(lRange.GetMinLimit(), -1.0);
  EXPECT_TRUE(lPerspective->GetVisibility());
  EXPECT_EQ(lPerspective->GetShadingMode(), 3);
  // Both files hold the same content, creation stamps aside.
  std::vector<TField> lOnce = ReadSection("once.fbx");
  std::vector<TField> lTwice = ReadSection("twice.fbx");
  // Without this, two files that could not be read would compare as equal.
  ASSERT_FALSE(lOnce.empty());
  // Fatal, because the loop uses one index for both lists and needs them to have the same length
  // and order.
  ASSERT_EQ(Names(lOnce), Names(lTwice));
  for (size_t i = 0; i < lOnce.size(); ++i) {
    if (lOnce[i].mName == "FBXHeaderExtension" || lOnce[i].mName == "CreationTime") continue;
    EXPECT_EQ(Dump(lOnce[i]), Dump(lTwice[i]));
  }
}

TEST_F(WriterFbx5Test, TheExporterWritesBothFbx5Formats) {
  AddNode("alone");
  for (int lFormat : {kFbx5Binary, kFbx5Ascii}) {
    SCOPED_TRACE(lFormat);
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    // The format is chosen before Initialize, and the writer checked below is the one that exists
    // after it.
    lExporter->SetFileFormat(lFormat);
    ASSERT_TRUE(lExporter->Initialize(PathOf("formats.fbx").c_str()));
    ASSERT_NE(dynamic_cast<KFbxWriterFbx*>(lExporter->GetWriter()), nullptr);
    EXPECT_TRUE(lExporter->Export(*mScene));
    // The exporter is destroyed before the same path is opened for reading.
    lExporter->Destroy();
    KFbxFieldFile lFile;
    ASSERT_TRUE(lFile.ProjectOpen(PathOf("formats.fbx").c_str(), false, false, nullptr));
    // Both passes write to the same path, so this also shows that the second pass really replaced
    // the binary file with an ASCII one.
    EXPECT_EQ(lFile.IsBinary(), lFormat == kFbx5Binary);
    EXPECT_EQ(lFile.GetVersion(), 5800);
    lFile.ProjectClose();
    // A full round trip: the importer must accept the file and find the node again.
    ASSERT_TRUE(Import("formats.fbx")) << mImportError;
    EXPECT_NE(Find(mRead->GetRootNode(), "alone"), nullptr);
  }
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
