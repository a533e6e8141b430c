#ifndef ZEVUDE_TESTS_IO_RESIDENTBYTES_H
#define ZEVUDE_TESTS_IO_RESIDENTBYTES_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace zevude_2006_11_1 {
namespace testing_io {

#if defined(__linux__)
// The resident bytes of the process's mappings that start inside
// [pStart, pStart + pSize), from /proc/self/smaps; -1 when it cannot be read.
inline long ResidentInside(const void* pStart, size_t pSize) {
  FILE* lMaps = std::fopen("/proc/self/smaps", "r");
  if (!lMaps) return -1;
  const uintptr_t lFirst = reinterpret_cast<uintptr_t>(pStart);
  const uintptr_t lLast = lFirst + pSize;
  long lResident = 0;
  bool lInside = false;
  char lLine[512];
  while (std::fgets(lLine, sizeof lLine, lMaps)) {
    unsigned long lFrom = 0, lTo = 0;
    long lKb = 0;
    if (std::sscanf(lLine, "%lx-%lx ", &lFrom, &lTo) == 2) {
      lInside = lFrom >= lFirst && lFrom < lLast;
    } else if (lInside && std::sscanf(lLine, "Rss: %ld kB", &lKb) == 1) {
      lResident += lKb * 1024;
    }
  }
  std::fclose(lMaps);
  return lResident;
}
#endif

}  // namespace testing_io
}  // namespace zevude_2006_11_1

#endif
