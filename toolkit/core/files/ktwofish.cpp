/*
 * Wraps Nettle's Twofish with a 128-bit key. The constructor expands the key into the schedule,
 * which the four cipher methods only read. Blocks are handled independently, so any chaining is
 * the caller's work.
 */
#include "core/files/internal/ktwofish.h"

#include <nettle/twofish.h>

namespace zevude_2006_11_1 {

struct KTwofish128::Schedule {
  twofish_ctx mContext;
};

KTwofish128::KTwofish128(const unsigned char* pKey) : mSchedule(new Schedule) {
  // Reads exactly 16 bytes from pKey.
  twofish128_set_key(&mSchedule->mContext, pKey);
}

KTwofish128::~KTwofish128() = default;

void KTwofish128::Encipher(const unsigned char* pClearText, unsigned char* pCipher) const {
  // Nettle takes the destination before the source, the reverse of this method's parameters.
  twofish_encrypt(&mSchedule->mContext, TWOFISH_BLOCK_SIZE, pCipher, pClearText);
}

void KTwofish128::Decipher(const unsigned char* pCipher, unsigned char* pClearText) const {
  twofish_decrypt(&mSchedule->mContext, TWOFISH_BLOCK_SIZE, pClearText, pCipher);
}

void KTwofish128::EncipherBlocks(const unsigned char* pClearText, unsigned char* pCipher,
                                 size_t pBlocks) const {
  // Nettle wants a byte count in whole blocks: 3 blocks make 48.
  twofish_encrypt(&mSchedule->mContext, pBlocks * TWOFISH_BLOCK_SIZE, pCipher, pClearText);
}

void KTwofish128::DecipherBlocks(const unsigned char* pCipher, unsigned char* pClearText,
                                 size_t pBlocks) const {
  twofish_decrypt(&mSchedule->mContext, pBlocks * TWOFISH_BLOCK_SIZE, pClearText, pCipher);
}

}  // namespace zevude_2006_11_1
