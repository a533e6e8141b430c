#ifndef ZEVUDE_CORE_INTERNAL_KCRC32_H
#define ZEVUDE_CORE_INTERNAL_KCRC32_H

#include <cstddef>
#include <cstdint>

namespace zevude_2006_11_1 {

// The CRC-32 of the file layers: polynomial 0x04C11DB7, most significant bit
// first, no reflection (the variant known as CRC-32/BZIP2).

// Initial register value.
const uint32_t kCrc32Initial = 0xFFFFFFFFu;
// Register value after the content followed by its complemented CRC in
// big-endian order.
const uint32_t kCrc32Residue = 0xC704DD7Bu;

// Feeds pCount bytes into the register pCrc and returns the new register.
uint32_t UpdateCrc32(uint32_t pCrc, const unsigned char* pBytes, size_t pCount);

}  // namespace zevude_2006_11_1

#endif
