#ifndef ZEVUDE_CORE_KPATH_H
#define ZEVUDE_CORE_KPATH_H

#include <cstdio>
#include <string>

#include "core/base/kitemarray.h"
#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

// Path functions. Paths are 8-bit (UTF-8) texts. Both "/" and "\\" separate
// the parts of a path on input; paths that these functions build use "/". A
// path that starts with a separator is absolute and its root is "/"; any other
// path is relative. A null path counts as "" unless stated otherwise.
// Functions that return a path return a new KString and never fail; they give
// "" where there is no answer.

// pPath cut at its last "." when that dot lies after every separator, then
// pSuffix appended (the suffix brings its own dot, ".fbm"; null appends
// nothing).
KString ChangeFileExtension(const char* pPath, const char* pSuffix);
// The text after the last separator (the whole path when there is none);
// without pKeepExtension, cut at its last ".".
KString ExtractFileName(const char* pPath, bool pKeepExtension);
// The text after the last "." when that dot lies after every separator; ""
// otherwise.
KString ExtractFileExtension(const char* pPath);
// The text before the last "/"; when there is none, before the last "\\";
// the path unchanged when it holds neither.
KString RemoveLastPathComponent(const char* pPath);
// The text before the last "/"; when there is none, before the last "\\";
// "" when the path holds neither.
KString ExtractDirectory(const char* pPath);
// The root of the path: "/" for an absolute path, "" for a relative one.
KString GetPathRoot(const char* pPath);
// False for null or ""; otherwise whether a regular file of that name (links
// followed) opens for reading. A folder, a FIFO, a device or a socket is no
// such file, and is told without being opened: a FIFO named as a texture
// would otherwise wait for a writer for ever.
bool FileExists(const char* pPath);
// Whether ExtractFileExtension(pPath) equals pExtension, ignoring case.
bool HasExtension(const char* pPath, const char* pExtension);
// HasExtension with "fbx".
bool IsFbxFile(const char* pPath);
// True when pPath is non-null and does not start with a separator.
bool IsRelativePath(const char* pPath);
// The current folder as an absolute path ("" when it cannot be read).
KString GetCurrentDirectoryPath();
// Creates every missing folder of the path's folder part: the last part is a
// file name unless the path ends with a separator, and is not created. A
// relative path is taken from the current folder. True on success or when the
// folders exist; false (folders made so far are left) when a folder cannot be
// made, or for a null or empty path.
bool CreateDirectoryRecursive(const char* pPath);
// Reads one line from pStream into pBuffer of pSize bytes: characters are
// stored until pSize - 1 are stored or a line end is stored. A line end is
// "\n", "\r" or "\r\n" and stays in the text; when only the "\r" fits, the
// "\n" is left for the next call. The text is NUL-terminated. Returns
// pBuffer, or null when pSize is below 1, an argument is null or the stream
// ended before anything was read.
char* ReadLine(char* pBuffer, int pSize, FILE* pStream);
// The folder of the path followed by "/" (for a path without folder part,
// the current folder without "/"), for splitting with SplitPathAtSeparators:
// the text starts with the separator that follows the root.
KString GetDirectoryWithoutRoot(const char* pPath);
// Splits pString in place: every separator becomes a NUL and the address of
// the character after it is appended to pComponents (emptied first). Returns
// the number of separators minus one, which for the texts that
// GetDirectoryWithoutRoot makes is the number of folder names: item k is the
// k-th name. The addresses point into pString and are valid while it is not
// changed.
int SplitPathAtSeparators(KString& pString, KTypedArray<char*>& pComponents);
// pTarget relative to the folder of pReference, both first made absolute:
// one "../" for every folder of the reference not shared with the target,
// then the target's own folders each followed by "/", then its file name.
// Folder names compare exactly. When the roots differ, the absolute target.
KString GetRelativePath(const char* pReference, const char* pTarget);
// The normalised path: split into parts, "." parts dropped, a ".." part
// removes the name before it or, when there is none, is kept at the front;
// parts joined with "/". An absolute path keeps its leading "/" ("/" alone
// when nothing is left) and gives "" when it climbs above its root. A
// relative path with nothing left gives an empty, invalid KString.
KString CleanPath(const char* pPath);
// The same normalisation of a wide-character path into pOutput ("" where
// CleanPath gives an empty text).
void CleanWidePath(std::wstring& pOutput, const wchar_t* pPath);
// pRelative appended to the folder pBase (with a "/" between them unless
// pBase is empty or ends with a separator) and normalised; an absolute
// pRelative is normalised alone.
KString JoinPath(const char* pBase, const char* pRelative);
// The path of pFile relative to the folder of pReference: GetRelativePath of
// the file's folder, joined with the file's name and extension. Without
// "." parts; on another root, the file's absolute path.
KString MakeRelativeFilePath(const char* pReference, const char* pFile);
// A relative path put after the current folder, then normalised; an absolute
// path normalised alone.
KString MakeFullPath(const char* pPath);

// Names under which the file readers and writers call two of the above.
// MakeFullPath.
KString ConvertToRelativeOrFull(const char* pPath);
// MakeRelativeFilePath with a reference folder (ending with "/").
KString ResolveFilePath(const char* pReferenceFolder, const char* pFile);

// The file a name read from a file in the folder pFolder names: an
// absolute name (or one with a drive, "C:/x") as it is, a relative one
// joined to pFolder (made absolute first, so that the name stays right
// whatever the working folder).
KString ResolveFromFolder(const char* pFolder, const char* pName);

// The relative name under which a file written into the folder pOutputFolder
// names the file pFileName: its path from that folder when the file is on
// this machine; otherwise pHeld, the relative name the file came with, empty
// or not (a name made elsewhere, "D:/art/a.png" or "/textures/a.png", says
// nothing of where the file lies from here, so no path is made from it). A
// path that would climb into a drive letter ("../../D:/art/a.png") is never
// made: pHeld, or pFileName itself without one. Empty for an empty
// pFileName.
KString WrittenRelativeFileName(const char* pOutputFolder, const KString& pFileName,
                                const char* pHeld);

}  // namespace zevude_2006_11_1

#endif
