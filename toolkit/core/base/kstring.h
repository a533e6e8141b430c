#ifndef ZEVUDE_CORE_KSTRING_H
#define ZEVUDE_CORE_KSTRING_H

namespace zevude_2006_11_1 {

// The toolkit's 8-bit character string.
//
// Text of up to 62 characters lives inside the object; longer text lives in a
// heap block of exactly length + 1 bytes (made with new[], released with
// delete[]; strings do not use the replaceable allocation functions). Every
// buffer is made for the exact length, so appends normally reallocate.
//
// Instead of reporting errors a string can be invalid: a null C string, an
// invalid source, a failed allocation, a negative length or a substring start
// beyond the end makes it so, and the state spreads through copies and
// concatenations. An invalid string reads as "" with length 0; IsOK is false.
// Assigning valid text makes it valid again.
//
// Number texts are independent of the C locale: an int is written as "%d",
// a float or double as "%f" (six decimals) would write it in the "C" locale.
class KString {
 public:
  // Empty string.
  KString();
  // Copy of the C string; null gives an invalid string.
  KString(const char* pText);
  // Copy of pLength bytes of pBuffer (which may hold NULs); a null buffer or
  // a negative length gives an invalid string.
  KString(const char* pBuffer, int pLength);
  // Copy; an invalid source gives an invalid copy.
  KString(const KString& pOther);
  // The number as "%d".
  explicit KString(int pValue);
  // The number as "%f" (a float is widened to double first).
  explicit KString(float pValue);
  explicit KString(double pValue);
  // pCount copies of pChar; a count of 0 or less gives the empty string.
  KString(char pChar, int pCount);
  // Releases a heap block.
  ~KString();

  // Heap objects.
  // A new empty string made with new; null when the allocation fails.
  static KString* Create();
  // pString, or a new empty string when it is null.
  static KString* CreateIfNull(KString* pString);
  // Deletes pString (null allowed).
  static void DestroyHeap(KString* pString);
  // Deletes pString and returns null when it is non-null and empty;
  // otherwise returns pString.
  static KString* DestroyIfEmpty(KString* pString);
  // pString, or when it is null one static empty string shared by all
  // callers (made on first use, destroyed at exit). Callers must not change
  // the shared string.
  static KString* GetStaticEmpty(KString* pString);

  // State and access.
  // False only for an invalid string.
  bool IsOK() const;
  // True when the length is 0 (an invalid string is empty).
  bool IsEmpty() const { return mLength == 0; }
  int GetLen() const { return mLength; }
  // The text, NUL-terminated; never null ("" for empty and invalid strings).
  const char* Buffer() const { return mData; }
  // Writable text of GetLen() characters (after SetLength, for instance).
  // Must not be written through for an empty or invalid string.
  char* Buffer() { return mData; }
  // The address of the character at pIndex when 0 <= pIndex < length;
  // otherwise the address of a byte of the calling thread that is set to
  // NUL on each such call and belongs to no string.
  char* CharAt(int pIndex);

  // Buffer management.
  // Releases the buffer and leaves the empty state; returns the string.
  KString& Clear();
  // Releases the buffer and makes the string invalid.
  void Invalidate();
  // Releases the buffer and leaves the empty state.
  void FreeBuffer();
  // Hands the heap block to the caller through pBuffer (null when the text
  // is in inline or shared storage) and resets the string to the empty state
  // without freeing anything. The caller releases the block with delete[].
  void DetachBuffer(char*& pBuffer);
  // Makes a buffer for pLength characters, undefined apart from the NUL at
  // pLength. False, and the string invalid, for a negative length or a failed
  // allocation.
  bool SetLength(int pLength);

  // Assignment; each returns the string.
  KString& operator=(const KString& pOther);  // invalid source: invalid
  KString& operator=(const char* pText);      // null: invalid
  KString& operator=(int pValue);             // "%d"
  KString& operator=(float pValue);           // "%f"
  KString& operator=(double pValue);          // "%f"
  KString& operator=(char pChar);             // one character

  // Appends pCount bytes of pBuffer. False, and nothing changed, when the
  // string is invalid, pBuffer is null with a positive count or pCount is
  // negative; false, and the string invalid, when an allocation fails.
  bool Append(const char* pBuffer, int pCount);
  KString& operator+=(const char* pText);       // null: invalid
  KString& operator+=(const KString& pOther);   // invalid source: invalid
  KString& operator+=(char pChar);
  KString& operator+=(int pValue);    // "%d"
  KString& operator+=(float pValue);  // "%f"

  // Comparison. A null argument counts as "".
  // -1, 0 or 1, comparing bytes as unsigned characters.
  int Compare(const char* pText) const;
  // The C library's case-insensitive comparison result (any sign and size)
  // in the "C" locale, whatever the process's locale.
  int CompareNoCase(const char* pText) const;
  bool operator==(const KString& pOther) const;
  bool operator==(const char* pText) const;
  bool operator!=(const KString& pOther) const;
  bool operator!=(const char* pText) const;

  // Search; each returns an index into the text or -1. A start offset beyond
  // the length is clipped to the length; a negative one returns -1.
  // First pChar at or after pStart.
  int Find(char pChar, int pStart = 0) const;
  // Last pChar.
  int ReverseFind(char pChar) const;
  // First character that is in pSet, at or after pStart; -1 for a null set.
  int FindOneOf(const char* pSet, int pStart = 0) const;
  // First occurrence of pText at or after pStart; 0 for a null text.
  int Find(const char* pText, int pStart = 0) const;

  // Tokens: maximal runs of characters none of which is in pDelimiters (null
  // counts as no delimiter). Runs of delimiters give no empty tokens.
  int GetTokenCount(const char* pDelimiters) const;
  // Token pIndex (0-based); the empty string when pIndex is out of range.
  KString GetToken(int pIndex, const char* pDelimiters) const;

  // Substrings. A start equal to the length gives an empty string; a start
  // beyond it, a negative count or an invalid source gives an invalid one. A
  // count reaching past the end stops at the end.
  KString Mid(int pStart, int pCount) const;
  KString Mid(int pStart) const;
  KString Left(int pCount) const;
  // The last pCount characters, or the whole text when pCount exceeds the
  // length.
  KString Right(int pCount) const;
  // Copies pCount characters from pStart into pDestination; false (and the
  // destination invalid) under the rules above.
  bool CopySubstringTo(KString& pDestination, int pCount, int pStart) const;

  // Copies with every byte passed through the C library's toupper / tolower
  // of the "C" locale (ASCII letters only), whatever the process's locale.
  KString Upper() const;
  KString Lower() const;
  // A copy without white space (isspace of the "C" locale): mode 0 at the
  // end only, mode 1 at the start only, any other mode at both ends. An
  // invalid string gives an invalid copy.
  KString Trim(int pMode) const;
  // The same as Trim: mode 0 strips the end, 1 the start, 2 both ends.
  KString Pad(int pMode) const;

  // Replaces the first occurrence of pFind at or after pStart with
  // pReplacement (null counts as ""). False, and nothing changed, when pFind
  // is null or does not occur there. Works for any length.
  bool FindAndReplace(const char* pFind, const char* pReplacement, int pStart = 0);

 private:
  static const int kInlineSize = 64;

  // Resets to the initial empty state (shared empty text) without freeing.
  void InitEmpty();
  // Makes a buffer for pLength characters (the single allocation routine).
  // The previous heap block is handed back through pOld for the caller to
  // delete[] once it has copied the new contents. The NUL at pLength is NOT
  // written: the caller writes it after copying, since the source may lie in
  // the inline buffer. False, and the string invalid, on failure.
  bool MakeBuffer(int pLength, char*& pOld);
  // Sets the text to pLength bytes of pBuffer.
  bool AssignBuffer(const char* pBuffer, int pLength);
  // Sets the text to pFirst followed by pSecond.
  bool ConcatBuffers(const char* pFirst, int pFirstLength, const char* pSecond,
                     int pSecondLength);
  bool OwnsHeapBlock() const;

  char* mData;
  int mLength;
  int mCapacity;
  char mInline[kInlineSize];
};

// Concatenations: a new string, invalid when either side is invalid (a null C
// string counts as invalid).
KString operator+(const KString& pLeft, const KString& pRight);
KString operator+(const KString& pLeft, char pRight);
KString operator+(const KString& pLeft, const char* pRight);
KString operator+(const KString& pLeft, int pRight);  // "%d"

}  // namespace zevude_2006_11_1

#endif
