/*
 * Exercises the control set of a character: 191 node links, 44 effectors and 14 auxiliary nodes
 * for each effector, all in slots with fixed numbers. A node placed in a slot keeps a
 * back-reference to the character and the slot, so setting, replacing and resetting must update
 * both sides. ToPlug writes the set's type and nodes to a plug object as connected sources, and
 * FromPlug rebuilds the set from them. Template names and the effectors' switches do not survive
 * that trip, and auxiliary nodes may change number.
 */
#include "character/characters/kfbxcontrolset.h"

#include <gtest/gtest.h>

#include "character/characters/kfbxcontrolsetplug.h"
#include "charactertesthelpers.h"
#include "core/model/kfbxclassregistry.h"
#include "scene/nodes/kfbxnode.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::test;

namespace {

// Adds nothing to the base fixture but gives the tests with nodes their own suite name; the
// framework does not allow TEST and TEST_F to share one.
class ControlSetTest : public ConstraintTest {};

// Expected switches of one effector slot, in the order translation, rotation, candidate
// translation, candidate rotation, as ExpectPins compares them.
struct Pin {
  int mId;
  bool mT, mR, mCT, mCR;
};

void ExpectPins(const KFbxControlSet& pSet) {
  // In a new set slots 1 and 2 have all four switches on, slot 0 lacks the candidate ones, and
  // slots 3 and 4 have only the two for translation. Slots 5, 19 and 43 sample the rest, which
  // start with everything off.
  const Pin kPins[] = {{0, true, true, false, false},  {1, true, true, true, true},
                       {2, true, true, true, true},    {3, true, false, true, false},
                       {4, true, false, true, false},  {5, false, false, false, false},
                       {19, false, false, false, false}, {43, false, false, false, false}};
  for (const Pin& lPin : kPins) {
    // GetEffectorSlot returns the slot even if it has no node, whereas GetEffector reports an
    // empty slot as false. It is thus the way to see the switches of an empty slot.
    const KFbxEffector* lSlot = pSet.GetEffectorSlot(lPin.mId);
    ASSERT_NE(lSlot, nullptr);
    EXPECT_EQ(lSlot->mNode, nullptr);
    EXPECT_TRUE(lSlot->mShow);
    EXPECT_EQ(lSlot->mTActive, lPin.mT) << lPin.mId;
    EXPECT_EQ(lSlot->mRActive, lPin.mR) << lPin.mId;
    EXPECT_EQ(lSlot->mCandidateTActive, lPin.mCT) << lPin.mId;
    EXPECT_EQ(lSlot->mCandidateRActive, lPin.mCR) << lPin.mId;
  }
}

TEST(ControlSet, DefaultsAndPinning) {
  KFbxControlSet lSet;
  EXPECT_EQ(lSet.GetType(), 0);
  EXPECT_TRUE(lSet.GetUseAxis());
  EXPECT_FALSE(lSet.GetLockTransform());
  EXPECT_FALSE(lSet.GetLock3DPick());
  EXPECT_EQ(lSet.GetCharacter(), nullptr);
  // A null output pointer is allowed and turns the getter into a plain test for whether the slot
  // is filled.
  for (int i = 0; i < 191; ++i) EXPECT_FALSE(lSet.GetControlSetLink(i, nullptr)) << i;
  for (int i = 0; i < 44; ++i) {
    EXPECT_FALSE(lSet.GetEffector(i, nullptr)) << i;
    // Auxiliary nodes are numbered from 1, unlike links and effectors, which start at 0.
    for (int j = 1; j <= 14; ++j) EXPECT_FALSE(lSet.GetEffectorAux(i, nullptr, j));
  }
  ExpectPins(lSet);
  EXPECT_EQ(lSet.GetEffectorSlot(44), nullptr);
  EXPECT_EQ(lSet.GetEffectorSlot(-1), nullptr);

  // An effector without node resets the slot to the plain defaults, not to
  // the pinning of a new set.
  KFbxEffector lEmpty;
  ASSERT_TRUE(lSet.SetEffector(0, lEmpty));
  EXPECT_FALSE(lSet.GetEffectorSlot(0)->mTActive);
  EXPECT_FALSE(lSet.GetEffectorSlot(0)->mRActive);

  // Reset sets the pinning again, keeps use axis.
  lSet.SetType(3);
  // Set to the opposite of its default, so that the check after Reset can tell a kept value from a
  // restored one.
  lSet.SetUseAxis(false);
  lSet.SetLockTransform(true);
  lSet.SetLock3DPick(true);
  lSet.Reset();
  EXPECT_EQ(lSet.GetType(), 0);
  EXPECT_FALSE(lSet.GetUseAxis());
  EXPECT_FALSE(lSet.GetLockTransform());
  EXPECT_FALSE(lSet.GetLock3DPick());
  ExpectPins(lSet);
}

TEST(ControlSet, IndexLimitsAndNameOnlyLinks) {
  KFbxControlSet lSet;
  KFbxControlSetLink lLink;
  lLink.mTemplateName = "Hips";
  // 190 is the last of the 191 slots. A link with a template name and no node still counts as set.
  EXPECT_TRUE(lSet.SetControlSetLink(190, lLink));
  KFbxControlSetLink lOut;
  ASSERT_TRUE(lSet.GetControlSetLink(190, &lOut));
  EXPECT_EQ(lOut.mNode, nullptr);
  EXPECT_STREQ(lOut.mTemplateName.Buffer(), "Hips");
  EXPECT_TRUE(lSet.GetControlSetLink(190, nullptr));
  for (int lIndex : {191, -1}) {
    EXPECT_FALSE(lSet.SetControlSetLink(lIndex, lLink)) << lIndex;
    EXPECT_FALSE(lSet.GetControlSetLink(lIndex, &lOut)) << lIndex;
  }
  // An empty link empties the slot.
  EXPECT_TRUE(lSet.SetControlSetLink(190, KFbxControlSetLink()));
  EXPECT_FALSE(lSet.GetControlSetLink(190, nullptr));

  KFbxEffector lEffector;
  for (int lIndex : {44, -1}) {
    EXPECT_FALSE(lSet.SetEffector(lIndex, lEffector)) << lIndex;
    EXPECT_FALSE(lSet.GetEffector(lIndex, &lEffector)) << lIndex;
  }
  struct AuxCase {
    int mIndex;
    int mAux;
    bool mValid;
  };
  // Slots run from 0 to 43 and auxiliary numbers from 1 to 14, so 0 and 15 are the nearest invalid
  // numbers. Setting null within range succeeds, as that is how an auxiliary node is removed.
  const AuxCase kAux[] = {{0, 0, false},  {0, 15, false}, {0, -1, false}, {44, 1, false},
                          {-1, 1, false}, {0, 1, true},   {43, 14, true}};
  for (const AuxCase& lCase : kAux) {
    EXPECT_EQ(lSet.SetEffectorAux(lCase.mIndex, nullptr, lCase.mAux), lCase.mValid)
        << lCase.mIndex << " " << lCase.mAux;
    // An empty slot reads as not set even in range.
    EXPECT_FALSE(lSet.GetEffectorAux(lCase.mIndex, nullptr, lCase.mAux));
  }
}

TEST(ControlSet, EffectorNamesAndLookups) {
  EXPECT_STREQ(KFbxControlSet::GetEffectorNodeName(0), "HipsEffector");
  EXPECT_STREQ(KFbxControlSet::GetEffectorNodeName(3), "LeftWristEffector");
  EXPECT_STREQ(KFbxControlSet::GetEffectorNodeName(15), "HeadEffector");
  EXPECT_STREQ(KFbxControlSet::GetEffectorNodeName(43), "RightFootExtraFingerEffector");
  EXPECT_EQ(KFbxControlSet::GetEffectorNodeName(44), nullptr);
  EXPECT_EQ(KFbxControlSet::GetEffectorNodeName(-1), nullptr);
  // Going from index to name and back for all 44 slots also proves that no two effectors share a
  // name.
  for (int i = 0; i < 44; ++i) {
    EXPECT_EQ(KFbxControlSet::GetEffectorNodeIndex(KFbxControlSet::GetEffectorNodeName(i)), i);
  }
  // The lookup needs the exact name: case counts, and "Hips" without the "Effector" ending is not
  // found.
  EXPECT_EQ(KFbxControlSet::GetEffectorNodeIndex("hipseffector"), -1);
  EXPECT_EQ(KFbxControlSet::GetEffectorNodeIndex("Hips"), -1);
  EXPECT_EQ(KFbxControlSet::GetEffectorNodeIndex(nullptr), -1);
}

// Follows two nodes through links, effectors and auxiliary slots, checking that the old node loses
// its reference whenever a slot changes.
TEST_F(ControlSetTest, BackReferencesFollowEverySlot) {
  KFbxCharacter* lCharacter = KFbxCharacter::Create(mManager, "c");
  KFbxControlSet& lSet = lCharacter->GetControlSet();
  KFbxNode* lA = KFbxNode::Create(mManager, "A");
  KFbxNode* lB = KFbxNode::Create(mManager, "B");
  KFbxControlSetLink lLink;
  lLink.mNode = lA;
  ASSERT_TRUE(lSet.SetControlSetLink(7, lLink));
  // The third argument is the kind of slot, 1 for a link, 2 for an effector and 3 for an auxiliary
  // node, and the fourth is the slot number.
  EXPECT_EQ(CountRefs(lA, lCharacter, 1, 7), 1);
  lLink.mNode = lB;
  ASSERT_TRUE(lSet.SetControlSetLink(7, lLink));
  EXPECT_EQ(CountRefs(lA, lCharacter, 1, 7), 0);
  EXPECT_EQ(CountRefs(lB, lCharacter, 1, 7), 1);
  KFbxEffector lEffector;
  lEffector.mNode = lA;
  ASSERT_TRUE(lSet.SetEffector(11, lEffector));
  EXPECT_EQ(CountRefs(lA, lCharacter, 2, 11), 1);
  ASSERT_TRUE(lSet.SetEffectorAux(11, lB, 5));
  // Auxiliary number 5 is recorded as 4: the back-reference counts from 0 where SetEffectorAux
  // counts from 1.
  EXPECT_EQ(CountRefs(lB, lCharacter, 3, 11, 4), 1);
  ASSERT_TRUE(lSet.SetEffectorAux(11, nullptr, 5));
  EXPECT_EQ(CountRefs(lB, lCharacter, 3, 11, 4), 0);
  // An effector without a node clears the slot. That was the last place A was used, so its count
  // drops to zero.
  ASSERT_TRUE(lSet.SetEffector(11, KFbxEffector()));
  EXPECT_EQ(lA->GetCharacterLinkRefCount(), 0);
  // B is still in link 7 at this point; Reset has to release it, or the node would go on referring
  // to a slot that is now empty.
  lSet.Reset();
  EXPECT_EQ(lB->GetCharacterLinkRefCount(), 0);
}

TEST_F(ControlSetTest, PlugProperties) {
  KFbxControlSetPlug* lPlug = KFbxControlSetPlug::Create(mManager, "plug");
  ASSERT_NE(lPlug, nullptr);
  EXPECT_EQ(lPlug->GetObjectTypeCode(), 12);
  EXPECT_STREQ(lPlug->GetNameSpacePrefix().Buffer(), "ControlSetPlug::");
  EXPECT_STREQ(lPlug->GetTypeName().Buffer(), "ControlSetPlug");
  ASSERT_EQ(lPlug->GetTypeFlags().GetCount(), 1);
  EXPECT_STREQ(lPlug->GetTypeFlags().GetStringAt(0), "ControlSetPlug");
  EXPECT_STREQ(lPlug->GetKObject()->GetPlugTypeName(), "KFbxControlSetPlug_internal");
  // Two settings come first, then 187 node properties, then 44 for the effectors, 233 in all. The
  // 187 are fewer than the set's 191 link slots, so not every link can have a property.
  ASSERT_EQ(lPlug->GetPropertyCount(), 2 + 187 + 44);
  EXPECT_STREQ(lPlug->GetProperty(0).GetName(), "UseAxis");
  EXPECT_STREQ(lPlug->GetProperty(1).GetName(), "ControlSetType");
  EXPECT_STREQ(lPlug->GetProperty(2).GetName(), "Hips");
  EXPECT_STREQ(lPlug->GetProperty(0).GetPropertyDataType().GetName(), "Bool");
  EXPECT_STREQ(lPlug->GetProperty(1).GetPropertyDataType().GetName(), "Enum");
  EXPECT_STREQ(lPlug->GetProperty(2).GetPropertyDataType().GetName(), "object");
  EXPECT_STREQ(lPlug->GetProperty(2 + 187).GetName(), "HipsEffector");
  EXPECT_STREQ(lPlug->GetProperty(2 + 187 + 43).GetName(), "RightFootExtraFingerEffector");
  // The slot is counted within its own group: property 232 is 2 + 187 + 43, which makes it
  // effector 43. Properties outside both groups, such as UseAxis, give -1.
  EXPECT_EQ(KFbxControlSetPlug::GetPropertySlot(lPlug->GetProperty(2 + 187 + 43)), 43);
  EXPECT_EQ(KFbxControlSetPlug::GetPropertySlot(lPlug->FindProperty("LeftHand")), 14);
  EXPECT_EQ(KFbxControlSetPlug::GetPropertySlot(lPlug->GetProperty(0)), -1);
  // The type property is an enumeration without value names, so even value 0 has none.
  EXPECT_EQ(lPlug->GetKObject()->FindPropertyByName("ControlSetType")->GetEnumValue(0), nullptr);
  EXPECT_TRUE(lPlug->GetUseAxis());
  EXPECT_EQ(lPlug->GetControlSetType(), 0);
  EXPECT_EQ(lPlug->Clone(1), nullptr);
  // Both settings move away from their defaults of 0 and true, so the clone can only have them by
  // copying.
  lPlug->SetControlSetType(2);
  lPlug->SetUseAxis(false);
  KFbxObject* lClone = lPlug->Clone(2);
  ASSERT_NE(lClone, nullptr);
  ASSERT_TRUE(lClone->Is(GetFbxBuiltInClassId(eFbxClassControlSetPlug)));
  EXPECT_STREQ(lClone->GetName(), "plug");
  EXPECT_EQ(static_cast<KFbxControlSetPlug*>(lClone)->GetControlSetType(), 2);
  EXPECT_FALSE(static_cast<KFbxControlSetPlug*>(lClone)->GetUseAxis());
}

TEST_F(ControlSetTest, FromPlugTakesTypeUseAxisAndNodes) {
  KFbxControlSetPlug* lPlug = KFbxControlSetPlug::Create(mManager, "plug");
  KFbxNode* lHips = KFbxNode::Create(mManager, "hips");
  KFbxNode* lAux1 = KFbxNode::Create(mManager, "aux1");
  KFbxNode* lAux2 = KFbxNode::Create(mManager, "aux2");
  lPlug->SetControlSetType(2);
  lPlug->SetUseAxis(false);
  ASSERT_TRUE(lPlug->FindProperty("Hips").ConnectSrcObject(lHips));
  KFbxProperty lEffector = lPlug->FindProperty("LeftAnkleEffector");
  // Connection order carries meaning on an effector property: the first source becomes the
  // effector's node and the later ones auxiliary nodes 1, 2 and so on.
  ASSERT_TRUE(lEffector.ConnectSrcObject(lHips));
  ASSERT_TRUE(lEffector.ConnectSrcObject(lAux1));
  ASSERT_TRUE(lEffector.ConnectSrcObject(lAux2));

  KFbxCharacter* lCharacter = KFbxCharacter::Create(mManager, "c");
  KFbxControlSet& lSet = lCharacter->GetControlSet();
  KFbxControlSetLink lStale;
  lStale.mTemplateName = "stale";
  // Fills a slot for which the plug has no source, to show that FromPlug clears old content
  // instead of merging with it.
  lSet.SetControlSetLink(1, lStale);
  lSet.FromPlug(lPlug);
  EXPECT_EQ(lSet.GetType(), 2);
  EXPECT_FALSE(lSet.GetUseAxis());
  KFbxControlSetLink lLink;
  ASSERT_TRUE(lSet.GetControlSetLink(0, &lLink));
  EXPECT_EQ(lLink.mNode, lHips);
  EXPECT_FALSE(lSet.GetControlSetLink(1, nullptr));
  KFbxEffector lOut;
  ASSERT_TRUE(lSet.GetEffector(1, &lOut));
  EXPECT_EQ(lOut.mNode, lHips);
  EXPECT_TRUE(lOut.mShow);
  // Slot 1 starts with all four switches on in a new set. Filling it from the plug leaves them
  // off, as the plug carries only the node.
  EXPECT_FALSE(lOut.mTActive || lOut.mRActive || lOut.mCandidateTActive ||
               lOut.mCandidateRActive);
  KFbxNode* lAux = nullptr;
  ASSERT_TRUE(lSet.GetEffectorAux(1, &lAux, 1));
  EXPECT_EQ(lAux, lAux1);
  ASSERT_TRUE(lSet.GetEffectorAux(1, &lAux, 2));
  EXPECT_EQ(lAux, lAux2);
  EXPECT_FALSE(lSet.GetEffectorAux(1, &lAux, 3));
  // The hips effector, set by no plug source, has the plain defaults.
  EXPECT_FALSE(lSet.GetEffector(0, nullptr));
  // The untouched slot 0 keeps the pinning of a new set, with translation active, unlike slot 1,
  // which was filled from the plug.
  EXPECT_TRUE(lSet.GetEffectorSlot(0)->mTActive);
  lSet.Reset();
  EXPECT_EQ(lSet.GetType(), 0);
  EXPECT_FALSE(lSet.GetUseAxis());
  // The node was in link 0 and effector 1; both references must be gone after Reset.
  EXPECT_EQ(lHips->GetCharacterLinkRefCount(), 0);
}

// Writes a set to a plug and reads it back into the same set, to show what is kept, what is lost
// and what gets a new number.
TEST_F(ControlSetTest, ToPlugThenFromPlugKeepsNodesOnly) {
  KFbxCharacter* lCharacter = KFbxCharacter::Create(mManager, "c");
  KFbxControlSet& lSet = lCharacter->GetControlSet();
  KFbxNode* lA = KFbxNode::Create(mManager, "A");
  KFbxNode* lB = KFbxNode::Create(mManager, "B");
  KFbxNode* lC = KFbxNode::Create(mManager, "C");
  lSet.SetType(1);
  KFbxControlSetLink lLink;
  lLink.mNode = lA;
  lLink.mTemplateName = "lost";
  ASSERT_TRUE(lSet.SetControlSetLink(2, lLink));
  KFbxControlSetLink lNameOnly;
  lNameOnly.mTemplateName = "also lost";
  ASSERT_TRUE(lSet.SetControlSetLink(3, lNameOnly));
  KFbxEffector lEffector;
  lEffector.mNode = lB;
  // Show off and translation active are the reverse of what FromPlug gives, so the checks below
  // can see that neither switch came through the plug.
  lEffector.mShow = false;
  lEffector.mTActive = true;
  ASSERT_TRUE(lSet.SetEffector(5, lEffector));
  // Numbers 1 and 2 stay empty on purpose. The plug stores only a sequence of sources, so the gap
  // closes and C comes back as number 1.
  ASSERT_TRUE(lSet.SetEffectorAux(5, lC, 3));
  // An effector without node but with auxiliary nodes.
  ASSERT_TRUE(lSet.SetEffectorAux(6, lA, 2));
  // Slot 6 has no node of its own, so its sources are A and then C. Read back, A moves up to be
  // the effector's node and C goes from number 9 to 1.
  ASSERT_TRUE(lSet.SetEffectorAux(6, lC, 9));

  KFbxControlSetPlug* lPlug = KFbxControlSetPlug::Create(mManager, "plug");
  lSet.ToPlug(lPlug);
  EXPECT_EQ(lPlug->GetControlSetType(), 1);
  EXPECT_EQ(lPlug->FindProperty(CharacterNodeName(2).c_str()).GetSrcObject(), lA);
  // A link with only a template name has no node to connect, so it leaves nothing in the plug and
  // is empty after the return.
  EXPECT_EQ(lPlug->FindProperty(CharacterNodeName(3).c_str()).GetSrcObjectCount(), 0);
  lSet.FromPlug(lPlug);
  EXPECT_EQ(lSet.GetType(), 1);
  ASSERT_TRUE(lSet.GetControlSetLink(2, &lLink));
  EXPECT_EQ(lLink.mNode, lA);
  EXPECT_TRUE(lLink.mTemplateName.IsEmpty());
  EXPECT_FALSE(lSet.GetControlSetLink(3, nullptr));
  ASSERT_TRUE(lSet.GetEffector(5, &lEffector));
  EXPECT_EQ(lEffector.mNode, lB);
  EXPECT_TRUE(lEffector.mShow);
  EXPECT_FALSE(lEffector.mTActive);
  KFbxNode* lAux = nullptr;
  ASSERT_TRUE(lSet.GetEffectorAux(5, &lAux, 1));
  EXPECT_EQ(lAux, lC);
  EXPECT_FALSE(lSet.GetEffectorAux(5, nullptr, 3));
  ASSERT_TRUE(lSet.GetEffector(6, &lEffector));
  EXPECT_EQ(lEffector.mNode, lA);
  ASSERT_TRUE(lSet.GetEffectorAux(6, &lAux, 1));
  EXPECT_EQ(lAux, lC);
  EXPECT_FALSE(lSet.GetEffectorAux(6, nullptr, 2));
  // The back-references follow the new places.
  EXPECT_EQ(CountRefs(lC, lCharacter, 3, 5, 0), 1);
  // The reference under the old number, 3 counted from 1 and thus recorded as 2, must be gone, or
  // C would be listed twice for this effector.
  EXPECT_EQ(CountRefs(lC, lCharacter, 3, 5, 2), 0);
  // Writing again replaces the plug's sources.
  lSet.Reset();
  lSet.ToPlug(lPlug);
  EXPECT_EQ(lPlug->FindProperty("LeftAnkleEffector").GetSrcObjectCount(), 0);
}

}  // namespace
