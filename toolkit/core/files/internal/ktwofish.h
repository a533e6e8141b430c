#ifndef ZEVUDE_CORE_INTERNAL_KTWOFISH_H
#define ZEVUDE_CORE_INTERNAL_KTWOFISH_H

#include <cstddef>
#include <memory>

namespace zevude_2006_11_1 {

// The Twofish block cipher with a 128-bit key, one 16-byte block at a time
// (electronic-codebook use, no initial vector).
class KTwofish128 {
 public:
  // Builds the key schedule from the 16 bytes at pKey (the four key words
  // are read little-endian from them).
  explicit KTwofish128(const unsigned char* pKey);
  ~KTwofish128();

  KTwofish128(const KTwofish128&) = delete;
  KTwofish128& operator=(const KTwofish128&) = delete;

  // Enciphers the 16 bytes at pClearText into pCipher.
  void Encipher(const unsigned char* pClearText, unsigned char* pCipher) const;
  // Deciphers the 16 bytes at pCipher into pClearText.
  void Decipher(const unsigned char* pCipher, unsigned char* pClearText) const;
  // The same for pBlocks consecutive blocks in one call; the input and the
  // output may be the same bytes.
  void EncipherBlocks(const unsigned char* pClearText, unsigned char* pCipher, size_t pBlocks) const;
  void DecipherBlocks(const unsigned char* pCipher, unsigned char* pClearText, size_t pBlocks) const;

 private:
  struct Schedule;
  std::unique_ptr<Schedule> mSchedule;
};

}  // namespace zevude_2006_11_1

#endif
