/*
 * Builds FBX files for the reader tests and runs them through the library's importer and exporter.
 * WriteFbx5File writes a field tree to disk and hands the open file to callbacks, in which the
 * block writers can add takes, channels and time warps. Those writers append at the file's current
 * position, so their calls must nest: a block that is begun has to be ended before its parent is.
 * The Fbx5ReaderTest methods then load a path into the scene the fixture holds and leave the
 * importer's error in mErrorId and mErrorText for the test to read.
 */
#include "fbx5readertesthelpers.h"

#include <filesystem>

#include "../animation/curvenodetesthelpers.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "animation/curves/kfcurveoptions.h"
#include "core/base/ksortedmap.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kzevudemanager.h"
#include "io/plugins/kfbxexporter.h"
#include "io/files/kfbxfileheaderinfo.h"
#include "io/images/kfbximageconverter.h"
#include "io/images/kfbximagedata.h"
#include "io/plugins/kfbximporter.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {

// The ASSERT macros return from this void function on failure, so a caller goes on running after a
// failed write unless it checks for it. A pSummary given for an ASCII file is ignored.
void WriteFbx5File(const std::string& pPath, bool pBinary, int pVersion,
                   const std::vector<TField>& pTree, const std::function<void(KFbx&)>& pMore,
                   const std::function<void(KFbx&)>& pSummary) {
  // Files are created as 5.8.0 or 6.1.0; any other version is set in the
  // bytes afterwards.
  const int lCreated = pVersion < 6000 ? 5800 : 6100;
  {
    // The inner scope ends the file object's life before the bytes are read back below; the
    // patching needs the complete file on disk.
    KFbxFieldFile lFile;
    KFbxFileHeaderInfo lInfo;
    lInfo.mFileVersion = lCreated;
    ASSERT_TRUE(lFile.ProjectCreate(pPath.c_str(), pBinary, false, &lInfo));
    WriteTree(lFile, pTree);
    if (pMore) pMore(lFile);
    if (pSummary && pBinary) {
      // The main section has to be closed before a second one can be appended, so pMore must have
      // ended its blocks by now.
      lFile.ProjectCloseSection();
      ASSERT_TRUE(lFile.ProjectAppendSection(false));
      pSummary(lFile);
    }
    // A negative error id means that no error was recorded while writing.
    ASSERT_LT(lFile.GetLastErrorID(), 0) << lFile.GetLastErrorString();
    lFile.ProjectClose();
  }
  if (pVersion == lCreated) return;
  FileBytes lBytes = ReadFileBytes(pPath);
  if (pBinary) {
    // The "FBXVersion" record's 'I' value.
    const size_t lAt = FindText(lBytes, "FBXVersion");
    ASSERT_NE(lAt, std::string::npos);
    // The name is 10 characters long, so its type code sits at offset 10 and the four value bytes
    // at 11 to 14. The check keeps the patch from overwriting something else.
    ASSERT_EQ(lBytes[lAt + 10], 'I');
    // Low byte first: 5000 is 0x1388 and becomes 88 13 00 00. The length stays the same, so
    // nothing after it in the file moves.
    for (int i = 0; i < 4; ++i) lBytes[lAt + 11 + i] = static_cast<uint8_t>(pVersion >> (8 * i));
  } else {
    std::string lText(lBytes.begin(), lBytes.end());
    // A failed ASSERT in here leaves just the lambda: the test is marked failed, but the code
    // after the call still runs.
    const auto lReplace = [&lText](const std::string& pFrom, const std::string& pTo) {
      const size_t lAt = lText.find(pFrom);
      ASSERT_NE(lAt, std::string::npos) << pFrom;
      lText.replace(lAt, pFrom.size(), pTo);
    };
    // The version is split by digits: 5000 gives "5.0.0" and 5350 gives "5.3.50". The text may
    // grow, which is why it is replaced as a string and not byte by byte.
    lReplace("FBX 5.8.0 project file", "FBX " + std::to_string(pVersion / 1000) + "." +
                                          std::to_string(pVersion % 1000 / 100) + "." +
                                          std::to_string(pVersion % 100) + " project file");
    lReplace("FBXVersion: 5800", "FBXVersion: " + std::to_string(pVersion));
    lBytes.assign(lText.begin(), lText.end());
  }
  WriteFileBytes(pPath, lBytes);
}

void WriteTranslationXChannel(KFbx& pFbx, const std::vector<std::pair<double, float>>& pKeys) {
  KFCurveNode* lTransform = testing_curves::Transform();
  KFCurve* lCurve = lTransform->FindByName("T/X")->GetKFCurve();
  for (const auto& lKey : pKeys) {
    KTime lTime;
    lTime.SetSecondDouble(lKey.first);
    testing_curves::AddKey(lCurve, lTime, lKey.second);
  }
  lTransform->FbxStore(&pFbx);
  // The tree is a temporary of this function; it can go once FbxStore has written it.
  DeleteCurveObject(lTransform);
}

void BeginBlock(KFbx& pFbx, const char* pName, const char* pValue) {
  pFbx.FieldWriteBegin(pName);
  // The value belongs between the field's begin and the block's begin, as it is part of the field
  // and not of the block's content.
  if (pValue) pFbx.FieldWriteString(pValue);
  pFbx.FieldWriteBlockBegin();
}

void EndBlock(KFbx& pFbx) {
  pFbx.FieldWriteBlockEnd();
  pFbx.FieldWriteEnd();
}

void WriteSpan(KFbx& pFbx, const char* pName, double pStart, double pStop) {
  pFbx.FieldWriteBegin(pName);
  pFbx.FieldWriteTimeSpan(Seconds(pStart), Seconds(pStop));
  pFbx.FieldWriteEnd();
}

void BeginTakeBlock(KFbx& pFbx, const char* pName, double pLocalStart, double pLocalStop,
                    double pReferenceStart, double pReferenceStop) {
  BeginBlock(pFbx, "Take", pName);
  pFbx.FieldWriteStringField("FileName", (std::string(pName) + ".tak").c_str());
  WriteSpan(pFbx, "LocalTime", pLocalStart, pLocalStop);
  WriteSpan(pFbx, "ReferenceTime", pReferenceStart, pReferenceStop);
}

void WriteTimeWarpsBlock(KFbx& pFbx, const std::vector<KFCurveNode*>& pWarps) {
  BeginBlock(pFbx, "TimeWarps");
  pFbx.FieldWriteBegin("Version");
  pFbx.FieldWriteInt(100);
  pFbx.FieldWriteEnd();
  for (size_t i = 0; i < pWarps.size(); ++i) {
    pFbx.FieldWriteBegin("TW");
    // BeginBlock writes its value as a string, so this integer id is written by hand; EndBlock
    // still closes both the block and the field.
    pFbx.FieldWriteInt(static_cast<int>(i) + 1);
    pFbx.FieldWriteBlockBegin();
    pWarps[i]->FbxStore(&pFbx);
    EndBlock(pFbx);
  }
  EndBlock(pFbx);
}

// The numbers chain: at 2 s the warp's value is 4, and at 4 s T/X has the value 8.
void WriteWarpedCubeTake(KFbx& pFbx) {
  KFCurveNode* lWarp = testing_curves::Leaf("TimeWarp");
  testing_curves::AddKey(lWarp->GetKFCurve(), Seconds(0.0), 0.0f);
  testing_curves::AddKey(lWarp->GetKFCurve(), Seconds(2.0), 4.0f);
  KFCurveNode* lTransform = testing_curves::Transform();
  KFCurve* lX = lTransform->FindByName("T/X")->GetKFCurve();
  testing_curves::AddKey(lX, Seconds(0.0), 0.0f);
  testing_curves::AddKey(lX, Seconds(4.0), 8.0f);
  KSortedPointerMap lIds(4);
  // Id 1 must match the number WriteTimeWarpsBlock gives the first warp, so that the id in the set
  // and the "TW" entry mean the same warp.
  lIds.Add(1, reinterpret_cast<uintptr_t>(lWarp));
  SetCurrentTimeWarpSet(&lIds);
  lTransform->FindByName("T")->SetTimeWarp(lWarp);

  WriteTimeWarpsBlock(pFbx, {lWarp});
  BeginBlock(pFbx, "Model", "Model::Cube");
  lTransform->FbxStore(&pFbx);
  EndBlock(pFbx);
  // The current set points at the local lIds, so it must be cleared before this function returns,
  // and after FbxStore has written the warped channel.
  SetCurrentTimeWarpSet(nullptr);
  // The transform is the warp's last user: both go.
  DeleteCurveObject(lTransform);
}

void WriteOneTake(KFbx& pFbx, const char* pTake, const char* pModel, const char* pFileName) {
  BeginBlock(pFbx, "Takes");
  pFbx.FieldWriteStringField("Current", pTake);
  BeginBlock(pFbx, "Take", pTake);
  if (pFileName) pFbx.FieldWriteStringField("FileName", pFileName);
  BeginBlock(pFbx, "Model", pModel);
  // Three keys on T/X: 1 at 0 s, 2 at 1 s and 0.5 at 2 s. The three EndBlock calls then close the
  // model, the take and "Takes", in that order.
  WriteTranslationXChannel(pFbx, {{0.0, 1.0f}, {1.0, 2.0f}, {2.0, 0.5f}});
  EndBlock(pFbx);
  EndBlock(pFbx);
  EndBlock(pFbx);
}

std::string ExportFbx(KZevUdeManager& pManager, KFbxScene& pScene, int pFormat,
                      const std::string& pPath) {
  KFbxExporter* lExporter = KFbxExporter::Create(&pManager, "");
  if (!lExporter) return "no exporter";
  lExporter->SetFileFormat(pFormat);
  const bool lWritten =
      lExporter->Initialize(pPath.c_str()) && lExporter->Export(pScene, nullptr);
  std::string lError = lWritten ? "" : lExporter->GetLastErrorString();
  // An empty string means success to the caller, so a failure without a text of its own gets one
  // here.
  if (!lWritten && lError.empty()) lError = "not written";
  lExporter->Destroy();
  return lError;
}

std::string TiffImageBytes(const std::string& pScratch, int pWidth, int pHeight) {
  KFbxImageData lImage;
  lImage.Setup(pWidth, pHeight, true, 0, 3);
  for (int i = 0; lImage.mPixels && i < pWidth * pHeight * 3; ++i) {
    // The cast keeps the low eight bits: byte 26 would be 260 and is stored as 4. A null pixel
    // buffer ends the loop at once.
    lImage.mPixels[i] = static_cast<unsigned char>(10 * (i + 1));
  }
  WriteImageAsTiff(KString(pScratch.c_str()), false, lImage);
  const FileBytes lBytes = ReadFileBytes(pScratch);
  std::filesystem::remove(pScratch);
  return std::string(lBytes.begin(), lBytes.end());
}

std::vector<TField> EmbeddedClipFields(const std::string& pContent) {
  return {Field("Type", {S("Clip")}),
          Field("Version", {I(101)}),
          Field("OriginalFormat", {I(0)}),
          Field("OriginalFilename", {S("brick.png")}),
          Field("Filename", {S("/art/brick.png")}),
          Field("RelativeFilename", {S("brick.png")}),
          Field("Content", {R(pContent)})};
}

std::vector<TField> EmbeddedVideoObjectFields(const std::string& pContent) {
  std::vector<TField> lFields = EmbeddedClipFields(pContent);
  // The block goes in at index 1, between "Type" and "Version"; the other fields keep their order.
  lFields.insert(lFields.begin() + 1,
                 Block("Properties", {},
                       {Field("Version", {I(100)}), Field("Path", {S("/art/brick.png")})}));
  return lFields;
}

bool Fbx5ReaderTest::Import(const std::string& pPath, const char* pPassword,
                            KFbxStreamOptionsFbxReader* pOptions) {
  // Without options the call goes to the two-argument overload inherited from the base fixture.
  if (!pOptions) return Import(pPath, pPassword);
  KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
  if (!lImporter) return false;
  if (pPassword) {
    const KString lPassword(pPassword);
    // The password is set in the caller's own options object, so it is still there if the same
    // options are used for another import.
    pOptions->GetOption("PASSWORD").Set(&lPassword, eFbxString);
  }
  const bool lOk = lImporter->Initialize(pPath.c_str()) && lImporter->Import(*mScene, pOptions);
  // The error is copied before Destroy, on success as well as on failure. If no importer could be
  // created, both members keep their earlier values.
  mErrorId = lImporter->GetLastErrorID();
  mErrorText = lImporter->GetLastErrorString();
  lImporter->Destroy();
  return lOk;
}

bool Fbx5ReaderTest::ImportWithFileOptions(const std::string& pPath) {
  KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
  if (!lImporter) return false;
  const bool lOk = lImporter->Initialize(pPath.c_str()) && lImporter->Import(*mScene, nullptr);
  mErrorId = lImporter->GetLastErrorID();
  mErrorText = lImporter->GetLastErrorString();
  mMessage = lImporter->GetMessage().Buffer();
  lImporter->Destroy();
  return lOk;
}

KFbxStreamOptionsFbxReader* Fbx5ReaderTest::FileOptions(const std::string& pPath, bool pParse) {
  KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
  if (!lImporter) return nullptr;
  KFbxStreamOptions* lOptions = nullptr;
  // GetImportOptions takes the opposite of pParse, so the default of true passes false.
  if (lImporter->Initialize(pPath.c_str())) lOptions = lImporter->GetImportOptions(!pParse);
  lImporter->Destroy();
  // The cast gives null both when there are no options and when they are of another type.
  return dynamic_cast<KFbxStreamOptionsFbxReader*>(lOptions);
}

std::string Fbx5ReaderTest::CopyFixture(const char* pName) {
  const std::string lPath = PathOf(pName);
  WriteFileBytes(lPath, ReadFileBytes(std::string(ZEVUDE_TEST_DATA_DIR) + "/fbx/" + pName));
  return lPath;
}

void Fbx5ReaderTest::ImportFixture(const char* pName, KFbxStreamOptionsFbxReader* pOptions) {
  const std::string lPath = CopyFixture(pName);
  // The snapshot is taken after the copy and before the import, so a difference found later comes
  // from the import.
  const FileSnapshot lBefore(lPath);
  ASSERT_TRUE(Import(lPath, nullptr, pOptions)) << mErrorText;
  EXPECT_TRUE(lBefore.Unchanged());
}

KFbxStreamOptionsFbxReader* Fbx5ReaderTest::OptionsWithout(
    std::initializer_list<const char*> pOff) {
  KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
  const bool lOff = false;
  // Set reads the value through a pointer, and eFbxBool tells it the type, so lOff has to be a
  // real bool variable.
  for (const char* lKey : pOff) lOptions->GetOption(lKey).Set(&lOff, eFbxBool);
  return lOptions;
}

std::vector<std::string> Fbx5ReaderTest::RootChildren() const {
  std::vector<std::string> lNames;
  KFbxNode* lRoot = mScene->GetRootNode();
  // A scene without a root node gives an empty list.
  for (int i = 0; lRoot && i < lRoot->GetChildCount(); ++i) lNames.push_back(lRoot->GetChild(i)->GetName());
  return lNames;
}

}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
