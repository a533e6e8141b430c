#ifndef ZEVUDE_TESTS_FBX_FBX5READERTESTHELPERS_H
#define ZEVUDE_TESTS_FBX_FBX5READERTESTHELPERS_H

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "animation/curvenodes/kfcurvenode.h"
#include "fbx6readertesthelpers.h"

namespace zevude_2006_11_1 {

class KFbxStreamOptionsFbxReader;

namespace testing_fbx {

// A sample file of a corrupt-file sweep: the test's name, binary or ASCII,
// and the file version.
struct Sample {
  const char* mName;
  bool mBinary;
  int mVersion;
};

// Names a test over samples after its sample.
inline std::string SampleName(const ::testing::TestParamInfo<Sample>& pInfo) {
  return std::string(pInfo.param.mName);
}

// Writes a new FBX file of pVersion at pPath: pTree as the main section,
// then what pMore writes at its top level (may be empty), then, for a binary
// file with pSummary, an extension section holding the "Summary" pSummary
// writes.
void WriteFbx5File(const std::string& pPath, bool pBinary, int pVersion,
                   const std::vector<TField>& pTree,
                   const std::function<void(KFbx&)>& pMore = {},
                   const std::function<void(KFbx&)>& pSummary = {});

// A "Channel" block of a node's take: "Transform" with keys on T/X at the
// given seconds.
void WriteTranslationXChannel(KFbx& pFbx, const std::vector<std::pair<double, float>>& pKeys);

// A field with a text value (none when null) opening a block, and its end.
void BeginBlock(KFbx& pFbx, const char* pName, const char* pValue = nullptr);
void EndBlock(KFbx& pFbx);

// A time-span field (start and stop in seconds), such as "LocalTime".
void WriteSpan(KFbx& pFbx, const char* pName, double pStart, double pStop);

// Opens the block of take pName: "FileName" (pName and ".tak"),
// "LocalTime" and "ReferenceTime" (in seconds). EndBlock closes it.
void BeginTakeBlock(KFbx& pFbx, const char* pName, double pLocalStart, double pLocalStop,
                    double pReferenceStart, double pReferenceStop);

// Inside a "Take" block: "TimeWarps" with the warp 1 (0 to 4 s over 2 s)
// and the "Transform" channel of "Model::Cube", whose T runs through that
// warp, with T/X keys 0 at 0 s and 8 at 4 s.
// A "TimeWarps" block: "Version" 100, then one "TW" per warp of pWarps, with
// ids from 1 in their order.
void WriteTimeWarpsBlock(KFbx& pFbx, const std::vector<KFCurveNode*>& pWarps);

void WriteWarpedCubeTake(KFbx& pFbx);

// "Takes" with the one take pTake (current), whose block holds "FileName"
// when pFileName is given and the T/X channel of pModel with keys at 0, 1
// and 2 seconds.
void WriteOneTake(KFbx& pFbx, const char* pTake, const char* pModel, const char* pFileName);

// Writes pScene to pPath with the registry's FBX writer pFormat (0 FBX 6
// binary, 1 ASCII, 2 enciphered, 3 FBX 5 binary, 4 FBX 5 ASCII) through an
// exporter of pManager, with the default options: "" when written, else
// the exporter's error text.
std::string ExportFbx(KZevUdeManager& pManager, KFbxScene& pScene, int pFormat,
                      const std::string& pPath);

// The bytes of a TIFF file of a pWidth x pHeight RGB image with the pixels
// 10, 20, 30, 40 ... (written to pScratch, which is removed again).
std::string TiffImageBytes(const std::string& pScratch, int pWidth, int pHeight);

// The fields of a "Clip" video holding pContent, the TIFF conversion of
// "brick.png" (stored as "/art/brick.png", relative name "brick.png"): as a
// "Video" block of "Media" and, with its path in a "Properties" block, as a
// video object.
std::vector<TField> EmbeddedClipFields(const std::string& pContent);
std::vector<TField> EmbeddedVideoObjectFields(const std::string& pContent);

// A manager, a scene and a folder per test, as for the FBX 6 reader.
class Fbx5ReaderTest : public Fbx6ReaderTest {
 protected:
  using Fbx6ReaderTest::Import;
  // Copies the fixture tests/data/fbx/pName into the test's folder; its new
  // path.
  std::string CopyFixture(const char* pName);
  // Imports a copy of the fixture pName with pOptions (the defaults when
  // null): the import succeeds and the copy stays as it was.
  void ImportFixture(const char* pName, KFbxStreamOptionsFbxReader* pOptions = nullptr);
  // Reader options (owned by the manager; the caller destroys them) with
  // the bool options pOff set false.
  KFbxStreamOptionsFbxReader* OptionsWithout(std::initializer_list<const char*> pOff);
  // Imports pPath with pOptions (the importer's defaults when null).
  bool Import(const std::string& pPath, const char* pPassword, KFbxStreamOptionsFbxReader* pOptions);
  // Imports pPath without options: the importer asks the reader for the
  // file's own (takes included). False when Initialize or Import fails.
  bool ImportWithFileOptions(const std::string& pPath);
  // The file's read options through the importer (null when none); owned by
  // the manager.
  KFbxStreamOptionsFbxReader* FileOptions(const std::string& pPath, bool pParse = true);
  // The names of the root's children, in order.
  std::vector<std::string> RootChildren() const;
};

}  // namespace testing_fbx
}  // namespace zevude_2006_11_1

#endif
