/*
 * Checks names written as single-colon paths with an optional class prefix before a double colon.
 * The first tests call the free functions that split, join, strip and compose such texts; the rest
 * check how a KObject derives its full name from its own name, its name space and those of its
 * hierarchy parents. Node supplies objects that can be linked into chains and loops through
 * ConnectSrc. The order of naming and linking differs between tests on purpose, since both steps
 * can change a stored name space. EventLog records notifications only from the moment it listens.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/engine/knamespace.h"
#include "core/engine/kobject.h"
#include "kobjects_test_util.h"

namespace zevude_2006_11_1 {
namespace {

using test::EventLog;

TEST(KNameSpace, SplitFullName) {
  struct Case {
    const char* mFull;
    const char* mParts[4];
  };
  // The last single colon parts the name from the name space, so "ns1:ns2:Cube" gives "ns1:ns2"
  // and "Cube". A double colon ends the second part and a triple colon the first:
  // "a:::Model::ns:Cube" gives "a", "Model", "ns", "Cube". A part the text lacks comes out empty.
  const Case lCases[] = {
      {"Model::ns1:ns2:Cube", {"", "Model", "ns1:ns2", "Cube"}},
      {"Cube", {"", "", "", "Cube"}},
      {"ns:Cube", {"", "", "ns", "Cube"}},
      {"a:::Model::ns:Cube", {"a", "Model", "ns", "Cube"}},
      {"", {"", "", "", ""}},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mFull);
    KString lParts[4];
    SplitFullName(lCase.mFull, lParts[0], lParts[1], lParts[2], lParts[3]);
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(lParts[i].Buffer(), lCase.mParts[i]) << i;
  }
}

TEST(KNameSpace, JoinAndRemovePaths) {
  struct Join {
    const char* mPrefix;
    const char* mText;
    const char* mResult;
  };
  // The result has one colon at the seam, whether or not the text brings its own. A text that
  // already starts with the prefix is not prefixed again, and an empty side leaves no stray colon.
  const Join lJoins[] = {
      {"a:b", "x", "a:b:x"}, {"a:b", ":x", "a:b:x"}, {"a:b", "a:b:x", "a:b:x"},
      {"a:b", "", "a:b"},    {"", ":x", "x"},        {"", "x:", "x"},
  };
  for (const Join& lJoin : lJoins) {
    KString lOut;
    JoinNameSpace(lOut, lJoin.mPrefix, lJoin.mText);
    EXPECT_STREQ(lOut.Buffer(), lJoin.mResult) << lJoin.mPrefix << " + " << lJoin.mText;
  }

  // Here the prefix is taken off the text. Whole path components are compared: "a:b" and "a:c"
  // share only "a", which leaves "c", while "ab" shares nothing with "a:c" despite the common
  // letter.
  const Join lRemovals[] = {
      {"a:b", "a:b:c", "c"}, {"a:b", "a:c", "c"}, {"a:b", "x:y", "x:y"},
      {"a:b", "a:b", ""},    {"ab", "a:c", "a:c"},
  };
  for (const Join& lRemoval : lRemovals) {
    KString lOut;
    RemoveNameSpacePath(lRemoval.mPrefix, lRemoval.mText, lOut);
    EXPECT_STREQ(lOut.Buffer(), lRemoval.mResult) << lRemoval.mPrefix << " - " << lRemoval.mText;
  }

  KString lFull;
  ComposeFullName(lFull, "Model", "ns1:ns2", "Cube");
  EXPECT_STREQ(lFull.Buffer(), "Model::ns1:ns2:Cube");
  ComposeFullName(lFull, "", "", "Cube");
  EXPECT_STREQ(lFull.Buffer(), "Cube");
}

TEST(KObjectNames, FullNamesAndRenames) {
  KObject lObject;
  EXPECT_STREQ(lObject.GetName(), "");
  lObject.SetFullName("Model::ns1:ns2:Cube");
  EXPECT_STREQ(lObject.GetNameSpace(), "ns1:ns2");
  EXPECT_STREQ(lObject.GetInitialNameSpace(), "ns1:ns2");
  EXPECT_STREQ(lObject.GetName(), "Cube");
  // The class prefix in the text given to SetFullName is not kept: a plain KObject's full name has
  // none.
  EXPECT_STREQ(lObject.GetFullName(), "ns1:ns2:Cube");

  lObject.SetFullName("Sphere");
  EXPECT_STREQ(lObject.GetNameSpace(), "");
  EXPECT_STREQ(lObject.GetName(), "Sphere");
  EXPECT_STREQ(lObject.GetFullName(), "Sphere");

  // A name of blanks only is replaced by "1", which the last check of this test still sees.
  lObject.Rename("   ");
  EXPECT_STREQ(lObject.GetName(), "1");

  // The current name space changes alone.
  lObject.SetNameSpace("first");
  lObject.SetCurrentNameSpace("second");
  EXPECT_STREQ(lObject.GetNameSpace(), "second");
  EXPECT_STREQ(lObject.GetInitialNameSpace(), "first");
  EXPECT_STREQ(lObject.GetFullName(), "second:1");
}

TEST(KObjectNames, SettingTheSameNameTwiceNotifiesOnce) {
  EventLog lLog;
  KObject lObject;
  lLog.Listen(lObject);
  lObject.SetName("Cube");
  lObject.SetName("Cube");
  // One real change logs one pair, 27 then 28 for the name and 29 then 30 for the name space;
  // setting an equal value logs nothing.
  EXPECT_EQ(lLog.mLines, (std::vector<std::string>{"obj 27 ?", "obj 28 ?"}));
  lLog.mLines.clear();
  lObject.Rename("Cube");
  EXPECT_TRUE(lLog.mLines.empty());
  lObject.Rename("Box");
  EXPECT_EQ(lLog.mLines, (std::vector<std::string>{"obj 27 ?", "obj 28 ?"}));
  lLog.mLines.clear();
  lObject.SetNameSpace("ns");
  lObject.SetNameSpace("ns");
  EXPECT_EQ(lLog.mLines, (std::vector<std::string>{"obj 29 ?", "obj 30 ?"}));
}

// Objects linked along their own type: a child is a source of its parent.
KPlugTypeInfo& NodeInfo() {
  static int32_t sId = 0;
  static KPlugTypeInfo sInfo(&sId, "TestNamedNode", &GetKObjectTypeInfo());
  // Being static, the registration runs once, on the first call, while its result is checked again
  // at each call.
  static const bool sRegistered = RegisterPlugType(&sInfo) >= 3;
  EXPECT_TRUE(sRegistered);
  return sInfo;
}

// Its hierarchy type is its own type, so connecting one Node as a source of another makes the
// latter its parent. The class text is what puts "Model::" before the full names.
class Node : public KObject {
 public:
  const KPlugTypeInfo* GetPlugTypeInfo() const override { return &NodeInfo(); }
  int32_t GetHierarchyTypeId() const override { return NodeInfo().GetTypeId(); }
  const char* GetPlugClassText() const override { return "Model"; }
};

TEST(KObjectNames, NameSpacesNestAlongTheHierarchy) {
  Node lRoot, lChild, lGrandChild;
  lRoot.SetNameSpace("top");
  lRoot.SetName("Root");
  ASSERT_TRUE(lRoot.ConnectSrc(&lChild));
  ASSERT_TRUE(lChild.ConnectSrc(&lGrandChild));
  lChild.SetNameSpace("mid");
  lChild.SetName("Child");
  lGrandChild.SetName("Leaf");
  EXPECT_EQ(lChild.GetHierarchyParent(), &lRoot);
  EXPECT_STREQ(lChild.GetNameSpacePath().Buffer(), "top:mid");
  EXPECT_STREQ(lGrandChild.GetFullName(), "Model::top:mid:Leaf");

  // A text that starts with the parent's path keeps what follows it.
  lGrandChild.SetNameSpace("top:mid:low");
  EXPECT_STREQ(lGrandChild.GetNameSpace(), "low");
  EXPECT_STREQ(lGrandChild.GetFullName(), "Model::top:mid:low:Leaf");

  // Changing a parent's name space marks the subtree's full names stale.
  lRoot.SetNameSpace("other");
  // The full name was read just before the change, so a text kept from then would show here, two
  // levels below the renamed space.
  EXPECT_STREQ(lGrandChild.GetFullName(), "Model::other:mid:low:Leaf");

  // Without the name space: the class prefix and the name.
  EXPECT_STREQ(lGrandChild.GetFullName(false), "Model::Leaf");
  EXPECT_STREQ(lGrandChild.GetFullName(true), "Model::other:mid:low:Leaf");
  lGrandChild.Rename("Tip");
  EXPECT_STREQ(lGrandChild.GetFullName(false), "Model::Tip");
}

TEST(KObjectNames, TheInitialNameIsTheObjectsName) {
  EventLog lLog;
  KObject lObject;
  lLog.Listen(lObject);
  lObject.SetInitialName("Aim");
  EXPECT_STREQ(lObject.GetName(), "Aim");
  EXPECT_STREQ(lObject.GetFullName(), "Aim");
  EXPECT_STREQ(lObject.GetFullName(false), "Aim");
  EXPECT_EQ(lLog.mLines, (std::vector<std::string>{"obj 27 ?", "obj 28 ?"}));
}

TEST(KObjectNames, ANewChildLosesTheNameSpaceItsParentsGiveIt) {
  Node lParent, lChild;
  lParent.SetNameSpace("scene");
  lChild.SetNameSpace("scene:part");
  // Both name spaces are set before the link, so it is the connection that cuts "scene:part" down
  // to "part".
  ASSERT_TRUE(lParent.ConnectSrc(&lChild));
  EXPECT_STREQ(lChild.GetNameSpace(), "part");
  EXPECT_STREQ(lChild.GetNameSpacePath().Buffer(), "scene:part");
}

TEST(KObjectNames, HierarchiesThatLoopEnd) {
  Node lA, lB;
  ASSERT_TRUE(lA.ConnectSrc(&lB));
  ASSERT_TRUE(lB.ConnectSrc(&lA));
  lA.SetNameSpace("a");
  lB.SetNameSpace("b");
  // Each node is the other's parent, so a walk that did not notice the repeat would never return.
  // The exact text is left open.
  lA.InvalidateFullName(true);
  EXPECT_NE(std::string(lA.GetFullName()), "");
}

TEST(KObjectNames, ChainsOfEveryLengthJoinEveryNameSpace) {
  // Around the length kept without a set of seen objects, and well past it.
  for (const int lLength : {1, 2, 15, 16, 17, 40}) {
    std::vector<std::unique_ptr<Node>> lChain;
    std::string lExpected;
    for (int i = 0; i < lLength; ++i) {
      lChain.emplace_back(new Node);
      const std::string lSpace = "n" + std::to_string(i);
      lChain.back()->SetNameSpace(lSpace.c_str());
      lExpected += (i ? ":" : "") + lSpace;
      // Each node becomes a source of the one before it, so index 0 is the top: three nodes give
      // "n0:n1:n2".
      if (i > 0) {
        ASSERT_TRUE(lChain[i - 1]->ConnectSrc(lChain[i].get()));
      }
    }
    lChain.back()->SetName("Leaf");
    EXPECT_EQ(std::string(lChain.back()->GetNameSpacePath().Buffer()), lExpected) << lLength;
    EXPECT_EQ(std::string(lChain.back()->GetFullName()), "Model::" + lExpected + ":Leaf")
        << lLength;
  }
}

TEST(KObjectNames, LongLoopsEnd) {
  // A loop longer than the chain kept on the stack gives the same path as
  // the walk that remembers every object.
  for (const int lLength : {3, 16, 17, 20}) {
    std::vector<std::unique_ptr<Node>> lRing;
    for (int i = 0; i < lLength; ++i) lRing.emplace_back(new Node);
    // Linking waits until all nodes exist because the last one takes the first as its source,
    // which closes the ring.
    for (int i = 0; i < lLength; ++i) {
      ASSERT_TRUE(lRing[static_cast<size_t>(i)]->ConnectSrc(
          lRing[static_cast<size_t>((i + 1) % lLength)].get()));
    }
    for (int i = 0; i < lLength; ++i) {
      lRing[static_cast<size_t>(i)]->SetNameSpace(("r" + std::to_string(i)).c_str());
    }
    // From the last one up: every object once, the first one at the top.
    std::string lExpected = "r0";
    for (int i = 1; i < lLength; ++i) lExpected += ":r" + std::to_string(i);
    EXPECT_EQ(std::string(lRing.back()->GetNameSpacePath().Buffer()), lExpected) << lLength;
    // Opens the ring before the vector destroys its nodes.
    for (auto& lNode : lRing) lNode->DisconnectAllSrc();
  }
}

}  // namespace
}  // namespace zevude_2006_11_1
