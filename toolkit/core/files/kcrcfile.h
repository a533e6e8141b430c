#ifndef ZEVUDE_CORE_KCRCFILE_H
#define ZEVUDE_CORE_KCRCFILE_H

#include "core/files/kchainedfile.h"

namespace zevude_2006_11_1 {

// A file layer that appends a CRC-32 to what was written through it: a file
// so written is its content followed by the CRC-32/BZIP2 value of the content
// (polynomial 0x04C11DB7, most significant bit first, initial 0xFFFFFFFF,
// complemented), most significant byte first. IsCrcValid (KChainedFile)
// checks such a file when it is open for reading.
class KCrcFile : public KChainedFile {
 public:
  // As KChainedFile.
  KCrcFile(int pDataOffset, KChainedFile* pNext, int pState, bool pOwnsNext);

  // When open for writing, appends the four CRC bytes at the end of the
  // content (wherever the position was), then closes. False, and no CRC
  // written, when the content cannot be read back (a stream opened for
  // writing only); false when the CRC could not be written or the close
  // failed.
  bool Close() override;
};

}  // namespace zevude_2006_11_1

#endif
