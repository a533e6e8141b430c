#ifndef ZEVUDE_OS_FILES_H
#define ZEVUDE_OS_FILES_H

#include <cstdio>

namespace zevude_2006_11_1 {
namespace os {

// Wide-character file services over POSIX. Names are wide texts (see
// os/widetext.h) and reach the system as UTF-8 bytes.

// Opens a C stream like fopen. The mode is a stdio mode text whose "t" (text
// mode) is dropped, since Linux streams make no such difference. A folder
// never opens as a file. Null on failure (null name or mode included).
FILE* WideOpenFile(const wchar_t* pName, const wchar_t* pMode);

// 0 when pPath (a native path, as the system takes it) names a regular file
// (links followed) that opens for reading; else the system's error number:
// what the system reports (ENOENT, EACCES ...), EISDIR for a folder, EINVAL
// for anything else that is not a regular file (a FIFO, a device, a
// socket). The kind is told before anything is opened, and again on the
// descriptor: a FIFO, whose open waits for a writer, or a device, whose
// open runs its driver, is never opened, and a file put in the checked
// one's place meanwhile is opened without waiting.
int RegularFileReadError(const char* pPath);

// Opens pPath (a native path) for reading when it is a regular file (links
// followed), checked as RegularFileReadError checks it: its kind told before
// anything is opened, the open never waiting, and the descriptor then
// checked to be a regular file, the one looked at (another file put in its
// place meanwhile is refused with EINVAL). The descriptor (reads on it wait
// as on any regular file; closed on exec), or -1 with the error number in
// pError as RegularFileReadError gives it.
int OpenRegularFileForReading(const char* pPath, int& pError);

// Deletes the file pName (never a folder). 0 on success, -1 on failure.
int WideRemoveFile(const wchar_t* pName);

// Clears the read-only state of pName (gives its owner write permission), the
// counterpart of setting the normal attributes. False when it does not exist.
bool WideSetFileAttributesNormal(const wchar_t* pName);

// Sets the size of the open stream's file to pSize bytes (growing fills with
// zero bytes); pending output is flushed first. 0 on success, -1 on failure
// (null stream or negative size included).
int TruncateFile(FILE* pStream, long pSize);

}  // namespace os
}  // namespace zevude_2006_11_1

#endif
