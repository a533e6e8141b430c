#ifndef ZEVUDE_CORE_INTERNAL_KRUNRECORDS_H
#define ZEVUDE_CORE_INTERNAL_KRUNRECORDS_H

#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace zevude_2006_11_1 {

// Records that handles point at for the rest of the run (class records,
// data-type records): handles outlive the managers that made them, so the
// records belong to the run and are freed at its end. Managers on several
// threads may make records at once; each is kept under the store's lock.
template <typename T>
class KRunRecords {
 public:
  // Keeps pRecord until the end of the run; the record, or null (pRecord
  // freed) when memory runs out or pRecord is null.
  T* Keep(std::unique_ptr<T> pRecord) {
    T* const lRecord = pRecord.get();
    if (!lRecord) return nullptr;
    try {
      const std::lock_guard<std::mutex> lGuard(mLock);
      mRecords.push_back(std::move(pRecord));
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    return lRecord;
  }

 private:
  std::mutex mLock;
  std::vector<std::unique_ptr<T>> mRecords;
};

}  // namespace zevude_2006_11_1

#endif
