/*
 * Checks the null and skeleton node attributes through their public calls: defaults, type names
 * and flags, which values have been given explicitly, and what a copy or clone keeps. Both
 * fixtures are aliases of one attribute fixture, so the tests share its manager and its node
 * helper. The skeleton tests move one object through several types in turn, since the type decides
 * which limb values the setters accept. A value stored under one type is still there after a
 * switch to another, and the later checks build on that.
 */
#include "attributetesthelpers.h"
#include "scene/attributes/kfbxnull.h"
#include "scene/attributes/kfbxskeleton.h"

using namespace zevude_2006_11_1;

namespace {

typedef test::AttributeTest KFbxNullTest;
typedef test::AttributeTest KFbxSkeletonTest;

// Copies the list into a vector of strings so that EXPECT_EQ compares the whole list, order
// included, in one step.
std::vector<std::string> Flags(const KStringList& pList) {
  std::vector<std::string> lItems;
  for (int i = 0; i < pList.GetCount(); ++i) lItems.push_back(pList.GetStringAt(i));
  return lItems;
}

TEST_F(KFbxNullTest, DefaultsSizeFlagAndCopy) {
  KFbxNull* lNull = KFbxNull::Create(mManager, "cross");
  ASSERT_NE(lNull, nullptr);
  EXPECT_EQ(lNull->GetAttributeType(), KFbxNodeAttribute::eNULL);
  EXPECT_STREQ(lNull->GetTypeName().Buffer(), "Null");
  EXPECT_EQ(Flags(lNull->GetTypeFlags()), std::vector<std::string>{"Null"});
  EXPECT_EQ(lNull->GetSize(), 100.0);
  EXPECT_EQ(lNull->GetLook(), KFbxNull::eCROSS);
  // Reading the default 100.0 does not count as giving a size; the flag stays false until SetSize
  // or a copy from a source that has one.
  EXPECT_FALSE(lNull->IsSizeSet());
  EXPECT_STREQ(KFbxNull::GetLookName(0), "None");
  EXPECT_EQ(KFbxNull::GetLookName(2), nullptr);

  KFbxNull* lTarget = KFbxNull::Create(mManager, "target");
  lTarget->SetSize(5.0);
  lTarget->Copy(*lNull);  // a source never given a size
  EXPECT_FALSE(lTarget->IsSizeSet());
  EXPECT_EQ(lTarget->GetSize(), 100.0);

  lNull->SetSize(100.0);  // unchanged value, but given
  lNull->SetLook(KFbxNull::eNONE);
  EXPECT_TRUE(lNull->IsSizeSet());
  KFbxNull* lClone = static_cast<KFbxNull*>(lNull->Clone(2));
  ASSERT_NE(lClone, nullptr);
  EXPECT_STREQ(lClone->GetName(), "cross");
  EXPECT_TRUE(lClone->IsSizeSet());
  EXPECT_EQ(lClone->GetLook(), KFbxNull::eNONE);

  KFbxNode* lNode = NodeWithTwoTakes();
  // Once attached, the node answers by attribute type: GetNull returns this object and GetSkeleton
  // returns null.
  lNode->SetNodeAttribute(lNull);
  EXPECT_EQ(lNode->GetNull(), lNull);
  EXPECT_EQ(lNode->GetSkeleton(), nullptr);
}

TEST_F(KFbxSkeletonTest, TypeNamesAndFlags) {
  KFbxSkeleton* lSkeleton = KFbxSkeleton::Create(mManager, "bone");
  ASSERT_NE(lSkeleton, nullptr);
  EXPECT_EQ(lSkeleton->GetAttributeType(), KFbxNodeAttribute::eSKELETON);
  // Types 0 and 3 share a name and flags, so the name alone does not tell them apart. The cast
  // also lets 7 through, which must give an empty name and no flags.
  const struct {
    int mType;
    const char* mName;
    std::vector<std::string> mFlags;
  } kCases[] = {{0, "Root", {"Null", "Skeleton", "Root"}},
                {1, "Limb", {"Skeleton"}},
                {2, "LimbNode", {"Skeleton"}},
                {3, "Root", {"Null", "Skeleton", "Root"}},
                {7, "", {}}};
  // One skeleton is reused for the whole table, so each row also shows that nothing of the
  // previous type lingers in the name, flags or colour property.
  for (const auto& lCase : kCases) {
    lSkeleton->SetSkeletonType(static_cast<KFbxSkeleton::ESkeletonType>(lCase.mType));
    EXPECT_STREQ(lSkeleton->GetTypeName().Buffer(), lCase.mName) << lCase.mType;
    EXPECT_EQ(Flags(lSkeleton->GetTypeFlags()), lCase.mFlags) << lCase.mType;
    // Only limbs and limb nodes carry their colour as a readable property.
    EXPECT_EQ(lSkeleton->GetSkeletonInternal()->Color().GetProperty()->GetKFlag(16),
              lCase.mType != 1 && lCase.mType != 2)
        << lCase.mType;
  }
}

TEST_F(KFbxSkeletonTest, LimbValuesRefusedForOtherTypesAndCopied) {
  KFbxSkeleton* lSkeleton = KFbxSkeleton::Create(mManager, "bone");
  EXPECT_EQ(lSkeleton->GetLimbLength(), 1.0);
  EXPECT_EQ(lSkeleton->GetSize(), 100.0);
  EXPECT_FALSE(lSkeleton->IsSkeletonTypeSet() || lSkeleton->IsSizeSet() ||
               lSkeleton->IsLimbLengthSet() || lSkeleton->IsLimbNodeColorSet());
  // A new skeleton is not a limb, so the setter returns false and the length stays 1.0.
  EXPECT_FALSE(lSkeleton->SetLimbLength(2.0));
  EXPECT_EQ(lSkeleton->GetLimbLength(), 1.0);
  EXPECT_FALSE(lSkeleton->SetLimbNodeColor(KgeRGBAVector(1.0, 0.0, 0.0, 0.5)));
  EXPECT_EQ(lSkeleton->GetLimbNodeColor().red, 0.8);

  lSkeleton->SetSkeletonType(KFbxSkeleton::eLIMB_NODE);
  EXPECT_FALSE(lSkeleton->SetLimbLength(2.0));
  EXPECT_TRUE(lSkeleton->SetLimbNodeColor(KgeRGBAVector(1.0, 0.5, 0.0, 0.5)));
  EXPECT_EQ(lSkeleton->GetLimbNodeColor().green, 0.5);
  // Alpha was passed as 0.5 but reads back as 1.0: the colour setter keeps only red, green and
  // blue.
  EXPECT_EQ(lSkeleton->GetLimbNodeColor().alpha, 1.0);

  lSkeleton->SetSkeletonType(KFbxSkeleton::eLIMB);
  EXPECT_TRUE(lSkeleton->SetLimbLength(2.0));
  EXPECT_TRUE(lSkeleton->SetSize(3.0));
  KFbxSkeleton* lClone = static_cast<KFbxSkeleton*>(lSkeleton->Clone(2));
  ASSERT_NE(lClone, nullptr);
  // Unlike the null's clone, which keeps "cross", a skeleton's clone has an empty name.
  EXPECT_STREQ(lClone->GetName(), "");
  EXPECT_EQ(lClone->GetSkeletonType(), KFbxSkeleton::eLIMB);
  EXPECT_EQ(lClone->GetLimbLength(), 2.0);
  EXPECT_EQ(lClone->GetSize(), 3.0);
  // The green of 0.5 was set while the type was limb node; it outlived the switch to limb and was
  // copied with the rest.
  EXPECT_EQ(lClone->GetLimbNodeColor().green, 0.5);
  EXPECT_TRUE(lClone->IsSkeletonTypeSet() && lClone->IsSizeSet() && lClone->IsLimbLengthSet() &&
              lClone->IsLimbNodeColorSet());
  EXPECT_EQ(lSkeleton->Clone(3), nullptr);
}

}  // namespace
