// A manager fixture and readers of properties and take channels shared by the
// constraint tests.
#ifndef ZEVUDE_TESTS_CHARACTER_CONSTRAINTTESTHELPERS_H
#define ZEVUDE_TESTS_CHARACTER_CONSTRAINTTESTHELPERS_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/model/kfbxobject.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {
namespace test {

// One manager per test.
class ConstraintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mManager = CreateKZevUdeManager();
    ASSERT_NE(mManager, nullptr);
  }
  void TearDown() override {
    if (mManager) mManager->Destroy();
  }

  KZevUdeManager* mManager = nullptr;
};

// Each property of pObject in order as "name:data type", followed by ":A"
// when it carries the animatable flag and by "+" when it carries flag 8.
inline std::vector<std::string> DescribeProperties(const KFbxObject* pObject) {
  std::vector<std::string> lLines;
  for (int i = 0; i < pObject->GetPropertyCount(); ++i) {
    const KFbxProperty lProperty = pObject->GetProperty(i);
    std::string lLine = std::string(lProperty.GetName()) + ":" +
                        lProperty.GetPropertyDataType().GetName();
    if (lProperty.GetFlag(eFbxPropertyAnimatable)) lLine += ":A";
    if (lProperty.GetFlag(eFbxPropertyAnimated)) lLine += "+";
    lLines.push_back(lLine);
  }
  return lLines;
}

// The channels below a take's root, in order, as "name" or
// "name(X,Y,Z)" for a node with children, each followed by its curve
// defaults ("=100" or "=0,1,0").
inline std::vector<std::string> DescribeChannels(const KFbxTakeNode* pTake) {
  std::vector<std::string> lLines;
  const KFCurveNode* lRoot = pTake ? pTake->GetKFCurveNode() : nullptr;
  if (!lRoot) return lLines;
  auto lValue = [](const KFCurveNode* pNode) {
    const KFCurve* lCurve = pNode->GetKFCurve();
    return lCurve ? std::to_string(static_cast<int>(lCurve->GetValue())) : std::string("-");
  };
  for (int i = 0; i < lRoot->GetCount(); ++i) {
    const KFCurveNode* lChannel = lRoot->Get(i);
    std::string lLine = lChannel->GetName();
    if (lChannel->GetCount() == 0) {
      lLine += "=" + lValue(lChannel);
    } else {
      std::string lNames;
      std::string lValues;
      for (int j = 0; j < lChannel->GetCount(); ++j) {
        lNames += std::string(j ? "," : "") + lChannel->Get(j)->GetName();
        lValues += std::string(j ? "," : "") + lValue(lChannel->Get(j));
      }
      lLine += "(" + lNames + ")=" + lValues;
    }
    lLines.push_back(lLine);
  }
  return lLines;
}

}  // namespace test
}  // namespace zevude_2006_11_1

#endif
