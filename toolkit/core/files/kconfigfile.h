#ifndef ZEVUDE_CORE_KCONFIGFILE_H
#define ZEVUDE_CORE_KCONFIGFILE_H

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

// Reads single values from a settings text file, which it never writes.
//
// The file holds section lines ("[" name "]") and key lines (key, then any
// run of blanks and "=" signs, then the value); everything from a ";" on is a
// comment. Blanks are the bytes 1 to 32 (spaces and control characters).
// Section and key names are compared without regard to ASCII case and only
// over the length of the name asked for, so "Numeric" finds the section
// "NumericField" and "Dec" the line of the key "Decimal" (whose value then
// reads "imal = ..."). The first matching line wins;
// key lines before the first section line are never found.
class KConfigFile {
 public:
  // The file pName in the toolkit's temporary folder (GetTemporaryFolderPath):
  // "<folder>/<name>". A name that starts with "@" is per computer:
  // "<folder>/<computer name>.<name without the @>", "?" standing for a
  // computer name that cannot be read. A null name counts as "". While no
  // folder is set the path lies in the root folder, and the file is never
  // read there: anyone may have put anything at that name.
  explicit KConfigFile(const char* pName);
  ~KConfigFile();

  KConfigFile(const KConfigFile&) = delete;
  KConfigFile& operator=(const KConfigFile&) = delete;

  // The value of pKey in pSection, its trailing blanks removed, read afresh
  // from the file. Only a regular file of at most kMostBytes bytes is read,
  // through the one open for reading (os/files.h): a FIFO, a device (a link
  // to /dev/zero) or a folder there is not opened at all or refused at
  // once, never waited on or read without end. When the key is not found
  // (or the file cannot be read, or no temporary folder is set, or pSection
  // or pKey is null) the result is pDefault's text, or null when pDefault
  // is null. The text stays valid until the next GetValue or the
  // destruction of this object.
  const char* GetValue(const char* pSection, const char* pKey, const char* pDefault);

  // The settings file's path.
  const char* GetPath() const { return mPath.Buffer(); }

  // The largest settings file read, in bytes.
  static constexpr long kMostBytes = 1L << 20;

 private:
  KString mPath;
  bool mFolderSet = false;  // whether a temporary folder was set
  KString mValue;  // the value found by the last look-up, or its default
};

}  // namespace zevude_2006_11_1

#endif
