#ifndef ZEVUDE_IO_KFILEVIEW_H
#define ZEVUDE_IO_KFILEVIEW_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace zevude_2006_11_1 {

// The whole content of a file being read, held in memory for a reader to
// parse in place: the file mapped read-only where the system allows it (no
// copy; pages it no longer needs can be handed back), else a copy read
// into memory. Nothing read from the file sizes an allocation but the size
// the system gives for it.
class KFileView {
 public:
  KFileView() = default;
  // Close().
  ~KFileView();
  KFileView(const KFileView&) = delete;
  KFileView& operator=(const KFileView&) = delete;

  // Files smaller than this are read rather than mapped by Load: mapping
  // and unmapping cost more than copying them.
  static constexpr size_t kSmallFile = size_t(256) << 10;

  // Maps the whole content of the regular file open on pStream (not taken
  // over; its position is unchanged): with pPopulate its pages at once, else
  // as they are first touched (for a reader that first reads the file
  // otherwise, see ReadAt). False, the view empty, when it cannot be mapped
  // (null stream, not a regular file, empty file or one smaller than
  // pMinimumSize bytes, or refused).
  bool Map(FILE* pStream, size_t pMinimumSize = 1, bool pPopulate = true);
  // Map for a file of kSmallFile bytes or more, else the whole of pStream
  // from its start read into memory. False when it cannot be read (the view
  // then holds what was read).
  bool Load(FILE* pStream);
  // Holds pBuffer, a block of pSize bytes from KMalloc that the view frees
  // (KFree) when it closes.
  void Adopt(unsigned char* pBuffer, size_t pSize);
  // Unmaps or frees what the view holds; the view is empty.
  void Close();

  const unsigned char* GetData() const { return mData; }
  size_t GetSize() const { return mSize; }
  std::string_view GetText() const {
    return std::string_view(reinterpret_cast<const char*>(mData), mSize);
  }
  // Whether the content is a mapping of the file (see Discard).
  bool IsMapped() const { return mMapped; }

  // Tells the view that bytes [pStart, pEnd) are no longer needed soon: a
  // mapping hands the memory of the whole pages inside them back to the
  // system (a page touched again is read again from the file, so the
  // content stays valid); a copy keeps them.
  void Discard(size_t pStart, size_t pEnd);
  // Tells the view that bytes [pStart, pEnd) are to be read soon: a mapping
  // made without its pages brings theirs in at once (as Map with pPopulate
  // would have); a copy holds them already.
  void Populate(size_t pStart, size_t pEnd);
  // The size of the regular file open on pStream; 0 when it is not one or
  // is unknown.
  static size_t SizeOf(FILE* pStream);
  // Reads pSize bytes at byte pOffset of the file open on pStream into
  // pBuffer without a view, the stream's position untouched: for bytes a
  // reader wants once, which a view would keep resident. False when they
  // cannot all be read.
  static bool ReadAt(FILE* pStream, size_t pOffset, void* pBuffer, size_t pSize);
  // For a reader that hands pages back as it goes (Discard): asks that a
  // page fault in a mapping bring in no more than about pBytes of the file,
  // so that what is resident stays near what is being read (a system may
  // otherwise map up to 2 MB ahead at a fault). Only advice; a copy ignores
  // it.
  void BoundFaults(size_t pBytes);

 private:
  const unsigned char* mData = nullptr;
  size_t mSize = 0;
  bool mMapped = false;
  unsigned char* mOwned = nullptr;  // an adopted block
  std::string mCopy;                // what Load read when no mapping was made
};

}  // namespace zevude_2006_11_1

#endif
