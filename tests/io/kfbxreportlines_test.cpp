// The one form of reported lines: each marked, each kind once with the count
// of the others like it, lists under a heading kept with it.
#include <gtest/gtest.h>

#include <string>

#include "io/plugins/kfbxreportlines.h"

namespace zevude_2006_11_1 {
namespace {

TEST(ReportLines, EachLineIsMarkedAndEachKindGivenOnce) {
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
    SCOPED_TRACE(lCase.mName);
    EXPECT_EQ(std::string(FormatReportLines(lCase.mIn).Buffer()), lCase.mOut);
    // Giving the form twice changes nothing.
    EXPECT_EQ(std::string(FormatReportLines(FormatReportLines(lCase.mIn).Buffer()).Buffer()),
              lCase.mOut);
  }
}

TEST(ReportLines, ALineAppendedForManyCarriesTheirCount) {
  KString lMessage;
  AppendReportLine(lMessage, "Object not supported : l", 100000);
  AppendReportLine(lMessage, "Warning: once");
  AppendReportLine(lMessage, "ERROR: twice", 2);
  EXPECT_STREQ(lMessage.Buffer(),
               "Warning: Object not supported : l (and 99999 more like it)\n"
               "Warning: once\n"
               "ERROR: twice (and 1 more like it)\n");
}

}  // namespace
}  // namespace zevude_2006_11_1
