#ifndef ZEVUDE_TOOLS_CONVERT_CONVERSION_H
#define ZEVUDE_TOOLS_CONVERT_CONVERSION_H

#include <cstdio>
#include <string>

#include "commandline.h"

namespace zevude_2006_11_1 {
namespace convert {

class ProgressLine;

// The exit codes of zevude-convert.
enum ExitCode { kExitDone = 0, kExitReadFailed = 1, kExitWriteFailed = 2, kExitUsage = 3 };

// The extension of pPath's last component, without its dot; empty when it has
// none. Both "/" and "\" separate components.
std::string FileExtension(const std::string& pPath);

// Converts pRequest.mInput into pRequest.mOutput through the toolkit: the
// reader the importer chooses (by the input's content first, then by its
// extension, KFbxIOPluginRegistry::ChooseReaderFormat) reads the whole
// scene, the writer of the
// output's extension (with the FBX options of the request) writes it. The
// readers' and writers' messages go to pMessages as lines "FILE: text", a
// failure as one last line "zevude-convert: reason". pProgress (null: none)
// shows each phase. Returns the exit code: kExitReadFailed when the input
// cannot be read (no reader for its extension or content, missing, a
// folder or another file that is not a regular file, such as a pipe, which
// is refused at once, or refused by the reader), kExitUsage
// when no writer takes the output's extension (before anything is read), the
// options do not fit the formats, both names are one file or the write would
// replace or remove a file the input's read took (its material library, a
// folder that holds it: nothing is written then),
// kExitWriteFailed when the output cannot be written (the file that was
// there is then left as it was). A password the output cannot hold gives a
// warning line "OUT: Warning: the output is not protected: ...", unless it
// served to read a protected FBX input.
int Convert(const ConvertRequest& pRequest, std::FILE* pMessages, ProgressLine* pProgress);

// Prints the --help text with the extensions of the registered formats.
void PrintUsage(std::FILE* pStream);

}  // namespace convert
}  // namespace zevude_2006_11_1

#endif
