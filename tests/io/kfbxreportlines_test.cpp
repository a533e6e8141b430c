// The one form of reported lines: each marked, each kind once with the count
// of the others like it, lists under a heading kept with it; a kind is what
// is lost, whatever object it happened to.
#include <gtest/gtest.h>

#include <string>

#include "io/plugins/kfbxreportlines.h"

namespace zevude_2006_11_1 {
namespace {

// Tells whether a line already carries one of the two marks by comparing its first 9 or 7
// characters, the lengths of the marks with their blank. The comparison is case-sensitive.
// compare() cuts the range to the length of the text, so a short or empty line simply gives false.
bool StartsWithMark(const std::string& pLine) {
  return pLine.compare(0, 9, "Warning: ") == 0 || pLine.compare(0, 7, "ERROR: ") == 0;
}

// Each row goes through FormatReportLines once and then again on its own result, because text that
// already has marks, counts and indented lists must come out as it went in. One expected text
// therefore serves both passes.
TEST(ReportLines, EachLineIsMarkedAndEachKindGivenOnce) {
  // The count covers the lines beyond the one shown: three equal lines give the first with "(and 2
  // more like it)". The first line of a kind is kept at its first place, so "Box01" and layer 0
  // stay, "Box02" and "Box03" are only counted, and "other" still follows. A line that came in
  // marked joins the unmarked ones of its kind. When a heading comes again, its list ("y") is
  // dropped and only the count grows.
  const struct {
    const char* mName;
    const char* mIn;
    const char* mOut;
  } kCases[] = {
      {"empty", "", ""},
      {"blank lines dropped", "\n  \n\r\n", ""},
      {"mark added", "1 camera not written: OBJ holds no cameras\n",
       "Warning: 1 camera not written: OBJ holds no cameras\n"},
      {"marks kept", "Warning: a\nERROR: b\n", "Warning: a\nERROR: b\n"},
      {"no line end at the end", "a", "Warning: a\n"},
      {"carriage returns", "a\r\nb\r\n", "Warning: a\nWarning: b\n"},
      {"same lines", "Object not supported : l\nObject not supported : l\nObject not supported : l\n",
       "Warning: Object not supported : l (and 2 more like it)\n"},
      {"other keyword, other kind", "Object not supported : l\nObject not supported : p\n",
       "Warning: Object not supported : l\nWarning: Object not supported : p\n"},
      {"names and numbers set aside",
       "texture assignment \"\" (layer 0) of \"Box01\" not written\n"
       "other\n"
       "texture assignment \"uv\" (layer 12) of \"Box02\" not written\n"
       "Warning: texture assignment \"\" (layer 0) of \"Box03\" not written\n",
       "Warning: texture assignment \"\" (layer 0) of \"Box01\" not written (and 2 more like it)\n"
       "Warning: other\n"},
      {"lists stay under their heading",
       "Node names with blanks:\n    a b\n    c d\nlast\n",
       "Warning: Node names with blanks:\n    a b\n    c d\nWarning: last\n"},
      {"a repeated heading keeps the first list",
       "Bad name:\n    x\nBad name:\n    y\n", "Warning: Bad name: (and 1 more like it)\n    x\n"},
  };
  for (const auto& lCase : kCases) {
    // Names the row in the output of a failure. The expectations below do not stop the loop, so
    // one run can report several rows.
    SCOPED_TRACE(lCase.mName);
    // Buffer() belongs to a KString temporary that lives only to the end of this statement. Making
    // a std::string of it also has EXPECT_EQ compare the contents, not two addresses.
    EXPECT_EQ(std::string(FormatReportLines(lCase.mIn).Buffer()), lCase.mOut);
    // Giving the form twice changes nothing.
    EXPECT_EQ(std::string(FormatReportLines(FormatReportLines(lCase.mIn).Buffer()).Buffer()),
              lCase.mOut);
  }
}

// Two lines given together: one loss on two objects is one line counted
// twice; two losses, on one object or on two, are two lines. What is lost
// is the property, the map (channel), the field, the kind of object, the
// keyword; what it happened to is a quoted name.
TEST(ReportLines, DifferentLossesNeverShareALine) {
  // The rows come largely in twos that differ in one quoted word: the same property on "Lamp" and
  // "Lamp2" is one kind, while "DecayType" and "CastShadows" on "Lamp" are two. The quoted word
  // after property, channel or field therefore counts, in small letters, capitalised or in
  // capitals, and other quoted names do not. A name that itself holds the word "property" must not
  // be taken for that keyword.
  const struct {
    const char* mName;
    const char* mFirst;
    const char* mSecond;
    // True if the two lines must become one line with a count of 1, false if both must come out
    // whole, in the order given.
    bool mOneKind;
  } kPairs[] = {
      {"one property of two lights",
       "property \"DecayType\" of the Light of \"Lamp\" is not written: FBX 5 files cannot hold it",
       "property \"DecayType\" of the Light of \"Lamp2\" is not written: FBX 5 files cannot hold it",
       true},
      {"two properties of one light",
       "property \"DecayType\" of the Light of \"Lamp\" is not written: FBX 5 files cannot hold it",
       "property \"CastShadows\" of the Light of \"Lamp\" is not written: FBX 5 files cannot hold it",
       false},
      {"one property of a camera and of a light",
       "property \"Color\" of the Camera of \"eye\" is not written: FBX 5 files cannot hold it",
       "property \"Color\" of the Light of \"Lamp\" is not written: FBX 5 files cannot hold it",
       false},
      {"a camera's gate fit and another property",
       "property \"GateFit\" of the Camera of \"eye\" is not written: FBX 5 files cannot hold it",
       "property \"ViewFrustum\" of the Camera of \"eye\" is not written: FBX 5 files cannot hold it",
       false},
      {"one map of two textures",
       "texture \"a\" (file \"a.png\") of channel \"SpecularColor\" is not written: FBX 5 files hold "
       "diffuse textures only",
       "texture \"b\" (file \"b.png\") of channel \"SpecularColor\" is not written: FBX 5 files hold "
       "diffuse textures only",
       true},
      {"two maps of one texture",
       "texture \"a\" (file \"a.png\") of channel \"SpecularColor\" is not written: FBX 5 files hold "
       "diffuse textures only",
       "texture \"a\" (file \"a.png\") of channel \"Bump\" is not written: FBX 5 files hold diffuse "
       "textures only",
       false},
      {"two properties of one material, the word capitalised",
       "Property \"SpecularColor\" of material \"M\" is not written: DXF holds a material's diffuse "
       "colour alone",
       "Property \"ShininessExponent\" of material \"M\" is not written: DXF holds a material's "
       "diffuse colour alone",
       false},
      {"one property of two materials, the word capitalised",
       "Property \"SpecularColor\" of material \"M\" is not written: DXF holds a material's diffuse "
       "colour alone",
       "Property \"SpecularColor\" of material \"N\" is not written: DXF holds a material's diffuse "
       "colour alone",
       true},
      {"two channels and two fields, capitalised", "Channel \"Bump\" of \"a\" left out",
       "Channel \"Specular\" of \"a\" left out", false},
      {"two fields, in capitals", "FIELD \"UVIndex\" of \"a\" left out",
       "FIELD \"ColorIndex\" of \"a\" left out", false},
      {"a field of two models", "File is corrupted: Model::a, field \"UVIndex\"",
       "File is corrupted: Model::b, field \"UVIndex\"", false},
      {"two fields of one model", "Mesh \"a\": field \"UVIndex\" left out",
       "Mesh \"a\": field \"ColorIndex\" left out", false},
      {"one field of two meshes", "Mesh \"a\": field \"UVIndex\" left out",
       "Mesh \"b\": field \"UVIndex\" left out", true},
      {"a name that holds the words", "Material \"property\" is written as \"p\": too long",
       "Material \"other property\" is written as \"q\": too long", true},
      {"one keyword twice", "Object not supported : l", "Object not supported : l", true},
      {"two keywords", "Object not supported : l", "Object not supported : p", false},
      {"keywords with digits", "Object not supported : xyz1", "Object not supported : xyz2", false},
      {"a layer number", "UV set \"uv\" (layer 0) of \"Box01\" not written",
       "UV set \"map\" (layer 12) of \"Box02\" not written", true},
      {"one loss as error and as warning", "ERROR: mesh \"a\" not written",
       "Warning: mesh \"a\" not written", false},
  };
  for (const auto& lPair : kPairs) {
    SCOPED_TRACE(lPair.mName);
    // Puts the mark on without looking for one already there. That is right for the rows of one
    // kind, whose first lines have no mark; a new row of that sort must keep to this, or the
    // expected text would carry two marks.
    const std::string lFirst = std::string("Warning: ") + lPair.mFirst;
    const std::string lIn = std::string(lPair.mFirst) + "\n" + lPair.mSecond + "\n";
    const std::string lOut = FormatReportLines(lIn.c_str()).Buffer();
    if (lPair.mOneKind) {
      // The merged line takes its words from the first of the two, so the name in the second, such
      // as "Lamp2", must not appear.
      EXPECT_EQ(lOut, lFirst + " (and 1 more like it)\n");
    } else {
      // One row brings its own marks, so a mark is expected to be added only where the line has
      // none.
      const std::string lSecond = StartsWithMark(lPair.mSecond) ? lPair.mSecond
                                                                : std::string("Warning: ") + lPair.mSecond;
      // For the row with marks this gives the ERROR line and then the Warning line, with equal
      // words after the mark: the mark is part of the kind, and an error is never counted under a
      // warning.
      EXPECT_EQ(lOut, (StartsWithMark(lPair.mFirst) ? std::string(lPair.mFirst) : lFirst) + "\n" +
                          lSecond + "\n");
    }
  }
}

// Lines that already stand for several add up: one line per kind, its count
// the sum, however often the form is given.
TEST(ReportLines, CountsAddUp) {
  // A line ending in "(and 4 more like it)" stands for 5 and one with 1 for 2, so together they
  // are 7 and give "(and 6 more like it)". Leading counts are added in place, 3 and 2 cameras
  // making 5, but "3 UV indices" of a named object keeps its number and the lines are counted
  // instead. With the period, 1 + 1 + 3 lines give "and 4 more". Counts too long to hold stop at
  // eighteen nines, and so does their sum.
  const struct {
    const char* mName;
    const char* mIn;
    const char* mOut;
  } kCases[] = {
      {"counted ends", "Object not supported : xyz1 (and 4 more like it)\nObject not supported : xyz1 (and 1 more like it)\n",
       "Warning: Object not supported : xyz1 (and 6 more like it)\n"},
      {"a counted end and a line", "a \"x\" (and 2 more like it)\na \"y\"\n",
       "Warning: a \"x\" (and 3 more like it)\n"},
      {"an end counted twice", "Warning: a (and 4 more like it) (and 1 more like it)\n",
       "Warning: a (and 5 more like it)\n"},
      {"leading counts", "3 cameras not written: OBJ holds no cameras\n"
                         "2 cameras not written: OBJ holds no cameras\n",
       "Warning: 5 cameras not written: OBJ holds no cameras\n"},
      {"leading counts of two kinds", "3 cameras not written: OBJ holds no cameras\n"
                                      "2 lights not written: OBJ holds no lights\n",
       "Warning: 3 cameras not written: OBJ holds no cameras\n"
       "Warning: 2 lights not written: OBJ holds no lights\n"},
      {"the count of one object's loss", "3 UV indices of \"a\" name no UV\n2 UV indices of \"b\" name no UV\n",
       "Warning: 3 UV indices of \"a\" name no UV (and 1 more like it)\n"},
      {"a number, not a count", "ERROR: 3DS mesh \"a\" cut\nERROR: 3DS mesh \"b\" cut\n",
       "ERROR: 3DS mesh \"a\" cut (and 1 more like it)\n"},
      {"an end that is no count", "a (and x more like it)\n", "Warning: a (and x more like it)\n"},
      // The count goes before the period that ends a sentence, never
      // after it, and a line given so counts as one given before.
      {"a sentence's period", "Unable to locate texture file \"engineflare1.jpg\".\n"
                              "Unable to locate texture file \"engineflare2.jpg\".\n"
                              "Unable to locate texture file \"a.jpg\" (and 2 more like it).\n",
       "Warning: Unable to locate texture file \"engineflare1.jpg\" (and 4 more like it).\n"},
      {"an ellipsis is no period", "Name cut to \"abc\"...\nName cut to \"abd\"...\n",
       "Warning: Name cut to \"abc\"... (and 1 more like it)\n"},
      {"huge counts stay whole",
       "a (and 999999999999999999999 more like it)\na (and 999999999999999999999 more like it)\n",
       "Warning: a (and 999999999999999999 more like it)\n"},
  };
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    // Kept as a string of its own, since the second pass below takes this result as its input.
    const std::string lOnce = FormatReportLines(lCase.mIn).Buffer();
    EXPECT_EQ(lOnce, lCase.mOut);
    // A second pass must neither add to the counts nor put a second one behind the first.
    EXPECT_EQ(std::string(FormatReportLines(lOnce.c_str()).Buffer()), lCase.mOut);
  }
  // Lines appended already counted and lines of the same kind one by one.
  KString lMessage;
  // The three calls stand for 100000, 1 and 3 lines, 100004 in all, so the one line left says
  // 100003 more. A call without a count stands for one line.
  AppendReportLine(lMessage, "Object not supported : l", 100000);
  AppendReportLine(lMessage, "Object not supported : l");
  AppendReportLine(lMessage, "Object not supported : l", 3);
  EXPECT_STREQ(FormatReportLines(lMessage.Buffer()).Buffer(),
               "Warning: Object not supported : l (and 100003 more like it)\n");
}

// AppendReportLine writes a finished line by itself: it adds a missing mark, keeps one that is
// there and ends the line. FormatReportLines is not called here, so the text compared is exactly
// what later goes into it.
TEST(ReportLines, ALineAppendedForManyCarriesTheirCount) {
  KString lMessage;
  // The count given includes the line itself, so 100000 is written as 99999 more; a count of one
  // writes no ending.
  AppendReportLine(lMessage, "Object not supported : l", 100000);
  AppendReportLine(lMessage, "Warning: once");
  AppendReportLine(lMessage, "ERROR: twice", 2);
  // The ending goes in front of the closing period, the same place FormatReportLines uses, so that
  // the two can read each other's lines.
  AppendReportLine(lMessage, "Unable to locate texture file \"a.jpg\".", 4);
  EXPECT_STREQ(lMessage.Buffer(),
               "Warning: Object not supported : l (and 99999 more like it)\n"
               "Warning: once\n"
               "ERROR: twice (and 1 more like it)\n"
               "Warning: Unable to locate texture file \"a.jpg\" (and 3 more like it).\n");
}

}  // namespace
}  // namespace zevude_2006_11_1
