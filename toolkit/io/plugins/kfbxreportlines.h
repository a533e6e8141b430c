#ifndef ZEVUDE_IO_KFBXREPORTLINES_H
#define ZEVUDE_IO_KFBXREPORTLINES_H

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

// The one form of the lines that readers and writers report (the message
// that the importer and the exporter hand on with GetMessage, whatever the
// format):
// - every line starts with "Warning: "; a line that already starts with it
//   or with "ERROR: " keeps its mark;
// - each kind of line is given once: lines alike but for their quoted texts
//   ("...") and their numbers are one kind, given as the first of them
//   followed by " (and N more like it)";
// - a line that starts with a blank or a tab continues the line before it
//   (a list of names under its heading) and stays as it is.
// A reader or writer reports by appending lines to its message text
// (KFbxReader / KFbxWriter mMessage), with or without the mark, one per
// occurrence or already counted with AppendReportLine: the form is given
// when the importer or the exporter takes the message over.

// The mark of every reported line.
extern const char* const kReportWarningMark;

// Appends pLine (without line end; the mark is added when it has none) as
// a line to pMessage, standing for pCount occurrences of its kind: " (and
// pCount - 1 more like it)" follows it when pCount is above 1.
void AppendReportLine(KString& pMessage, const char* pLine, long long pCount = 1);

// pMessage (lines separated by "\n"; blank lines dropped) in the form above.
// The kinds keep the order of their first lines. Linear in the length of
// pMessage.
KString FormatReportLines(const char* pMessage);

}  // namespace zevude_2006_11_1

#endif
