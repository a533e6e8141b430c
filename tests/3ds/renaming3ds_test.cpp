// Shortening of names to 3DS limits.
#include "ftk_test_util.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ftktest {
namespace {

// The names pNames get, one after the other; with pReserve, every name is
// reserved first, as the writer does.
std::vector<std::string> Shorten(const std::vector<std::string>& pNames, unsigned pLimit = 10,
                                 bool pReserve = false) {
  KRenamingStrategy3DS lStrategy;
  std::vector<std::string> lResults;
  if (pReserve) {
    for (const std::string& lName : pNames) lStrategy.Reserve(KString(lName.c_str()), pLimit);
  }
  for (const std::string& lName : pNames) {
    KString lText(lName.c_str());
    lStrategy.MakeUniqueName(lText, pLimit);
    lResults.push_back(lText.Buffer());
  }
  return lResults;
}

TEST(Renaming3ds, ShortensAndNumbersNames) {
  struct Case {
    std::vector<std::string> mNames;
    std::vector<std::string> mExpected;
  };
  const Case lCases[] = {
      {{"Box01"}, {"Box01"}},
      {{"Scene::Hips"}, {"Hips"}},
      // Names that fit the limit stay as they are.
      {{"RootNode"}, {"RootNode"}},
      {{"Quader01", "Quader02", "Quader03", "Quader04", "Quader05"},
       {"Quader01", "Quader02", "Quader03", "Quader04", "Quader05"}},
      {{"LongObjectA", "LongObjectB", "LongObjectC"}, {"LongObj", "LongObj1", "LongObj2"}},
      // Exactly limit characters stay; one more and the name is cut to
      // limit - 3.
      {{"Seven77", "Eight888", "TenCharsAB", "ElevenChars"}, {"Seven77", "Eight888", "TenCharsAB", "ElevenC"}},
      // A repeated name that fits: the later holder is cut and numbered.
      {{"Quader01", "Quader01", "Quader01"}, {"Quader01", "Quader0", "Quader02"}},
      // Only the part up to the first "::" goes.
      {{"a::b::c"}, {"b::c"}},
      {{"", ""}, {"", "1"}},
      {{"Box", "Box", "Box"}, {"Box", "Box1", "Box2"}},
      // Blanks and hyphens are kept; a cut never splits a UTF-8 character
      // (six two-byte letters cut at 7 bytes keep three).
      {{"Door - 01", "\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84"}, {"Door - 01", "\xC3\x84\xC3\x84\xC3\x84"}},
  };
  for (const Case& lCase : lCases) EXPECT_EQ(Shorten(lCase.mNames), lCase.mExpected);
}

TEST(Renaming3ds, ReservedNamesThatFitAreNeverTakenByOthers) {
  // Without reservation, the names cut from longer ones come first and take
  // "LongObj" and "LongObj1" from the nodes really named so.
  const std::vector<std::string> lNames = {"LongObjectA", "LongObjectB", "LongObj1", "LongObj"};
  EXPECT_EQ(Shorten(lNames), (std::vector<std::string>{"LongObj", "LongObj1", "LongObj2", "LongObj3"}));
  // Reserved first (as the writer does), every name that fits keeps itself.
  EXPECT_EQ(Shorten(lNames, 10, true),
            (std::vector<std::string>{"LongObj2", "LongObj3", "LongObj1", "LongObj"}));
  // A repeated name is reserved once: its later holders are numbered.
  EXPECT_EQ(Shorten({"Box", "Box", "Box1"}, 10, true), (std::vector<std::string>{"Box", "Box2", "Box1"}));
  // Names too long for the limit are not reserved; "::" goes first.
  KRenamingStrategy3DS lStrategy;
  EXPECT_FALSE(lStrategy.Reserve("ElevenChars", 10));
  EXPECT_TRUE(lStrategy.Reserve("Scene::Hips", 10));
  EXPECT_FALSE(lStrategy.Reserve("Hips", 10));
  KString lHips("Hips");
  EXPECT_FALSE(lStrategy.MakeUniqueName(lHips, 10));
  EXPECT_STREQ(lHips.Buffer(), "Hips");
  // Cleared, the reservations are gone.
  lStrategy.Clear();
  EXPECT_TRUE(lStrategy.Reserve("Hips", 10));
}

TEST(Renaming3ds, ResultsNeverClash) {
  // A node really named like a numbered result is numbered again.
  const std::vector<std::string> lResults = Shorten({"Box", "Box", "Box1", "Box1"});
  EXPECT_EQ(lResults[0], "Box");
  EXPECT_EQ(lResults[1], "Box1");
  EXPECT_EQ(std::set<std::string>(lResults.begin(), lResults.end()).size(), lResults.size());
  for (const std::string& lName : lResults) EXPECT_LE(lName.size(), 10u);

  // Many names cut to one prefix: all distinct and within the limit, also
  // past 999 repeats.
  std::vector<std::string> lNames;
  for (int i = 0; i < 1200; ++i) lNames.push_back("LongName" + std::to_string(i));
  const std::vector<std::string> lMany = Shorten(lNames);
  EXPECT_EQ(std::set<std::string>(lMany.begin(), lMany.end()).size(), lMany.size());
  for (const std::string& lName : lMany) EXPECT_LE(lName.size(), 10u);

  // Material names: limit 15.
  EXPECT_EQ(Shorten({"AVeryLongMaterialName", "AVeryLongMaterialName"}, 15),
            (std::vector<std::string>{"AVeryLongMat", "AVeryLongMat1"}));
}

TEST(Renaming3ds, RenameClearAndClone) {
  KRenamingStrategy3DS lStrategy;
  KObjectName lName("Character::Spine");
  EXPECT_FALSE(lStrategy.Rename(lName));
  EXPECT_STREQ(lName.GetCurrentName(), "Spine");
  lName.SetCurrentName("Spine");
  EXPECT_TRUE(lStrategy.Rename(lName));
  EXPECT_STREQ(lName.GetCurrentName(), "Spine1");
  lStrategy.Clear();
  lName.SetCurrentName("Spine");
  EXPECT_FALSE(lStrategy.Rename(lName));
  EXPECT_STREQ(lName.GetCurrentName(), "Spine");

  std::unique_ptr<KRenamingStrategy> lClone(lStrategy.Clone());
  ASSERT_NE(dynamic_cast<KRenamingStrategy3DS*>(lClone.get()), nullptr);
  KObjectName lOther("Spine");
  EXPECT_FALSE(lClone->Rename(lOther));

  EXPECT_STREQ(KRenamingStrategy3DS::StripNamespace("a::b::c").Buffer(), "b::c");
  EXPECT_STREQ(KRenamingStrategy3DS::StripNamespace("plain").Buffer(), "plain");
  EXPECT_STREQ(KRenamingStrategy3DS::Truncate("abcdef", 3).Buffer(), "abc");
  EXPECT_STREQ(KRenamingStrategy3DS::Truncate("ab", 3).Buffer(), "ab");
}

}  // namespace
}  // namespace ftktest
