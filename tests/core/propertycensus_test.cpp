// The property census: what a new object of every built-in class shows
// (its properties in order with their data types, type codes, storage,
// flags on both sides, limits, labels, enumeration names and values), and
// what a new scene puts in the manager. Both are compared with golden files
// in tests/data/model/ that today's object model wrote, so that a change of
// how objects keep their properties can show it changed nothing visible.
//
// After a deliberate change of what objects show, write the golden files
// of this test, the event trace and the transform evaluation anew with one
// command from the build folder:
//   ZEVUDE_UPDATE_FIXTURES=1 ctest -C Debug -R '^(PropertyCensus|EventTrace|TransformEvaluation)\.'
// and review the difference with git diff tests/data/model/.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxobject.h"
#include "core/model/kzevudemanager.h"
#include "golden_text.h"
#include "property_text.h"

namespace zevude_2006_11_1 {
namespace {

using golden::Number;
using golden::Quoted;

std::string Lower(const char* pText) {
  std::string lText = pText;
  for (char& c : lText) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lText;
}

std::string Upper(const char* pText) {
  std::string lText = pText;
  for (char& c : lText) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return lText;
}

// Every property is found by its name (the first of that name), ignoring
// case (the first of that name in any case), from its own index on (itself),
// from the next index on (wrapping around) and, on the core side, by the
// core body.
void ExpectFindsEveryProperty(const KFbxObject& pObject) {
  const int lCount = pObject.GetPropertyCount();
  for (int i = 0; i < lCount; ++i) {
    const KFbxProperty lProperty = pObject.GetProperty(i);
    const char* lName = lProperty.GetName();
    SCOPED_TRACE(std::string(pObject.GetName()) + "." + lName);
    int lFirst = -1, lFirstAnyCase = -1;
    for (int j = 0; j < lCount && (lFirst < 0 || lFirstAnyCase < 0); ++j) {
      const char* lOther = pObject.GetProperty(j).GetName();
      if (lFirst < 0 && std::string(lOther) == lName) lFirst = j;
      if (lFirstAnyCase < 0 && Lower(lOther) == Lower(lName)) lFirstAnyCase = j;
    }
    EXPECT_TRUE(pObject.FindProperty(lName) == pObject.GetProperty(lFirst));
    EXPECT_TRUE(pObject.FindProperty(Upper(lName).c_str(), false) ==
                pObject.GetProperty(lFirstAnyCase));
    int lFound = -2;
    EXPECT_TRUE(pObject.FindPropertyFrom(lName, i, &lFound) == lProperty);
    EXPECT_EQ(lFound, i);
    // From the next index on, the search wraps around to the first match.
    const int lNext = (i + 1) % lCount;
    int lWrapped = -1;
    for (int k = 0; k < lCount && lWrapped < 0; ++k) {
      if (std::string(pObject.GetProperty((lNext + k) % lCount).GetName()) == lName) {
        lWrapped = (lNext + k) % lCount;
      }
    }
    EXPECT_TRUE(pObject.FindPropertyFrom(lName, lNext, &lFound) == pObject.GetProperty(lWrapped));
    EXPECT_EQ(lFound, lWrapped);
    if (KProperty* lCore = pObject.GetProperty(lFirst).GetKProperty()) {
      if (pObject.GetKObject() && lCore->GetOwner() == pObject.GetKObject()) {
        EXPECT_EQ(pObject.GetKObject()->FindPropertyByName(lName), lCore);
      }
      EXPECT_EQ(pObject.FindPropertyHandleOf(lCore)->GetKProperty(), lCore);
    }
  }
  EXPECT_FALSE(pObject.FindProperty("no such property").IsValid());
}

// The object's own facts: runtime class, object type code, type name, name
// prefix, property counts on both sides and its object connections.
std::string DescribeObject(KFbxObject& pObject) {
  std::string lText = "runtime=" + std::string(pObject.GetRuntimeClassId().GetName()) +
                      " code=" + Number(pObject.GetObjectTypeCode()) +
                      " type=" + Quoted(pObject.GetTypeName().Buffer()) +
                      " prefix=" + Quoted(pObject.GetNameSpacePrefix().Buffer()) +
                      " props=" + Number(pObject.GetPropertyCount());
  if (pObject.GetKObject()) lText += " kprops=" + Number(pObject.GetKObject()->GetPropertyCount());
  std::string lSources, lDestinations;
  for (int i = 0; i < pObject.GetSrcObjectCount(); ++i) {
    KFbxPlug* lSource = pObject.GetSrcObject(KFbxClassId(), i);
    lSources += (i ? "," : "") + Quoted(static_cast<KFbxObject*>(lSource)->GetName());
  }
  // Destinations through the core body: every destination plug.
  if (KObject* lBody = pObject.GetKObject()) {
    for (int i = 0; i < lBody->GetDstCount(); ++i) {
      lDestinations += (i ? "," : "") + golden::PlugName(lBody->GetDstAt(i));
    }
  }
  if (!lSources.empty()) lText += " src=" + lSources;
  if (!lDestinations.empty()) lText += " dst=" + lDestinations;
  return lText;
}

const char* const kLegend =
    "# One line per property: <index> \"<name>\" <public data type>/<value type>\n"
    "# k<core type code> s<value storage> d=<core data type> pf=<public flags>\n"
    "# cf=<core data flags> kf=<second flag word> lim=<public min>,<max>/<core min>,<max>\n"
    "# [label=] [klabel=] [enum=<public names>] [kenum=<value>:<core name>]\n"
    "# [src=] [dst=] = <public value> [| <core value when its text differs>]\n";

TEST(PropertyCensus, EveryBuiltInClass) {
  std::string lText = kLegend;
  for (int c = 0; c < eFbxBuiltInClassCount; ++c) {
    const EFbxBuiltInClass lClass = static_cast<EFbxBuiltInClass>(c);
    SCOPED_TRACE(GetFbxBuiltInClassName(lClass));
    KZevUdeManager* lManager = CreateKZevUdeManager();
    ASSERT_NE(lManager, nullptr);
    lText += std::string("[") + GetFbxBuiltInClassName(lClass) + "]";
    KFbxObject* lObject = lManager->CreateClass(GetFbxBuiltInClassId(lClass), "census");
    if (!lObject) {
      lText += " not created\n";
    } else {
      lText += " " + DescribeObject(*lObject) + "\n" + golden::DescribeProperties(*lObject, "  ");
      ExpectFindsEveryProperty(*lObject);
    }
    lManager->Destroy();
  }
  golden::ExpectGolden("model/census-classes.txt", lText);
}

// The property lines of a new object of pClassId (made in a manager of its
// own), for comparison.
std::vector<std::string> NewObjectLines(const KFbxClassId& pClassId) {
  KZevUdeManager* lManager = CreateKZevUdeManager();
  std::vector<std::string> lLines;
  if (KFbxObject* lObject = lManager->CreateClass(pClassId, "census")) {
    lLines = golden::SplitLines(golden::DescribeProperties(*lObject, "  "));
  }
  lManager->Destroy();
  return lLines;
}

// A new scene: how many objects of each class the manager holds, then each
// object in the manager's order with its connections and the property lines
// that differ from those of a new object of its class (all of them when the
// counts differ).
TEST(PropertyCensus, NewScene) {
  KZevUdeManager* lManager = CreateKZevUdeManager();
  ASSERT_NE(lManager, nullptr);
  ASSERT_NE(lManager->CreateClass(GetFbxBuiltInClassId(eFbxClassScene), "census scene"), nullptr);
  std::string lText = kLegend;
  lText += "# Each object lists only the properties that differ from a new object of its class.\n";
  lText += "objects " + Number(lManager->GetSrcObjectCount()) + "\n";
  for (int c = 0; c < eFbxBuiltInClassCount; ++c) {
    const EFbxBuiltInClass lClass = static_cast<EFbxBuiltInClass>(c);
    const int lCount = lManager->GetSrcObjectCount(GetFbxBuiltInClassId(lClass));
    if (lCount) lText += std::string("count ") + GetFbxBuiltInClassName(lClass) + " " + Number(lCount) + "\n";
  }
  for (int i = 0; i < lManager->GetSrcObjectCount(); ++i) {
    KFbxObject* lObject = lManager->GetSrcObject(KFbxClassId(), i);
    SCOPED_TRACE(lObject->GetName());
    lText += "[" + Number(i) + "] " + Quoted(lObject->GetName()) + " " + DescribeObject(*lObject) + "\n";
    const std::vector<std::string> lLines =
        golden::SplitLines(golden::DescribeProperties(*lObject, "  "));
    const std::vector<std::string> lNew = NewObjectLines(lObject->GetRuntimeClassId());
    for (size_t p = 0; p < lLines.size(); ++p) {
      if (lLines.size() != lNew.size() || lLines[p] != lNew[p]) lText += lLines[p] + "\n";
    }
    ExpectFindsEveryProperty(*lObject);
  }
  lManager->Destroy();
  golden::ExpectGolden("model/census-scene.txt", lText);
}

}  // namespace
}  // namespace zevude_2006_11_1
