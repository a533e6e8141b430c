/*
 * Takes paths apart, normalises them and expresses one relative to another, mostly as text work; a
 * few functions also ask the system for the current folder, test files or make folders. Normalise
 * is the core: CleanPath wraps it, and JoinPath and MakeFullPath end in CleanPath. Relative paths
 * are built by making both sides absolute, splitting their folders into names and dropping the
 * shared front. ResolveFromFolder and WrittenRelativeFileName sit on top and decide when a name
 * from a file may be turned into a path at all.
 */
#include "core/files/kpath.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "core/base/internal/kcatchoutofmemory.h"
#include "os/files.h"
#include "os/folders.h"
#include "os/widetext.h"

namespace zevude_2006_11_1 {

namespace {

// A template so that the 8-bit and the wide normalisation share one rule.
template <typename C>
bool IsSeparator(C c) {
  return c == C('/') || c == C('\\');
}

std::string Text(const char* pPath) { return pPath ? std::string(pPath) : std::string(); }

KString ToKString(const std::string& pText) {
  return KString(pText.data(), static_cast<int>(pText.size()));
}

// Position of the last separator of either kind, npos when none.
size_t LastSeparator(const std::string& pPath) { return pPath.find_last_of("/\\"); }

// Position of the last "." that lies after every separator, npos when none.
size_t ExtensionDot(const std::string& pPath) {
  const size_t lDot = pPath.rfind('.');
  if (lDot == std::string::npos) return lDot;
  const size_t lSeparator = LastSeparator(pPath);
  // In "/a.b/c" the dot at 2 lies before the separator at 4, so it belongs to a folder and there
  // is no extension.
  if (lSeparator != std::string::npos && lSeparator > lDot) return std::string::npos;
  return lDot;
}

// Normalises pPath (see CleanPath) into pOutput; false for a relative path
// with nothing left.
template <typename C>
bool Normalise(const C* pPath, std::basic_string<C>& pOutput) {
  typedef std::basic_string<C> Str;
  const Str lDot(1, C('.'));
  const Str lDotDot(2, C('.'));
  // Cleared before pPath is copied, so pPath must not point into pOutput.
  pOutput.clear();
  const Str lPath = pPath ? Str(pPath) : Str();
  const bool lAbsolute = !lPath.empty() && IsSeparator(lPath[0]);

  size_t lLeading = 0;
  std::vector<Str> lNames;
  size_t lStart = 0;
  // The bound is inclusive: a path that ends with a separator, or an empty one, gives a last empty
  // part, which is dropped below.
  while (lStart <= lPath.size()) {
    size_t lEnd = lStart;
    while (lEnd < lPath.size() && !IsSeparator(lPath[lEnd])) ++lEnd;
    const Str lPart = lPath.substr(lStart, lEnd - lStart);
    // "a/../../b" pushes "a", removes it again, counts one leading ".." and pushes "b", which
    // gives "../b".
    if (lPart == lDotDot) {
      if (!lNames.empty()) {
        lNames.pop_back();
      } else {
        ++lLeading;
      }
    } else if (!lPart.empty() && lPart != lDot) {
      lNames.push_back(lPart);
    }
    lStart = lEnd + 1;
  }

  if (lAbsolute) {
    if (lLeading > 0) return true;  // climbs above the root: ""
    pOutput = Str(1, C('/'));
  }
  // pOutput may already hold the root "/", so its being empty cannot tell whether a separator is
  // due; the flag does.
  bool lFirst = true;
  auto lAppend = [&](const Str& pPart) {
    if (!lFirst) pOutput += C('/');
    pOutput += pPart;
    lFirst = false;
  };
  for (size_t i = 0; i < lLeading; ++i) lAppend(lDotDot);
  for (const Str& lName : lNames) lAppend(lName);
  return lAbsolute || !pOutput.empty();
}

// The absolute form of pPath, keeping a final separator (so that a folder
// path stays a folder path).
KString FullPath(const char* pPath) {
  KString lFull = MakeFullPath(pPath);
  const std::string lText = Text(pPath);
  // Normalising drops a final separator: "/a/" comes back as "/a" and gets its "/" again here. The
  // root is already "/" and stays so, and the test for an empty text keeps the index from going
  // below 0.
  if (!lText.empty() && IsSeparator(lText.back()) && !lFull.IsEmpty() &&
      lFull.Buffer()[lFull.GetLen() - 1] != '/') {
    lFull += '/';
  }
  return lFull;
}

// The folder of pPath followed by "/", or the current folder when the path
// has no folder part (see MakeRelativeFilePath).
KString FolderOrCurrent(const char* pPath) {
  const std::string lText = Text(pPath);
  KString lFolder = ExtractDirectory(pPath);
  // For "/x" the folder part is empty too, but the leading separator shows that the folder is the
  // root, so the result is "/" and not the current folder.
  if (!lFolder.IsEmpty() || (!lText.empty() && IsSeparator(lText[0]))) {
    lFolder += '/';
    return lFolder;
  }
  return GetCurrentDirectoryPath();
}

}  // namespace

KString ChangeFileExtension(const char* pPath, const char* pSuffix) {
  std::string lPath = Text(pPath);
  // Without an extension nothing is cut: "a.b/c" with ".fbm" becomes "a.b/c.fbm".
  const size_t lDot = ExtensionDot(lPath);
  if (lDot != std::string::npos) lPath.erase(lDot);
  if (pSuffix) lPath += pSuffix;
  return ToKString(lPath);
}

KString ExtractFileName(const char* pPath, bool pKeepExtension) {
  const std::string lPath = Text(pPath);
  const size_t lSeparator = LastSeparator(lPath);
  std::string lName = lSeparator == std::string::npos ? lPath : lPath.substr(lSeparator + 1);
  if (!pKeepExtension) {
    // No separator is left in the name, so a plain search is enough. A name whose only dot comes
    // first, such as ".x", becomes empty.
    const size_t lDot = lName.rfind('.');
    if (lDot != std::string::npos) lName.erase(lDot);
  }
  return ToKString(lName);
}

KString ExtractFileExtension(const char* pPath) {
  const std::string lPath = Text(pPath);
  const size_t lDot = ExtensionDot(lPath);
  return lDot == std::string::npos ? KString() : ToKString(lPath.substr(lDot + 1));
}

KString RemoveLastPathComponent(const char* pPath) {
  const std::string lPath = Text(pPath);
  // A "\\" counts only when the path has no "/" at all: "a/b\\c" gives "a".
  size_t lCut = lPath.rfind('/');
  if (lCut == std::string::npos) lCut = lPath.rfind('\\');
  return ToKString(lCut == std::string::npos ? lPath : lPath.substr(0, lCut));
}

KString ExtractDirectory(const char* pPath) {
  const std::string lPath = Text(pPath);
  size_t lCut = lPath.rfind('/');
  if (lCut == std::string::npos) lCut = lPath.rfind('\\');
  // Unlike RemoveLastPathComponent, no separator means an empty text; FolderOrCurrent relies on
  // this to notice a path without a folder.
  return lCut == std::string::npos ? KString() : ToKString(lPath.substr(0, lCut));
}

KString GetPathRoot(const char* pPath) {
  return (pPath && IsSeparator(pPath[0])) ? KString("/") : KString();
}

bool FileExists(const char* pPath) {
  if (!pPath || !*pPath) return false;
  return os::RegularFileReadError(os::NativePath(pPath).c_str()) == 0;
}

bool HasExtension(const char* pPath, const char* pExtension) {
  return ExtractFileExtension(pPath).CompareNoCase(pExtension) == 0;
}

bool IsFbxFile(const char* pPath) { return HasExtension(pPath, "fbx"); }

bool IsRelativePath(const char* pPath) { return pPath && !IsSeparator(pPath[0]); }

KString GetCurrentDirectoryPath() { return ToKString(os::GetCurrentDirectory()); }

bool CreateDirectoryRecursive(const char* pPath) {
  if (!pPath || !*pPath) return false;
  return CatchOutOfMemory(false, [&] {
    // FullPath rather than MakeFullPath: a final separator has to survive, or the last folder
    // would be taken for a file name and not be made.
    const KString lFull = FullPath(pPath);
    const std::string lPath(lFull.Buffer());
    const size_t lLast = lPath.rfind('/');
    if (lLast == std::string::npos) return false;  // climbs above the root
    const std::string lFolder = lPath.substr(0, lLast + 1);
    if (os::PathExists(lFolder.c_str())) return true;
    // Parents come first, since each folder is made inside the one before. For "/a/b/" the
    // separators at 2 and 4 give "/a/" and "/a/b/"; starting at 1 skips the root.
    for (size_t i = 1; i < lFolder.size(); ++i) {
      if (lFolder[i] != '/') continue;
      const std::string lPart = lFolder.substr(0, i + 1);
      if (!os::PathExists(lPart.c_str()) && os::MakeDirectory(lPart.c_str()) != 0) return false;
    }
    return true;
  });
}

char* ReadLine(char* pBuffer, int pSize, FILE* pStream) {
  if (!pBuffer || !pStream || pSize < 1) return nullptr;
  // With pSize 1 the loop does not run, and the result is an empty text rather than null.
  int lStored = 0;
  bool lEnded = false;
  while (lStored < pSize - 1) {
    // Kept as an int so that EOF stays distinct from the byte 0xFF.
    const int c = std::fgetc(pStream);
    if (c == EOF) {
      lEnded = true;
      break;
    }
    pBuffer[lStored++] = static_cast<char>(c);
    if (c == '\n') break;
    if (c == '\r') {
      // Only the next character tells "\r" from "\r\n", so it is read ahead and put back when it
      // is not stored. With pSize 3, "a\r\n" gives "a\r", and the next call gives "\n" alone.
      const int lNext = std::fgetc(pStream);
      if (lNext == '\n' && lStored < pSize - 1) {
        pBuffer[lStored++] = '\n';
      } else if (lNext != EOF) {
        std::ungetc(lNext, pStream);
      }
      break;
    }
  }
  pBuffer[lStored] = '\0';
  // A last line without a line end is still returned; null follows on the next call.
  return (lEnded && lStored == 0) ? nullptr : pBuffer;
}

KString GetDirectoryWithoutRoot(const char* pPath) {
  // The root of an absolute path is the bare separator, which stays: the
  // split needs it in front of the first name.
  return FolderOrCurrent(pPath);
}

int SplitPathAtSeparators(KString& pString, KTypedArray<char*>& pComponents) {
  pComponents.Empty();
  int lSeparators = 0;
  // "/a/b/" has three separators and gives "a", "b" and an empty last item, so the result is 2,
  // the number of folder names. A text without separators gives -1, and the loops of
  // GetRelativePath then do nothing.
  for (int i = 0; i < pString.GetLen(); ++i) {
    char* lChar = pString.Buffer() + i;
    if (IsSeparator(*lChar)) {
      *lChar = '\0';
      pComponents.Add(lChar + 1);
      ++lSeparators;
    }
  }
  return lSeparators - 1;
}

KString GetRelativePath(const char* pReference, const char* pTarget) {
  const KString lReference = FullPath(pReference);
  const KString lTarget = FullPath(pTarget);
  // The roots differ, for instance, when just one of the paths climbs above the root and so became
  // empty.
  if (GetPathRoot(lReference.Buffer()) != GetPathRoot(lTarget.Buffer())) return lTarget;

  // The name arrays point into these two texts, which must stay alive and unchanged until the
  // result is built.
  KString lReferenceFolder = GetDirectoryWithoutRoot(lReference.Buffer());
  KString lTargetFolder = GetDirectoryWithoutRoot(lTarget.Buffer());
  KTypedArray<char*> lReferenceNames;
  KTypedArray<char*> lTargetNames;
  const int lReferenceCount = SplitPathAtSeparators(lReferenceFolder, lReferenceNames);
  const int lTargetCount = SplitPathAtSeparators(lTargetFolder, lTargetNames);

  int lCommon = 0;
  // From "/p/out/x.fbx" to "/p/tex/a.png" only "p" is shared, so lCommon is 1: "out" adds "../",
  // "tex" adds "tex/", and the file name completes "../tex/a.png".
  while (lCommon < lReferenceCount && lCommon < lTargetCount &&
         std::strcmp(lReferenceNames.GetAt(lCommon), lTargetNames.GetAt(lCommon)) == 0) {
    ++lCommon;
  }
  KString lResult;
  for (int i = lCommon; i < lReferenceCount; ++i) lResult += "../";
  for (int i = lCommon; i < lTargetCount; ++i) {
    lResult += lTargetNames.GetAt(i);
    lResult += '/';
  }
  lResult += ExtractFileName(lTarget.Buffer(), true);
  return lResult;
}

KString CleanPath(const char* pPath) {
  std::string lOutput;
  // "a/.." leaves nothing and is marked invalid, while "/a/../.." gives an empty text that is not
  // marked.
  if (!Normalise(pPath, lOutput)) {
    KString lInvalid;
    lInvalid.Invalidate();
    return lInvalid;
  }
  return ToKString(lOutput);
}

void CleanWidePath(std::wstring& pOutput, const wchar_t* pPath) {
  if (!Normalise(pPath, pOutput)) pOutput.clear();
}

KString JoinPath(const char* pBase, const char* pRelative) {
  const std::string lRelative = Text(pRelative);
  if (!lRelative.empty() && IsSeparator(lRelative[0])) return CleanPath(lRelative.c_str());
  std::string lPath = Text(pBase);
  // An empty base gets no "/", which would make the relative path absolute.
  if (!lPath.empty() && !IsSeparator(lPath.back())) lPath += '/';
  lPath += lRelative;
  return CleanPath(lPath.c_str());
}

KString MakeRelativeFilePath(const char* pReference, const char* pFile) {
  const KString lFolder = FolderOrCurrent(pFile);
  // Only the folder is made relative; a file in the reference folder itself gives an empty folder
  // here, and JoinPath then returns the bare name. If the current folder stands in without its
  // final "/", its last name is treated as a file name, but JoinPath brings the result to the same
  // form.
  const KString lRelativeFolder = GetRelativePath(pReference, lFolder.Buffer());
  return JoinPath(lRelativeFolder.Buffer(), ExtractFileName(pFile, true).Buffer());
}

KString MakeFullPath(const char* pPath) {
  // Null is not relative and goes to CleanPath, so the append below has a real text. An empty path
  // is relative and gives the current folder.
  if (!IsRelativePath(pPath)) return CleanPath(pPath);
  std::string lPath = os::GetCurrentDirectory();
  if (!lPath.empty() && !IsSeparator(lPath.back())) lPath += '/';
  lPath += pPath;
  return CleanPath(lPath.c_str());
}

KString ConvertToRelativeOrFull(const char* pPath) { return MakeFullPath(pPath); }

KString ResolveFilePath(const char* pReferenceFolder, const char* pFile) {
  return MakeRelativeFilePath(pReferenceFolder, pFile);
}

namespace {

// Whether a part of pPath names a drive ("D:"): a letter and a colon before
// a separator or the end.
bool HasDrivePart(const KString& pPath) {
  const char* lText = pPath.Buffer();
  const int lLength = pPath.GetLen();
  for (int i = 0; i + 1 < lLength; ++i) {
    const bool lStart = i == 0 || IsSeparator(lText[i - 1]);
    const char c = lText[i];
    const bool lLetter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    // A missing character counts as a separator, so "D:" at the end is found as well. In
    // "../../D:/art" the match is at 6, just after a separator.
    const char lAfter = i + 2 < lLength ? lText[i + 2] : '/';
    if (lStart && lLetter && lText[i + 1] == ':' && IsSeparator(lAfter)) return true;
  }
  return false;
}

}  // namespace

KString ResolveFromFolder(const char* pFolder, const char* pName) {
  const KString lName(pName ? pName : "");
  const char* lText = lName.Buffer();
  const bool lDrive = lName.GetLen() >= 2 && lText[1] == ':' &&
                      ((lText[0] >= 'A' && lText[0] <= 'Z') || (lText[0] >= 'a' && lText[0] <= 'z'));
  // An empty name is returned first, since joining it would name the folder itself. Here a letter
  // and a colon suffice for a drive, so "C:x" is left alone too.
  if (lName.IsEmpty() || lDrive || !IsRelativePath(lText)) return lName;
  return JoinPath(MakeFullPath(pFolder ? pFolder : "").Buffer(), lText);
}

KString WrittenRelativeFileName(const char* pOutputFolder, const KString& pFileName,
                                const char* pHeld) {
  const KString lHeld(pHeld ? pHeld : "");
  if (pFileName.IsEmpty()) return KString();
  if (!FileExists(pFileName.Buffer())) return lHeld;
  KString lFolder(pOutputFolder ? pOutputFolder : "");
  // The separator makes the last name count as a folder; without it the reference would be that
  // folder's parent. A doubled one disappears in normalising.
  lFolder += "/";
  const KString lMade = ResolveFilePath(lFolder.Buffer(), pFileName.Buffer());
  // A made path identical to pFileName is kept even with a drive part, as nothing was put in front
  // of it.
  if (!HasDrivePart(lMade) || lMade == pFileName) return lMade;
  return lHeld.IsEmpty() ? pFileName : lHeld;
}

}  // namespace zevude_2006_11_1
