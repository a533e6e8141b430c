#ifndef ZEVUDE_OS_FILEMAPPING_H
#define ZEVUDE_OS_FILEMAPPING_H

#include <cstddef>
#include <cstdio>

namespace zevude_2006_11_1 {
namespace os {

// Read-only views of whole files mapped into memory, over POSIX mmap.

// Maps the whole content of the regular file open on pStream for reading
// (its position and its buffer untouched); its size through pSize. With
// pPopulate the pages are mapped at once from the system's file cache, else
// as they are first touched. Null (pSize 0) when pStream is null, not a
// regular file, empty or smaller than pMinimumSize bytes, or the system
// refuses the mapping: the caller then reads the file instead.
const void* MapFileView(FILE* pStream, size_t& pSize, size_t pMinimumSize = 1,
                        bool pPopulate = true);

// Unmaps a view MapFileView gave (pSize its size); null does nothing.
void UnmapFileView(const void* pView, size_t pSize);

// Hands the memory of the whole pages inside bytes [pStart, pEnd) of the
// view back to the system. The view stays valid: a page touched again is
// read again from the file.
void DiscardFileViewPages(const void* pView, size_t pSize, size_t pStart, size_t pEnd);

// Maps at once the whole pages inside bytes [pStart, pEnd) of the view (pSize
// its size) from the system's file cache, reading them from the file first
// where the cache lacks them, as a view mapped with pPopulate would have
// them: for a reader that knows only after a first look how much of the file
// it reads. Only advice: where the system does not take it, the pages come
// as they are first touched.
void PopulateFileViewPages(const void* pView, size_t pSize, size_t pStart, size_t pEnd);

// The size of the regular file open on pStream; 0 when it is not one or is
// unknown.
size_t FileSizeOf(FILE* pStream);

// Reads pSize bytes at byte pOffset of the file open on pStream into
// pBuffer, its position and its buffer untouched. False when they cannot
// all be read (a null stream, an error, the end of the file).
bool ReadFileAt(FILE* pStream, size_t pOffset, void* pBuffer, size_t pSize);

// Asks the system to map no more than pPiece bytes (rounded down to whole
// pages, at least one) of the file at a page fault in the view (pSize its
// size). A system may otherwise map at one fault the whole run of the file
// its cache holds together, up to 2 MB, all of it then resident in the
// process however little of it is read. The view's mapping is split into
// pieces of pPiece bytes that the system keeps apart (every other one takes
// advice the next does not), and a fault maps nothing beyond its piece. Only
// advice: where the system does not take it, nothing changes. Null does
// nothing.
void BoundFileViewFaults(const void* pView, size_t pSize, size_t pPiece);

}  // namespace os
}  // namespace zevude_2006_11_1

#endif
