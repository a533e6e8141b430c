/*
 * Stores curve node trees as fields in an in-memory file and reads them back, from cleanly written
 * files, from files composed field by field, and from cut or damaged ones. Describe turns a tree
 * and Dump a file into text, so whole structures are compared as strings. FbxRetrieveCurveNode
 * builds a new tree from the next channel, while FbxRetrieve fills an existing node and needs its
 * channel field opened first. A file that was just written or read must be rewound before it is
 * read from the start. Time warps are found through a current set that is shared by all calls, so
 * the test that installs one clears it again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "animation/curves/kfcurveoptions.h"
#include "core/base/ksortedmap.h"
#include "curvenodetesthelpers.h"
#include "memoryfbx.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::testing_curves;
using testing_fbx::MemoryFbx;

namespace {

typedef std::unique_ptr<KFCurveNode> Node;

// Names, user names, layer types and ids, curves (default, keys) of a tree
// and its layer chains, as text.
std::string Describe(const KFCurveNode* pNode) {
  // Children go inside the brackets, the next layer follows after a plus sign, and both recurse. A
  // base with layer 5 thus reads as name|user name|t..|id0(...)+name|user name|t..|id5(...).
  std::string lText = std::string(pNode->GetName()) + "|" + pNode->GetUserName() + "|t" +
                      std::to_string(pNode->GetLayerType()) + "|id" +
                      std::to_string(pNode->GetLayerID());
  if (const KFCurve* lCurve = pNode->GetKFCurve()) {
    // std::to_string prints six decimals, so smaller differences in value pass as equal, while key
    // times are compared as whole ticks. Interpolation and tangents are not part of the text, so a
    // difference in them goes unnoticed.
    lText += "|c" + std::to_string(lCurve->GetValue()) + "/" + std::to_string(lCurve->KeyGetCount());
    for (int k = 0; k < lCurve->KeyGetCount(); ++k) {
      lText += "," + std::to_string(lCurve->KeyGetTime(k).Get()) + ":" +
               std::to_string(lCurve->KeyGetValue(k));
    }
  }
  lText += "(";
  for (int i = 0; i < pNode->GetCount(); ++i) lText += Describe(pNode->Get(i)) + ";";
  lText += ")";
  if (pNode->GetNextLayer()) lText += "+" + Describe(pNode->GetNextLayer());
  return lText;
}

// The whole field tree as text: names, type letters and values.
std::string Dump(const MemoryFbx::Block& pBlock) {
  std::string lText;
  for (const MemoryFbx::Field& lField : pBlock.mFields) {
    lText += lField.mName + "[";
    for (const MemoryFbx::Value& lValue : lField.mValues) {
      // Integer, double and text are all printed whatever the type letter says, so a change in a
      // member the type does not use shows as well.
      lText += std::string(1, lValue.mType) + std::to_string(lValue.mInt) + "/" +
               std::to_string(lValue.mDouble) + "/" + lValue.mText + ",";
    }
    lText += "]";
    if (lField.mBlock) lText += "{" + Dump(*lField.mBlock) + "}";
  }
  return lText;
}

// A root "Defaults" with a light's "Intensity", a "Transform" with keys and
// a translation layer chain 0, 5.
Node Sample() {
  Node lRoot(KFCurveNodeCreate("Defaults", static_cast<KDataType*>(nullptr)));
  KFCurveNode* lTransform = Transform();
  lRoot->Add(lTransform);
  KFCurveNode* lT = lTransform->Get(0);
  Keys(lT->Get(0)->GetKFCurve(), {{0.0, 1.0f}, {1.0, 3.0f}, {2.0, -1.0f}});
  Keys(lTransform->Get(1)->Get(2)->GetKFCurve(), {{0.5, 45.0f}});
  // The new layer comes straight after the base, which is why GetNextLayer below reaches layer 5.
  lT->InsertLayer(5);
  Keys(lT->GetNextLayer()->Get(1)->GetKFCurve(), {{0.0, 2.0f}, {1.0, 4.0f}});
  KFCurveNode* lIntensity = Leaf("Intensity", 80.0f);
  // Differs from the node's name on purpose: a user name equal to the name is not written.
  lIntensity->SetUserName("Light intensity");
  lRoot->Add(lIntensity);
  return lRoot;
}

// Rewinds first, so it can follow directly on writing or on an earlier read. The result is null
// when the file holds no readable node, and callers have to check for that.
Node ReadBack(MemoryFbx& pFbx) {
  pFbx.RewindRead();
  return Node(FbxRetrieveCurveNode(&pFbx));
}

TEST(CurveNodeFbx, StoredNodesReadBackWithTheSameContent) {
  for (bool lAscii : {false, true}) {
    SCOPED_TRACE(lAscii);
    Node lSource = Sample();
    MemoryFbx lFbx(lAscii);
    ASSERT_TRUE(lSource->FbxStore(&lFbx, false, false, false, "Channel"));
    Node lRead = ReadBack(lFbx);
    ASSERT_NE(lRead, nullptr);
    EXPECT_EQ(Describe(lRead.get()), Describe(lSource.get()));
    // The layer's channels belong to the base's and share their names.
    KFCurveNode* lT = lRead->FindByName("Transform/T");
    ASSERT_NE(lT, nullptr);
    KFCurveNode* lLayer = lT->GetNextLayer();
    ASSERT_NE(lLayer, nullptr);
    EXPECT_EQ(lLayer->GetLayerID(), 5);
    EXPECT_EQ(lLayer->GetLayerOwner(), lT);
    EXPECT_EQ(lLayer->Get(1)->GetLayerOwner(), lT->Get(1));
    EXPECT_EQ(lLayer->Get(1)->GetNameInfo(), lT->Get(1)->GetNameInfo());
    // The file holds a single root channel and the read position is behind it, so a second read
    // finds nothing and returns null.
    EXPECT_EQ(FbxRetrieveCurveNode(&lFbx), nullptr);
  }
  EXPECT_FALSE(Sample()->FbxStore(nullptr));
}

TEST(CurveNodeFbx, ShortNamesAndUserNames) {
  Node lSource = Sample();
  KFCurveNode* lTransform = lSource->Get(0);
  lTransform->Get(0)->SetName("Translation");
  // The X curve has keys, but the store below writes only defaults. This gives the default a known
  // value to look for after reading.
  lTransform->Get(0)->Get(0)->GetKFCurve()->SetValue(1.0f);
  lTransform->Get(1)->Get(2)->GetKFCurve()->SetValue(45.0f);
  MemoryFbx lFbx;
  // With these flags the children go out under single letters, so the one renamed "Translation" is
  // written as "T", and keys and layers are left out.
  lTransform->FbxStore(&lFbx, true, true, false, "Channel");
  const MemoryFbx::Field* lTop = lFbx.Find("Channel");
  ASSERT_NE(lTop, nullptr);
  ASSERT_TRUE(lTop->mBlock);
  std::string lNames;
  for (const MemoryFbx::Field& lField : lTop->mBlock->mFields) {
    if (lField.mName == "Channel") lNames += lField.mValues[0].mText;
    // Only defaults: no layer written.
    for (const auto& lInner : lField.mBlock->mFields) EXPECT_NE(lInner.mName, "LayerChannel");
  }
  // Also fixes the order in the file: translation, rotation, scaling.
  EXPECT_EQ(lNames, "TRS");
  // The user name equals the name: not written; the light's is.
  for (const MemoryFbx::Field& lField : lTop->mBlock->mFields) EXPECT_NE(lField.mName, "UserName");
  MemoryFbx lLight;
  lSource->Get(1)->FbxStore(&lLight);
  // The user name, when written, is the first field in the channel's block, so looking at field 0
  // is enough here and in the check below.
  EXPECT_EQ(lLight.Find("Channel")->mBlock->mFields[0].mName, "UserName");
  MemoryFbx lNoUser;
  lSource->Get(1)->FbxStore(&lNoUser, false, true, true);
  EXPECT_NE(lNoUser.Find("Channel")->mBlock->mFields[0].mName, "UserName");

  // Reading "T", "R", "S" under a node whose children have the three data
  // types fills them whatever their names.
  Node lTarget(Transform());
  // After the renaming no child is called T, R or S, so only the data types can lead the channels
  // to them.
  lTarget->Get(0)->SetName("Move");
  lTarget->Get(1)->SetName("Turn");
  lTarget->Get(2)->SetName("Size");
  lFbx.RewindRead();
  // FbxRetrieve reads the content of a field that is already open, so the caller opens and closes
  // it.
  ASSERT_TRUE(lFbx.FieldReadBegin("Channel"));
  ASSERT_TRUE(lTarget->FbxRetrieve(&lFbx));
  lFbx.FieldReadEnd();
  // Still three children: the channels were matched, not appended as new nodes.
  EXPECT_EQ(lTarget->GetCount(), 3);
  EXPECT_EQ(lTarget->Get(0)->Get(0)->GetKFCurve()->KeyGetCount(), 0);
  EXPECT_FLOAT_EQ(lTarget->Get(0)->Get(0)->GetKFCurve()->GetValue(), 1.0f);
  EXPECT_FLOAT_EQ(lTarget->Get(1)->Get(2)->GetKFCurve()->GetValue(), 45.0f);
}

// Writes a channel field by hand: its name and a block filled by pBody.
template <typename Body>
void Channel(MemoryFbx& pFbx, const char* pName, Body pBody, const char* pField = "Channel") {
  // The name is written before the block opens. pBody runs while the block is open, so Channel
  // calls inside it become nested channels.
  pFbx.FieldWriteBegin(pField);
  pFbx.FieldWriteString(pName);
  pFbx.FieldWriteBlockBegin();
  pBody();
  pFbx.FieldWriteBlockEnd();
  pFbx.FieldWriteEnd();
}

void IntField(MemoryFbx& pFbx, const char* pName, int pValue) {
  pFbx.FieldWriteBegin(pName);
  pFbx.FieldWriteInt(pValue);
  pFbx.FieldWriteEnd();
}

void Default(MemoryFbx& pFbx, double pValue) {
  pFbx.FieldWriteBegin("Default");
  pFbx.FieldWriteDouble(pValue);
  pFbx.FieldWriteEnd();
}

TEST(CurveNodeFbx, ChannelMatchingAndRepairs) {
  MemoryFbx lFbx;
  Channel(lFbx, "Light", [&] {
    // The target's child is called "Intensity". The part in brackets does not count for matching,
    // so 42 lands in that child and no second one is made.
    Channel(lFbx, "Intensity (note)", [&] { Default(lFbx, 42.0); });
    Channel(lFbx, "Group", [&] {
      Channel(lFbx, "R", [&] {
        // The channel has four axes, X to W, but claims type 2. The check below expects the type
        // to be 0 after reading.
        IntField(lFbx, "LayerType", 2);
        for (const char* lAxis : {"X", "Y", "Z", "W"}) {
          Channel(lFbx, lAxis, [&] { Default(lFbx, 1); });
        }
      });
    });
    Channel(lFbx, "Spin", [&] {
      // No layer type is written here; the target's rotation data type has to supply the 2.
      for (const char* lAxis : {"X", "Y", "Z"}) Channel(lFbx, lAxis, [&] { Default(lFbx, 1); });
    });
    // The target has no such child, so one is created. The file gives it just a name and a
    // default, and the expected layer type 3 follows from the name.
    Channel(lFbx, "My Scaling", [&] { Default(lFbx, 2); });
    Channel(lFbx, "Parent", [&] {
      Channel(lFbx, "Child", [] {});
      // A curve for a node that already has children is dropped.
      Default(lFbx, 3);
    });
  });
  Node lTarget(KFCurveNodeCreate("Light", static_cast<KDataType*>(nullptr)));
  KFCurveNode* lIntensity = Leaf("Intensity", 0);
  lTarget->Add(lIntensity);
  KFCurveNode* lSpin = KFCurveNodeCreate("Spin", Type("Lcl Rotation"));
  lTarget->Add(lSpin);
  KFCurveNode* lParent = KFCurveNodeCreate("Parent", static_cast<KDataType*>(nullptr));
  lParent->Add(KFCurveNodeCreate("Child", static_cast<KDataType*>(nullptr)));
  lTarget->Add(lParent);
  ASSERT_TRUE(lFbx.FieldReadBegin("Channel"));
  ASSERT_TRUE(lTarget->FbxRetrieve(&lFbx));
  lFbx.FieldReadEnd();
  EXPECT_FLOAT_EQ(lIntensity->GetKFCurve()->GetValue(), 42.0f);
  EXPECT_EQ(lTarget->FindChildIndexByName("Intensity (note)"), -1);
  KFCurveNode* lR = lTarget->FindByName("Group/R");
  ASSERT_NE(lR, nullptr);
  EXPECT_EQ(lR->GetCount(), 4);
  EXPECT_EQ(lR->GetLayerType(), 0);
  EXPECT_EQ(lSpin->GetLayerType(), 2);
  EXPECT_EQ(lTarget->FindByName("My Scaling")->GetLayerType(), 3);
  EXPECT_EQ(lParent->GetCount(), 1);
  // The child stays and the Default written after it gives the parent no curve.
  EXPECT_EQ(lParent->GetKFCurve(), nullptr);
}

TEST(CurveNodeFbx, ChannelsNamingNoChildAreSkippedWithoutCreate) {
  MemoryFbx lFbx;
  Channel(lFbx, "Top", [&] {
    // The unknown channel contains another one, so skipping has to pass over the whole nested
    // block; otherwise "Known" would not be reached.
    Channel(lFbx, "Unknown", [&] { Channel(lFbx, "Deep", [&] { Default(lFbx, 1); }); });
    Channel(lFbx, "Known", [&] { Default(lFbx, 5); });
  });
  Node lTarget(KFCurveNodeCreate("Top", static_cast<KDataType*>(nullptr)));
  KFCurveNode* lKnown = Leaf("Known");
  lTarget->Add(lKnown);
  ASSERT_TRUE(lFbx.FieldReadBegin("Channel"));
  // The last argument forbids creating children, so the target still has one child afterwards and
  // only "Known" is filled.
  lTarget->FbxRetrieve(&lFbx, false, false);
  lFbx.FieldReadEnd();
  EXPECT_EQ(lTarget->GetCount(), 1);
  EXPECT_FLOAT_EQ(lKnown->GetKFCurve()->GetValue(), 5.0f);
}

TEST(CurveNodeFbx, TimeWarpIdsThroughTheCurrentSet) {
  // The warps live as long as nodes use them: the holders keep them.
  KFCurveNode* lWarpNode = Leaf("Warp", 2.0f, Type("TimeWarp"));
  Node lHolder(Leaf("holder"));
  lHolder->SetTimeWarp(lWarpNode);
  // Gives the raw pointer the syntax of a smart pointer without owning it; the holder node keeps
  // the warp alive.
  struct View {
    KFCurveNode* mNode;
    KFCurveNode* get() const { return mNode; }
    KFCurveNode* operator->() const { return mNode; }
  } lWarp{lWarpNode};
  KFCurveNode* lOther = Leaf("Other", 1.0f, Type("TimeWarp"));
  Node lOtherOwner(Leaf("holder"));
  lOtherOwner->SetTimeWarp(lOther);
  KSortedPointerMap lSet(20);
  // The map stores ids against pointers cast to integers, so a warp must outlive its entry.
  lSet.Add(3, reinterpret_cast<uintptr_t>(lOther));
  lSet.Add(7, reinterpret_cast<uintptr_t>(lWarp.get()));

  // Without a current set, lookups by id and by node both find nothing.
  EXPECT_EQ(FindTimeWarpById(7), nullptr);
  int lId = 0;
  EXPECT_FALSE(FindTimeWarpId(lWarp.get(), lId));
  // Later store and read calls use this set without being handed it. It is set back to null before
  // lSet goes out of scope.
  SetCurrentTimeWarpSet(&lSet);
  EXPECT_EQ(FindTimeWarpById(7), lWarp.get());
  EXPECT_EQ(FindTimeWarpById(4), nullptr);
  EXPECT_TRUE(FindTimeWarpId(lOther, lId));
  EXPECT_EQ(lId, 3);

  MemoryFbx lFbx;
  Channel(lFbx, "T", [&] {
    for (const char* lAxis : {"X", "Y", "Z"}) {
      Channel(lFbx, lAxis, [&] {
        Default(lFbx, 0);
        // Only the X channel names the warp, id 7.
        if (lAxis[0] == 'X') IntField(lFbx, "TimeWarpID", 7);
      });
    }
  });
  Node lRead = ReadBack(lFbx);
  ASSERT_NE(lRead, nullptr);
  // The warp named on X ends up on the parent, and X itself reports none.
  EXPECT_EQ(lRead->GetTimeWarp(), lWarp.get());
  EXPECT_EQ(lRead->Get(0)->GetTimeWarp(), nullptr);
  // Stored again, the id is written on the node that has the warp.
  MemoryFbx lAgain;
  lRead->FbxStore(&lAgain);
  EXPECT_EQ(lAgain.Find("Channel")->mBlock->mFields[0].mName, "TimeWarpID");
  SetCurrentTimeWarpSet(nullptr);
  MemoryFbx lWithout;
  lRead->FbxStore(&lWithout);
  // With no set there is no id for the warp, so the field is left out although the node still has
  // its warp.
  EXPECT_NE(lWithout.Find("Channel")->mBlock->mFields[0].mName, "TimeWarpID");
  // One reference belongs to the holder and one to the tree that was read; deleting that tree must
  // give back exactly its own.
  EXPECT_EQ(lWarp->GetReferenceCount(), 2);
  lRead.reset();
  EXPECT_EQ(lWarp->GetReferenceCount(), 1);
}

TEST(CurveNodeFbx, VersionFourThousandFilesLoseStrayLayerTypes) {
  // The second argument is the file version. In such a file the stored type 1 is not taken over,
  // even for a node with a translation data type.
  MemoryFbx lFbx(false, 4000);
  Channel(lFbx, "Root", [&] {
    Channel(lFbx, "TR", [&] {
      IntField(lFbx, "LayerType", 1);
      for (const char* lAxis : {"X", "Y", "Z"}) Channel(lFbx, lAxis, [&] { Default(lFbx, 0); });
    });
  });
  Node lTarget(KFCurveNodeCreate("Root", static_cast<KDataType*>(nullptr)));
  KFCurveNode* lTr = KFCurveNodeCreate("TR", Type("Lcl Translation"));
  lTarget->Add(lTr);
  ASSERT_TRUE(lFbx.FieldReadBegin("Channel"));
  lTarget->FbxRetrieve(&lFbx);
  EXPECT_EQ(lTr->GetLayerType(), 0);
}

// Copies the first pBudget fields and values of pSource (depth first) into
// pTarget: the field file cut after each value and field.
void CopyPrefix(const MemoryFbx::Block& pSource, MemoryFbx::Block& pTarget, int& pBudget) {
  // The budget is shared by reference through the recursion, each field and each value costing
  // one. For a channel with one value and a block, a budget of 1 copies the bare field, and 2 adds
  // the value and an empty block.
  for (const MemoryFbx::Field& lField : pSource.mFields) {
    if (pBudget <= 0) return;
    --pBudget;
    pTarget.mFields.emplace_back();
    MemoryFbx::Field& lCopy = pTarget.mFields.back();
    lCopy.mName = lField.mName;
    for (const MemoryFbx::Value& lValue : lField.mValues) {
      if (pBudget <= 0) return;
      --pBudget;
      lCopy.mValues.push_back(lValue);
    }
    if (lField.mBlock) {
      lCopy.mBlock.reset(new MemoryFbx::Block());
      CopyPrefix(*lField.mBlock, *lCopy.mBlock, pBudget);
    }
  }
}

int CountItems(const MemoryFbx::Block& pBlock) {
  int lCount = 0;
  for (const MemoryFbx::Field& lField : pBlock.mFields) {
    // Counts just as CopyPrefix spends, one per field and one per value, so a budget of this size
    // copies the whole file.
    lCount += 1 + static_cast<int>(lField.mValues.size());
    if (lField.mBlock) lCount += CountItems(*lField.mBlock);
  }
  return lCount;
}

// Reads what the file holds and uses the result the ways callers do.
void ReadAndUse(MemoryFbx& pFbx) {
  const std::string lBefore = Dump(pFbx.Root());
  Node lRead = ReadBack(pFbx);
  // Reading must leave the file's content untouched, even when the content is damaged.
  ASSERT_EQ(Dump(pFbx.Root()), lBefore);
  // No node at all is an acceptable outcome for a cut or damaged file.
  if (!lRead) return;
  double lValues[64];
  // Evaluate writes GetValueCount doubles, so a tree that grew past the buffer is not evaluated.
  if (lRead->GetValueCount() <= 64) lRead->Evaluate(lValues, Sec(0.5));
  // The result is not used; the call only has to get through whatever tree was read.
  lRead->KeyGetCount(true);
  KTime lStart;
  KTime lStop;
  lRead->GetAnimationInterval(lStart, lStop);
  MemoryFbx lAgain;
  lRead->FbxStore(&lAgain, false, false);
  Node lSecond = ReadBack(lAgain);
  ASSERT_NE(lSecond, nullptr);
  // Whatever the first read repaired or dropped has to be stable: stored and read once more, the
  // tree must describe itself the same way.
  EXPECT_EQ(Describe(lSecond.get()), Describe(lRead.get())) << Dump(lAgain.Root()) << "\nFIRST " << lBefore;
}

TEST(CurveNodeFbx, EveryPrefixOfAStoredNodeReadsSoundly) {
  for (bool lAscii : {false, true}) {
    Node lSource = Sample();
    MemoryFbx lFull(lAscii);
    lSource->FbxStore(&lFull, false, false);
    const int lItems = CountItems(lFull.Root());
    // Runs from the empty file at 0 up to and including the complete one at lItems.
    for (int lCut = 0; lCut <= lItems; ++lCut) {
      SCOPED_TRACE(lCut);
      MemoryFbx lPrefix(lAscii);
      int lBudget = lCut;
      CopyPrefix(lFull.Root(), lPrefix.Root(), lBudget);
      ReadAndUse(lPrefix);
    }
  }
}

// Seeded damage: values of other types, other numbers and texts, values and
// fields removed or repeated, deep nesting.
void Damage(MemoryFbx::Block& pBlock, std::mt19937& pRandom) {
  // Gives 0 to pCount - 1. The literal counts passed below must match the array lengths: 7
  // letters, 11 integers, 10 texts and 7 field names.
  auto lPick = [&](int pCount) { return static_cast<int>(pRandom() % pCount); };
  const char kLetters[] = "CILFDSR";
  // Includes both ends of the 32-bit range and one value beyond it. The lowest is written as a
  // subtraction because 0x80000000 alone would be an unsigned literal.
  const int64_t kInts[] = {0, 1, -1, 2, 3, 4, 5, 7, 0x7FFFFFFF, -0x7FFFFFFF - 1, 1LL << 40};
  const char* const kTexts[] = {"", "T", "R", "S", "X", "W", "Intensity (x)", "(", "  (", "nan"};
  for (MemoryFbx::Field& lField : pBlock.mFields) {
    for (MemoryFbx::Value& lValue : lField.mValues) {
      // Skips five values in six on average, so enough of the file stays readable to reach deeper
      // code.
      if (lPick(6)) continue;
      switch (lPick(4)) {
        // Changes the letter alone, so type and content may disagree.
        case 0: lValue.mType = kLetters[lPick(7)]; break;
        case 1: lValue.mInt = kInts[lPick(11)]; break;
        case 2: lValue.mDouble = lPick(2) ? 1e300 : -0.5; break;
        default: lValue.mText = kTexts[lPick(10)]; break;
      }
    }
    if (!lPick(8) && !lField.mValues.empty()) lField.mValues.pop_back();
    if (!lPick(8) && !lField.mValues.empty()) lField.mValues.push_back(lField.mValues[0]);
    if (!lPick(10)) {
      static const char* const kNames[] = {"Channel", "LayerChannel", "LayerID", "LayerType",
                                           "TimeWarpID", "Default", "UserName"};
      lField.mName = kNames[lPick(7)];
    }
    if (lField.mBlock) Damage(*lField.mBlock, pRandom);
  }
  // Erasing waits until the loop has ended, since it would invalidate the iterators the loop is
  // using.
  if (!pBlock.mFields.empty() && !lPick(6)) {
    pBlock.mFields.erase(pBlock.mFields.begin() + lPick(static_cast<int>(pBlock.mFields.size())));
  }
}

TEST(CurveNodeFbx, DamagedFieldsGiveASoundNode) {
  // The fixed seed gives the same damage in every run. The generator carries on from round to
  // round, so a later round can be repeated only by running the ones before it.
  std::mt19937 lRandom(20061101);
  for (int lRound = 0; lRound < 300; ++lRound) {
    SCOPED_TRACE(lRound);
    const bool lAscii = lRound % 3 == 0;
    Node lSource = Sample();
    // Text form, file version and the store flag change every 3, 7 and 2 rounds, which have no
    // common factor, so all combinations occur within 42 rounds.
    MemoryFbx lFbx(lAscii, lRound % 7 == 0 ? 4000 : 6100);
    lSource->FbxStore(&lFbx, false, lRound % 2 == 0);
    Damage(lFbx.Root(), lRandom);
    ReadAndUse(lFbx);
  }
}

TEST(CurveNodeFbx, DeepNestingStopsReadingInsteadOfTheStack) {
  MemoryFbx lFbx;
  const int kDepth = 5000;
  for (int i = 0; i < kDepth; ++i) {
    // Channels and layer channels alternate, so the depth grows through both kinds of recursion.
    lFbx.FieldWriteBegin(i % 2 ? "LayerChannel" : "Channel");
    lFbx.FieldWriteString("N");
    lFbx.FieldWriteBlockBegin();
  }
  for (int i = 0; i < kDepth; ++i) {
    lFbx.FieldWriteBlockEnd();
    lFbx.FieldWriteEnd();
  }
  Node lRead = ReadBack(lFbx);
  ASSERT_NE(lRead, nullptr);
  int lDepth = 0;
  for (KFCurveNode* lNode = lRead.get(); lNode; lNode = lNode->GetNextLayer()) ++lDepth;
  // Counts only the chain of layers starting at the root. The bound lies far below the 5000 levels
  // written, so reading must have stopped early.
  EXPECT_LE(lDepth, 200);
}

}  // namespace
