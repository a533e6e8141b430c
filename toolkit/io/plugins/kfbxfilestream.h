#ifndef ZEVUDE_IO_KFBXFILESTREAM_H
#define ZEVUDE_IO_KFBXFILESTREAM_H

#include <cstdio>
#include <string>

#include "core/base/kstring.h"
#include "core/files/koutputbuffer.h"
#include "io/plugins/kfbxreader.h"
#include "io/files/kfileview.h"
#include "io/plugins/kfbxwriter.h"
#include "scene/passes/kfbxfilenames.h"

namespace zevude_2006_11_1 {

// The base of the readers of the simple exchange formats (DXF, OBJ): one C
// stream opened for reading, whose whole content the reader takes at Read.
class KFbxFileStreamReader : public KFbxReader {
 public:
  explicit KFbxFileStreamReader(KZevUdeManager& pManager) : KFbxReader(pManager) {}
  // Closes the file.
  ~KFbxFileStreamReader() override;

  // Closes an open file first; opens pFileName for reading. False with error
  // 3 "File not opened" followed by the reason when it cannot: a folder, a
  // FIFO or a device is refused ("not a regular file") without waiting
  // (OpenFileForReading).
  bool FileOpen(const char* pFileName) override;
  // True when the close succeeded or nothing was open.
  bool FileClose() override;
  bool IsFileOpen() override;

  // The name FileOpen was given; empty after FileClose.
  const KString& GetFileName() const { return mFileName; }

 protected:
  // The whole content of the open file into pView (mapped or read, see
  // KFileView::Load). False with error 3 without an open file, error 0 when
  // it cannot be read, and error 0 "not an pFormat file: it holds binary
  // data" (pFormat "OBJ", "DXF" ...) when its first bytes are not text,
  // which are read alone first: such a file is never taken in whole.
  bool ReadOpenFile(KFileView& pView, const char* pFormat);

  FILE* mFile = nullptr;
  KString mFileName;
};

// The base of the writers of the simple exchange formats (DXF, OBJ, 3DS): one
// C stream created for writing, and what they do with the scene before and
// after their body.
class KFbxFileStreamWriter : public KFbxWriter {
 public:
  explicit KFbxFileStreamWriter(KZevUdeManager& pManager) : KFbxWriter(pManager) {}
  // Closes the file.
  ~KFbxFileStreamWriter() override;

  // Closes an open file first; creates pFileName (with staged output, a
  // temporary file beside it). False with writer error 1 "File not opened"
  // followed by the system's reason when it cannot.
  bool FileCreate(const char* pFileName) override;
  // True when the close succeeded or nothing was open; false with writer
  // error 3 and the reason (SetDiskError) when the last bytes cannot be
  // written.
  bool FileClose() override;
  bool IsFileOpen() override;
  // Renames the scene's objects themselves as NameForFile names them; true.
  bool PreprocessScene(KFbxScene& pScene) override;
  // The names of the scene's objects in the file, into pNames (the objects
  // keep their own): clashing names numbered by the scene renamer, every
  // character kept (each writer replaces what its format cannot hold).
  static void NameForFile(KFbxScene& pScene, KFbxFileNames& pNames);
  // Nothing to undo: false.
  bool PostprocessScene(KFbxScene& pScene) override;

  // The name FileCreate was given; empty after FileClose.
  const KString& GetFileName() const { return mFileName; }

 protected:
  // The start of Write: NameForFile into mFileNames, then pFormatOptions
  // (the options when they are of the writer's format, else null) give
  // "TRIANGULATE" and "DEFORMATION". False with writer error 4 ("Stream options not set")
  // without them, 1 without a created file.
  bool StartWrite(KFbxScene& pScene, KFbxStreamOptions* pFormatOptions, bool& pTriangulate,
                  bool& pDeformation);
  // Flushes the stream; false, with writer error 3 and the reason
  // (SetDiskError), when the stream failed at some point.
  bool CheckStream();
  // Writes the pLength bytes at pText to pStream (null: nothing); a failure
  // is kept, with the system's error number, for CheckStream and FileClose
  // to report.
  void WriteText(FILE* pStream, const char* pText, size_t pLength);

  // The output of a text writer for one of its streams (mFile, a companion
  // file's), gathered and written by WriteText in pieces of 64 KiB to the
  // stream the variable it is made with holds then (null: nothing). What it
  // gathers is written by its Flush; the writer flushes before it checks or
  // closes the stream.
  class StreamOutput : public KOutputBuffer {
   public:
    StreamOutput(KFbxFileStreamWriter& pWriter, FILE*& pStream);

   private:
    static void WriteToStream(void* pOutput, const char* pBytes, size_t pCount);

    KFbxFileStreamWriter& mWriter;
    FILE*& mStream;
  };
  // Closes *pStream (null: nothing) and sets it null; false, the system's
  // error number kept, when the close fails.
  bool CloseText(FILE*& pStream);
  // Creates the companion file pTarget beside the output (with staged
  // output, a temporary file beside it) for writing, without a stream
  // buffer (WriteText's pieces go to the file whole); null, the system's
  // error number in pError, when it cannot: EINVAL for a FIFO, a device or
  // anything else there that is not a regular file, which is never opened,
  // EEXIST when pTarget is another name of the output, or of a file the
  // write makes already, which a second content would overwrite
  // (KFbxWriter::CreateCompanionOutput).
  FILE* CreateCompanion(const char* pTarget, int& pError);
  // pStream (null: null) without a stream buffer.
  static FILE* Unbuffered(FILE* pStream);
  // Sets writer error 3 with the reason of the first failed transfer
  // (WriteFailureText: "Out of disk space" with the system's text when the
  // disk was full, else "Unable to write the file" with it).
  void SetDiskError();

  FILE* mFile = nullptr;
  KString mFileName;
  // The names the objects take in the file of the write StartWrite began
  // (the scene's objects keep their own).
  KFbxFileNames mFileNames;
  // The system's error number of the first failed transfer; 0 when none.
  int mStreamError = 0;
};

}  // namespace zevude_2006_11_1

#endif
