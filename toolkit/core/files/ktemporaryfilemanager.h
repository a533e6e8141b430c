#ifndef ZEVUDE_CORE_KTEMPORARYFILEMANAGER_H
#define ZEVUDE_CORE_KTEMPORARYFILEMANAGER_H

#include <cstdint>
#include <mutex>

#include "core/base/kinterfaces.h"
#include "core/base/kitemarray.h"
#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

// One file that the toolkit extracted from a scene file (embedded media).
class KTemporaryFile {
 public:
  // pPath: the file (UTF-8). pRemove: delete it when the entry is released.
  KTemporaryFile(const KString& pPath, bool pRemove);
  // When the remove flag is set, deletes the file, then its folder when that
  // folder is left empty. A file that cannot be deleted is left.
  ~KTemporaryFile();

  KTemporaryFile(const KTemporaryFile&) = delete;
  KTemporaryFile& operator=(const KTemporaryFile&) = delete;

  const KString& GetPath() const { return mPath; }
  bool GetRemove() const { return mRemove; }
  void SetRemove(bool pRemove) { mRemove = pRemove; }

 private:
  KString mPath;
  bool mRemove;
};

// The list of files that the toolkit extracted from scene files. Releasing
// the list releases its entries; since the manager keeps files (its
// keep-files flag is set from construction on), the files stay on disk. It
// listens to the object manager and releases everything on an object event
// with flag 15. The list is the process's (the files are on its disk):
// reads on several threads add to it one at a time, under its lock.
class KTemporaryFileManager : public ICallback, public IKObject {
 public:
  // Empty list, keep-files set; registers with the object manager.
  KTemporaryFileManager();
  // Unregisters, then releases every entry.
  ~KTemporaryFileManager() override;

  KTemporaryFileManager(const KTemporaryFileManager&) = delete;
  KTemporaryFileManager& operator=(const KTemporaryFileManager&) = delete;

  // The manager (as ICallback) for id 2; null for any other id.
  void* GetInterface(uint32_t pId);
  // GetInterface.
  void* QueryInterface(uint32_t pId) override;
  // Deletes the manager.
  void Destroy(int pLocal = 0) override;

  // Adds an entry for pPath unless an entry with the same path (byte for
  // byte) exists. pRemove: the file was written by the toolkit and may be
  // deleted on release.
  void Add(const KString& pPath, bool pRemove);
  // Releases every entry in order (clearing its remove flag first while the
  // manager keeps files) and empties the list.
  void ReleaseAll();
  // The number of entries.
  int GetCount() const;

  // Object-manager event function: ReleaseAll when the event's flag is 15.
  void OnObjectEvent(void* pSender, void* pEvent);

 private:
  bool mKeepFiles;
  mutable std::mutex mLock;
  KTypedArray<KTemporaryFile*> mEntries;
};

// The process-wide manager, built on the first use of any thread (once) and
// destroyed at program exit; null when it cannot be built.
KTemporaryFileManager* GetTemporaryFileManager();

}  // namespace zevude_2006_11_1

#endif
