/*
 * Checks KString through its public calls: where the text is stored, the valid or invalid state,
 * conversion from numbers, searching, cutting, and who owns a detached buffer. Each test builds
 * its own strings, with no fixture between them. Two rules run through the tests: an invalid
 * string still reads as empty text, so validity has to be asked for with IsOK, and a string may be
 * the source of its own change. Wider sets of inputs sit in case tables, whose results are
 * computed while the table is built.
 */
#include "core/base/kstring.h"

#include <gtest/gtest.h>

#include <string>

using namespace zevude_2006_11_1;

namespace {
// True when the text lives inside the object (no heap block).
bool IsInline(const KString& pString) {
  // The text counts as inline when its address falls within the object's own bytes; the end
  // address itself is already outside.
  const char* lData = pString.Buffer();
  const char* lObject = reinterpret_cast<const char*>(&pString);
  return lData >= lObject && lData < lObject + sizeof(KString);
}
}  // namespace

TEST(KString, InlineAndHeapForms) {
  // The lengths sit on either side of the limit: 62 characters still fit in the object, 63 need a
  // heap block.
  KString l62(std::string(62, 'x').c_str());
  KString l63(std::string(63, 'y').c_str());
  EXPECT_TRUE(IsInline(l62));
  EXPECT_FALSE(IsInline(l63));
  EXPECT_EQ(l62.GetLen(), 62);
  EXPECT_EQ(l63.GetLen(), 63);
  EXPECT_EQ(std::string(l63.Buffer()), std::string(63, 'y'));

  // Growing across the limit moves the text to the heap and back.
  KString lGrow(std::string(62, 'a').c_str());
  lGrow += 'b';
  EXPECT_FALSE(IsInline(lGrow));
  EXPECT_EQ(lGrow.GetLen(), 63);
  lGrow = "short";
  EXPECT_TRUE(IsInline(lGrow));
  EXPECT_EQ(lGrow, "short");

  // Copies keep their own storage.
  KString lCopy(l63);
  // The addresses must differ while the texts agree; with a shared block, a change to one string
  // would show in the other.
  EXPECT_NE(lCopy.Buffer(), l63.Buffer());
  EXPECT_EQ(lCopy, l63);
}

TEST(KString, InvalidStateSpreads) {
  // A typed variable, unlike a bare nullptr, fixes the argument as const char* when the overload
  // is chosen.
  const char* lNull = nullptr;
  KString lInvalid(lNull);
  EXPECT_FALSE(lInvalid.IsOK());
  // An invalid string has length 0 and a readable, terminated buffer, so these calls cannot tell
  // it from a valid empty one.
  EXPECT_TRUE(lInvalid.IsEmpty());
  EXPECT_EQ(lInvalid.GetLen(), 0);
  EXPECT_STREQ(lInvalid.Buffer(), "");

  KString lCopy(lInvalid);
  EXPECT_FALSE(lCopy.IsOK());
  KString lAssigned("text");
  lAssigned = lInvalid;
  EXPECT_FALSE(lAssigned.IsOK());
  EXPECT_FALSE((KString("abc") + lInvalid).IsOK());
  EXPECT_FALSE((lInvalid + KString("abc")).IsOK());
  EXPECT_FALSE((KString("abc") + lNull).IsOK());

  KString lAppend(lNull);
  // Good text does not repair an invalid string: both Append and += leave it invalid. Assigning
  // valid text or calling Clear does, as shown further down.
  EXPECT_FALSE(lAppend.Append("xy", 2));
  EXPECT_FALSE(lAppend.IsOK());
  lAppend += "more";
  EXPECT_FALSE(lAppend.IsOK());

  KString lValid("abc");
  // Adding null with += invalidates the string, whereas Append(nullptr, 2) returns false and
  // leaves the old text in place.
  lValid += lNull;
  EXPECT_FALSE(lValid.IsOK());
  lValid = "again";  // valid text makes it valid again
  EXPECT_TRUE(lValid.IsOK());

  EXPECT_FALSE(KString(nullptr, 3).IsOK());
  EXPECT_FALSE(KString("abc", -1).IsOK());

  KString lEmpty;
  EXPECT_TRUE(lEmpty.IsOK());
  EXPECT_TRUE(lEmpty.IsEmpty());
  lValid.Invalidate();
  EXPECT_FALSE(lValid.IsOK());
  lValid.Clear();
  EXPECT_TRUE(lValid.IsOK());
}

TEST(KString, NumberTexts) {
  struct Case {
    KString mValue;
    const char* mText;
  };
  // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit in an int.
  // Floating-point values get six decimals, rounded, so 2.0000005 ends in 000001. A repeat count
  // of zero or less gives empty text.
  const Case lCases[] = {
      {KString(12), "12"},
      {KString(-2147483647 - 1), "-2147483648"},
      {KString(1.5f), "1.500000"},
      {KString(-0.25), "-0.250000"},
      {KString(1e20), "100000000000000000000.000000"},
      {KString(2.0000005), "2.000001"},
      {KString('z', 3), "zzz"},
      {KString('z', 0), ""},
      {KString('z', -2), ""},
  };
  for (const Case& lCase : lCases) EXPECT_EQ(lCase.mValue, lCase.mText) << lCase.mText;

  KString lText;
  lText = 7;
  EXPECT_EQ(lText, "7");
  lText = 3.0;
  EXPECT_EQ(lText, "3.000000");
  lText = 'q';
  EXPECT_EQ(lText, "q");
  // Numbers are appended as text, not as character codes: "q", then "5", then "0.500000" gives
  // "q50.500000".
  lText += 5;
  lText += 0.5f;
  EXPECT_EQ(lText, "q50.500000");
  EXPECT_EQ(KString("n") + 42, "n42");
  EXPECT_EQ(KString("n") + '!', "n!");

  // "%f" of a very large double needs more than 51 characters.
  KString lHuge(1e300);
  // 1e300 has 301 digits before the decimal point; the point and six decimals add 7, which makes
  // 308.
  EXPECT_EQ(lHuge.GetLen(), 301 + 7);
}

TEST(KString, AppendAndSelfReference) {
  KString lText("ab");
  EXPECT_TRUE(lText.Append("cd", 2));
  EXPECT_EQ(lText, "abcd");
  // The source is the string's own buffer, so it must still be readable while the text grows.
  EXPECT_TRUE(lText.Append(lText.Buffer(), lText.GetLen()));
  EXPECT_EQ(lText, "abcdabcd");
  // A null source is accepted when the length is 0. The two refused calls after it must leave the
  // text untouched.
  EXPECT_TRUE(lText.Append(nullptr, 0));
  EXPECT_FALSE(lText.Append(nullptr, 2));
  EXPECT_FALSE(lText.Append("x", -1));
  EXPECT_EQ(lText, "abcdabcd");

  // Assignment from a part of its own text, inline and on the heap.
  lText = lText.Buffer() + 1;
  EXPECT_EQ(lText, "bcdabcd");
  KString lLong(std::string(80, 'k').c_str());
  lLong += "end";
  // The 83 characters are on the heap; from offset 70 there remain ten 'k' and "end", 13 in all,
  // which fit inline. The source must therefore be copied before the old block is released.
  lLong = lLong.Buffer() + 70;
  EXPECT_EQ(lLong, "kkkkkkkkkkend");
  const KString& lSelf = lLong;  // self-assignment, through a reference
  lLong = lSelf;
  EXPECT_EQ(lLong, "kkkkkkkkkkend");

  KString lBig(std::string(40, 'm').c_str());
  // 40 + 40 characters cross the inline limit, so the source moves to the heap during its own
  // append.
  lBig += lBig;
  EXPECT_EQ(lBig.GetLen(), 80);
  EXPECT_EQ(std::string(lBig.Buffer()), std::string(80, 'm'));
}

TEST(KString, Comparison) {
  KString lText("abc");
  EXPECT_EQ(lText.Compare("abc"), 0);
  EXPECT_EQ(lText.Compare("abd"), -1);
  EXPECT_EQ(lText.Compare("ab"), 1);
  // Null sorts like empty text: below "abc" and equal to an empty string.
  EXPECT_EQ(lText.Compare(nullptr), 1);
  EXPECT_EQ(KString().Compare(nullptr), 0);
  // Byte 0xE9 is 233 and 'z' is 122. As signed chars, 0xE9 would be negative and the result would
  // turn around.
  EXPECT_EQ(KString("\xE9t\xE9").Compare("zebra"), 1);  // bytes compare unsigned
  EXPECT_EQ(lText.CompareNoCase("ABC"), 0);
  EXPECT_LT(lText.CompareNoCase("ABD"), 0);
  EXPECT_TRUE(lText == KString("abc"));
  EXPECT_TRUE(lText != "abd");
  EXPECT_FALSE(lText != "abc");
}

TEST(KString, Search) {
  KString lText("abcabc");
  struct Case {
    int mResult;
    int mExpected;
  };
  // Results are positions in the whole text, not counted from the start argument: Find('b', 2) in
  // "abcabc" gives 4. An empty search text matches at the start position, but a null one gives 0
  // even with start 5.
  const Case lCases[] = {
      {lText.Find('b'), 1},
      {lText.Find('b', 2), 4},
      {lText.Find('b', 99), -1},  // start clipped to the end
      {lText.Find('b', -1), -1},
      {lText.ReverseFind('a'), 3},
      {lText.ReverseFind('z'), -1},
      {lText.FindOneOf("xc", 0), 2},
      {lText.FindOneOf("xc", 3), 5},
      {lText.FindOneOf(nullptr, 0), -1},
      {lText.FindOneOf("", 0), -1},
      {lText.Find("ca"), 2},
      {lText.Find("bc", 2), 4},
      {lText.Find("", 3), 3},
      {lText.Find(static_cast<const char*>(nullptr), 5), 0},
      {lText.Find("zz"), -1},
      {lText.Find("c", 10), -1},
  };
  for (size_t i = 0; i < sizeof(lCases) / sizeof(lCases[0]); ++i) {
    EXPECT_EQ(lCases[i].mResult, lCases[i].mExpected) << "case " << i;
  }
}

TEST(KString, CharAtOutsideTextIsDetachedNul) {
  KString lText("abc");
  EXPECT_EQ(*lText.CharAt(1), 'b');
  // Index 3 is the terminator's place. CharAt gives the address of a separate NUL instead, so a
  // write through it cannot remove the terminator.
  char* lOutside = lText.CharAt(3);
  EXPECT_EQ(*lOutside, 0);
  EXPECT_NE(lOutside, lText.Buffer() + 3);
  *lOutside = 'x';  // belongs to no string and is cleared on the next call
  EXPECT_EQ(*lText.CharAt(-1), 0);
  EXPECT_EQ(lText, "abc");
}

TEST(KString, Tokens) {
  KString lText(",a,,b,");
  // Empty pieces between, before or after separators are not tokens, so ",a,,b," holds two.
  EXPECT_EQ(lText.GetTokenCount(","), 2);
  EXPECT_EQ(lText.GetToken(0, ","), "a");
  EXPECT_EQ(lText.GetToken(1, ","), "b");
  EXPECT_EQ(lText.GetToken(2, ","), "");
  EXPECT_EQ(lText.GetToken(-1, ","), "");
  EXPECT_TRUE(lText.GetToken(2, ",").IsOK());

  KString lWords("  one two\tthree ");
  EXPECT_EQ(lWords.GetTokenCount(" \t"), 3);
  EXPECT_EQ(lWords.GetToken(2, " \t"), "three");
  // Without separators the whole text, blanks included, is one token.
  EXPECT_EQ(lWords.GetTokenCount(nullptr), 1);
  EXPECT_EQ(KString().GetTokenCount(","), 0);
  EXPECT_EQ(KString(static_cast<const char*>(nullptr)).GetTokenCount(","), 0);
  EXPECT_EQ(KString(",,,").GetTokenCount(","), 0);
}

TEST(KString, Substrings) {
  KString lText("abc");
  struct Case {
    KString mResult;
    // An invalid result also compares equal to "", so the text alone could not tell the refused
    // cuts from the empty ones.
    bool mValid;
    const char* mText;
  };
  // Mid accepts a start equal to the length and gives empty text; a start of 4 in "abc", a
  // negative start or a negative count gives an invalid string. Left and Right clip a count that
  // is too large.
  const Case lCases[] = {
      {lText.Mid(1, 1), true, "b"},
      {lText.Mid(1), true, "bc"},
      {lText.Mid(3, 10), true, ""},
      {lText.Mid(4, 1), false, ""},
      {lText.Mid(1, -1), false, ""},
      {lText.Mid(-1, 1), false, ""},
      {lText.Mid(4), false, ""},
      {lText.Left(2), true, "ab"},
      {lText.Left(10), true, "abc"},
      {lText.Right(2), true, "bc"},
      {lText.Right(10), true, "abc"},
      {lText.Right(0), true, ""},
      {KString(static_cast<const char*>(nullptr)).Left(0), false, ""},
  };
  for (size_t i = 0; i < sizeof(lCases) / sizeof(lCases[0]); ++i) {
    EXPECT_EQ(lCases[i].mResult.IsOK(), lCases[i].mValid) << "case " << i;
    EXPECT_EQ(lCases[i].mResult, lCases[i].mText) << "case " << i;
  }

  KString lSelf("hello world");
  // The count comes before the start: 5 characters from index 6 are "world". Source and target are
  // the same object here.
  EXPECT_TRUE(lSelf.CopySubstringTo(lSelf, 5, 6));
  EXPECT_EQ(lSelf, "world");
}

TEST(KString, CaseAndTrim) {
  EXPECT_EQ(KString("MiXeD 1").Upper(), "MIXED 1");
  EXPECT_EQ(KString("MiXeD 1").Lower(), "mixed 1");

  KString lPadded("  x  ");
  // Mode 0 strips the end, 1 the beginning and 2 both. The result is a new string, so lPadded
  // keeps its blanks for the next call.
  EXPECT_EQ(lPadded.Trim(0), "  x");
  EXPECT_EQ(lPadded.Trim(1), "x  ");
  EXPECT_EQ(lPadded.Trim(2), "x");
  EXPECT_EQ(KString(" \t\n ").Trim(2), "");
  EXPECT_EQ(KString(" \t\n ").Trim(0), "");
  EXPECT_FALSE(KString(static_cast<const char*>(nullptr)).Trim(2).IsOK());
  // Pad is the same operation under the name other callers use.
  for (int lMode = 0; lMode <= 2; ++lMode) EXPECT_EQ(lPadded.Pad(lMode), lPadded.Trim(lMode));
}

TEST(KString, FindAndReplace) {
  KString lText("one two one");
  // The third argument counts occurrences from 0, so 1 picks the second "one".
  EXPECT_TRUE(lText.FindAndReplace("one", "three", 1));  // second occurrence
  EXPECT_EQ(lText, "one two three");
  EXPECT_TRUE(lText.FindAndReplace("one", ""));
  EXPECT_EQ(lText, " two three");
  EXPECT_FALSE(lText.FindAndReplace("zz", "a"));
  EXPECT_FALSE(lText.FindAndReplace(nullptr, "a"));
  // A null replacement deletes the match just as "" does; the blanks on both sides of "two" stay.
  EXPECT_TRUE(lText.FindAndReplace("two", nullptr));
  EXPECT_EQ(lText, "  three");

  // Any length works, also past 4,096 characters.
  std::string lLong(5000, 'a');
  lLong += "needle";
  KString lBig(lLong.c_str());
  EXPECT_TRUE(lBig.FindAndReplace("needle", std::string(100, 'b').c_str()));
  EXPECT_EQ(lBig.GetLen(), 5100);
  EXPECT_EQ(lBig.Right(3), "bbb");
}

TEST(KString, BufferManagementAndHeapObjects) {
  KString lText(std::string(70, 'h').c_str());
  char* lBlock = nullptr;
  // The heap block passes to the caller, who must free it with delete[]; the string is left valid
  // and empty.
  lText.DetachBuffer(lBlock);
  ASSERT_NE(lBlock, nullptr);
  EXPECT_EQ(std::string(lBlock), std::string(70, 'h'));
  delete[] lBlock;
  EXPECT_TRUE(lText.IsOK());
  EXPECT_TRUE(lText.IsEmpty());

  KString lShort("in");
  // Inline text has no block to hand over, so the pointer becomes null, yet the string is emptied
  // all the same.
  lShort.DetachBuffer(lBlock);
  EXPECT_EQ(lBlock, nullptr);
  EXPECT_TRUE(lShort.IsEmpty());

  ASSERT_TRUE(lText.SetLength(5));
  EXPECT_EQ(lText.GetLen(), 5);
  EXPECT_EQ(lText.Buffer()[5], 0);
  EXPECT_FALSE(lText.SetLength(-1));
  EXPECT_FALSE(lText.IsOK());

  KString* lHeap = KString::Create();
  ASSERT_NE(lHeap, nullptr);
  EXPECT_EQ(KString::CreateIfNull(lHeap), lHeap);
  // The object is still empty and gets deleted. lHeap dangles until the next line gives it a new
  // object; once that one holds text, DestroyIfEmpty returns it unharmed.
  EXPECT_EQ(KString::DestroyIfEmpty(lHeap), nullptr);  // deleted
  lHeap = KString::CreateIfNull(nullptr);
  *lHeap = "kept";
  EXPECT_EQ(KString::DestroyIfEmpty(lHeap), lHeap);
  KString::DestroyHeap(lHeap);
  KString::DestroyHeap(nullptr);

  KString* lShared = KString::GetStaticEmpty(nullptr);
  ASSERT_NE(lShared, nullptr);
  EXPECT_TRUE(lShared->IsEmpty());
  EXPECT_EQ(KString::GetStaticEmpty(nullptr), lShared);
  // lText is invalid by now, but a non-null pointer comes back as it is.
  EXPECT_EQ(KString::GetStaticEmpty(&lText), &lText);
}
