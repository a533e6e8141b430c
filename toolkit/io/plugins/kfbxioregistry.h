#ifndef ZEVUDE_IO_KFBXIOREGISTRY_H
#define ZEVUDE_IO_KFBXIOREGISTRY_H

#include <atomic>
#include <deque>
#include <shared_mutex>

namespace zevude_2006_11_1 {

class KFbxExporter;
class KFbxImporter;
class KFbxReader;
class KFbxWriter;
class KZevUdeManager;

// Makes a reader for a registered format: (manager, importer, sub-format
// index). The new reader (not open) belongs to the caller; null when none can
// be made.
typedef KFbxReader* (*KFbxReaderCreateCallback)(KZevUdeManager& pManager, KFbxImporter& pImporter,
                                                int pSubFormat);
// The same for writers: (manager, exporter, sub-format index).
typedef KFbxWriter* (*KFbxWriterCreateCallback)(KZevUdeManager& pManager, KFbxExporter& pExporter,
                                                int pSubFormat);
// Answers what a format registers: request 0 the null-terminated extensions
// (one per sub-format), 1 the parallel descriptions, 2 the null-terminated
// version strings of a writer's sub-format, kFbxIONativeRequest a pointer to a
// byte that is 1 for the native FBX format. Null for any other request.
typedef void* (*KFbxIOInfoCallback)(int pRequest, int pSubFormat);

enum : int {
  kFbxIOInfoExtensions = 0,
  kFbxIOInfoDescriptions = 1,
  kFbxIOInfoVersions = 2,
  kFbxIONativeRequest = 0xFBFB,
};

// One readable format.
struct KFbxIOReaderEntry {
  const char* mExtension;    // static text of the format's table
  const char* mDescription;  // static text
  KFbxReaderCreateCallback mCreate;
  int mFirstIndex;  // registry index of the first entry of the same registration
  bool mNative;     // the FBX format
};

// One writable format.
struct KFbxIOWriterEntry {
  const char* mExtension;
  const char* mDescription;
  const char* const* mVersions;  // null-terminated, or null
  KFbxWriterCreateCallback mCreate;
  int mFirstIndex;
  bool mNative;
};

// The formats built into the toolkit, in registration order. Their readers and
// writers live in the format subsystems above this one, which hand their create
// functions over with SetBuiltInReaderCreator / SetBuiltInWriterCreator.
enum EFbxBuiltInFormat {
  eFbxFormatFbx,
  eFbxFormatDxf,
  eFbxFormat3ds,
  eFbxFormatObj,
  eFbxFormatCollada,
  eFbxFormatGltf,
  eFbxBuiltInFormatCount
};

// The reader indices of the built-in formats are the values of
// EFbxBuiltInFormat (0 FBX, both versions, 1 DXF, 2 3DS, 3 OBJ, 4 Collada;
// glTF 5 for ".gltf" and 6 for ".glb");
// their writer indices, the value KFbxExporter::SetFileFormat takes, are
// these, the same in every manager (formats registered later come after).
enum EFbxBuiltInWriter {
  eFbxWriterFbx6Binary = 0,     // "FBX binary (*.fbx)": FBX 6, binary (the native writer)
  eFbxWriterFbx6Ascii = 1,      // "FBX ascii (*.fbx)": FBX 6, text
  eFbxWriterFbx6Encrypted = 2,  // "FBX encrypted (*.fbx)": FBX 6, binary behind a cipher
  eFbxWriterFbx5Binary = 3,     // "FBX 5.0 binary (*.fbx)"
  eFbxWriterFbx5Ascii = 4,      // "FBX 5.0 ascii (*.fbx)"
  eFbxWriterDxf = 5,            // "Autocad DXF (*.dxf)"
  eFbxWriter3ds = 6,            // "3D Studio 3DS (*.3ds)"
  eFbxWriterObj = 7,            // "Alias OBJ (*.obj)"
  eFbxWriterCollada = 8,        // "Collada DAE (*.dae)"
  eFbxWriterGltf = 9,           // "glTF 2.0 (*.gltf)": JSON with its .bin and images beside it
  eFbxWriterGlb = 10,           // "glTF 2.0 binary (*.glb)": one file
};

// Installs the function that makes pFormat's readers (null removes it). Until
// one is installed, the format's entries stay registered and create nothing.
void SetBuiltInReaderCreator(EFbxBuiltInFormat pFormat, KFbxReaderCreateCallback pCreate);
void SetBuiltInWriterCreator(EFbxBuiltInFormat pFormat, KFbxWriterCreateCallback pCreate);
// The functions installed; null when none.
KFbxReaderCreateCallback GetBuiltInReaderCreator(EFbxBuiltInFormat pFormat);
KFbxWriterCreateCallback GetBuiltInWriterCreator(EFbxBuiltInFormat pFormat);

// The list of every readable and writable format: a process-wide object with a
// use count, made by the first AddRef (which registers the built-in formats:
// FBX, DXF, 3DS, OBJ, Collada and glTF, readers and writers, in that order)
// and
// destroyed by the last Release. Each SDK manager holds one count.
//
// Threads: registering takes the registry's lock alone, every look-up shares
// it, so a format registered on one thread while others look up or create
// readers and writers is safe. Entries are never moved or freed while the
// registry lives: an entry pointer stays valid until the last Release.
class KFbxIOPluginRegistry {
 public:
  // Creates the registry on first use and counts one more user.
  static void AddRef();
  // Counts one user less; the last one destroys the registry. Nothing when
  // there is no registry.
  static void Release();

  // Appends one reader entry per extension pInfo lists; pFirstIndex gets the
  // first new index (-1 when none) and pCount the number added.
  void RegisterReader(KFbxReaderCreateCallback pCreate, KFbxIOInfoCallback pInfo,
                      int& pFirstIndex, int& pCount);
  // The same for writers; each entry also takes its sub-format's version list.
  void RegisterWriter(KFbxWriterCreateCallback pCreate, KFbxIOInfoCallback pInfo,
                      int& pFirstIndex, int& pCount);

  int GetReaderFormatCount() const;
  int GetWriterFormatCount() const;
  // The entry at pIndex; null out of range.
  const KFbxIOReaderEntry* GetReaderEntry(int pIndex) const;
  const KFbxIOWriterEntry* GetWriterEntry(int pIndex) const;

  // The index of the FBX reader (writer) entry; -1 until registered.
  int GetNativeReaderFormat() const { return mNativeReaderFormat.load(); }
  int GetNativeWriterFormat() const { return mNativeWriterFormat.load(); }
  // The entry's native flag; false out of range.
  bool IsNativeReaderFormat(int pIndex) const;
  bool IsNativeWriterFormat(int pIndex) const;

  // The first reader whose extension equals pExtension ignoring ASCII case;
  // -1 when none (or for null).
  int FindReaderByExtension(const char* pExtension) const;
  // The same among the writers.
  int FindWriterByExtension(const char* pExtension) const;
  // Finds the reader of pFileName's extension (the text after its last '.').
  // Null name or no '.': false, pIndex untouched. Otherwise pIndex = the
  // reader found or -1; true when found.
  bool DetectReaderFileFormat(const char* pFileName, int& pIndex) const;

  // The reader a file gets when its format is not chosen by the caller (the
  // importer's choice, which zevude-convert makes too): the reader of the
  // format whose mark the file's first bytes show (FormatOfFile: binary or
  // text FBX, Collada, DXF, 3DS), whatever the name says; else the reader of
  // the name's extension (the text after the last '.' of its last
  // component, case ignored); else, for a name without extension, the native
  // FBX reader. -1 when none takes it. pByName (may be null) gets the choice
  // by the name alone (-1 when no reader takes its extension), so that a
  // caller can say when the content and the name disagree; pByContent (may
  // be null) the choice by the content alone (-1 when it shows no format).
  int ChooseReaderFormat(const char* pFileName, int* pByName = nullptr,
                         int* pByContent = nullptr) const;
  // The entry's create callback with (manager, importer, pIndex minus the
  // entry's first index); null out of range or without a callback.
  KFbxReader* CreateReader(KZevUdeManager& pManager, KFbxImporter& pImporter, int pIndex) const;
  // The same for writer entries.
  KFbxWriter* CreateWriter(KZevUdeManager& pManager, KFbxExporter& pExporter, int pIndex) const;

 private:
  KFbxIOPluginRegistry();
  ~KFbxIOPluginRegistry();
  KFbxIOPluginRegistry(const KFbxIOPluginRegistry&) = delete;
  KFbxIOPluginRegistry& operator=(const KFbxIOPluginRegistry&) = delete;

  void RegisterBuiltInFormats();

  // Unlocked forms of the look-ups, for callers holding the lock.
  const KFbxIOReaderEntry* ReaderAt(int pIndex) const;
  const KFbxIOWriterEntry* WriterAt(int pIndex) const;

  mutable std::shared_mutex mLock;
  std::deque<KFbxIOReaderEntry> mReaders;
  std::deque<KFbxIOWriterEntry> mWriters;
  std::atomic<int> mNativeReaderFormat;
  std::atomic<int> mNativeWriterFormat;
  int mUseCount;

  friend KFbxIOPluginRegistry* GetIOPluginRegistry();
};

// The registry; null when none exists.
KFbxIOPluginRegistry* GetIOPluginRegistry();

// The info callbacks of the built-in formats.
void* GetFbxReaderInfo(int pRequest, int pSubFormat);
void* GetFbxWriterInfo(int pRequest, int pSubFormat);
void* GetDxfInfo(int pRequest, int pSubFormat);
void* Get3dsInfo(int pRequest, int pSubFormat);
void* GetObjInfo(int pRequest, int pSubFormat);
void* GetColladaInfo(int pRequest, int pSubFormat);
// The Collada table again, under the name the writer registration uses.
void* LookUpColladaInfo(int pRequest, int pSubFormat);
// The glTF writer's table: "gltf" (sub-format 0) and "glb" (1).
void* GetGltfWriterInfo(int pRequest, int pSubFormat);
// The glTF reader's table: the same two.
void* GetGltfReaderInfo(int pRequest, int pSubFormat);

}  // namespace zevude_2006_11_1

#endif
