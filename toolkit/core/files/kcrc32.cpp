#include "core/files/internal/kcrc32.h"

namespace zevude_2006_11_1 {

namespace {

struct Crc32Table {
  uint32_t mEntries[256];

  // Entry i: i in the top byte, then eight shifts, XOR-ing the polynomial
  // after each shift that pushed a 1 out of the top bit.
  Crc32Table() {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t lValue = i << 24;
      for (int lBit = 0; lBit < 8; ++lBit) {
        lValue = (lValue & 0x80000000u) ? (lValue << 1) ^ 0x04C11DB7u : lValue << 1;
      }
      mEntries[i] = lValue;
    }
  }
};

const Crc32Table& Crc32Lookup() {
  static const Crc32Table lTable;
  return lTable;
}

}  // namespace

uint32_t UpdateCrc32(uint32_t pCrc, const unsigned char* pBytes, size_t pCount) {
  const uint32_t* lTable = Crc32Lookup().mEntries;
  for (size_t i = 0; i < pCount; ++i) {
    pCrc = (pCrc << 8) ^ lTable[(pCrc >> 24) ^ pBytes[i]];
  }
  return pCrc;
}

}  // namespace zevude_2006_11_1
