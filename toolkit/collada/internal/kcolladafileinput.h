// The file as libxml2 reads it for the Collada document: a megabyte at a
// time (more while a list's text is longer), and with the text of every
// "float_array" element that holds only number text taken out on the way,
// however long, so that libxml2 need not walk the largest texts of a
// document byte by byte. Such a text is handed to the parse beside the
// stream (ColladaTakenText); in the stream only its line breaks stay, so
// that libxml2 counts the lines as in the file. Private to the Collada
// subsystem.
#ifndef ZEVUDE_COLLADA_INTERNAL_KCOLLADAFILEINPUT_H
#define ZEVUDE_COLLADA_INTERNAL_KCOLLADAFILEINPUT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace zevude_2006_11_1 {

// The text of a "float_array" taken out of the stream: which one it is (the
// number of "float_array" start tags without a prefix before it in the
// document) and its text as the file holds it.
struct ColladaTakenText {
  uint64_t ordinal;
  // length bytes, then a zero.
  std::unique_ptr<char[]> text;
  size_t length;
};

class ColladaFileInput {
 public:
  ColladaFileInput() = default;
  ~ColladaFileInput() { Close(this); }
  ColladaFileInput(const ColladaFileInput&) = delete;
  ColladaFileInput& operator=(const ColladaFileInput&) = delete;

  // What Open found.
  enum class Opened : uint8_t {
    eRead,        // the file is read through this input
    eCompressed,  // it starts as a compressed file, which libxml2 unpacks
                  // as it reads files itself: it is read by DescriptorName
    eFailed       // its first bytes cannot be read (nothing then held)
  };
  // Takes pStream, a regular file open for reading, which the input owns
  // from now on (null counts as eFailed); it is read from its start.
  Opened Open(std::FILE* pStream);
  // The name that opens again the very file held (eCompressed), whatever
  // its own name leads to now: the name of its descriptor in /proc.
  std::string DescriptorName() const;
  // libxml2's input callbacks, pContext the input: up to pLength bytes of
  // the stream into pOut, their count (0 at the end, -1 for a read error);
  // Close closes the file.
  static int Read(void* pContext, char* pOut, int pLength);
  static int Close(void* pContext);
  // The texts taken out and not yet taken back, in document order.
  std::deque<ColladaTakenText>& Taken() { return mTaken; }

 private:
  enum State : uint8_t { eText, eComment, eCData, eInstruction };
  enum ScanResult : uint8_t { eSpanSet, eNeedMore };

  // Decides what follows mNext (mCopyEnd and what a taken text needs);
  // eNeedMore when that needs bytes beyond mEnd, which pFinal says there
  // are none of.
  ScanResult Scan(bool pFinal);
  // What follows the "<float_array" start tag at mNext: a taken text, or
  // the tag left to be read as it is.
  ScanResult ScanList(bool pFinal);
  // The first bytes decide whether texts are taken at all: an encoding in
  // which the bytes of number text and markup are those of ASCII.
  void Start();
  // Moves the bytes not yet handed on to the front of the buffer and reads
  // more behind them; false when none could be read (the end of the file,
  // a read error, or a full buffer).
  bool Refill();
  // Doubles the full buffer when the scan needs more of a list's text than
  // it holds (a text is taken whatever its length); false otherwise, or
  // when it cannot grow.
  bool Grow();

  std::FILE* mFile = nullptr;
  std::vector<char> mBuffer;
  size_t mNext = 0;
  size_t mEnd = 0;
  bool mAtEnd = false;
  bool mError = false;
  bool mStarted = false;
  bool mTaking = false;
  State mState = eText;
  // Bytes from mNext to mCopyEnd go on as they are; then, for a taken
  // text, its line breaks, and the stream goes on at mSkipTo.
  size_t mCopyEnd = 0;
  bool mTakePending = false;
  size_t mSkipTo = 0;
  std::string mBreaks;
  size_t mBreakNext = 0;
  uint64_t mOrdinal = 0;
  // Set by a scan that needs more of a list's text than the buffer holds.
  bool mGrowForList = false;
  std::deque<ColladaTakenText> mTaken;
};

}  // namespace zevude_2006_11_1

#endif
