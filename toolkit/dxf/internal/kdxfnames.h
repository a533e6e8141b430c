#ifndef ZEVUDE_DXF_INTERNAL_KDXFNAMES_H
#define ZEVUDE_DXF_INTERNAL_KDXFNAMES_H

#include <string>

namespace zevude_2006_11_1 {

// Symbol names (layers, blocks) as a drawing holds them: ASCII letters,
// digits, '-', '_' and '$'. A drawing of this release holds its names in a
// code page, which a written file does not name; readers refuse a whole
// drawing for an escape "\U+" of a name's letter: a letter of the Latin
// scripts is written as the ASCII letters it reads as ("u" for "\xC3\xBC",
// "ss" for "\xC3\x9F", "AE" for "\xC3\x86").

// pName (UTF-8) as a symbol name: each character kept or written as the
// ASCII letters of its Latin letter as above; any other (a blank, '.', a
// control character, a letter of another script) made "_"; pReplaced tells
// whether any character changed.
std::string DxfSymbolName(const std::string& pName, bool& pReplaced);

// pText with every "\U+XXXX" escape (four hexadecimal digits, a code point
// that is no surrogate), as other programs write names, made the UTF-8
// character it names; other text, an incomplete escape included, stays as
// it is.
std::string DecodeDxfEscapes(const char* pText);

}  // namespace zevude_2006_11_1

#endif
