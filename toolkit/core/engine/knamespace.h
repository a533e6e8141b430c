#ifndef ZEVUDE_CORE_KNAMESPACE_H
#define ZEVUDE_CORE_KNAMESPACE_H

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

// Text helpers of object full names "prefix::name:space:name". Null texts
// read as "". Out strings may not alias the input texts.

// Splits a full name: the text before the last ":::" is part 1; in the rest,
// the text before the last "::" is part 2; in what remains, the text before
// the last ":" is part 3 and the rest part 4. An absent separator leaves its
// part empty. "Model::ns1:ns2:Cube" gives "", "Model", "ns1:ns2", "Cube".
void SplitFullName(const char* pFullName, KString& pPart1, KString& pPart2, KString& pPart3,
                   KString& pPart4);

// pClassPrefix "::" (when not empty), pNameSpacePath ":" (when not empty),
// pName.
void ComposeFullName(KString& pOut, const char* pClassPrefix, const char* pNameSpacePath,
                     const char* pName);

// Joins a name-space prefix with a text: the text without one leading ":"
// when the prefix is empty or the text already holds the prefix followed by
// ":"; the prefix when the text is empty; else prefix ":" text (one ":" only
// when the text starts with one). One trailing ":" is removed. "a:b" with
// "x", ":x" or "a:b:x" gives "a:b:x"; with "" gives "a:b".
void JoinNameSpace(KString& pOut, const char* pPrefix, const char* pText);

// Strips the longest leading part of pText (cut at ":" boundaries) that is
// also a leading part of pPath, with its ":"; the whole text when no part
// matches. Path "a:b" with text "a:b:c" gives "c".
void RemoveNameSpacePath(const char* pPath, const char* pText, KString& pOut);

}  // namespace zevude_2006_11_1

#endif
