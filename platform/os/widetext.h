#ifndef ZEVUDE_OS_WIDETEXT_H
#define ZEVUDE_OS_WIDETEXT_H

#include <cstdint>
#include <string>

namespace zevude_2006_11_1 {
namespace os {

// Conversion between UTF-8 text and wide-character text (one code point per
// wchar_t), independent of the C locale.
//
// Linux file names are byte strings that need not be valid UTF-8. So that
// every name survives a round trip, a byte that does not start a valid UTF-8
// sequence becomes the wide character 0xDC00 + byte (a lone low surrogate,
// which valid UTF-8 never yields), and WideToUtf8 turns such characters back
// into that byte.

// The wide form of the UTF-8 text pText; null gives "".
std::wstring Utf8ToWide(const char* pText);
// The UTF-8 form of the wide text pText; null gives "". Characters that are
// not code points (above 0x10FFFF, or surrogates other than the escaped
// bytes) become "?".
std::string WideToUtf8(const wchar_t* pText);

// Decodes the UTF-8 sequence that starts at pText (a NUL ends the text);
// returns its length and the code point in pCodePoint, or 0 when the bytes
// there do not form a valid, shortest-form sequence.
int DecodeUtf8Sequence(const unsigned char* pText, uint32_t& pCodePoint);
// Appends the UTF-8 bytes of the code point pCodePoint (at most 0x10FFFF).
void AppendUtf8(std::string& pOut, uint32_t pCodePoint);

// The name of a file or folder as the system takes it: pText in UTF-8 with
// every "\\" turned into "/" (both separate path parts). Null gives "".
std::string NativePath(const wchar_t* pText);
std::string NativePath(const char* pText);

}  // namespace os
}  // namespace zevude_2006_11_1

#endif
