#include "core/files/kcrcfile.h"

#include "core/base/kbyteorder.h"

namespace zevude_2006_11_1 {

KCrcFile::KCrcFile(int pDataOffset, KChainedFile* pNext, int pState, bool pOwnsNext)
    : KChainedFile(pDataOffset, pNext, pState, pOwnsNext) {}

bool KCrcFile::Close() {
  bool lWritten = true;
  if (mState == 2) {
    // A CRC over less than the whole content would be wrong: none is
    // written then.
    uint32_t lCrc = 0;
    lWritten = ComputeCrcOfAll(lCrc);
    lCrc = ~lCrc;
    // Stored high byte first.
    unsigned char lBytes[4];
    StoreU32(lBytes, lCrc, true);
    // After the content even when the owner moved back to patch something.
    lWritten = lWritten && Seek(2, 0) == 0 && Write(lBytes, sizeof(lBytes)) == sizeof(lBytes);
  }
  const bool lClosed = KChainedFile::Close();
  return lWritten && lClosed;
}

}  // namespace zevude_2006_11_1
