#ifndef ZEVUDE_TOOLS_CONVERT_COMMANDLINE_H
#define ZEVUDE_TOOLS_CONVERT_COMMANDLINE_H

#include <string>

namespace zevude_2006_11_1 {
namespace convert {

// What the command line of zevude-convert asks for.
struct ConvertRequest {
  std::string mInput;
  std::string mOutput;
  // 5 or 6 when --fbx-version was given, 0 otherwise.
  int mFbxVersion = 0;
  bool mAscii = false;
  bool mHasPassword = false;
  std::string mPassword;
  bool mEmbedMedia = false;
  // -h or --help, --version: print the text and end (nothing else checked).
  bool mHelp = false;
  bool mVersion = false;
};

// Reads the arguments argv[1] to argv[argc - 1] into pRequest: the options
// (anywhere; "--" ends them) and exactly two file names. True when they are
// understood, or when -h, --help or --version was given (mHelp or mVersion
// set, nothing else checked).
// False with a one-line reason in pError otherwise: an unknown option, an
// option without its value, a version other than 5 or 6, an option given
// twice, not two file names.
bool ParseCommandLine(int argc, const char* const* argv, ConvertRequest& pRequest,
                      std::string& pError);

// Checks that the options fit the formats (pInputIsFbx, pOutputIsFbx): the
// FBX output options need an FBX output and --embed-media a binary one
// (--password fits every pair: an output that cannot hold it is written
// unprotected). False with a one-line reason in pError when one does not.
bool CheckOptionsForFormats(const ConvertRequest& pRequest, bool pInputIsFbx, bool pOutputIsFbx,
                            std::string& pError);

// The text of --help (several lines ending with a newline); pReadable and
// pWritable list the extensions of the formats read and written.
std::string UsageText(const std::string& pReadable, const std::string& pWritable);
// The text of --version: "zevude-convert " and the project's version, with a
// newline.
std::string VersionText();

}  // namespace convert
}  // namespace zevude_2006_11_1

#endif
