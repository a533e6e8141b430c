// Channel blocks of binary files read where they lie (no level made of
// them) read as the same blocks entered level by level: sound, cut short or
// with bytes changed, the trees, the errors and the reader's place agree.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "../animation/curvenodetesthelpers.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "animation/curves/kfcurve.h"
#include "fbx/fields/kfbxfieldfile.h"
#include "fbxtesthelpers.h"

namespace zevude_2006_11_1 {
namespace channel_blocks_in_place {
namespace {

using testing_curves::NodePtr;
using testing_fbx::Bytes;

// A field file that enters every block, as files read no block in place.
class LevelsOnlyFile : public KFbxFieldFile {
 public:
  LevelsOnlyFile() { SetReadInPlace(false); }
};

// pFile opened on pBytes as testing_fbx::MemoryReader opens a file.
bool OpenOn(KFbxFieldFile& pFile, const Bytes& pBytes, std::unique_ptr<uint8_t[]>& pBuffer) {
  pBuffer.reset(new uint8_t[pBytes.empty() ? 1 : pBytes.size()]);
  if (!pBytes.empty()) std::memcpy(pBuffer.get(), pBytes.data(), pBytes.size());
  pFile.GetBaseFile()->OpenMemory(pBuffer.get(), pBytes.size(), false);
  pFile.SetOpenMode(0);
  if (!pFile.ReadBinaryHeader()) return false;
  pFile.SetBinary(true);
  pFile.SetSingleSection();
  if (!pFile.LoadReadBuffer()) return false;
  pFile.SetCurrentSection(0);
  return pFile.OpenReadTree(pFile.GetSectionStart(0));
}

// A take's tree: keys of three kinds on the transform, layer types, a user
// name of its own, a leaf with only a default.
NodePtr MakeTree() {
  NodePtr lRoot(KFCurveNodeCreate("Take", static_cast<KDataType*>(nullptr)));
  KFCurveNode* lTransform = testing_curves::Transform();
  const struct {
    const char* mPath;
    uint32_t mInterpolation;
  } kKeyed[] = {{"T/X", KFCURVE_INTERPOLATION_CUBIC},
                {"R/Z", KFCURVE_INTERPOLATION_CONSTANT},
                {"S/Y", KFCURVE_INTERPOLATION_LINEAR}};
  for (const auto& lKeyed : kKeyed) {
    testing_curves::Keys(lTransform->FindByName(lKeyed.mPath)->GetKFCurve(),
                         {{0.0, 1.0f}, {1.5, 2.5f}, {2.5, -3.0f}}, lKeyed.mInterpolation);
  }
  lRoot->Add(lTransform);
  KFCurveNode* lShown = testing_curves::Leaf("Visibility", 1.0f);
  lShown->SetUserName("Shown");
  lRoot->Add(lShown);
  lRoot->Add(testing_curves::Leaf("Field Of View", 45.0f));
  return lRoot;
}

// The file: the tree's channel inside a model's block (where channels are
// read in take files), then a field after it.
Bytes TreeFile() {
  NodePtr lTree = MakeTree();
  testing_fbx::MemoryWriter lWriter(true);
  lWriter->FieldWriteBegin("Model");
  lWriter->FieldWriteString("Model::Cube");
  lWriter->FieldWriteBlockBegin();
  lTree->FbxStore(&lWriter.File());
  lWriter->FieldWriteBlockEnd();
  lWriter->FieldWriteEnd();
  lWriter->FieldWriteBegin("After");
  lWriter->FieldWriteInt(7);
  lWriter->FieldWriteEnd();
  return lWriter.Finish();
}

void Describe(std::ostream& pOut, const KFCurveNode& pNode) {
  pOut << "[" << pNode.GetName() << "|" << pNode.GetUserName() << "|" << pNode.GetDataType()
       << "|" << pNode.GetLayerType() << "|" << pNode.GetLayerID();
  if (const KFCurve* lCurve = pNode.GetKFCurve()) {
    pOut << " curve " << lCurve->GetValue() << " " << lCurve->KeyGetCount() << " "
         << lCurve->GetColor()[0] << "," << lCurve->GetColor()[1] << "," << lCurve->GetColor()[2];
    for (int i = 0; i < lCurve->KeyGetCount(); ++i) {
      const KFCurveKey lKey = lCurve->KeyGet(i);
      pOut << " (" << lKey.GetTime().Get() << " " << lKey.GetValue() << " " << lKey.GetFlags();
      for (int s = 0; s < 4; ++s) pOut << " " << lKey.GetDataRaw(s);
      pOut << ")";
    }
  }
  for (int i = 0; i < pNode.GetCount(); ++i) Describe(pOut, *pNode.Get(i));
  pOut << "]";
}

// Reads the model's channel from pBytes through pFile into a tree of the
// take's shape (pFill) or a new one, and tells what came of it.
std::string ReadThrough(KFbxFieldFile& pFile, const Bytes& pBytes, bool pFill) {
  std::unique_ptr<uint8_t[]> lBuffer;
  if (!OpenOn(pFile, pBytes, lBuffer)) return "not opened";
  std::ostringstream lOut;
  if (pFile.FieldReadBegin("Model")) {
    if (pFile.FieldReadBlockBegin()) {
      NodePtr lTree;
      if (pFill) {
        lTree.reset(KFCurveNodeCreate("Take", static_cast<KDataType*>(nullptr)));
        lTree->Add(testing_curves::Transform());
        lTree->Add(testing_curves::Leaf("Visibility"));
        if (pFile.FieldReadBegin("Channel")) {
          lOut << lTree->FbxRetrieve(&pFile, false, true, false);
          pFile.FieldReadEnd();
        }
      } else {
        lTree.reset(FbxRetrieveCurveNode(&pFile, false, false));
      }
      if (lTree) Describe(lOut, *lTree);
      lOut << " next " << pFile.FieldReadInt("Channel", -1);
      pFile.FieldReadBlockEnd();
    }
    pFile.FieldReadEnd();
  }
  lOut << " after " << pFile.FieldReadInt("After", -1) << " damaged "
       << pFile.GetDamagedBlockCount() << " " << pFile.GetDamagedBlockDetail().Buffer()
       << " error " << pFile.GetLastErrorID() << " " << pFile.GetLastErrorString();
  return lOut.str();
}

// Both ways of reading pBytes agree.
void ExpectSameReads(const Bytes& pBytes) {
  for (const bool lFill : {false, true}) {
    KFbxFieldFile lInPlace;
    LevelsOnlyFile lLevels;
    ASSERT_EQ(ReadThrough(lInPlace, pBytes, lFill), ReadThrough(lLevels, pBytes, lFill))
        << (lFill ? "filling a tree" : "a new tree");
  }
}

// Counts the blocks entered.
template <typename File>
class CountingFile : public File {
 public:
  bool FieldReadBlockBegin() override {
    ++mEntered;
    return File::FieldReadBlockBegin();
  }
  int mEntered = 0;
};

TEST(FbxChannelBlocksInPlace, SoundFileReadsAsThroughLevels) {
  const Bytes lFile = TreeFile();
  ExpectSameReads(lFile);
  // The channels' blocks were read in place, but for the root's and that of
  // the channel with a user name (entered as blocks with fields of other
  // kinds are): the model's and those two blocks of seventeen.
  CountingFile<KFbxFieldFile> lInPlace;
  CountingFile<LevelsOnlyFile> lLevels;
  EXPECT_EQ(ReadThrough(lInPlace, lFile, false), ReadThrough(lLevels, lFile, false));
  EXPECT_EQ(lInPlace.mEntered, 3);
  EXPECT_EQ(lLevels.mEntered, 17);
}

TEST(FbxChannelBlocksInPlace, DamagedFilesReadAsThroughLevels) {
  const Bytes lFile = TreeFile();
  // Every prefix, then every byte changed a few ways: flipped low bits and
  // case, cleared, set, and made a value letter.
  for (size_t lSize = 0; lSize < lFile.size(); ++lSize) {
    SCOPED_TRACE(lSize);
    ExpectSameReads(Bytes(lFile.begin(), lFile.begin() + static_cast<std::ptrdiff_t>(lSize)));
    if (::testing::Test::HasFatalFailure()) return;
  }
  for (size_t lAt = 0; lAt < lFile.size(); ++lAt) {
    for (const int lChange : {0x101, 0x120, 0x000, 0x0ff, int{'D'}, int{'I'}, int{'S'}}) {
      SCOPED_TRACE(::testing::Message() << lAt << " " << lChange);
      Bytes lBytes = lFile;
      lBytes[lAt] = static_cast<uint8_t>(lChange > 0xff ? lBytes[lAt] ^ (lChange & 0xff) : lChange);
      if (lBytes[lAt] == lFile[lAt]) continue;
      ExpectSameReads(lBytes);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace channel_blocks_in_place
}  // namespace zevude_2006_11_1
