#include "os/filemapping.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace zevude_2006_11_1 {
namespace os {

namespace {

size_t PageSize() {
  static const size_t sSize = [] {
    const long lSize = sysconf(_SC_PAGESIZE);
    return lSize > 0 ? static_cast<size_t>(lSize) : size_t(4096);
  }();
  return sSize;
}

}  // namespace

size_t FileSizeOf(FILE* pStream) {
  const int lDescriptor = pStream ? fileno(pStream) : -1;
  struct stat lStat;
  if (lDescriptor < 0 || fstat(lDescriptor, &lStat) != 0 || !S_ISREG(lStat.st_mode) ||
      lStat.st_size <= 0 || static_cast<uint64_t>(lStat.st_size) > static_cast<uint64_t>(SIZE_MAX)) {
    return 0;
  }
  return static_cast<size_t>(lStat.st_size);
}

const void* MapFileView(FILE* pStream, size_t& pSize, size_t pMinimumSize, bool pPopulate) {
  pSize = 0;
  const size_t lSize = FileSizeOf(pStream);
  if (lSize == 0 || lSize < pMinimumSize) return nullptr;
  void* lView = mmap(nullptr, lSize, PROT_READ, MAP_PRIVATE | (pPopulate ? MAP_POPULATE : 0),
                     fileno(pStream), 0);
  if (lView == MAP_FAILED) return nullptr;
  pSize = lSize;
  return lView;
}

void UnmapFileView(const void* pView, size_t pSize) {
  if (pView && pSize > 0) munmap(const_cast<void*>(pView), pSize);
}

void DiscardFileViewPages(const void* pView, size_t pSize, size_t pStart, size_t pEnd) {
  if (!pView || pEnd > pSize) pEnd = pView ? pSize : 0;
  if (pStart >= pEnd) return;
  const size_t lPage = PageSize();
  const uintptr_t lBase = reinterpret_cast<uintptr_t>(pView);
  // The view starts on a page boundary: whole pages are those between the
  // first boundary at or after pStart and the last one at or before pEnd.
  const uintptr_t lFirst = (lBase + pStart + lPage - 1) & ~(uintptr_t(lPage) - 1);
  const uintptr_t lLast = (lBase + pEnd) & ~(uintptr_t(lPage) - 1);
  if (lFirst >= lLast) return;
  madvise(reinterpret_cast<void*>(lFirst), lLast - lFirst, MADV_DONTNEED);
}

void PopulateFileViewPages(const void* pView, size_t pSize, size_t pStart, size_t pEnd) {
  if (!pView || pEnd > pSize) pEnd = pView ? pSize : 0;
  if (pStart >= pEnd) return;
  const size_t lPage = PageSize();
  const uintptr_t lBase = reinterpret_cast<uintptr_t>(pView);
  // The pages the bytes touch, from the one holding pStart.
  const uintptr_t lFirst = (lBase + pStart) & ~(uintptr_t(lPage) - 1);
  const uintptr_t lLast = lBase + pEnd;
  void* const lAt = reinterpret_cast<void*>(lFirst);
#if defined(MADV_POPULATE_READ)
  if (madvise(lAt, lLast - lFirst, MADV_POPULATE_READ) == 0) return;
#endif
  madvise(lAt, lLast - lFirst, MADV_WILLNEED);
}

bool ReadFileAt(FILE* pStream, size_t pOffset, void* pBuffer, size_t pSize) {
  const int lDescriptor = pStream ? fileno(pStream) : -1;
  if (lDescriptor < 0) return false;
  char* lAt = static_cast<char*>(pBuffer);
  while (pSize > 0) {
    const ssize_t lRead = pread(lDescriptor, lAt, pSize, static_cast<off_t>(pOffset));
    if (lRead < 0 && errno == EINTR) continue;
    if (lRead <= 0) return false;
    lAt += lRead;
    pOffset += static_cast<size_t>(lRead);
    pSize -= static_cast<size_t>(lRead);
  }
  return true;
}

void BoundFileViewFaults(const void* pView, size_t pSize, size_t pPiece) {
#if defined(__linux__) && defined(MADV_NOHUGEPAGE)
  if (!pView || pSize == 0) return;
  const size_t lPage = PageSize();
  const size_t lPiece = std::max(pPiece & ~(lPage - 1), lPage);
  if (lPiece >= pSize) return;
  // Two neighbouring pieces with different advice stay two areas of the
  // process; the advice itself (no large pages for these pieces) changes
  // nothing else for a view of a file read a piece at a time.
  char* const lBase = static_cast<char*>(const_cast<void*>(pView));
  for (size_t lAt = 0; lAt < pSize; lAt += 2 * lPiece)
    madvise(lBase + lAt, std::min(lPiece, pSize - lAt), MADV_NOHUGEPAGE);
#else
  (void)pView;
  (void)pSize;
  (void)pPiece;
#endif
}

}  // namespace os
}  // namespace zevude_2006_11_1
