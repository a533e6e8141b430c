#ifndef ZEVUDE_FBX_KFBXCONSTANTS_H
#define ZEVUDE_FBX_KFBXCONSTANTS_H

#include <cstddef>
#include <cstdint>

namespace zevude_2006_11_1 {

// The fixed byte values of the FBX field file. They are part of every file
// written and read, so they never change.

// The first 20 bytes of a binary file: "Zevaraz FBX Binary  " (two spaces at
// the end, no terminator).
constexpr size_t kFbxBinaryMagicSize = 20;
constexpr uint8_t kFbxBinaryMagic[kFbxBinaryMagicSize] = {
    0x5a, 0x65, 0x76, 0x61, 0x72, 0x61, 0x7a, 0x20, 0x46, 0x42,
    0x58, 0x20, 0x42, 0x69, 0x6e, 0x61, 0x72, 0x79, 0x20, 0x20};

// The binary header: the magic, 0x00, 0x1A, the byte-order flag and the u32
// file version.
constexpr size_t kFbxBinaryHeaderSize = 27;

// The 16 bytes that end every footer; a reader recognises a footer by them.
constexpr size_t kFbxFooterSignatureSize = 16;
constexpr uint8_t kFbxFooterSignature[kFbxFooterSignatureSize] = {
    0xf8, 0x5a, 0x8c, 0x6a, 0xde, 0xf5, 0xd9, 0x7e,
    0xec, 0xe9, 0x0c, 0xe3, 0x75, 0x8f, 0x29, 0x0b};

// The block the file identifier is derived from.
constexpr uint8_t kFbxIdentifierSeed[16] = {
    0x58, 0xab, 0xa9, 0xf0, 0x6c, 0xa2, 0xd8, 0x3f,
    0x4d, 0x47, 0x49, 0xa3, 0xb4, 0xb2, 0xe7, 0x3d};

// The block mixed into the footer code.
constexpr uint8_t kFbxFooterMixingBlock[16] = {
    0xe2, 0x4f, 0x7b, 0x5f, 0xcd, 0xe4, 0xc8, 0x6d,
    0xdb, 0xd8, 0xfb, 0xd7, 0x40, 0x58, 0xc6, 0x78};

// The key of the scrambled file password: five printable characters, "kZ4vR".
constexpr size_t kFbxPasswordKeySize = 5;
constexpr uint8_t kFbxPasswordKey[kFbxPasswordKeySize] = {0x6b, 0x5a, 0x34, 0x76, 0x52};

// The footer: 1 to 16 fill bytes, a 128-byte block (u32 section length, u32
// section version, 120 zero bytes) and the signature.
constexpr size_t kFbxFooterBlockSize = 128;

// A null record: EndOffset, ValueCount, ValueListLength (u32 each) and a
// name length of 0, all zero.
constexpr size_t kFbxRecordHeaderSize = 13;

}  // namespace zevude_2006_11_1

#endif
