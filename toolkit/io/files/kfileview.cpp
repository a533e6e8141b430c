/*
 * Keeps one block of bytes behind mData and mSize, whether it is a mapping, the string mCopy or an
 * adopted buffer. Map and Adopt call Close first, so a view holds one source at a time, and
 * mMapped and mOwned tell Close how to release it.
 */
#include "io/files/kfileview.h"

#include "core/base/kalloc.h"
#include "io/files/ktextscan.h"
#include "os/filemapping.h"

namespace zevude_2006_11_1 {

KFileView::~KFileView() { Close(); }

bool KFileView::Map(FILE* pStream, size_t pMinimumSize, bool pPopulate) {
  Close();
  size_t lSize = 0;
  const void* lView = os::MapFileView(pStream, lSize, pMinimumSize, pPopulate);
  if (!lView) return false;
  mData = static_cast<const unsigned char*>(lView);
  mSize = lSize;
  mMapped = true;
  return true;
}

bool KFileView::Load(FILE* pStream) {
  // Even a failed Map has closed the view, so mCopy starts empty and mMapped is false.
  if (Map(pStream, kSmallFile)) return true;
  const bool lRead = ReadWholeFile(pStream, mCopy);
  mData = reinterpret_cast<const unsigned char*>(mCopy.data());
  mSize = mCopy.size();
  return lRead;
}

void KFileView::Adopt(unsigned char* pBuffer, size_t pSize) {
  // This frees a block adopted earlier, so pBuffer must not be the one already held.
  Close();
  mOwned = pBuffer;
  mData = pBuffer;
  mSize = pBuffer ? pSize : 0;
}

void KFileView::Close() {
  if (mMapped) os::UnmapFileView(mData, mSize);
  KFree(mOwned);
  mOwned = nullptr;
  // The swap gives up the string's capacity too, which clear() may keep.
  std::string().swap(mCopy);
  mData = nullptr;
  mSize = 0;
  mMapped = false;
}

void KFileView::Discard(size_t pStart, size_t pEnd) {
  if (mMapped) os::DiscardFileViewPages(mData, mSize, pStart, pEnd);
}

void KFileView::Populate(size_t pStart, size_t pEnd) {
  if (mMapped) os::PopulateFileViewPages(mData, mSize, pStart, pEnd);
}

size_t KFileView::SizeOf(FILE* pStream) { return os::FileSizeOf(pStream); }

bool KFileView::ReadAt(FILE* pStream, size_t pOffset, void* pBuffer, size_t pSize) {
  return os::ReadFileAt(pStream, pOffset, pBuffer, pSize);
}

void KFileView::BoundFaults(size_t pBytes) {
  if (mMapped) os::BoundFileViewFaults(mData, mSize, pBytes);
}

}  // namespace zevude_2006_11_1
