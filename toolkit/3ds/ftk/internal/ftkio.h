#ifndef ZEVUDE_3DS_FTK_INTERNAL_FTKIO_H
#define ZEVUDE_3DS_FTK_INTERNAL_FTKIO_H

#include <cstddef>
#include <cstdint>

namespace zevude_2006_11_1 {

struct FtkContext;
struct FtkFile;

// Bulk transfers on the current file for the record reader and writer: whole
// arrays move in one stream call and are converted in place.

// Reads pSize bytes; false (and ERR_READING_FILE recorded) when they cannot
// all be read.
bool FtkReadRaw(FtkContext& pContext, void* pBuffer, size_t pSize);
// Writes pSize bytes; false (and ERR_WRITING_FILE recorded) on failure.
bool FtkWriteRaw(FtkContext& pContext, const void* pData, size_t pSize);
// The next byte, or EOF at the end of the file (or without a current file).
int FtkReadChar(FtkContext& pContext);

// From its current position on, what is written to pFile (open for writing)
// gathers in memory and goes to its stream in large blocks, until
// FtkEndWriteBuffer: writing a chunk tree seeks back to every chunk's header
// to fix its length, which on the stream itself costs a flush and two seeks
// per chunk. FtkTell and FtkSeek then act on the buffer's position. Nothing
// when pFile has no stream, already has a buffer or memory runs out (the
// stream is then written directly).
void FtkBeginWriteBuffer(FtkFile* pFile);
// Takes the whole of pFile (open for reading) into memory, mapped where the
// system allows it (its pages read as they are first reached), else read:
// reads, FtkTell and FtkSeek then act on the memory, so that reading a chunk
// tree, which moves about the file chunk by chunk, costs no system call.
// Kept until the file is closed. Nothing when pFile has no stream or memory already, or when
// the memory cannot be had or filled (reading then goes on from the stream).
void FtkBeginReadBuffer(FtkFile* pFile);
// Frees the memory FtkBeginReadBuffer gave pFile; reading goes on from the
// stream at the same position. Nothing without it.
void FtkEndReadBuffer(FtkFile* pFile);
// Writes what pFile's buffer still holds, then the writes that came back
// before it, and leaves the stream at the buffer's position; the buffer is
// freed. ERR_WRITING_FILE when the stream refuses a write. Nothing without a
// buffer, or one holding the file for reading. Closing the file ends its
// buffer first.
void FtkEndWriteBuffer(FtkContext& pContext, FtkFile* pFile);

// Reads pCount values of 2 or 4 bytes each (pWordSize) into pValues and turns
// them into host order.
bool FtkReadWords(FtkContext& pContext, void* pValues, size_t pCount, size_t pWordSize);
// Writes pCount host-order values of pWordSize bytes in file order.
bool FtkWriteWords(FtkContext& pContext, const void* pValues, size_t pCount, size_t pWordSize);

}  // namespace zevude_2006_11_1

#endif
