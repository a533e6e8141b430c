#include "core/files/ktemporaryfolder.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <string>

namespace zevude_2006_11_1 {

namespace {

// Every text the folder was set to, kept for the rest of the run: a thread
// may still read the text it was given while another sets a new one. A text
// set again is found, not added, so the list grows only with new folders.
std::mutex gFoldersLock;
std::deque<std::string>& Folders() {
  static std::deque<std::string> sFolders;
  return sFolders;
}
std::atomic<const char*> gFolder{""};

}  // namespace

const char* GetTemporaryFolderPath() { return gFolder.load(); }

void SetTemporaryFolderPath(const char* pPath) {
  std::string lFolder = pPath ? pPath : "";
  for (char& lCharacter : lFolder) {
    if (lCharacter == '\\') lCharacter = '/';
  }
  std::lock_guard<std::mutex> lGuard(gFoldersLock);
  std::deque<std::string>& lFolders = Folders();
  for (const std::string& lKnown : lFolders) {
    if (lKnown == lFolder) {
      gFolder.store(lKnown.c_str());
      return;
    }
  }
  try {
    lFolders.push_back(lFolder);
  } catch (...) {
    return;
  }
  gFolder.store(lFolders.back().c_str());
}

}  // namespace zevude_2006_11_1
