/*
 * Tests what the reader and writer base classes do on their own: their starting state, their error
 * texts and their walks over a node tree. The bare subclasses give the file operations fixed
 * results and leave the rest to the bases. The fixture builds small trees for the name checks and
 * the root search to walk.
 */
#include <gtest/gtest.h>

#include "io/plugins/kfbxreader.h"
#include "io/plugins/kfbxwriter.h"
#include "io_test_util.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/document/kfbxscene.h"

namespace zevude_2006_11_1 {
namespace {

// The smallest concrete reader and writer: the bases' own operations are
// what these tests look at.
class BareReader : public KFbxReader {
 public:
  using KFbxReader::KFbxReader;
  bool FileOpen(const char*) override { return false; }
  bool FileClose() override { return false; }
  bool IsFileOpen() override { return false; }
  KFbxStreamOptions* GetReadOptions(bool) override { return nullptr; }
  bool Read(KFbxScene&, KFbxStreamOptions*) override { return false; }
};

class BareWriter : public KFbxWriter {
 public:
  using KFbxWriter::KFbxWriter;
  bool FileCreate(const char*) override { return false; }
  bool FileClose() override { return false; }
  bool IsFileOpen() override { return false; }
  KFbxStreamOptions* GetWriteOptions() override { return nullptr; }
  bool Write(KFbxScene&, KFbxStreamOptions*) override { return false; }
  bool PreprocessScene(KFbxScene&) override { return true; }
  bool PostprocessScene(KFbxScene&) override { return true; }
};

class ReaderWriterTest : public test::IOTest {
 protected:
  // Uses EXPECT because ASSERT cannot stand in a function that returns a value. A null parent
  // leaves the node on its own, as the root of a new tree.
  KFbxNode* Node(const char* pName, KFbxNode* pParent) {
    KFbxNode* lNode = KFbxNode::Create(mManager, pName);
    EXPECT_NE(lNode, nullptr);
    if (lNode && pParent) {
      EXPECT_TRUE(pParent->AddChild(lNode));
    }
    return lNode;
  }
};

TEST_F(ReaderWriterTest, BasesStartWithoutErrorOrVersion) {
  BareReader lReader(*mManager);
  BareWriter lWriter(*mManager);
  EXPECT_EQ(lReader.GetLastErrorID(), -1);
  EXPECT_STREQ(lReader.GetLastErrorString(), "");
  int lMajor = 9, lMinor = 9, lRevision = 9;
  // BareReader does not override GetVersion, so the base answers here and has to overwrite the 9s.
  lReader.GetVersion(lMajor, lMinor, lRevision);
  EXPECT_EQ(lMajor + lMinor + lRevision, 0);
  EXPECT_EQ(lWriter.GetLastErrorID(), -1);
  EXPECT_STREQ(lWriter.mFileVersion.Buffer(), "");
  EXPECT_EQ(lWriter.mFileVersionNumber, 0);
  lReader.GetError().SetLastErrorID(KFbxReader::eWrongPassword);
  EXPECT_STREQ(lReader.GetLastErrorString(), "Wrong password");
  lWriter.GetError().SetLastErrorID(KFbxWriter::eEmbeddedOutOfSpace);
  EXPECT_STREQ(lWriter.GetLastErrorString(), "Out of memory resources for embedding textures");
}

TEST_F(ReaderWriterTest, DuplicateNamesAreListedOnceEach) {
  BareReader lReader(*mManager);
  KFbxNode* lRoot = Node("root", nullptr);
  // Three nodes named twin sit at two depths: two under the root and one under the first twin. The
  // name is still listed once, and it is appended, so the text already in the message stays.
  KFbxNode* lA = Node("twin", lRoot);
  Node("twin", lA);
  Node("other", lRoot);
  Node("twin", lRoot);
  KString lMessage("before");
  EXPECT_FALSE(lReader.CheckDuplicateNodeNames(lRoot, lMessage));
  EXPECT_STREQ(lMessage.Buffer(), "before\n    twin");

  KFbxNode* lClean = Node("clean", nullptr);
  Node("a", lClean);
  Node("b", lClean);
  KString lUnchanged("same");
  EXPECT_TRUE(lReader.CheckDuplicateNodeNames(lClean, lUnchanged));
  EXPECT_STREQ(lUnchanged.Buffer(), "same");
  // A null root counts as a tree without duplicates.
  EXPECT_TRUE(lReader.CheckDuplicateNodeNames(nullptr, lUnchanged));
}

// A space, a tab and a line break all count as blanks. The expected text follows the walk: "two
// words", then its child with the tab, then the later sibling with the line break, passing over
// "fine".
TEST_F(ReaderWriterTest, BlanksInNodeNamesAreListedDepthFirst) {
  BareWriter lWriter(*mManager);
  KFbxNode* lRoot = Node("root", nullptr);
  KFbxNode* lParent = Node("two words", lRoot);
  Node("tab\t", lParent);
  Node("fine", lRoot);
  Node("new\nline", lRoot);
  KString lMessage;
  EXPECT_FALSE(lWriter.CheckSpaceInNodeNames(lRoot, lMessage));
  EXPECT_STREQ(lMessage.Buffer(), "\n    two words\n    tab\t\n    new\nline");
  KString lClean;
  EXPECT_TRUE(lWriter.CheckSpaceInNodeNames(Node("solo", nullptr), lClean));
  EXPECT_STREQ(lClean.Buffer(), "");
}

TEST_F(ReaderWriterTest, FindRootNodeFollowsOnlyChildrenToTheMarkedNode) {
  BareWriter lWriter(*mManager);
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  ASSERT_NE(lScene, nullptr);
  KFbxNode* lSceneRoot = lScene->GetRootNode();
  ASSERT_NE(lSceneRoot, nullptr);
  EXPECT_EQ(lWriter.FindRootNode(*lScene), nullptr);

  KFbxNode* lA = Node("a", lSceneRoot);
  KFbxNode* lB = Node("b", lA);
  // A chain of only children is not enough; the result stays null until a node on it carries the
  // mark.
  EXPECT_EQ(lWriter.FindRootNode(*lScene), nullptr);
  lB->SetRootMark(true);
  EXPECT_EQ(lWriter.FindRootNode(*lScene), lB);

  // With c beside a, the scene root has two children and the search cannot go down, so the result
  // is null although b still carries its mark.
  Node("c", lSceneRoot);
  EXPECT_EQ(lWriter.FindRootNode(*lScene), nullptr);
}

}  // namespace
}  // namespace zevude_2006_11_1
