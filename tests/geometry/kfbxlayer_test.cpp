/*
 * Checks a layer as a set of slots that point to elements owned by a manager: one slot for each
 * plain element kind, and for each texture channel one UV slot and one texture slot. A type number
 * picks the slot, and a flag chooses between UV and texture element. Elements are created by the
 * manager, then stored in a layer, and they stay in the manager's pool when the layer is cleared
 * or destroyed. Storing a texture element also writes the channel's data type into it. Copying a
 * layer makes new pooled elements.
 */
#include "geometry/layers/kfbxlayer.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/model/kzevudemanager.h"

using namespace zevude_2006_11_1;

namespace {

// Each test gets its own manager. Layers declared in a test body are destroyed before TearDown
// runs, so the manager outlives the layers that point to its elements.
class KFbxLayerTest : public ::testing::Test {
 protected:
  void SetUp() override { mManager = CreateKZevUdeManager(); }
  void TearDown() override { mManager->Destroy(); }

  KZevUdeManager* mManager = nullptr;
};

// Every type number the layer knows, and a few it does not.
const int kAllTypes[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                         14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 100};

TEST_F(KFbxLayerTest, NewLayerIsEmpty) {
  KFbxLayer lLayer;
  EXPECT_EQ(lLayer.GetNormals(), nullptr);
  EXPECT_EQ(lLayer.GetMaterials(), nullptr);
  EXPECT_EQ(lLayer.GetPolygonGroups(), nullptr);
  EXPECT_EQ(lLayer.GetVertexColors(), nullptr);
  EXPECT_EQ(lLayer.GetSmoothing(), nullptr);
  EXPECT_EQ(lLayer.GetUserData(), nullptr);
  EXPECT_EQ(lLayer.GetVisibility(), nullptr);
  // Each reader must answer null for a number that is no slot, such as -1, 24 or 100, as well as
  // for a slot that is empty.
  for (int lType : kAllTypes) {
    EXPECT_EQ(lLayer.GetLayerElementOfType(lType, false), nullptr) << lType;
    EXPECT_EQ(lLayer.GetLayerElementOfType(lType, true), nullptr) << lType;
    EXPECT_EQ(lLayer.GetUVs(lType), nullptr) << lType;
    EXPECT_EQ(lLayer.GetTextures(lType), nullptr) << lType;
  }
}

TEST_F(KFbxLayerTest, UVSlotsByChannel) {
  KFbxLayer lLayer;
  KFbxLayerElementUV* lDiffuse = mManager->CreateLayerElementUV("diffuse");
  KFbxLayerElementUV* lBump = mManager->CreateLayerElementUV("bump");
  KFbxLayerElementUV* lStray = mManager->CreateLayerElementUV("stray");

  // Types 0 and 5 are no UV slot to store in.
  for (int lType : {0, 5, 1, 2, 9, 24, -3}) {
    // Types 1, 2 and 9 belong to other element kinds, 24 lies just past the last channel and -3 is
    // negative. After each refused store the whole list of types is read back, so a write that
    // landed in a different UV slot would show too.
    lLayer.SetUVs(lStray, lType);
    for (int lRead : kAllTypes) EXPECT_EQ(lLayer.GetUVs(lRead), nullptr) << lType;
  }
  lLayer.SetUVs(lDiffuse, 3);
  lLayer.SetUVs(lBump, 19);
  // Reading with 0 falls back to the diffuse slot although storing with 0 was refused above, so
  // the two directions do not accept the same numbers.
  EXPECT_EQ(lLayer.GetUVs(0), lDiffuse);
  EXPECT_EQ(lLayer.GetUVs(3), lDiffuse);
  EXPECT_EQ(lLayer.GetUVs(5), nullptr);  // not a channel for GetUVs
  EXPECT_EQ(lLayer.GetDiffuseUV(), lDiffuse);
  EXPECT_EQ(lLayer.GetBumpUV(), lBump);
  EXPECT_EQ(lLayer.GetUVs(19), lBump);
  EXPECT_EQ(lLayer.GetNormalMapUV(), nullptr);

  // The named getters read the channel of their name.
  for (int lType = 10; lType <= 23; ++lType) {
    // A fresh layer for each type holds just one UV element, so a getter that reads the wrong slot
    // returns null where the element is expected, or the element where null is.
    KFbxLayer lOne;
    KFbxLayerElementUV* lUV = mManager->CreateLayerElementUV("");
    lOne.SetUVs(lUV, lType);
    KFbxLayerElementUV* const lNamed[] = {
        lOne.GetEmissiveUV(),      lOne.GetEmissiveFactorUV(),     lOne.GetAmbientUV(),
        lOne.GetAmbientFactorUV(), lOne.GetDiffuseFactorUV(),      lOne.GetSpecularUV(),
        lOne.GetNormalMapUV(),     lOne.GetSpecularFactorUV(),     lOne.GetShininessUV(),
        lOne.GetBumpUV(),          lOne.GetTransparentUV(),        lOne.GetTransparencyFactorUV(),
        lOne.GetReflectionUV(),    lOne.GetReflectionFactorUV()};
    // The getters are listed in type order, so entry i belongs to type 10 + i. For type 19 only
    // entry 9, GetBumpUV, may return the element; the other thirteen must return null.
    for (int i = 0; i < 14; ++i) {
      EXPECT_EQ(lNamed[i], i == lType - 10 ? lUV : nullptr) << lType << " " << i;
    }
    EXPECT_EQ(lOne.GetDiffuseUV(), nullptr);
  }
}

TEST_F(KFbxLayerTest, TextureSlotsCarryTheirChannelDataType) {
  struct Case {
    int mType;
    const char* mDataType;
  };
  const Case kCases[] = {{3, "Diffuse"},         {10, "Emissive"},        {11, "EmissiveFactor"},
                         {12, "Ambient"},        {13, "AmbientFactor"},   {14, "DiffuseFactor"},
                         {15, "Specular"},       {16, "NormalMap"},       {17, "SpecularFactor"},
                         {18, "Shininess"},      {19, "Bump"},            {20, "Transparent"},
                         {21, "TransparencyFactor"}, {22, "Reflection"},  {23, "ReflectionFactor"}};
  for (const Case& lCase : kCases) {
    KFbxLayer lLayer;
    KFbxLayerElementTexture* lTextures = mManager->CreateLayerElementTexture("");
    lLayer.SetTextures(lCase.mType, lTextures);
    EXPECT_EQ(lLayer.GetTextures(lCase.mType), lTextures);
    EXPECT_STREQ(lTextures->mChannelDataType.GetName(), lCase.mDataType);
    // A different data type could carry the same name, so the value is also compared with the one
    // the manager finds by name and the one the static lookup gives for the type number.
    EXPECT_EQ(lTextures->mChannelDataType, mManager->GetDataTypeByName(lCase.mDataType));
    EXPECT_EQ(KFbxLayer::GetChannelDataType(lCase.mType), lTextures->mChannelDataType);
  }
  EXPECT_TRUE(KFbxLayer::GetChannelDataType(5).IsNull());

  // One element in two slots takes the data type of the last.
  KFbxLayer lLayer;
  // The data type is a field of the element, not of the slot. The second store therefore replaces
  // Bump with Diffuse for both slots, while both still point to the same element.
  KFbxLayerElementTexture* lShared = mManager->CreateLayerElementTexture("shared");
  EXPECT_EQ(lLayer.SetBumpTextures(lShared), lShared);
  EXPECT_EQ(lLayer.SetDiffuseTextures(lShared), lShared);
  EXPECT_EQ(lLayer.GetBumpTextures(), lShared);
  EXPECT_EQ(lLayer.GetDiffuseTextures(), lShared);
  EXPECT_STREQ(lShared->mChannelDataType.GetName(), "Diffuse");

  // Other types store nothing; a null element empties the slot.
  KFbxLayerElementTexture* lStray = mManager->CreateLayerElementTexture("");
  // SetTextures takes the type first and the element second, the reverse of SetUVs. A refused
  // store must leave the element untouched as well, which its still null data type shows.
  for (int lType : {0, 1, 5, 9, 24}) lLayer.SetTextures(lType, lStray);
  EXPECT_TRUE(lStray->mChannelDataType.IsNull());
  lLayer.SetTextures(19, nullptr);
  EXPECT_EQ(lLayer.GetBumpTextures(), nullptr);
  EXPECT_EQ(lLayer.GetDiffuseTextures(), lShared);
}

TEST_F(KFbxLayerTest, TextureSlotsReadByChannelPosition) {
  KFbxLayer lLayer;
  for (int lChannel = 0; lChannel < KFbxLayer::kChannelCount; ++lChannel) {
    // Positions run from 0 to kChannelCount - 1 and GetChannelType turns a position into a type
    // number. The channels are filled with different elements before any is read, so two mixed-up
    // positions give unequal pointers.
    lLayer.SetTextures(KFbxLayer::GetChannelType(lChannel),
                       mManager->CreateLayerElementTexture(""));
  }
  for (int lChannel = 0; lChannel < KFbxLayer::kChannelCount; ++lChannel) {
    // Two empty slots would compare equal below, so the element must be proved present first.
    ASSERT_NE(lLayer.GetChannelTextures(lChannel), nullptr);
    EXPECT_EQ(lLayer.GetChannelTextures(lChannel),
              lLayer.GetTextures(KFbxLayer::GetChannelType(lChannel)));
  }
  EXPECT_EQ(lLayer.GetChannelTextures(-1), nullptr);
  EXPECT_EQ(lLayer.GetChannelTextures(KFbxLayer::kChannelCount), nullptr);
}

TEST_F(KFbxLayerTest, ElementLookupByType) {
  KFbxLayer lLayer;
  KFbxLayerElementNormal* lNormals = lLayer.SetNormals(mManager->CreateLayerElementNormal(""));
  KFbxLayerElementMaterial* lMaterials =
      lLayer.SetMaterials(mManager->CreateLayerElementMaterial(""));
  KFbxLayerElementPolygonGroup* lGroups =
      lLayer.SetPolygonGroups(mManager->CreateLayerElementPolygonGroup(""));
  KFbxLayerElementColor* lColors =
      lLayer.SetVertexColors(mManager->CreateLayerElementColor(""));
  KFbxLayerElementSmoothing* lSmoothing =
      lLayer.SetSmoothing(mManager->CreateLayerElementSmoothing(""));
  KTypedArray<KFbxTypeHandle> lTypes;
  KTypedArray<const char*> lNames;
  KFbxLayerElementUserData* lUserData =
      lLayer.SetUserData(mManager->CreateLayerElementUserData("", 1, lTypes, lNames));
  KFbxLayerElementVisibility* lVisibility =
      lLayer.SetVisibility(mManager->CreateLayerElementVisibility(""));
  KFbxLayerElementUV* lDiffuseUV = mManager->CreateLayerElementUV("");
  KFbxLayerElementUV* lShininessUV = mManager->CreateLayerElementUV("");
  KFbxLayerElementTexture* lDiffuse = mManager->CreateLayerElementTexture("");
  KFbxLayerElementTexture* lShininess = mManager->CreateLayerElementTexture("");
  // Types 3 and 18 each get a UV element and a separate texture element, so the lookup can only
  // pass if it follows the flag.
  lLayer.SetUVs(lDiffuseUV, 3);
  lLayer.SetUVs(lShininessUV, 18);
  lLayer.SetDiffuseTextures(lDiffuse);
  lLayer.SetShininessTextures(lShininess);

  struct Case {
    int mType;
    bool mIsUV;
    const KFbxLayerElement* mExpected;
  };
  // The flag decides where a type has both elements: 18 gives the texture element without it and
  // the UV element with it. Type 5 means the diffuse UVs whatever the flag. Type 0 finds nothing
  // even with the flag set and slot 3 filled, unlike GetUVs, which reads 0 as diffuse.
  const Case kCases[] = {
      {0, false, nullptr},       {0, true, nullptr},          {1, true, lNormals},
      {2, false, lMaterials},    {4, true, lGroups},          {6, false, lColors},
      {7, true, lSmoothing},     {8, false, lUserData},       {9, true, lVisibility},
      {3, false, lDiffuse},      {3, true, lDiffuseUV},       {5, false, lDiffuseUV},
      {5, true, lDiffuseUV},     {18, false, lShininess},     {18, true, lShininessUV},
      {19, false, nullptr},      {24, false, nullptr},        {24, true, nullptr},
  };
  for (const Case& lCase : kCases) {
    EXPECT_EQ(lLayer.GetLayerElementOfType(lCase.mType, lCase.mIsUV), lCase.mExpected)
        << lCase.mType << " " << lCase.mIsUV;
  }

  // Setters with null empty a slot.
  EXPECT_EQ(lLayer.SetNormals(nullptr), nullptr);
  EXPECT_EQ(lLayer.GetLayerElementOfType(1), nullptr);
  lLayer.Clear();
  for (int lType : kAllTypes) EXPECT_EQ(lLayer.GetLayerElementOfType(lType, true), nullptr);
}

TEST_F(KFbxLayerTest, ElementsOutliveTheLayer) {
  const int lPooled = mManager->GetLayerElementCount();
  KFbxLayerElementNormal* lNormals = mManager->CreateLayerElementNormal("kept");
  KFbxLayerElementTexture* lTextures = mManager->CreateLayerElementTexture("kept");
  {
    // The layers live only to the end of this block. One is cleared first and the other is
    // destroyed with its slot still filled, so both ways of letting an element go are covered.
    auto lFirst = std::make_unique<KFbxLayer>();
    auto lSecond = std::make_unique<KFbxLayer>();
    lFirst->SetNormals(lNormals);
    lSecond->SetNormals(lNormals);  // shared by two layers
    lFirst->SetReflectionTextures(lTextures);
    lFirst->Clear();
  }
  // Both layers are gone; the elements are the manager's and still usable.
  EXPECT_EQ(mManager->GetLayerElementCount(), lPooled + 2);
  lNormals->GetDirectArray().Add(KgeTVector(1.0, 0.0, 0.0, 1.0));
  EXPECT_EQ(lNormals->GetDirectArray().GetCount(), 1);
  EXPECT_STREQ(lTextures->GetName(), "kept");
  EXPECT_STREQ(lTextures->mChannelDataType.GetName(), "Reflection");
}

TEST_F(KFbxLayerTest, CopyIsDeepAndPooled) {
  KFbxLayer lSource;
  KFbxLayerElementNormal* lNormals = lSource.SetNormals(mManager->CreateLayerElementNormal("n"));
  lNormals->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
  lNormals->GetDirectArray().Add(KgeTVector(0.0, 0.0, 1.0, 1.0));
  lNormals->GetDirectArray().Add(KgeTVector(0.0, 1.0, 0.0, 1.0));
  KFbxLayerElementUV* lUVs = mManager->CreateLayerElementUV("uv");
  lUVs->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
  lUVs->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
  lUVs->GetDirectArray().Add(KgeVector2(0.25, 0.75));
  lUVs->GetIndexArray().Add(0);
  lUVs->GetIndexArray().Add(0);
  lSource.SetUVs(lUVs, 22);
  KFbxLayerElementTexture* lTextures = mManager->CreateLayerElementTexture("tex");
  lTextures->mBlendMode = KFbxLayerElementTexture::eMODULATE2;
  lTextures->mAlpha = 0.5;
  lTextures->SetMappingMode(KFbxLayerElement::eALL_SAME);
  lTextures->GetIndexArray().Add(0);
  lSource.SetBumpTextures(lTextures);
  lSource.SetDiffuseTextures(mManager->CreateLayerElementTexture("diffuse"));
  KTypedArray<KFbxTypeHandle> lTypes;
  lTypes.Add(DTNumber);
  KTypedArray<const char*> lNames;
  lNames.Add("weight");
  KFbxLayerElementUserData* lUserData =
      lSource.SetUserData(mManager->CreateLayerElementUserData("user", 4, lTypes, lNames));
  lUserData->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
  const double lWeight = 2.5;
  lUserData->GetDataArray(0)->InsertAt(0, &lWeight);

  KFbxLayer lCopy;
  lCopy.SetMaterials(mManager->CreateLayerElementMaterial("old"));  // cleared by the copy
  // Counted after the old material is made. The expected rise of five then also shows that the
  // copy empties that slot without freeing the element from the pool; freeing it would give four.
  const int lPooled = mManager->GetLayerElementCount();
  ASSERT_TRUE(lCopy.Copy(lSource, mManager));
  // One new pooled element per set slot of the source: normals, UVs, two
  // texture elements, user data.
  EXPECT_EQ(mManager->GetLayerElementCount(), lPooled + 5);
  EXPECT_EQ(lCopy.GetMaterials(), nullptr);

  KFbxLayerElementNormal* lNormalsCopy = lCopy.GetNormals();
  ASSERT_NE(lNormalsCopy, nullptr);
  // A shared pointer would pass the content checks that follow, so the addresses are compared
  // first.
  EXPECT_NE(lNormalsCopy, lNormals);
  EXPECT_STREQ(lNormalsCopy->GetName(), "n");
  EXPECT_EQ(lNormalsCopy->GetMappingMode(), KFbxLayerElement::eBY_POLYGON_VERTEX);
  ASSERT_EQ(lNormalsCopy->GetDirectArray().GetCount(), 2);
  EXPECT_EQ(lNormalsCopy->GetDirectArray().GetAt(1).y, 1.0);

  KFbxLayerElementUV* lUVsCopy = lCopy.GetReflectionUV();
  ASSERT_NE(lUVsCopy, nullptr);
  EXPECT_NE(lUVsCopy, lUVs);
  EXPECT_EQ(lUVsCopy->GetReferenceMode(), KFbxLayerElement::eINDEX_TO_DIRECT);
  EXPECT_EQ(lUVsCopy->GetDirectArray().GetAt(0)[1], 0.75);
  EXPECT_EQ(lUVsCopy->GetIndexArray().GetCount(), 2);

  KFbxLayerElementTexture* lTexturesCopy = lCopy.GetBumpTextures();
  ASSERT_NE(lTexturesCopy, nullptr);
  EXPECT_NE(lTexturesCopy, lTextures);
  EXPECT_EQ(lTexturesCopy->mBlendMode, KFbxLayerElementTexture::eMODULATE2);
  EXPECT_EQ(lTexturesCopy->mAlpha, 0.5);
  EXPECT_EQ(lTexturesCopy->GetMappingMode(), KFbxLayerElement::eALL_SAME);
  EXPECT_STREQ(lTexturesCopy->mChannelDataType.GetName(), "Bump");
  EXPECT_STREQ(lCopy.GetDiffuseTextures()->mChannelDataType.GetName(), "Diffuse");

  KFbxLayerElementUserData* lUserDataCopy = lCopy.GetUserData();
  ASSERT_NE(lUserDataCopy, nullptr);
  EXPECT_NE(lUserDataCopy, lUserData);
  EXPECT_EQ(lUserDataCopy->GetId(), 4);
  EXPECT_STREQ(lUserDataCopy->GetDataName(0), "weight");
  EXPECT_EQ(lUserDataCopy->GetMappingMode(), KFbxLayerElement::eBY_CONTROL_POINT);
  ASSERT_NE(lUserDataCopy->GetDataArray(0), lUserData->GetDataArray(0));
  ASSERT_EQ(lUserDataCopy->GetDataArray(0)->GetCount(), 1);
  EXPECT_EQ(*static_cast<const double*>(lUserDataCopy->GetDataArray(0)->GetItem(0)), 2.5);

  // Changing the copy leaves the source alone.
  lNormalsCopy->GetDirectArray().SetAt(0, KgeTVector(9.0, 9.0, 9.0, 1.0));
  lUVsCopy->GetIndexArray().Add(7);
  lTexturesCopy->mAlpha = 0.0;
  const double lOther = -1.0;
  lUserDataCopy->GetDataArray(0)->InsertAt(0, &lOther);
  EXPECT_EQ(lNormals->GetDirectArray().GetAt(0).x, 0.0);
  EXPECT_EQ(lUVs->GetIndexArray().GetCount(), 2);
  EXPECT_EQ(lTextures->mAlpha, 0.5);
  EXPECT_EQ(lUserData->GetDataArray(0)->GetCount(), 1);

  // Every slot the source leaves empty is empty in the copy.
  for (int lType : kAllTypes) {
    // Each type is asked with both flag values because a channel can have a UV element and no
    // texture element, as type 22 has here, or the reverse, as type 19 has.
    if (!lSource.GetLayerElementOfType(lType, true)) {
      EXPECT_EQ(lCopy.GetLayerElementOfType(lType, true), nullptr) << lType;
    }
    if (!lSource.GetLayerElementOfType(lType, false)) {
      EXPECT_EQ(lCopy.GetLayerElementOfType(lType, false), nullptr) << lType;
    }
  }
}

TEST_F(KFbxLayerTest, CopyRefusesANullManagerAndKeepsItself) {
  KFbxLayer lSource;
  KFbxLayerElementNormal* lNormals = lSource.SetNormals(mManager->CreateLayerElementNormal(""));
  KFbxLayer lTarget;
  KFbxLayerElementMaterial* lMaterials =
      lTarget.SetMaterials(mManager->CreateLayerElementMaterial(""));
  // The null manager is refused before anything changes: the target keeps its material and takes
  // no normals from the source.
  EXPECT_FALSE(lTarget.Copy(lSource, nullptr));
  EXPECT_EQ(lTarget.GetMaterials(), lMaterials);
  EXPECT_EQ(lTarget.GetNormals(), nullptr);

  const int lPooled = mManager->GetLayerElementCount();
  // Copying a layer onto itself must not start by clearing, which would lose the source. It
  // reports success, keeps the same element and adds none to the pool.
  EXPECT_TRUE(lSource.Copy(lSource, mManager));
  EXPECT_EQ(lSource.GetNormals(), lNormals);
  EXPECT_EQ(mManager->GetLayerElementCount(), lPooled);
}

}  // namespace
