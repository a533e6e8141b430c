#ifndef ZEVUDE_TESTS_FBX_WRITTENTWICEHELPERS_H
#define ZEVUDE_TESTS_FBX_WRITTENTWICEHELPERS_H

// Helpers of the tests that write a scene, read it back and write it again:
// the bytes of a written file without what the time of writing puts in it,
// the warnings the writers report, and a fixture that makes the two
// passes.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "../collada/collada_test_util.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/kfbxfieldfile.h"
#include "fbx6writertesthelpers.h"
#include "projecttesthelpers.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/document/kfbxglobalcamerasettings.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {

namespace writtentwice {

// Every occurrence of pFind in pBytes replaced by pReplacement.
inline void ReplaceAll(FileBytes& pBytes, const FileBytes& pFind, const FileBytes& pReplacement) {
  if (pFind.empty()) return;
  FileBytes lOut;
  lOut.reserve(pBytes.size());
  size_t i = 0;
  while (i < pBytes.size()) {
    if (i + pFind.size() <= pBytes.size() &&
        std::memcmp(pBytes.data() + i, pFind.data(), pFind.size()) == 0) {
      lOut.insert(lOut.end(), pReplacement.begin(), pReplacement.end());
      i += pFind.size();
    } else {
      lOut.push_back(pBytes[i++]);
    }
  }
  pBytes.swap(lOut);
}

inline FileBytes BytesOf(const std::string& pText) { return FileBytes(pText.begin(), pText.end()); }

}  // namespace writtentwice

// The bytes of the FBX file at pPath with what comes from the time it was
// written made fixed: the creation time text, the file identifier and the
// footer codes derived from it, and the values of the "CreationTimeStamp"
// block (binary records, or the ASCII lines). Two writes of one scene give
// the same result. Empty when the file does not open.
inline FileBytes WithoutWritingTime(const std::string& pPath) {
  using writtentwice::BytesOf;
  using writtentwice::ReplaceAll;
  FileBytes lBytes = ReadFileBytes(pPath);
  KFbxFieldFile lFile;
  if (!lFile.ProjectOpen(pPath.c_str(), false, true, nullptr)) return {};
  const std::string lTime = lFile.GetCreationTimeString().Buffer();
  uint8_t lId[16];
  uint8_t lFooter[16];
  const bool lCodes = lFile.ComputeFileId(lId) && lFile.ComputeFooterCode(lFooter);
  lFile.ProjectClose();
  if (lCodes) {
    ReplaceAll(lBytes, FileBytes(lId, lId + 16), FileBytes(16, 'I'));
    ReplaceAll(lBytes, FileBytes(lFooter, lFooter + 16), FileBytes(16, 'F'));
  }
  ReplaceAll(lBytes, BytesOf(lTime), BytesOf("<creation time>"));
  // ASCII files: the quoted text after each "CreationTime: ".
  const std::string lQuoted = "CreationTime: \"";
  for (size_t at = FindText(lBytes, lQuoted); at != std::string::npos;
       at = FindText(lBytes, lQuoted, at + 1)) {
    const size_t lStart = at + lQuoted.size();
    size_t lEnd = lStart;
    while (lEnd < lBytes.size() && lBytes[lEnd] != '"') ++lEnd;
    lBytes.erase(lBytes.begin() + static_cast<long>(lStart),
                 lBytes.begin() + static_cast<long>(lEnd));
  }
  static const char* const kStamp[] = {"Year",   "Month",  "Day",        "Hour",
                                       "Minute", "Second", "Millisecond"};
  for (const char* lName : kStamp) {
    // Binary: the name's length, the name, 'I' and four bytes.
    FileBytes lRecord(1, static_cast<uint8_t>(std::strlen(lName)));
    lRecord.insert(lRecord.end(), lName, lName + std::strlen(lName));
    lRecord.push_back('I');
    for (size_t at = FindText(lBytes, std::string(lRecord.begin(), lRecord.end()));
         at != std::string::npos && at + lRecord.size() + 4 <= lBytes.size();
         at = FindText(lBytes, std::string(lRecord.begin(), lRecord.end()), at + 1)) {
      std::memset(lBytes.data() + at + lRecord.size(), 0, 4);
    }
    // ASCII: "Name: " and digits.
    const std::string lLine = std::string(lName) + ": ";
    for (size_t at = FindText(lBytes, lLine); at != std::string::npos;
         at = FindText(lBytes, lLine, at + 1)) {
      size_t lEnd = at + lLine.size();
      while (lEnd < lBytes.size() && lBytes[lEnd] >= '0' && lBytes[lEnd] <= '9') ++lEnd;
      lBytes.erase(lBytes.begin() + static_cast<long>(at + lLine.size()),
                   lBytes.begin() + static_cast<long>(lEnd));
    }
  }
  return lBytes;
}

// pProperty's value as text, by its value type ("-" for a type without a
// value compared here); doubles in full.
inline std::string ValueText(const KFbxProperty& pProperty) {
  double lValues[16] = {};
  int lCount = 0;
  switch (pProperty.GetPropertyDataType().GetType()) {
    case eFbxBool: {
      bool lValue = false;
      pProperty.Get(&lValue, eFbxBool);
      lValues[lCount++] = lValue ? 1.0 : 0.0;
      break;
    }
    case eFbxInt:
    case eFbxEnum: {
      int32_t lValue = 0;
      pProperty.Get(&lValue, static_cast<EFbxType>(pProperty.GetPropertyDataType().GetType()));
      lValues[lCount++] = lValue;
      break;
    }
    case eFbxFloat: {
      float lValue = 0.0f;
      pProperty.Get(&lValue, eFbxFloat);
      lValues[lCount++] = lValue;
      break;
    }
    case eFbxDouble:
      lValues[lCount++] = pProperty.GetDouble();
      break;
    case eFbxDouble3:
      for (double lValue : {pProperty.GetDouble3()[0], pProperty.GetDouble3()[1],
                            pProperty.GetDouble3()[2]}) {
        lValues[lCount++] = lValue;
      }
      break;
    case eFbxDouble4:
      for (int i = 0; i < 4; ++i) lValues[lCount++] = pProperty.GetDouble4()[i];
      break;
    case eFbxString:
      return std::string("\"") + pProperty.GetString().Buffer() + "\"";
    case eFbxTime:
      return std::to_string(pProperty.GetTime().Get());
    default:
      return "-";
  }
  std::string lText;
  for (int i = 0; i < lCount; ++i) {
    char lNumber[32];
    std::snprintf(lNumber, sizeof(lNumber), "%s%.17g", i ? " " : "", lValues[i]);
    lText += lNumber;
  }
  return lText;
}

// Every property of pObject as a "name = value" line (ValueText).
inline std::vector<std::string> PropertyLines(const KFbxObject& pObject) {
  std::vector<std::string> lLines;
  for (int i = 0; i < pObject.GetPropertyCount(); ++i) {
    const KFbxProperty lProperty = pObject.GetProperty(i);
    lLines.push_back(std::string(lProperty.GetName()) + " = " + ValueText(lProperty));
  }
  return lLines;
}

// Every value of pLight set to one other than its default: type, flags,
// colour, intensity, cone angle, fog and the ten added properties.
inline void SetEveryLightValue(KFbxLight& pLight) {
  pLight.SetLightType(KFbxLight::eSPOT);
  pLight.SetCastLightOnObject(false);
  pLight.SetDrawGroundProjection(false);
  pLight.SetDrawVolumetricLight(false);
  pLight.SetDrawFrontFacingVolumetricLight(true);
  pLight.SetDefaultColor(KgeTVector(0.5, 0.25, 1.0, 1.0));
  pLight.SetDefaultIntensity(80.0);
  pLight.SetDefaultConeAngle(30.0);
  pLight.SetDefaultFog(20.0);
  pLight.SetCastShadows(true);
  pLight.SetDecayType(2);
  pLight.SetDecayStart(0.0);
  pLight.SetShadowColor(fbxDouble4(0.1, 0.2, 0.3, 0.0));
  const struct {
    const char* mName;
    double mValue;
    EFbxType mType;
  } lValues[] = {{"EnableNearAttenuation", 1, eFbxBool}, {"NearAttenuationStart", 2, eFbxDouble},
                 {"NearAttenuationEnd", 5, eFbxDouble},  {"EnableFarAttenuation", 1, eFbxBool},
                 {"FarAttenuationStart", 40, eFbxDouble}, {"FarAttenuationEnd", 60, eFbxDouble}};
  for (const auto& lValue : lValues) {
    KFbxProperty lProperty = pLight.FindProperty(lValue.mName);
    ASSERT_TRUE(lProperty.IsValid()) << lValue.mName;
    if (lValue.mType == eFbxBool) {
      const bool lFlag = lValue.mValue != 0.0;
      lProperty.Set(&lFlag, eFbxBool);
    } else {
      lProperty.Set(&lValue.mValue, eFbxDouble);
    }
  }
}

// The manager's reports kept for the tests: the texts the readers and
// writers report under entry 6.
using WarningCollector = test::ReportCollector;

// A writer fixture (WriterFbx6Test or one derived from it) that collects
// the warnings of its manager and writes a scene, reads it back, writes
// what it read and reads that again.
template <typename Base>
class PassesTest : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    mWarnings = new WarningCollector();
    ASSERT_TRUE(this->mManager->AdoptUserNotification(mWarnings));
    mPassRead = KFbxScene::Create(this->mManager, "pass");
  }
  void TearDown() override {
    if (mPassRead) mPassRead->Destroy();
    mPassRead = nullptr;
    Base::TearDown();
  }

  // Reads the file pName into pScene (emptied first).
  bool Read(const std::string& pName, KFbxScene& pScene) {
    pScene.Clear();
    std::string lError;
    const bool lOk = this->ImportFromFile(pName, pScene, nullptr, nullptr, lError);
    EXPECT_TRUE(lOk) << lError;
    return lOk;
  }

  // Writes mScene in writer format pFormat and reads the file into
  // mPassRead, then writes mPassRead and reads that file into a third
  // scene; pCheck(scene read) runs after each read. The two files are to be
  // the same apart from the time they were written.
  template <typename F>
  void TwoPasses(int pFormat, F pCheck) {
    // Channelled values come back at the precision of their channels
    // (floats): the producer cameras' background colour, 0.63 by default,
    // is given one a float holds, so that the first file can be compared
    // byte for byte.
    KFbxGlobalCameraSettings& lProducers = this->mScene->GetGlobalCameraSettings();
    for (KFbxCamera* lCamera :
         {lProducers.GetCameraProducerPerspective(), lProducers.GetCameraProducerTop(),
          lProducers.GetCameraProducerBottom(), lProducers.GetCameraProducerFront(),
          lProducers.GetCameraProducerBack(), lProducers.GetCameraProducerRight(),
          lProducers.GetCameraProducerLeft()}) {
      if (lCamera) lCamera->SetDefaultBackgroundColor(KgeTVector(0.625, 0.625, 0.625, 1.0));
    }
    const std::string lTag = std::to_string(pFormat);
    const std::string lFirst = "first" + lTag + ".fbx";
    const std::string lSecond = "second" + lTag + ".fbx";
    ASSERT_TRUE(this->Export(lFirst, pFormat));
    ASSERT_TRUE(Read(lFirst, *mPassRead));
    {
      SCOPED_TRACE("first pass");
      pCheck(*mPassRead);
    }
    std::swap(this->mScene, mPassRead);
    const bool lWritten = this->Export(lSecond, pFormat);
    std::swap(this->mScene, mPassRead);
    ASSERT_TRUE(lWritten);
    KFbxScene* lAgain = KFbxScene::Create(this->mManager, "again");
    if (Read(lSecond, *lAgain)) {
      SCOPED_TRACE("second pass");
      pCheck(*lAgain);
    }
    lAgain->Destroy();
    const FileBytes lOnce = WithoutWritingTime(this->PathOf(lFirst));
    ASSERT_FALSE(lOnce.empty());
    EXPECT_TRUE(lOnce == WithoutWritingTime(this->PathOf(lSecond)))
        << "the second pass changed the file";
  }

  // The node named pName at or below the root of pScene; null when none.
  static KFbxNode* Find(KFbxScene& pScene, const char* pName) {
    return FindBelow(pScene.GetRootNode(), pName);
  }
  static KFbxNode* FindBelow(KFbxNode* pNode, const char* pName) {
    if (!pNode) return nullptr;
    if (KString(pNode->GetName()) == pName) return pNode;
    for (int i = 0; i < pNode->GetChildCount(); ++i) {
      if (KFbxNode* lFound = FindBelow(pNode->GetChild(i), pName)) return lFound;
    }
    return nullptr;
  }

  WarningCollector* mWarnings = nullptr;
  KFbxScene* mPassRead = nullptr;
};

}  // namespace testing_fbx
}  // namespace zevude_2006_11_1

#endif
