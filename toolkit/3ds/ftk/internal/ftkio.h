#ifndef ZEVUDE_3DS_FTK_INTERNAL_FTKIO_H
#define ZEVUDE_3DS_FTK_INTERNAL_FTKIO_H

#include <cstddef>
#include <cstdint>

namespace zevude_2006_11_1 {

// Bulk transfers on the current file for the record reader and writer: whole
// arrays move in one stream call and are converted in place.

// Reads pSize bytes; false (and ERR_READING_FILE recorded) when they cannot
// all be read.
bool FtkReadRaw(void* pBuffer, size_t pSize);
// Writes pSize bytes; false (and ERR_WRITING_FILE recorded) on failure.
bool FtkWriteRaw(const void* pData, size_t pSize);

// Reads pCount values of 2 or 4 bytes each (pWordSize) into pValues and turns
// them into host order.
bool FtkReadWords(void* pValues, size_t pCount, size_t pWordSize);
// Writes pCount host-order values of pWordSize bytes in file order.
bool FtkWriteWords(const void* pValues, size_t pCount, size_t pWordSize);

// Whether the host stores values in the file's little-endian order.
bool FtkHostIsLittleEndian();

}  // namespace zevude_2006_11_1

#endif
