// Takes written by the FBX 6 writer and read back by the FBX 6 reader.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "core/base/ktime.h"
#include "core/model/kfbxobject.h"
#include "fbx6writertesthelpers.h"
#include "io/plugins/kfbximporter.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/document/kfbxglobalcamerasettings.h"
#include "scene/document/kfbxgloballightsettings.h"
#include "scene/document/kfbxglobaltimesettings.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/document/ktimespan.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

using KeyList = std::vector<std::pair<double, float>>;

struct TakeKeys {
  const char* mTake;
  KeyList mKeys;
};

// Keys of take "walk" and take "run" on the translation X of "mover".
const TakeKeys kTakes[] = {{"walk", {{0.5, 1.0f}, {2.0, 5.0f}}},
                           {"run", {{3.0, -2.0f}, {3.5, 0.25f}, {4.0, 7.0f}}}};

class ReaderFbx6Takes : public WriterFbx6Test {
 protected:
  void SetUp() override {
    WriterFbx6Test::SetUp();
    mRead = KFbxScene::Create(mManager, "read");
    ASSERT_NE(mRead, nullptr);
    KFbxNode* lNode = KFbxNode::Create(mManager, "mover");
    mScene->GetRootNode()->AddChild(lNode);
    for (const TakeKeys& lTake : kTakes) {
      ASSERT_NE(lNode->AddTakeNode(lTake.mTake), nullptr);
      ASSERT_TRUE(lNode->SetCurrentTakeNode(lTake.mTake));
      KFCurve* lCurve = lNode->GetCurrentTakeNode()->GetTransformTranslationX();
      ASSERT_NE(lCurve, nullptr);
      for (const auto& lKey : lTake.mKeys) lCurve->KeyAppendFast(Seconds(lKey.first), lKey.second);
    }
    ASSERT_TRUE(lNode->SetCurrentTakeNode(0));
  }
  void TearDown() override {
    if (mRead) mRead->Destroy();
    mRead = nullptr;
    WriterFbx6Test::TearDown();
  }

  // Reads pName into mRead with the options the file describes; pAdjust may
  // change them first.
  bool Import(const std::string& pName, void (*pAdjust)(KFbxStreamOptionsFbxReader&) = nullptr) {
    return ImportFromFile(pName, *mRead, nullptr, pAdjust, mImportError);
  }

  KFbxNode* Mover() const {
    KFbxNode* lRoot = mRead->GetRootNode();
    for (int i = 0; lRoot && i < lRoot->GetChildCount(); ++i) {
      if (KString(lRoot->GetChild(i)->GetName()) == "mover") return lRoot->GetChild(i);
    }
    return nullptr;
  }

  // The read curve of pTake on the node's translation X; null when the node
  // has no such take.
  static KFCurve* TranslationX(KFbxNode* pNode, const char* pTake) {
    for (int i = 0; pNode && i < pNode->GetTakeNodeCount(); ++i) {
      KFbxTakeNode* lTake = pNode->GetTakeNode(i);
      if (KString(lTake->GetName()) == pTake) return lTake->GetTransformTranslationX();
    }
    return nullptr;
  }

  KFbxScene* mRead = nullptr;
  std::string mImportError;
};

TEST_F(ReaderFbx6Takes, CurvesOfEveryTakeReadBackFromBinaryAndAscii) {
  for (int lFormat : {kBinary, kAscii}) {
    SCOPED_TRACE(lFormat);
    const std::string lName = "takes" + std::to_string(lFormat) + ".fbx";
    ASSERT_TRUE(Export(lName, lFormat));
    const auto lBefore = ReadFileBytes(PathOf(lName));
    ASSERT_TRUE(Import(lName)) << mImportError;
    EXPECT_EQ(ReadFileBytes(PathOf(lName)), lBefore);

    EXPECT_EQ(mRead->GetTakeInfoCount(), 2);
    KFbxNode* lMover = Mover();
    ASSERT_NE(lMover, nullptr);
    // The current take named by the read options is one of those read.
    EXPECT_NE(mRead->GetTakeInfo(KString(mRead->GetCurrentTakeName())), nullptr);
    for (const TakeKeys& lTake : kTakes) {
      SCOPED_TRACE(lTake.mTake);
      EXPECT_NE(mRead->GetTakeInfo(KString(lTake.mTake)), nullptr);
      KFCurve* lCurve = TranslationX(lMover, lTake.mTake);
      ASSERT_NE(lCurve, nullptr);
      ASSERT_EQ(lCurve->KeyGetCount(), static_cast<int>(lTake.mKeys.size()));
      for (int k = 0; k < lCurve->KeyGetCount(); ++k) {
        EXPECT_EQ(lCurve->KeyGetTime(k), Seconds(lTake.mKeys[k].first));
        EXPECT_FLOAT_EQ(lCurve->KeyGetValue(k), lTake.mKeys[k].second);
      }
    }
  }
}

TEST_F(ReaderFbx6Takes, OnlySelectedTakesAreReadAndAnimationOffReadsNone) {
  ASSERT_TRUE(Export("select.fbx", kBinary));
  ASSERT_TRUE(Import("select.fbx", [](KFbxStreamOptionsFbxReader& pOptions) {
    for (int i = 0; i < pOptions.mTakeInfo.GetCount(); ++i) {
      KFbxTakeInfo* lInfo = pOptions.mTakeInfo.GetAt(i);
      if (lInfo->mName == "walk") lInfo->mSelect = false;
    }
  })) << mImportError;
  EXPECT_EQ(mRead->GetTakeInfo(KString("walk")), nullptr);
  EXPECT_NE(mRead->GetTakeInfo(KString("run")), nullptr);
  EXPECT_EQ(TranslationX(Mover(), "walk"), nullptr);
  KFCurve* lRun = TranslationX(Mover(), "run");
  ASSERT_NE(lRun, nullptr);
  EXPECT_EQ(lRun->KeyGetCount(), 3);

  ASSERT_TRUE(Import("select.fbx", [](KFbxStreamOptionsFbxReader& pOptions) {
    pOptions.SetBoolOption("ANIMATION", false);
  })) << mImportError;
  EXPECT_EQ(mRead->GetTakeInfoCount(), 0);
  EXPECT_EQ(TranslationX(Mover(), "run"), nullptr);
}

// The scene's current take is named in the file's "Takes" and in the
// summary and comes back as the read scene's current take, spans computed
// for the file or not. A scene without current take writes an empty name,
// which names no take read: the first take read becomes current.
TEST_F(ReaderFbx6Takes, TheCurrentTakeComesBackWhenTheFileNamesOne) {
  KFbxTakeInfo lStored;
  lStored.mName = "walk";
  lStored.mLocalTimeSpan = lStored.mReferenceTimeSpan = KTimeSpan(Seconds(0.0), Seconds(2.0));
  mScene->SetTakeInfo(lStored);
  const struct {
    const char* mCurrent;
    const char* mRead;
  } lCases[] = {{"walk", "walk"}, {"run", "run"}, {"", "walk"}};
  int lIndex = 0;
  for (const auto& lCase : lCases) {
    for (int lFormat : {kBinary, kAscii, kEnciphered}) {
      SCOPED_TRACE(std::string(lCase.mCurrent) + " " + std::to_string(lFormat));
      mScene->SetCurrentTake(lCase.mCurrent);
      const std::string lName = "current" + std::to_string(lIndex++) + ".fbx";
      ASSERT_TRUE(Export(lName, lFormat));
      EXPECT_STREQ(mScene->GetCurrentTakeName(), lCase.mCurrent);
      mRead->Clear();
      ASSERT_TRUE(Import(lName)) << mImportError;
      EXPECT_STREQ(mRead->GetCurrentTakeName(), lCase.mRead);
      ASSERT_NE(Mover(), nullptr);
      ASSERT_NE(Mover()->GetCurrentTakeNode(), nullptr);
      EXPECT_STREQ(Mover()->GetCurrentTakeNode()->GetName(), lCase.mRead);
    }
  }
}

// Damaged files with takes: prefixes and seeded byte flips give an error with
// a text or a read whose curves stay sound, and leave the file unchanged.
TEST_F(ReaderFbx6Takes, DamagedTakesFailCleanly) {
  for (int lFormat : {kBinary, kAscii}) {
    SCOPED_TRACE(lFormat);
    const std::string lName = "whole" + std::to_string(lFormat) + ".fbx";
    ASSERT_TRUE(Export(lName, lFormat));
    const FileBytes lWhole = ReadFileBytes(PathOf(lName));
    const auto lTry = [this](const FileBytes& pBytes) {
      WriteFileBytes(PathOf("damaged.fbx"), pBytes);
      if (Import("damaged.fbx")) {
        for (const TakeKeys& lTake : kTakes) {
          const KFCurve* lCurve = TranslationX(Mover(), lTake.mTake);
          for (int k = 0; lCurve && k + 1 < lCurve->KeyGetCount(); ++k) {
            EXPECT_LE(lCurve->KeyGetTime(k).Get(), lCurve->KeyGetTime(k + 1).Get());
          }
        }
      } else {
        EXPECT_FALSE(mImportError.empty());
      }
      EXPECT_EQ(ReadFileBytes(PathOf("damaged.fbx")), pBytes);
    };
    const size_t lStep = lWhole.size() / 25 + 1;
    for (size_t lSize = 0; lSize < lWhole.size(); lSize += lStep) {
      lTry(FileBytes(lWhole.begin(), lWhole.begin() + static_cast<long>(lSize)));
    }
    std::mt19937 lRandom(61);
    for (int lRound = 0; lRound < 15; ++lRound) {
      FileBytes lBytes = lWhole;
      for (int k = 0; k < 3; ++k) lBytes[lRandom() % lBytes.size()] = static_cast<uint8_t>(lRandom());
      lTry(lBytes);
    }
  }
}

// The scene-wide settings of the "Version5" block.
using ReaderFbx6Settings = ReaderFbx6Takes;

TEST_F(ReaderFbx6Settings, TimeRendererAndToolsSettingsReadBack) {
  KFbxGlobalTimeSettings& lTime = mScene->GetGlobalTimeSettings();
  lTime.SetTimeMode(3);
  lTime.SetTimeProtocol(0);
  lTime.SetSnapOnFrameMode(2);
  lTime.SetTimelineDefaultTimeSpan(KTimeSpan(Seconds(-1.5), Seconds(12.0)));
  KFbxGlobalCameraSettings& lCameras = mScene->GetGlobalCameraSettings();
  ASSERT_TRUE(lCameras.SetDefaultCamera("Producer Top"));
  lCameras.SetDefaultViewingMode(2);

  for (int lFormat : {kBinary, kAscii}) {
    SCOPED_TRACE(lFormat);
    const std::string lName = "settings" + std::to_string(lFormat) + ".fbx";
    ASSERT_TRUE(Export(lName, lFormat));
    // Values the read must replace; the file has no shadow planes, so the
    // read scene keeps none.
    mRead->GetGlobalTimeSettings().SetSnapOnFrameMode(1);
    mRead->GetGlobalLightSettings().AddShadowPlane(KFbxShadowPlane());
    mRead->GetGlobalTimeSettings().SetTimelineDefaultTimeSpan(KTimeSpan(Seconds(5), Seconds(6)));
    ASSERT_TRUE(Import(lName)) << mImportError;

    const KFbxGlobalTimeSettings& lRead = mRead->GetGlobalTimeSettings();
    EXPECT_EQ(lRead.GetTimeMode(), 3);
    EXPECT_EQ(lRead.GetTimeProtocol(), 0);
    EXPECT_EQ(lRead.GetSnapOnFrameMode(), 2);
    KTimeSpan lSpan;
    lRead.GetTimelineDefaultTimeSpan(lSpan);
    EXPECT_EQ(lSpan, KTimeSpan(Seconds(-1.5), Seconds(12.0)));
    EXPECT_STREQ(mRead->GetGlobalCameraSettings().GetDefaultCamera(), "Producer Top");
    EXPECT_EQ(mRead->GetGlobalLightSettings().GetShadowPlaneCount(), 0);
    EXPECT_EQ(mRead->GetGlobalCameraSettings().GetDefaultViewingMode(), 2);

    // One tools-settings object per read, connected to the scene.
    int lTools = 0;
    for (int i = 0; i < mRead->GetSrcObjectCount(); ++i) {
      const KFbxObject* lSource = dynamic_cast<KFbxObject*>(mRead->GetSrcObject(KFbxClassId(), i));
      if (lSource && KString(lSource->GetName()) == "GlobalToolsSettings") ++lTools;
    }
    EXPECT_EQ(lTools, 1);
  }
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
