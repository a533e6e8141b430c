/*
 * Trees of curve nodes are stored as channels and read back, in binary and in ASCII, either as a
 * new tree or into one that already exists. MakeTree builds the source, and ExpectSameTree walks
 * the read and written trees together, comparing names, defaults and keys. The tests also check
 * where the reader stands once a channel has been read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../animation/curvenodetesthelpers.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "fbxtesthelpers.h"

namespace zevude_2006_11_1 {
namespace {

using testing_curves::Keys;
using testing_curves::Leaf;
using testing_curves::Transform;
using testing_fbx::Bytes;
using testing_fbx::MemoryReader;
using testing_fbx::MemoryWriter;

// Lets a unique_ptr release nodes through DeleteCurveObject instead of a plain delete.
struct NodeDeleter {
  void operator()(KFCurveNode* pNode) const { DeleteCurveObject(pNode); }
};
using NodePtr = std::unique_ptr<KFCurveNode, NodeDeleter>;

// A take's tree: the transform with keys on some axes, a leaf with a user
// name of its own and a leaf with only a default.
NodePtr MakeTree() {
  // Only the root is held by a smart pointer. The nodes added to it are not released separately
  // here.
  NodePtr lRoot(KFCurveNodeCreate("Take", static_cast<KDataType*>(nullptr)));
  KFCurveNode* lTransform = Transform();
  Keys(lTransform->FindByName("T/X")->GetKFCurve(), {{0.0, 1.0f}, {1.0, 2.5f}, {2.5, -3.0f}});
  Keys(lTransform->FindByName("R/Z")->GetKFCurve(), {{0.5, 90.0f}, {1.5, 180.0f}},
       KFCURVE_INTERPOLATION_CONSTANT);
  lRoot->Add(lTransform);
  KFCurveNode* lVisibility = Leaf("Visibility", 1.0f);
  lVisibility->SetUserName("Shown");
  Keys(lVisibility->GetKFCurve(), {{0.25, 0.0f}, {0.75, 1.0f}});
  lRoot->Add(lVisibility);
  lRoot->Add(Leaf("Field Of View", 45.0f));
  return lRoot;
}

// Walks both trees by child index, so the order of children has to agree too. Child counts and the
// presence of a curve are asserted first because the later steps index and dereference pRead on
// the strength of them. The path grows with each level, for example "Take/Visibility", and names
// the node in a failure.
void ExpectSameTree(const KFCurveNode& pRead, const KFCurveNode& pWritten, const std::string& pPath) {
  SCOPED_TRACE(pPath);
  EXPECT_STREQ(pRead.GetName(), pWritten.GetName());
  EXPECT_STREQ(pRead.GetUserName(), pWritten.GetUserName());
  ASSERT_EQ(pRead.GetCount(), pWritten.GetCount());
  ASSERT_EQ(pRead.GetKFCurve() != nullptr, pWritten.GetKFCurve() != nullptr);
  if (const KFCurve* lWritten = pWritten.GetKFCurve()) {
    const KFCurve* lRead = pRead.GetKFCurve();
    EXPECT_EQ(lRead->GetValue(), lWritten->GetValue());
    ASSERT_EQ(lRead->KeyGetCount(), lWritten->KeyGetCount());
    for (int i = 0; i < lWritten->KeyGetCount(); ++i) {
      EXPECT_EQ(lRead->KeyGetTime(i), lWritten->KeyGetTime(i));
      EXPECT_EQ(lRead->KeyGetValue(i), lWritten->KeyGetValue(i));
      EXPECT_EQ(lRead->KeyGetInterpolation(i), lWritten->KeyGetInterpolation(i));
    }
  }
  for (int i = 0; i < pWritten.GetCount(); ++i) {
    ExpectSameTree(*pRead.Get(i), *pWritten.Get(i), pPath + "/" + pWritten.Get(i)->GetName());
  }
}

class FbxCurveNodeFields : public ::testing::TestWithParam<bool> {};

TEST_P(FbxCurveNodeFields, ChannelTreesReadBack) {
  NodePtr lTree = MakeTree();
  MemoryWriter lWriter(GetParam());
  ASSERT_TRUE(lTree->FbxStore(&lWriter.File()));
  // A field behind the channel shows whether reading the channel leaves the reader at the right
  // level.
  lWriter->FieldWriteBegin("After");
  lWriter->FieldWriteInt(7);
  lWriter->FieldWriteEnd();
  const Bytes lFile = lWriter.Finish();
  EXPECT_EQ(lWriter->GetLastErrorID(), -1);

  MemoryReader lReader(lFile);
  ASSERT_TRUE(lReader.Opened());
  NodePtr lRead(FbxRetrieveCurveNode(&lReader.File(), false, true));
  ASSERT_NE(lRead, nullptr);
  ExpectSameTree(*lRead, *lTree, "Take");
  // The reader stays at the top level, after the channel.
  EXPECT_EQ(lReader->FieldReadInt("After", 0), 7);
  // Only one channel was written, so a second request gives null, and finding none must not set an
  // error.
  EXPECT_EQ(FbxRetrieveCurveNode(&lReader.File()), nullptr);
  EXPECT_EQ(lReader->GetLastErrorID(), -1);
}

TEST_P(FbxCurveNodeFields, ChannelsFillAnExistingTree) {
  NodePtr lTree = MakeTree();
  MemoryWriter lWriter(GetParam());
  ASSERT_TRUE(lTree->FbxStore(&lWriter.File()));
  MemoryReader lReader(lWriter.Finish());
  // A tree of the same shape without keys takes the stored keys.
  NodePtr lTarget(KFCurveNodeCreate("Take", static_cast<KDataType*>(nullptr)));
  lTarget->Add(Transform());
  lTarget->Add(Leaf("Visibility"));
  lTarget->Add(Leaf("Field Of View"));
  // Here the test enters the "Channel" field itself and leaves it afterwards, as FbxRetrieve is
  // called on a node with that field already open. FbxRetrieveCurveNode above is called without
  // this step.
  ASSERT_TRUE(lReader->FieldReadBegin("Channel"));
  ASSERT_TRUE(lTarget->FbxRetrieve(&lReader.File(), false, true, true));
  lReader->FieldReadEnd();
  // The target's visibility leaf was made without a user name, so a match also shows that "Shown"
  // came from the file.
  ExpectSameTree(*lTarget, *lTree, "Take");
}

INSTANTIATE_TEST_SUITE_P(BinaryAndAscii, FbxCurveNodeFields, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& pInfo) {
                           return pInfo.param ? "Binary" : "Ascii";
                         });

}  // namespace
}  // namespace zevude_2006_11_1
