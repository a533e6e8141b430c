#ifndef ZEVUDE_IO_KFILECONTENT_H
#define ZEVUDE_IO_KFILECONTENT_H

#include <cstddef>
#include <cstdint>

namespace zevude_2006_11_1 {

// What the first bytes of a file show about its format, so that a file is
// read as what it holds whatever its name says.

// The bytes of a binary FBX header: 20 bytes of header text, 0x00, 0x1A,
// the byte-order byte and the u32 file version.
constexpr size_t kFbxBinaryHeaderLength = 27;

// What a binary FBX header gives.
struct KFbxBinaryHeaderFields {
  // The byte-order byte was not 0: every number of the file is big-endian.
  bool mSwap = false;
  uint32_t mVersion = 0;
};

// Whether the pLength bytes at pBytes start with a binary FBX header as any
// program writes it: a header text of 20 printable ASCII characters (the
// first not a blank, blanks at the end as padding), then 0x00 and 0x1A, the
// byte-order byte (0: little-endian, else big-endian) and a file version from
// 1000 to 99999 read in that byte order. The header text is not compared
// with ours: other programs write their own there, and the file is read by
// its structure. pFields gets the byte order and the version; it is left as
// it was when the answer is false.
bool ParseFbxBinaryHeader(const unsigned char* pBytes, size_t pLength,
                          KFbxBinaryHeaderFields& pFields);

// Whether the pLength bytes at pBytes are the start of an ASCII FBX file
// without its header line, as an old exporter wrote them: after white space
// and comment lines (";" first on the line), the field "FBXHeaderExtension"
// (its name as it stands, then blanks or none, then ":").
bool StartsAtFbxHeaderExtension(const unsigned char* pBytes, size_t pLength);

// The extension of the format whose mark the start of a file shows: "fbx" (a
// binary header as ParseFbxBinaryHeader takes it, a text whose first line
// starts with "; FBX", or one StartsAtFbxHeaderExtension takes), "dae" (a text that opens with '<' and holds
// "<COLLADA"), "dxf" (after comment groups 999, the group code 0 with the
// value SECTION) or "3ds" (a main
// chunk 0x4D4D whose length fits pFileSize). Null when no mark is certain:
// OBJ files carry none. pBytes (pLength bytes) is the start of the file,
// the first 4 KB or all of a shorter file.
const char* FormatOfContent(const unsigned char* pBytes, size_t pLength,
                            unsigned long long pFileSize);

// FormatOfContent for the first 4 KB of the file pPath; null when pPath is
// not a regular file (a device, a pipe or a folder is never opened) or cannot
// be read.
const char* FormatOfFile(const char* pPath);

}  // namespace zevude_2006_11_1

#endif
