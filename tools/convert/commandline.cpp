/*
 * Turns the converter's arguments into a ConvertRequest and supplies its help and version texts.
 * ParseCommandLine makes one pass over the arguments, sorting them into options and file names,
 * and stops at the first error with a reason in pError. CheckOptionsForFormats is a separate
 * second step, since it needs to know whether the input and output are FBX, which parsing does not
 * determine. Nothing here opens a file or prints.
 */
#include "commandline.h"

#include <cstring>

namespace zevude_2006_11_1 {
namespace convert {

namespace {

// Takes the value of the option at argv[pIndex] (the next argument); false
// with the reason when there is none.
bool TakeValue(int argc, const char* const* argv, int& pIndex, std::string& pValue,
               std::string& pError) {
  // With argc 4, an option at index 3 is the last argument and has no value.
  if (pIndex + 1 >= argc) {
    pError = std::string("option ") + argv[pIndex] + " needs a value";
    return false;
  }
  // Advancing the caller's index keeps the loop from reading the value again as an argument. The
  // value is taken as it stands, even with a leading dash: "--password --ascii" makes "--ascii"
  // the password.
  pValue = argv[++pIndex];
  return true;
}

// False with the reason when the option was given before.
bool FirstTime(bool& pSeen, const char* pOption, std::string& pError) {
  if (pSeen) {
    pError = std::string("option ") + pOption + " is given twice";
    return false;
  }
  pSeen = true;
  return true;
}

}  // namespace

bool ParseCommandLine(int argc, const char* const* argv, ConvertRequest& pRequest,
                      std::string& pError) {
  // Clears whatever an earlier parse left in the request.
  pRequest = ConvertRequest();
  bool lVersionSeen = false;
  bool lAsciiSeen = false;
  bool lPasswordSeen = false;
  bool lEmbedSeen = false;
  bool lOptionsEnded = false;
  int lFileCount = 0;
  for (int i = 1; i < argc; ++i) {
    const char* lArgument = argv[i];
    // A lone "-" counts as a file name, and so does every argument after "--". An empty argument
    // does too, and is caught by the check at the end.
    const bool lIsOption = !lOptionsEnded && lArgument[0] == '-' && lArgument[1] != '\0';
    if (!lIsOption) {
      if (lFileCount == 0) pRequest.mInput = lArgument;
      if (lFileCount == 1) pRequest.mOutput = lArgument;
      // Counting goes on past two, so that a third name is reported instead of silently dropped.
      ++lFileCount;
      continue;
    }
    if (std::strcmp(lArgument, "--") == 0) {
      lOptionsEnded = true;
    } else if (std::strcmp(lArgument, "--help") == 0 || std::strcmp(lArgument, "-h") == 0) {
      // Returns at once, so missing file names do not matter. An error earlier on the line still
      // wins: an unknown option before -h fails.
      pRequest.mHelp = true;
      return true;
    } else if (std::strcmp(lArgument, "--version") == 0) {
      pRequest.mVersion = true;
      return true;
    } else if (std::strcmp(lArgument, "--fbx-version") == 0) {
      std::string lValue;
      // The repeat test comes first, so a second --fbx-version is reported as given twice even
      // when its value is missing.
      if (!FirstTime(lVersionSeen, lArgument, pError) ||
          !TakeValue(argc, argv, i, lValue, pError)) {
        return false;
      }
      if (lValue != "5" && lValue != "6") {
        pError = "--fbx-version takes 5 or 6, not \"" + lValue + "\"";
        return false;
      }
      // The exact comparison above leaves only "5" or "6", so one digit is enough: '6' - '0' is 6,
      // while "06" was refused.
      pRequest.mFbxVersion = lValue[0] - '0';
    } else if (std::strcmp(lArgument, "--ascii") == 0) {
      if (!FirstTime(lAsciiSeen, lArgument, pError)) return false;
      pRequest.mAscii = true;
    } else if (std::strcmp(lArgument, "--password") == 0) {
      if (!FirstTime(lPasswordSeen, lArgument, pError) ||
          !TakeValue(argc, argv, i, pRequest.mPassword, pError)) {
        return false;
      }
      // Kept apart from the text so that an empty password still counts as given.
      pRequest.mHasPassword = true;
    } else if (std::strcmp(lArgument, "--embed-media") == 0) {
      if (!FirstTime(lEmbedSeen, lArgument, pError)) return false;
      pRequest.mEmbedMedia = true;
    } else {
      pError = std::string("unknown option ") + lArgument;
      return false;
    }
  }
  if (lFileCount != 2) {
    pError = lFileCount < 2 ? "an input and an output file are needed"
                            : "only one input and one output file are taken";
    return false;
  }
  if (pRequest.mInput.empty() || pRequest.mOutput.empty()) {
    pError = "a file name is empty";
    return false;
  }
  return true;
}

bool CheckOptionsForFormats(const ConvertRequest& pRequest, bool pInputIsFbx, bool pOutputIsFbx,
                            std::string& pError) {
  // Picks the one option the message will name, in this order: with both --ascii and --embed-media
  // set, --ascii is named. A version of 0 means the option was not given.
  const char* lFbxOnly = pRequest.mFbxVersion != 0 ? "--fbx-version"
                         : pRequest.mAscii        ? "--ascii"
                         : pRequest.mEmbedMedia   ? "--embed-media"
                                                  : nullptr;
  if (lFbxOnly && !pOutputIsFbx) {
    pError = std::string(lFbxOnly) + " applies to FBX output only";
    return false;
  }
  // Reached with both flags set only for FBX output, because either flag with another format has
  // already failed above.
  if (pRequest.mEmbedMedia && pRequest.mAscii) {
    pError = "--embed-media needs a binary FBX output (an ASCII file stores no media)";
    return false;
  }
  // A password the output cannot hold is no reason to refuse: the output is
  // written unprotected, with a warning (the password may serve the input).
  (void)pInputIsFbx;
  return true;
}

// The two extension lists are inserted as they come, without wrapping. The default version 6 is
// not set by ParseCommandLine, which leaves mFbxVersion at 0 when the option is absent.
std::string UsageText(const std::string& pReadable, const std::string& pWritable) {
  return "usage: zevude-convert [OPTIONS] IN OUT\n"
         "Reads the scene file IN with the reader of the format its content shows,\n"
         "or of its extension when the content shows none (" +
         pReadable +
         "),\n"
         "and writes it to OUT in the format of OUT's extension (" +
         pWritable +
         ").\n"
         "\n"
         "Options:\n"
         "  --fbx-version 5|6  FBX output: the file version (6 when not given)\n"
         "  --ascii            FBX output: a text file instead of a binary one\n"
         "  --password TEXT    the password of a protected FBX input; a binary FBX\n"
         "                     output is protected with it (other outputs cannot\n"
         "                     hold one: they are written unprotected, with a\n"
         "                     warning)\n"
         "  --embed-media      binary FBX output: the media (texture images) are\n"
         "                     stored inside the file\n"
         "  -h, --help         this text\n"
         "  --version          the program's version\n"
         "\n"
         "The readers' and writers' messages go to standard error, and so does the\n"
         "progress of the read and the write when standard error is a terminal.\n"
         "A failed write leaves the file that was at OUT as it was.\n"
         "Exit status: 0 done, 1 the read failed, 2 the write failed, 3 usage error.\n";
}

// Starting from a std::string makes each + a concatenation; two plain character pointers could not
// be added.
std::string VersionText() { return std::string("zevude-convert ") + ZEVUDE_VERSION + "\n"; }

}  // namespace convert
}  // namespace zevude_2006_11_1
