#include "core/files/kdirectory.h"

#include <cstring>
#include <new>

#include "core/files/kpath.h"
#include "os/files.h"
#include "os/folders.h"
#include "os/widetext.h"

namespace zevude_2006_11_1 {

namespace {

bool IsDotName(const char* pName) {
  return std::strcmp(pName, ".") == 0 || std::strcmp(pName, "..") == 0;
}

// The normalised wide form of the UTF-8 path pPath.
std::wstring CleanWide(const std::string& pPath) {
  std::wstring lClean;
  CleanWidePath(lClean, os::Utf8ToWide(pPath.c_str()).c_str());
  return lClean;
}

}  // namespace

KDirectory::KDirectory()
    : mHandle(nullptr), mData(new (std::nothrow) os::FindData), mOpen(false) {}

KDirectory::~KDirectory() {
  Close();
  delete mData;
}

bool KDirectory::FindFirst(const char* pPath) {
  Close();
  if (!pPath || !mData) return false;
  std::string lPattern(pPath);
  if (lPattern.find('*') == std::string::npos) {
    // An empty path is the current folder, not the root.
    lPattern += lPattern.empty() ? "*.*" : "/*.*";
  }
  mHandle = os::FindFirstFile(CleanWide(lPattern).c_str(), mData);
  mOpen = mHandle != nullptr;
  mName = mOpen ? os::WideToUtf8(mData->mName.c_str()) : std::string();
  return mOpen;
}

bool KDirectory::FindNext() {
  if (!mOpen || !os::FindNextFile(mHandle, mData)) return false;
  mName = os::WideToUtf8(mData->mName.c_str());
  return true;
}

const char* KDirectory::GetName() const { return mOpen ? mName.c_str() : ""; }

void KDirectory::Close() {
  os::FindClose(mHandle);
  mHandle = nullptr;
  mOpen = false;
  mName.clear();
}

bool KDirectory::MakeDirectory(const char* pPath) {
  os::MakeDirectory(CleanPath(pPath).Buffer());
  return FindFirst(pPath);
}

bool KDirectory::RemoveRecursive(const char* pPath) {
  // An empty path would name the current folder: it is refused.
  if (!pPath || !*pPath) return false;
  return os::RemoveTree(os::NativePath(CleanWide(pPath).c_str()).c_str());
}

bool KDirectory::RemoveWithFiles(const char* pPath) {
  // An empty path would list the current folder while the entry paths below
  // ("/" + name) name entries of the root: it is refused.
  KDirectory lSearch;
  if (!pPath || !*pPath || !lSearch.FindFirst(pPath)) return false;
  const std::string lFolder(pPath);
  do {
    if (IsDotName(lSearch.GetName())) continue;
    const std::string lEntry = lFolder + "/" + lSearch.GetName();
    const std::wstring lWide = CleanWide(lEntry);
    os::WideSetFileAttributesNormal(lWide.c_str());
    os::WideRemoveFile(lWide.c_str());  // what cannot go, a folder among them, is left
  } while (lSearch.FindNext());
  lSearch.Close();
  const std::wstring lWideFolder = CleanWide(lFolder);
  os::WideSetFileAttributesNormal(lWideFolder.c_str());
  return os::WideRemoveDirectory(lWideFolder.c_str());
}

bool IsDirectoryEmpty(const char* pPath) {
  KDirectory lSearch;
  if (!lSearch.FindFirst(pPath)) return true;
  do {
    if (!IsDotName(lSearch.GetName())) return false;
  } while (lSearch.FindNext());
  return true;
}

}  // namespace zevude_2006_11_1
