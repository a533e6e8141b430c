// Renaming strategies, the scene renamer, and the table of file names it
// can name into instead of the scene.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/model/kzevudemanager.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/passes/kfbxfilenames.h"
#include "scene/passes/kfbxscenerenamer.h"
#include "scene/passes/krenamingstrategy.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene_test_util.h"

namespace zevude_2006_11_1 {
namespace {

// Gives each test an empty scene made with the base fixture's manager. mObjects keeps the order of
// adding, so name lists taken from it before and after a renaming can be compared index by index.
class RenamerTest : public test::SceneTest {
 protected:
  void SetUp() override {
    // The base makes mManager, which the scene below is created with, so it has to run first.
    test::SceneTest::SetUp();
    mScene = KFbxScene::Create(mManager, "scene");
    ASSERT_NE(mScene, nullptr);
  }

  // Without a parent the node goes under the scene's root and so starts a hierarchy of its own.
  // EXPECT is used because ASSERT cannot stand in a function that returns a value.
  KFbxNode* AddNode(const char* pName, KFbxNode* pParent = nullptr) {
    KFbxNode* lNode = KFbxNode::Create(mManager, pName);
    EXPECT_TRUE((pParent ? pParent : mScene->GetRootNode())->AddChild(lNode));
    return lNode;
  }

  // The names of the given nodes after renaming with pMode.
  std::vector<std::string> RenameNodes(const std::vector<const char*>& pNames, int pMode) {
    // All nodes are in the scene before the renamer runs, so the order of pNames decides which of
    // two equal names stays: the earlier one. The result has the same order.
    std::vector<KFbxNode*> lNodes;
    for (const char* lName : pNames) lNodes.push_back(AddNode(lName));
    KFbxSceneRenamer lRenamer(mScene);
    lRenamer.RenameFor(pMode);
    std::vector<std::string> lResult;
    for (KFbxNode* lNode : lNodes) lResult.push_back(lNode->GetName());
    return lResult;
  }

  // Names every mode changes: exact and case-only clashes, characters to
  // clean, a leading digit, name spaces met in two hierarchies, clash marks.
  // (A mark followed by no separator but its own "_" once kept mode 17
  // from ever ending.)
  void AddClashingObjects() {
    KFbxNode* lFirst = AddNode("a:top");
    KFbxNode* lSecond = AddNode("a:other");
    // A braced list is evaluated from left to right, so mObjects gets top, child, other, leaf,
    // while a:top and a:other are siblings under the root.
    for (KFbxNode* lNode : {lFirst, AddNode("a:child", lFirst), lSecond, AddNode("a:leaf", lSecond)}) {
      mObjects.push_back(lNode);
    }
    for (const char* lName : {"Box", "Box", "box", "9 lives", "x.y", "Box_ncl1_1", "p_NSclash1:q"}) {
      mObjects.push_back(AddNode(lName));
    }
    // An exact and a case-only clash again, now among materials, which hang on the scene as source
    // objects and not in the node tree.
    for (const char* lName : {"Metal", "metal", "Metal"}) {
      KFbxSurfaceMaterial* lMaterial = KFbxSurfaceMaterial::Create(mManager, lName);
      mScene->ConnectSrcObject(lMaterial);
      mObjects.push_back(lMaterial);
    }
  }

  // Each entry is "name|name space", for instance "a:top|a". No name used here contains a bar, so
  // the entry can be split again at the first one.
  std::vector<std::string> ObjectNames() const {
    std::vector<std::string> lNames;
    for (const KFbxObject* lObject : mObjects) {
      lNames.push_back(std::string(lObject->GetName()) + "|" + lObject->GetNameSpace());
    }
    return lNames;
  }

  // Has the same form and order as ObjectNames, but asks the table, which falls back on the
  // object's own name where it holds none.
  std::vector<std::string> NamesIn(const KFbxFileNames& pNames) const {
    std::vector<std::string> lNames;
    for (const KFbxObject* lObject : mObjects) {
      lNames.push_back(std::string(pNames.NameOf(*lObject)) + "|" + pNames.NameSpaceOf(*lObject));
    }
    return lNames;
  }

  KFbxScene* mScene = nullptr;
  std::vector<KFbxObject*> mObjects;
};

using Names = std::vector<std::string>;

// The first use of a name is kept and returns false; each repeat returns true and gets its count
// appended, so the second "Box" becomes "Box1" and the third "Box2".
TEST(RenamingStrategy, NumberStrategyCountsRepeatsOfTheNamesGiven) {
  KNumberRenamingStrategy lStrategy;
  KObjectName lFirst("Box"), lSecond("Box"), lThird("Box"), lGenerated("Box1");
  EXPECT_FALSE(lStrategy.Rename(lFirst));
  EXPECT_TRUE(lStrategy.Rename(lSecond));
  EXPECT_TRUE(lStrategy.Rename(lThird));
  EXPECT_STREQ(lFirst.GetCurrentName(), "Box");
  EXPECT_STREQ(lSecond.GetCurrentName(), "Box1");
  EXPECT_STREQ(lThird.GetCurrentName(), "Box2");
  // Only the names as given are recorded: a name equal to a result is kept.
  EXPECT_FALSE(lStrategy.Rename(lGenerated));
  EXPECT_STREQ(lGenerated.GetCurrentName(), "Box1");

  // A clone starts without the records of its source: "Box" is new to it although lStrategy has
  // met it three times. The caller deletes the clone.
  KRenamingStrategy* lClone = lStrategy.Clone();
  KObjectName lFresh("Box");
  EXPECT_FALSE(lClone->Rename(lFresh));
  delete lClone;
  lStrategy.Clear();
  KObjectName lAfterClear("Box");
  EXPECT_FALSE(lStrategy.Rename(lAfterClear));
}

TEST(RenamingStrategy, NumberStrategyKeepsEveryRecordAcrossGrowth) {
  // Enough names to grow the record list several times; each name's count
  // must survive the growth.
  KNumberRenamingStrategy lStrategy;
  for (int i = 0; i < 1000; ++i) {
    KObjectName lName(("n" + std::to_string(i)).c_str());
    EXPECT_FALSE(lStrategy.Rename(lName));
  }
  // Takes the first and last names and neighbours around 64 and 512. A lost record would return
  // false, and a mixed-up count would give a number other than 1; "n64" has to become "n641".
  for (int i : {0, 63, 64, 65, 511, 512, 999}) {
    const std::string lText = "n" + std::to_string(i);
    KObjectName lRepeat(lText.c_str());
    EXPECT_TRUE(lStrategy.Rename(lRepeat));
    EXPECT_EQ(std::string(lRepeat.GetCurrentName()), lText + "1");
  }
}

// The text is changed in place. With the flag true a colon stays in it; with false the part before
// the colon is cut off, cleaned too, and kept as the strategy's name space prefix.
TEST(RenamingStrategy, CleanNameCharactersWithAndWithoutKeepFlag) {
  KFbxRenamingStrategy lStrategy(0, false);
  KString lText("a b-c");
  EXPECT_STREQ(lStrategy.CleanNameCharacters(lText, "_", true).Buffer(), "a_b_c");
  EXPECT_STREQ(lStrategy.GetNameSpacePrefix(), "");

  KString lSpaced("n s:x y");
  lStrategy.CleanNameCharacters(lSpaced, "_", false);
  EXPECT_STREQ(lSpaced.Buffer(), "x_y");
  EXPECT_STREQ(lStrategy.GetNameSpacePrefix(), "n_s");

  // The last letter is two bytes in UTF-8 and each byte is replaced by itself, hence two dashes.
  KString lKept("ns:x\xC3\xA9");
  lStrategy.CleanNameCharacters(lKept, "-", true);
  EXPECT_STREQ(lKept.Buffer(), "ns:x--");
  // A name without a colon has to leave an empty prefix, whatever earlier calls on the same
  // strategy stored.
  KString lBare("plain");
  lStrategy.CleanNameCharacters(lBare, "_", false);
  EXPECT_STREQ(lStrategy.GetNameSpacePrefix(), "");
}

TEST(RenamingStrategy, RestoreTakesTheMarksOff) {
  struct Case {
    const char* mName;
    bool mClean;
    const char* mRestored;
    bool mChanged;
  };
  // "_ncl1_" is followed by a number and is simply dropped, together with a bracketed number
  // before it. "_ncl2_" is followed by a bit mask of positions: ul lowers them, lu raises them. 6
  // is bits 1 and 2, so "aBC" becomes "abc"; 5 is bits 0 and 2, so "abc" becomes "AbC". Brackets
  // around anything but a number keep the mark in place, and cleaning alone does not count as a
  // change.
  const Case kCases[] = {
      {"Box_ncl1_3", true, "Box", true},
      {"Box(1)_ncl1_2", true, "Box", true},
      {"Box_ncl2_ul1", true, "box", true},
      {"aBC_ncl2_ul6", true, "abc", true},
      {"abc_ncl2_lu5", true, "AbC", true},
      {"Box(x)_ncl1_1", false, "Box(x)_ncl1_1", false},
      {"Box(x)_ncl1_1", true, "Box_x__ncl1_1", false},
      {"Plain", true, "Plain", false},
      {"ns:Box_ncl1_1", true, "ns:Box", true},
      // A mask too large for 32 bits is ignored.
      {"ab_ncl2_ul99999999999", true, "ab", true},
  };
  for (const Case& lCase : kCases) {
    // Built with 1 the strategy takes marks off in Rename; built with 0, as in other tests, it
    // puts them on.
    KFbxRenamingStrategy lStrategy(1, false);
    lStrategy.SetCleanCharacters(lCase.mClean);
    KObjectName lName(lCase.mName);
    EXPECT_EQ(lStrategy.Rename(lName), lCase.mChanged) << lCase.mName;
    EXPECT_STREQ(lName.GetCurrentName(), lCase.mRestored) << lCase.mName;
  }
}

// The result is the recorded spelling plus a mask of the letters to change. Position 1 gives 1 <<
// 1 = 2, hence "lu2"; position 35 has no bit and leaves no trace.
TEST(RenamingStrategy, CaseMasksRecordOnlyTheFirst32Positions) {
  KFbxRenamingStrategy lStrategy(0, false);
  lStrategy.SetMode(2);
  std::string lLong(40, 'a');
  std::string lOther = lLong;
  lOther[35] = 'A';  // differs only beyond the masks
  lOther[1] = 'A';
  KObjectName lFirst(lLong.c_str()), lSecond(lOther.c_str());
  EXPECT_FALSE(lStrategy.MakeNameUnique(lFirst));
  EXPECT_TRUE(lStrategy.MakeNameUnique(lSecond));
  EXPECT_EQ(std::string(lSecond.GetCurrentName()), lLong + "_ncl2_lu2");
}

// Names are matched without regard to case eight bytes a step: at every
// length around the steps, a name that differs from a recorded one only in
// the case of its letters clashes with it, and one that differs in a byte
// next to the letters' ranges or past ASCII does not.
TEST(RenamingStrategy, CaseClashesAtEveryLengthAndPosition) {
  // Holds letters, among them the range ends 'a' and 'Z', and pairs of other bytes that differ by
  // 0x20 just as the two cases of a letter do.
  const std::string lAlphabet = "aZ@`[{\xC1\xE1Mix_0edCASE";
  auto lSwapCase = [](char pChar) {
    if (pChar >= 'a' && pChar <= 'z') return static_cast<char>(pChar - 'a' + 'A');
    if (pChar >= 'A' && pChar <= 'Z') return static_cast<char>(pChar - 'A' + 'a');
    return pChar;
  };
  // A byte that lowering must leave apart from pChar ('@' and '`', '['
  // and '{', 0xC1 and 0xE1 differ as 'A' and 'a' do); pChar when none.
  auto lNeighbour = [](char pChar) {
    switch (pChar) {
      case '@': return '`';
      case '`': return '@';
      case '[': return '{';
      case '{': return '[';
      case '\xC1': return '\xE1';
      case '\xE1': return '\xC1';
      default: return pChar;
    }
  };
  for (size_t lLength = 1; lLength <= 40; ++lLength) {
    for (size_t lStart = 0; lStart < lAlphabet.size(); ++lStart) {
      std::string lText;
      // The alphabet has 19 characters and 3 shares no factor with 19, so a text of 19 or more
      // contains every one, and each start shifts them to other positions.
      for (size_t i = 0; i < lLength; ++i) lText += lAlphabet[(lStart + 3 * i) % lAlphabet.size()];
      std::string lSwapped = lText;
      for (char& lChar : lSwapped) lChar = lSwapCase(lChar);
      std::string lApart = lText;
      // Only the last byte that has a neighbour is exchanged, so the two texts differ in a single
      // place. Counting down with i-- > 0 ends at index 0 without wrapping the unsigned i.
      for (size_t i = lLength; i-- > 0;) {
        if (lNeighbour(lApart[i]) != lApart[i]) {
          lApart[i] = lNeighbour(lApart[i]);
          break;
        }
      }
      KFbxRenamingStrategy lStrategy(0, false);
      lStrategy.SetMode(2);
      // With cleaning on, bytes past ASCII could all turn into the same replacement, and 0xC1 and
      // 0xE1 would no longer differ.
      lStrategy.SetCleanCharacters(false);
      KObjectName lFirst(lText.c_str()), lCase(lSwapped.c_str()), lOther(lApart.c_str());
      const std::string lWhere = "length " + std::to_string(lLength) + ", start " + std::to_string(lStart);
      ASSERT_FALSE(lStrategy.MakeNameUnique(lFirst)) << lWhere;
      // A text without letters, such as "@", swaps to itself. In this mode the strategy does not
      // report such an exact repeat, so false is expected then.
      EXPECT_EQ(lStrategy.MakeNameUnique(lCase), lSwapped != lText) << lWhere;
      // Without a neighbour byte in the text lApart is the text itself, and there is nothing to
      // tell apart.
      if (lApart != lText) EXPECT_FALSE(lStrategy.MakeNameUnique(lOther)) << lWhere;
    }
  }
}

TEST(RenamingStrategy, SetModeEmptiesTheNameTable) {
  KFbxRenamingStrategy lStrategy(0, false);
  lStrategy.SetMode(1);
  KObjectName lA("Box"), lB("Box"), lC("Box");
  lStrategy.Rename(lA);
  EXPECT_TRUE(lStrategy.Rename(lB));
  EXPECT_STREQ(lB.GetCurrentName(), "Box_ncl1_1");
  lStrategy.SetMode(1);  // same mode: records kept
  // Going to another mode and back drops the records, so the next "Box" counts as the first one
  // again.
  lStrategy.SetMode(2);
  lStrategy.SetMode(1);
  EXPECT_FALSE(lStrategy.Rename(lC));
  // Unlike the number strategy, this one gives no copy of itself.
  EXPECT_EQ(lStrategy.Clone(), nullptr);
}

TEST_F(RenamerTest, ThreeEqualNamesAreNumbered) {
  EXPECT_EQ(RenameNodes({"Box", "Box", "Box"}, 2), (Names{"Box", "Box_ncl1_1", "Box_ncl1_2"}));
}

// "box" differs from the recorded "Box" at position 0 only, where upper turns to lower: bit 0,
// hence "ul1".
TEST_F(RenamerTest, CaseClashesAreMarkedUnlessSkipped) {
  EXPECT_EQ(RenameNodes({"Box", "box"}, 2), (Names{"Box", "Box_ncl2_ul1"}));
}

TEST_F(RenamerTest, CaseClashesStayInMode12) {
  EXPECT_EQ(RenameNodes({"Box", "box"}, 12), (Names{"Box", "box"}));
}

// Names are compared within one class only, so a node and a material may both stay "Box".
TEST_F(RenamerTest, ClassesAreRenamedApart) {
  KFbxNode* lNode = AddNode("Box");
  KFbxSurfaceMaterial* lMaterial = KFbxSurfaceMaterial::Create(mManager, "Box");
  ASSERT_TRUE(mScene->ConnectSrcObject(lMaterial));
  KFbxSceneRenamer::RenameFor(mScene, 2);
  EXPECT_STREQ(lNode->GetName(), "Box");
  EXPECT_STREQ(lMaterial->GetName(), "Box");
}

// The colon and the space become "_", and a name starting with a digit gets a "_" in front, since
// an XML id may not begin with a digit.
TEST_F(RenamerTest, Mode17MakesElementIds) {
  EXPECT_EQ(RenameNodes({"a:b", "3ds box"}, 17), (Names{"a_b", "_3ds_box"}));
}

// The name keeps its prefix, now with a colon, and the part before the colon is also stored as the
// node's name space.
TEST_F(RenamerTest, Mode10TurnsDotsIntoNameSpaces) {
  KFbxNode* lNode = AddNode("a.b");
  KFbxSceneRenamer(mScene).RenameFor(10);
  EXPECT_STREQ(lNode->GetName(), "a:b");
  EXPECT_STREQ(lNode->GetNameSpace(), "a");
}

TEST_F(RenamerTest, WriterModesCleanAndNumber) {
  // Mode 3 (3DS, DXF, OBJ writers) and mode 16 (Collada reader).
  EXPECT_EQ(RenameNodes({"my box", "my-box", "My box"}, 3),
            (Names{"my_box", "my_box_ncl1_1", "my_box_ncl2_lu1"}));
}

TEST_F(RenamerTest, Mode16KeepsCaseClashesAndNumbersExactOnes) {
  EXPECT_EQ(RenameNodes({"a b", "A b", "a-b"}, 16), (Names{"a_b", "A_b", "a_b_ncl1_1"}));
}

// Restoring does not look for clashes, so two nodes may both end as "Box". The last name is only
// cleaned, as its brackets hold no number.
TEST_F(RenamerTest, RestoringModesTakeMarksOff) {
  EXPECT_EQ(RenameNodes({"Box_ncl1_3", "Box(1)_ncl1_2", "Box_ncl2_ul1", "Box(x)_ncl1_1"}, 7),
            (Names{"Box", "Box", "box", "Box_x__ncl1_1"}));
}

TEST_F(RenamerTest, Mode13RestoresWithoutCleaning) {
  EXPECT_EQ(RenameNodes({"Box_ncl1_3", "Box(x)_ncl1_1"}, 13), (Names{"Box", "Box(x)_ncl1_1"}));
}

// The second renamer is a new object with only the scene to go by, so the marks in the names must
// carry all that is needed to undo the first pass.
TEST_F(RenamerTest, MakingUniqueThenRestoringGivesTheNamesBack) {
  std::vector<KFbxNode*> lNodes;
  const char* const kNames[] = {"Box", "box", "Box", "BOX"};
  for (const char* lName : kNames) lNodes.push_back(AddNode(lName));
  KFbxSceneRenamer(mScene).RenameFor(2);
  KFbxSceneRenamer(mScene).RenameFor(7);
  for (size_t i = 0; i < lNodes.size(); ++i) EXPECT_STREQ(lNodes[i]->GetName(), kNames[i]);
}

TEST_F(RenamerTest, ModesOutsideTheTableDoNothing) {
  // 18 and -1 lie just outside the range of modes, the others are gaps within it.
  for (int lMode : {0, 5, 8, 9, 14, 15, 18, -1}) {
    KFbxScene* lScene = KFbxScene::Create(mManager, "other");
    KFbxNode* lA = KFbxNode::Create(mManager, "a b");
    KFbxNode* lB = KFbxNode::Create(mManager, "a b");
    lScene->GetRootNode()->AddChild(lA);
    lScene->GetRootNode()->AddChild(lB);
    KFbxSceneRenamer(lScene).RenameFor(lMode);
    EXPECT_STREQ(lA->GetName(), "a b") << lMode;
    EXPECT_STREQ(lB->GetName(), "a b") << lMode;
    lScene->Destroy();
  }
  // A renamer without a scene must accept the call and do nothing.
  KFbxSceneRenamer(nullptr).RenameFor(2);
}

TEST_F(RenamerTest, NoDuplicateSurvivesAnyMakingUniqueMode) {
  // Some given names equal what renaming would produce: "Box_ncl1_1" is already taken when the
  // second "Box" needs a mark, "a.b" meets "a:b" once dots become colons, and "3ds" meets "_3ds"
  // once it gets its underscore.
  const std::vector<const char*> kNames = {"Box",        "Box",          "Box_ncl1_1", "box",
                                           "Box_ncl2_ul1", "Box_ncl1_1", "a.b",        "a:b",
                                           "a_b",        "3ds",          "_3ds",       "Box"};
  // The restoring modes 7 and 13 are left out, since taking marks off may give two nodes the same
  // name.
  for (int lMode : {1, 2, 3, 4, 6, 10, 12, 16, 17}) {
    KFbxScene* lScene = KFbxScene::Create(mManager, "other");
    std::vector<KFbxNode*> lNodes;
    for (const char* lName : kNames) {
      lNodes.push_back(KFbxNode::Create(mManager, lName));
      lScene->GetRootNode()->AddChild(lNodes.back());
    }
    KFbxSceneRenamer(lScene).RenameFor(lMode);
    // The set compares exactly, so names differing only in case pass, as modes 12 and 16 keep
    // them.
    std::set<std::string> lSeen;
    for (KFbxNode* lNode : lNodes) {
      EXPECT_TRUE(lSeen.insert(lNode->GetName()).second) << "mode " << lMode << ": " << lNode->GetName();
    }
    lScene->Destroy();
  }
}

// Nodes of one hierarchy share name space "a" without a clash. The second hierarchy to use it gets
// "a_NSclash1", and its descendants take the same mark, so they still agree with their top node.
TEST_F(RenamerTest, NameSpaceClashesOfSeparateHierarchies) {
  KFbxNode* lFirst = AddNode("a:top");
  KFbxNode* lChild = AddNode("a:child", lFirst);
  KFbxNode* lSecond = AddNode("a:other");
  KFbxNode* lGrandChild = AddNode("a:leaf", lSecond);
  KFbxSceneRenamer(mScene).RenameFor(1);
  EXPECT_STREQ(lFirst->GetName(), "a:top");
  EXPECT_STREQ(lChild->GetName(), "a:child");
  EXPECT_STREQ(lSecond->GetName(), "a_NSclash1:other");
  EXPECT_STREQ(lSecond->GetNameSpace(), "a_NSclash1");
  EXPECT_STREQ(lGrandChild->GetName(), "a_NSclash1:leaf");
  EXPECT_STREQ(lGrandChild->GetNameSpace(), "a_NSclash1");

  // Restoring with mode 7 strips the marks again.
  KFbxSceneRenamer(mScene).RenameFor(7);
  EXPECT_STREQ(lSecond->GetName(), "a:other");
  EXPECT_STREQ(lGrandChild->GetName(), "a:leaf");
  EXPECT_STREQ(lGrandChild->GetNameSpace(), "a");
}

// A mark reaches to the next colon, or to the end of the name if none follows. The name space is
// then everything before the last colon, here "p:q" for "p:q:r".
TEST_F(RenamerTest, StripRemovesAMarkWithoutSeparatorToTheEnd) {
  KFbxNode* lNode = AddNode("x:box_NSclash2");
  KFbxNode* lTwice = AddNode("p_NSclash1:q_NSclash3:r");
  KFbxRenamingStrategy lStrategy(1, false);
  lStrategy.StripNameSpaceClashMarks(mScene->GetRootNode());
  EXPECT_STREQ(lNode->GetName(), "x:box");
  EXPECT_STREQ(lNode->GetNameSpace(), "x");
  EXPECT_STREQ(lTwice->GetName(), "p:q:r");
  EXPECT_STREQ(lTwice->GetNameSpace(), "p:q");
}

// The list runs from the nearest ancestor upwards and from the last part of each name space to the
// first: "b:c" gives c and b, then "a:b" adds only a, as b is already there.
TEST_F(RenamerTest, AncestorNameSpacesAreCollectedOnce) {
  KFbxNode* lTop = AddNode("a:b:top");
  KFbxNode* lMiddle = AddNode("b:c:middle", lTop);
  KFbxNode* lLeaf = AddNode("leaf", lMiddle);
  lTop->SetNameSpace("a:b");
  lMiddle->SetNameSpace("b:c");
  KFbxRenamingStrategy lStrategy(0, false);
  KTypedArray<KString*> lList;
  lStrategy.CollectAncestorNameSpaces(lLeaf, lList);
  std::vector<std::string> lTexts;
  for (int i = 0; i < lList.GetCount(); ++i) lTexts.push_back(lList.GetAt(i)->Buffer());
  EXPECT_EQ(lTexts, (std::vector<std::string>{"c", "b", "a"}));
  ClearStringArray(lList);
}

// An object the table holds nothing for is named as it is; a name given
// is the table's alone until the table gives it to the objects.
TEST_F(RenamerTest, TheTableGivesItsNamesAndOtherwiseTheObjectsOwn) {
  KFbxNode* lNode = AddNode("own");
  lNode->SetNameSpace("space");
  KFbxFileNames lNames;
  EXPECT_TRUE(lNames.IsEmpty());
  EXPECT_STREQ(lNames.NameOf(*lNode), "own");
  EXPECT_STREQ(lNames.NameSpaceOf(*lNode), "space");
  EXPECT_FALSE(lNames.HasName(*lNode));
  EXPECT_EQ(std::string(lNames.PrefixedNameOf(*lNode).Buffer()),
            std::string(lNode->GetNameWithNameSpacePrefix().Buffer()));

  lNames.SetName(*lNode, "given");
  // A null name space counts as an empty one given, not as nothing given, so the node's "space" no
  // longer shows through.
  lNames.SetNameSpace(*lNode, nullptr);
  EXPECT_TRUE(lNames.HasName(*lNode));
  EXPECT_STREQ(lNames.NameOf(*lNode), "given");
  EXPECT_STREQ(lNames.NameSpaceOf(*lNode), "");
  // The prefix still comes from the node; only the name after it is the table's.
  EXPECT_EQ(std::string(lNames.PrefixedNameOf(*lNode).Buffer()),
            std::string(lNode->GetNameSpacePrefix().Buffer()) + "given");
  EXPECT_STREQ(lNode->GetName(), "own");
  EXPECT_STREQ(lNode->GetNameSpace(), "space");

  // Forgetting the name keeps the name space given.
  lNames.ForgetName(*lNode);
  EXPECT_FALSE(lNames.HasName(*lNode));
  EXPECT_STREQ(lNames.NameOf(*lNode), "own");
  EXPECT_STREQ(lNames.NameSpaceOf(*lNode), "");

  // The name was forgotten above and has to be given again for ApplyToObjects to write it.
  lNames.SetName(*lNode, "given");
  lNames.ApplyToObjects();
  EXPECT_STREQ(lNode->GetName(), "given");
  EXPECT_STREQ(lNode->GetNameSpace(), "");
  lNames.Clear();
  EXPECT_TRUE(lNames.IsEmpty());
}

// Naming into a table gives, for every mode, the names and name spaces that
// renaming the scene itself gives, and leaves every object's name and name
// space as it was.
TEST_F(RenamerTest, EveryModeNamesIntoTheTableAsItRenamesTheScene) {
  AddClashingObjects();
  const std::vector<std::string> lOwn = ObjectNames();
  for (int lMode : {1, 2, 3, 4, 6, 7, 10, 11, 12, 13, 16, 17}) {
    SCOPED_TRACE(lMode);
    KFbxFileNames lNames;
    KFbxSceneRenamer::NameFor(*mScene, lMode, lNames);
    EXPECT_EQ(ObjectNames(), lOwn);
    // Has to be read before the scene is renamed: for objects without an entry the table answers
    // with their current name, so a later reading would show the new names and hide a difference.
    const std::vector<std::string> lForFile = NamesIn(lNames);
    KFbxSceneRenamer::RenameFor(mScene, lMode);
    EXPECT_EQ(ObjectNames(), lForFile);
    // The objects take their own names back for the next mode.
    for (size_t i = 0; i < mObjects.size(); ++i) {
      const size_t lBar = lOwn[i].find('|');
      mObjects[i]->SetName(lOwn[i].substr(0, lBar).c_str());
      mObjects[i]->SetNameSpace(KString(lOwn[i].substr(lBar + 1).c_str()));
    }
  }
}

}  // namespace
}  // namespace zevude_2006_11_1
