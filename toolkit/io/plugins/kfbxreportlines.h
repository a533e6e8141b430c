#ifndef ZEVUDE_IO_KFBXREPORTLINES_H
#define ZEVUDE_IO_KFBXREPORTLINES_H

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

// The one form of the lines that readers and writers report (the message
// that the importer and the exporter hand on with GetMessage, whatever the
// format):
// - every line starts with "Warning: "; a line that already starts with it
//   or with "ERROR: " keeps its mark;
// - each kind of line is given once, as the first line of the kind, with
//   the count of the lines of the kind. A kind is what a line says is lost
//   or wrong, apart from the objects it happened to: lines alike but for
//   the names of objects and for numbers standing alone (a layer, a size)
//   are one kind. An object's name is a quoted text ("..."), except one
//   right after the word "property", "channel" or "field" (in any case):
//   that one names what is lost (the property "DecayType" of one light and
//   the property "CastShadows" of another are two kinds). Digits within a
//   word (a keyword "xyz1") are part of the word;
// - a line counts once; one that starts with a number followed by a blank
//   and names no object ("3 cameras not written ...") counts that many,
//   and " (and N more like it)" at its end (before the period that ends
//   the line, if any) adds N. The first line of a kind gives the sum: in
//   its leading number when that counts, else as " (and SUM - 1 more like
//   it)" before the line's closing period;
// - a line that starts with a blank or a tab continues the line before it
//   (a list of names under its heading) and stays as it is.
// Producers write the name of every object a line is about in quotes, so
// that the line groups with the same loss on other objects.
// A reader or writer reports by appending lines to its message text
// (KFbxReader / KFbxWriter mMessage), with or without the mark, one per
// occurrence or already counted with AppendReportLine: the form is given
// when the importer or the exporter takes the message over.

// The mark of every reported line.
extern const char* const kReportWarningMark;

// Appends pLine (without line end; the mark is added when it has none) as
// a line to pMessage, standing for pCount occurrences of its kind: " (and
// pCount - 1 more like it)" follows it when pCount is above 1, before the
// period that ends it.
void AppendReportLine(KString& pMessage, const char* pLine, long long pCount = 1);

// pMessage (lines separated by "\n"; blank lines dropped) in the form above.
// The kinds keep the order of their first lines; the form given twice is
// the form given once. Linear in the length of pMessage.
KString FormatReportLines(const char* pMessage);

}  // namespace zevude_2006_11_1

#endif
