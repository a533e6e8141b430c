/*
 * Checks layer elements made by the manager: the defaults of each kind, user data with one value
 * array per data type, deep copying, and the order of destruction. Elements belong to the manager,
 * so the tests never delete them; the fixture's manager takes them along when it is destroyed. The
 * last test makes its own manager instead, because it has to watch the frees made while that
 * manager goes away.
 */
#include "core/model/kfbxlayerelement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/base/kalloc.h"

#include "core/model/kzevudemanager.h"
#include "kfbx_test_util.h"

using namespace zevude_2006_11_1;
using zevude_2006_11_1::test::ManagerTest;

namespace {

class KFbxLayerElementTest : public ManagerTest {
 protected:
  // A user-data element of the data types bool, double and stream.
  KFbxLayerElementUserData* MakeUserData() {
    // Types and names run in parallel: index i of one belongs to index i of the other. The stream
    // type comes last and is the one that gets no value array.
    KTypedArray<KFbxTypeHandle> lTypes;
    lTypes.Add(DTBool);
    lTypes.Add(DTNumber);
    lTypes.Add(DTStream);
    KTypedArray<const char*> lNames;
    lNames.Add("visible");
    lNames.Add("weight");
    lNames.Add("blob");
    return mManager->CreateLayerElementUserData("data", 7, lTypes, lNames);
  }
};

TEST_F(KFbxLayerElementTest, DefaultsOfEachKind) {
  // The order must match kNames below, since the loop pairs them by index, and the normals must
  // stay first for the cast further down.
  KFbxLayerElement* const lElements[] = {
      mManager->CreateLayerElementNormal("normals"),
      mManager->CreateLayerElementMaterial("materials"),
      mManager->CreateLayerElementPolygonGroup("groups"),
      mManager->CreateLayerElementUV("uvs"),
      mManager->CreateLayerElementColor("colours"),
      mManager->CreateLayerElementSmoothing("smoothing"),
      mManager->CreateLayerElementVisibility("visibility")};
  const char* const kNames[] = {"normals",   "materials", "groups",    "uvs",
                                "colours",   "smoothing", "visibility"};
  for (int i = 0; i < 7; ++i) {
    ASSERT_NE(lElements[i], nullptr);
    EXPECT_STREQ(lElements[i]->GetName(), kNames[i]);
    EXPECT_EQ(lElements[i]->GetMappingMode(), KFbxLayerElement::eNONE);
    EXPECT_EQ(lElements[i]->GetReferenceMode(), KFbxLayerElement::eDIRECT);
    EXPECT_EQ(lElements[i]->GetIndexArray().GetCount(), 0);
  }
  KFbxLayerElementTexture* lTexture = mManager->CreateLayerElementTexture(nullptr);
  ASSERT_NE(lTexture, nullptr);
  EXPECT_STREQ(lTexture->GetName(), "");
  EXPECT_EQ(lTexture->GetMappingMode(), KFbxLayerElement::eNONE);
  // Textures differ from the seven kinds above, which default to eDIRECT.
  EXPECT_EQ(lTexture->GetReferenceMode(), KFbxLayerElement::eINDEX_TO_DIRECT);
  EXPECT_EQ(lTexture->mBlendMode, KFbxLayerElementTexture::eTRANSLUCENT);
  EXPECT_EQ(lTexture->mAlpha, 1.0);
  EXPECT_EQ(lTexture->GetDirectArray().GetCount(), 0);
  // Seven elements from the table plus the texture.
  EXPECT_EQ(mManager->GetLayerElementCount(), 8);

  // The direct arrays hold the values of their kind.
  KFbxLayerElementNormal* lNormals = static_cast<KFbxLayerElementNormal*>(lElements[0]);
  // The cast is valid because entry 0 was made by CreateLayerElementNormal.
  lNormals->GetDirectArray().Add(KgeTVector(0.0, 1.0, 0.0, 0.0));
  EXPECT_EQ(lNormals->GetDirectArray().GetAt(0).y, 1.0);
  EXPECT_EQ(lNormals->GetDirectArray().GetItemPerBlock(), 16);
}

TEST_F(KFbxLayerElementTest, UserDataHasOneValueArrayPerDataType) {
  KFbxLayerElementUserData* lData = MakeUserData();
  ASSERT_NE(lData, nullptr);
  EXPECT_STREQ(lData->GetName(), "data");
  EXPECT_EQ(lData->GetId(), 7);
  ASSERT_EQ(lData->GetDataTypeCount(), 3);
  EXPECT_EQ(lData->GetDataType(1), DTNumber);
  EXPECT_STREQ(lData->GetDataName(2), "blob");
  // Valid indices are 0 to 2; the first one past the end gives null rather than an empty string.
  EXPECT_EQ(lData->GetDataName(3), nullptr);
  ASSERT_EQ(lData->GetDirectArray().GetCount(), 3);
  ASSERT_NE(lData->GetDataArray(0), nullptr);
  EXPECT_EQ(lData->GetDataArray(0)->GetItemSize(), 1);
  ASSERT_NE(lData->GetDataArray(1), nullptr);
  EXPECT_EQ(lData->GetDataArray(1)->GetItemSize(), 8);
  // The stream has no value array, yet the direct array still counts three entries, so data type i
  // and array i stay aligned. Callers have to check for null.
  EXPECT_EQ(lData->GetDataArray(2), nullptr);
  EXPECT_EQ(KFbxLayerElementUserData::GetValueSize(eFbxInt), 4);
  EXPECT_EQ(KFbxLayerElementUserData::GetValueSize(eFbxFloat), 4);
  // A size of 0 marks a type that is not held as a plain value here.
  EXPECT_EQ(KFbxLayerElementUserData::GetValueSize(eFbxDouble3), 0);
}

TEST_F(KFbxLayerElementTest, UserDataCopiesAreDeep) {
  KFbxLayerElementUserData* lSource = MakeUserData();
  ASSERT_NE(lSource, nullptr);
  lSource->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
  const bool lFlags[] = {true, false, true};
  // Index 99 lies far past the end and acts as an append: the weights end up as 0.5 at 0 and 1.5
  // at 1, as the reads below confirm.
  for (bool lFlag : lFlags) lSource->GetDataArray(0)->InsertAt(99, &lFlag);
  const double lWeights[] = {0.5, 1.5};
  for (double lWeight : lWeights) lSource->GetDataArray(1)->InsertAt(99, &lWeight);
  lSource->GetIndexArray().Add(1);

  KFbxLayerElementUserData* lCopy = mManager->CreateLayerElementUserDataCopy("copy", *lSource);
  ASSERT_NE(lCopy, nullptr);
  EXPECT_STREQ(lCopy->GetName(), "copy");
  EXPECT_EQ(lCopy->GetId(), 7);
  // Modes are not copied; the data is.
  EXPECT_EQ(lCopy->GetMappingMode(), KFbxLayerElement::eNONE);
  ASSERT_EQ(lCopy->GetDataTypeCount(), 3);
  EXPECT_STREQ(lCopy->GetDataName(1), "weight");
  // Compares the pointers, not the text: the copy keeps its own storage for the names.
  EXPECT_NE(lCopy->GetDataName(1), lSource->GetDataName(1));
  ASSERT_NE(lCopy->GetDataArray(1), lSource->GetDataArray(1));
  ASSERT_EQ(lCopy->GetDataArray(1)->GetCount(), 2);
  double lRead;
  // GetItem gives the address of untyped storage, so the value is copied out as bytes. The size
  // must match the item size, 8 for a double.
  std::memcpy(&lRead, lCopy->GetDataArray(1)->GetItem(1), sizeof(lRead));
  EXPECT_EQ(lRead, 1.5);
  EXPECT_EQ(lCopy->GetDataArray(0)->GetCount(), 3);
  EXPECT_EQ(lCopy->GetDataArray(2), nullptr);
  EXPECT_EQ(lCopy->GetIndexArray().GetAt(0), 1);

  // Changing the copy leaves the source alone.
  const double lChanged = 9.0;
  std::memcpy(lCopy->GetDataArray(1)->GetItem(0), &lChanged, sizeof(lChanged));
  // Together with the overwrite above this tests both contents and count: the source must keep 0.5
  // and its three flags.
  lCopy->GetDataArray(0)->RemoveAt(0);
  std::memcpy(&lRead, lSource->GetDataArray(1)->GetItem(0), sizeof(lRead));
  EXPECT_EQ(lRead, 0.5);
  EXPECT_EQ(lSource->GetDataArray(0)->GetCount(), 3);

  // Assignment replaces what the target held.
  KTypedArray<KFbxTypeHandle> lOneType;
  // The target starts with another id, one integer column and a null name, so each value checked
  // after the assignment differs from what it held before.
  lOneType.Add(DTInteger);
  KTypedArray<const char*> lOneName;
  lOneName.Add(nullptr);
  KFbxLayerElementUserData* lTarget =
      mManager->CreateLayerElementUserData("target", 3, lOneType, lOneName);
  ASSERT_NE(lTarget, nullptr);
  EXPECT_STREQ(lTarget->GetDataName(0), "");
  EXPECT_EQ(lTarget->GetDataArray(0)->GetItemSize(), 4);
  *lTarget = *lSource;
  EXPECT_EQ(lTarget->GetId(), 7);
  EXPECT_EQ(lTarget->GetDataTypeCount(), 3);
  EXPECT_EQ(lTarget->GetDataArray(1)->GetCount(), 2);
  // The element's own name is not part of the assigned data and stays.
  EXPECT_STREQ(lTarget->GetName(), "target");
  EXPECT_TRUE(lTarget->IsComplete());
}

// The blocks freed through the toolkit's free function while recording.
std::vector<void*>* gFreedBlocks = nullptr;
// Has to release the block as well as note it, since it takes the place of the free function.
// Outside the recording gFreedBlocks is null and blocks are only released.
void RecordingFree(void* pBlock) {
  if (gFreedBlocks) gFreedBlocks->push_back(pBlock);
  std::free(pBlock);
}

// Destroying the manager frees every pooled element, the last made first.
TEST(KFbxLayerElementPools, DestroyFreesElementsLastFirst) {
  KZevUdeManager* lManager = CreateKZevUdeManager();
  ASSERT_NE(lManager, nullptr);
  KFbxLayerElementUV* lFirst = lManager->CreateLayerElementUV("first");
  KFbxLayerElementUV* lSecond = lManager->CreateLayerElementUV("second");
  ASSERT_NE(lFirst, nullptr);
  ASSERT_NE(lSecond, nullptr);
  // One value each, so that both arrays own a block whose release can be found.
  lFirst->GetDirectArray().Add(KgeVector2());
  lSecond->GetDirectArray().Add(KgeVector2());
  // The values are moved out of the manager's arena to the system's, so
  // that the free function sees each element's storage go.
  ASSERT_TRUE(lFirst->GetDirectArray().SetArena(nullptr));
  ASSERT_TRUE(lSecond->GetDirectArray().SetArena(nullptr));
  // Read only after the move to the system's arena, as the earlier addresses would name blocks
  // that the final frees do not touch.
  void* const lFirstValues = lFirst->GetDirectArray().GetArray();
  void* const lSecondValues = lSecond->GetDirectArray().GetArray();

  std::vector<void*> lFreed;
  // The list is in place before the hook, and the hook is installed just before Destroy, so the
  // recording covers the manager's teardown.
  gFreedBlocks = &lFreed;
  KSetAllocationHooks(nullptr, nullptr, nullptr, &RecordingFree);
  lManager->Destroy();
  // The hook is global and has to be withdrawn before lFreed goes out of scope, or later frees
  // would write to a dead vector.
  KSetAllocationHooks(nullptr, nullptr, nullptr, nullptr);
  gFreedBlocks = nullptr;

  // The blocks are gone by now; only their addresses are compared.
  const auto lFirstAt = std::find(lFreed.begin(), lFreed.end(), lFirstValues);
  const auto lSecondAt = std::find(lFreed.begin(), lFreed.end(), lSecondValues);
  ASSERT_NE(lFirstAt, lFreed.end());
  ASSERT_NE(lSecondAt, lFreed.end());
  // Positions in the list follow the order of the frees, so a smaller index means freed earlier:
  // the second element must come before the first.
  EXPECT_LT(lSecondAt - lFreed.begin(), lFirstAt - lFreed.begin());
}

}  // namespace
