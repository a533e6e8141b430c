#ifndef ZEVUDE_DXF_INTERNAL_KDXFNAMES_H
#define ZEVUDE_DXF_INTERNAL_KDXFNAMES_H

#include <string>

namespace zevude_2006_11_1 {

// Symbol names (layers, blocks) as a drawing holds them: ASCII letters,
// digits, '-', '_' and '$' as they are; a letter outside ASCII as the
// drawing's escape "\U+" and four hexadecimal digits of its code point.

// pName (UTF-8) as a symbol name: each character kept or escaped as above;
// any other (a blank, '.', a control character, a character beyond U+FFFF)
// made "_", with pReplaced set.
std::string DxfSymbolName(const std::string& pName, bool& pReplaced);

// pText with every "\U+XXXX" escape (four hexadecimal digits, a code point
// that is no surrogate) made the UTF-8 character it names; other text, an
// incomplete escape included, stays as it is.
std::string DecodeDxfEscapes(const char* pText);

}  // namespace zevude_2006_11_1

#endif
