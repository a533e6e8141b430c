/*
 * Keeps the process-wide table of readable and writable file formats and turns a table index into
 * a reader or writer. Each format answers an info callback with static tables, and registration
 * makes one entry per extension from them, so the order of registration and of the tables fixes
 * the indices. The entries of the built-in formats hold small template functions that look up the
 * installed creator at each call. A look-up by extension or by file content gives an index, which
 * CreateReader and CreateWriter turn into a sub-format number. GetIOPluginRegistry answers null
 * until a first AddRef has succeeded.
 */
#include "io/plugins/kfbxioregistry.h"

#include <cstring>
#include <mutex>
#include <new>

#include "core/base/kasciitext.h"
#include "core/base/kstring.h"
#include "core/files/kpath.h"
#include "io/files/kfilecontent.h"

namespace zevude_2006_11_1 {

namespace {

// The registry and its use count: made and destroyed under gRegistryLife,
// read without it by the managers that hold a count.
std::atomic<KFbxIOPluginRegistry*> gRegistry{nullptr};
// Makes creation, counting and destruction one step each. It is separate from the registry's own
// mLock, which the constructor takes while this one is held.
std::mutex gRegistryLife;

// Indexed by EFbxBuiltInFormat, null until a creator is installed. The slots lie outside the
// registry, so the creators outlast its destruction and serve the next one.
std::atomic<KFbxReaderCreateCallback> gReaderCreators[eFbxBuiltInFormatCount] = {};
std::atomic<KFbxWriterCreateCallback> gWriterCreators[eFbxBuiltInFormatCount] = {};

// The registered entries call the creator installed at the time of the call,
// so a format subsystem may hand its functions over before or after the
// registry exists.
template <EFbxBuiltInFormat F>
KFbxReader* CreateBuiltInReader(KZevUdeManager& pManager, KFbxImporter& pImporter, int pSub) {
  // Loaded once into a local, so the null test and the call see the same pointer even when another
  // thread replaces the creator in between.
  const KFbxReaderCreateCallback lCreate = gReaderCreators[F].load();
  return lCreate ? lCreate(pManager, pImporter, pSub) : nullptr;
}
template <EFbxBuiltInFormat F>
KFbxWriter* CreateBuiltInWriter(KZevUdeManager& pManager, KFbxExporter& pExporter, int pSub) {
  const KFbxWriterCreateCallback lCreate = gWriterCreators[F].load();
  return lCreate ? lCreate(pManager, pExporter, pSub) : nullptr;
}

const char* const kFbxReaderExtensions[] = {"fbx", nullptr};
const char* const kFbxReaderDescriptions[] = {"FBX (*.fbx)", nullptr};
// The position in this table is the writer's sub-format and, since FBX registers first, also its
// registry index: position 3 is FBX 5.0 binary. The descriptions must keep the same length and
// order, and both must agree with EFbxBuiltInWriter.
const char* const kFbxWriterExtensions[] = {"fbx", "fbx", "fbx", "fbx", "fbx", nullptr};
const char* const kFbxWriterDescriptions[] = {
    "FBX binary (*.fbx)",     "FBX ascii (*.fbx)",      "FBX encrypted (*.fbx)",
    "FBX 5.0 binary (*.fbx)", "FBX 5.0 ascii (*.fbx)", nullptr};
const char* const kFbx6Versions[] = {"FBX200611", "FBX200608", "FBX200602_MB75",
                                     "FBX200508_ZI70", "FBX60_MB60", nullptr};
const char* const kFbx5Versions[] = {"ZIZ53_OZ55", nullptr};
// Not const because the info callbacks return a plain void*; IsNative reads the byte through the
// address they give out.
unsigned char gNativeByte = 1;

const char* const kDxfExtensions[] = {"dxf", nullptr};
const char* const kDxfDescriptions[] = {"Autocad DXF (*.dxf)", nullptr};
const char* const k3dsExtensions[] = {"3ds", nullptr};
const char* const k3dsDescriptions[] = {"3D Studio 3DS (*.3ds)", nullptr};
const char* const kObjExtensions[] = {"obj", nullptr};
const char* const kObjDescriptions[] = {"Alias OBJ (*.obj)", nullptr};
const char* const kColladaExtensions[] = {"dae", nullptr};
const char* const kColladaDescriptions[] = {"Collada DAE (*.dae)", nullptr};
const char* const kGltfWriterExtensions[] = {"gltf", "glb", nullptr};
const char* const kGltfWriterDescriptions[] = {"glTF 2.0 (*.gltf)", "glTF 2.0 binary (*.glb)", nullptr};
const char* const kGltfReaderExtensions[] = {"gltf", "glb", nullptr};
const char* const kGltfReaderDescriptions[] = {"glTF 2.0 (*.gltf)", "glTF 2.0 binary (*.glb)", nullptr};

// The answer of a format that lists only extensions and descriptions.
void* ExtensionListInfo(int pRequest, const char* const* pExtensions, const char* const* pDescriptions) {
  // The casts only fit the void* return type; RegisterEntries goes back to const pointers before
  // reading. Requests for versions or the native flag end in null, which registration takes as no
  // version list and not native.
  switch (pRequest) {
    case kFbxIOInfoExtensions:
      return const_cast<char**>(pExtensions);
    case kFbxIOInfoDescriptions:
      return const_cast<char**>(pDescriptions);
    default:
      return nullptr;
  }
}

}  // namespace

void* GetFbxReaderInfo(int pRequest, int /*pSubFormat*/) {
  if (pRequest == kFbxIONativeRequest) return &gNativeByte;
  return ExtensionListInfo(pRequest, kFbxReaderExtensions, kFbxReaderDescriptions);
}

// Only the versions depend on the sub-format: 0 to 2 share the FBX 6 list, 3 and 4 the FBX 5 list,
// and any other number gets null.
void* GetFbxWriterInfo(int pRequest, int pSubFormat) {
  if (pRequest == kFbxIONativeRequest) return &gNativeByte;
  if (pRequest == kFbxIOInfoVersions) {
    if (pSubFormat >= 0 && pSubFormat <= 2) return const_cast<char**>(kFbx6Versions);
    if (pSubFormat == 3 || pSubFormat == 4) return const_cast<char**>(kFbx5Versions);
    return nullptr;
  }
  return ExtensionListInfo(pRequest, kFbxWriterExtensions, kFbxWriterDescriptions);
}

void* GetDxfInfo(int pRequest, int) { return ExtensionListInfo(pRequest, kDxfExtensions, kDxfDescriptions); }
void* Get3dsInfo(int pRequest, int) { return ExtensionListInfo(pRequest, k3dsExtensions, k3dsDescriptions); }
void* GetObjInfo(int pRequest, int) { return ExtensionListInfo(pRequest, kObjExtensions, kObjDescriptions); }
void* GetColladaInfo(int pRequest, int) {
  return ExtensionListInfo(pRequest, kColladaExtensions, kColladaDescriptions);
}
void* LookUpColladaInfo(int pRequest, int pSubFormat) {
  return GetColladaInfo(pRequest, pSubFormat);
}

void* GetGltfWriterInfo(int pRequest, int) {
  return ExtensionListInfo(pRequest, kGltfWriterExtensions, kGltfWriterDescriptions);
}

void* GetGltfReaderInfo(int pRequest, int) {
  return ExtensionListInfo(pRequest, kGltfReaderExtensions, kGltfReaderDescriptions);
}

// A format outside the enumeration is ignored silently. Entries already registered read the slot
// at each call, so a change takes effect with the next reader made.
void SetBuiltInReaderCreator(EFbxBuiltInFormat pFormat, KFbxReaderCreateCallback pCreate) {
  if (pFormat >= 0 && pFormat < eFbxBuiltInFormatCount) gReaderCreators[pFormat] = pCreate;
}

void SetBuiltInWriterCreator(EFbxBuiltInFormat pFormat, KFbxWriterCreateCallback pCreate) {
  if (pFormat >= 0 && pFormat < eFbxBuiltInFormatCount) gWriterCreators[pFormat] = pCreate;
}

KFbxReaderCreateCallback GetBuiltInReaderCreator(EFbxBuiltInFormat pFormat) {
  return pFormat >= 0 && pFormat < eFbxBuiltInFormatCount ? gReaderCreators[pFormat].load() : nullptr;
}

KFbxWriterCreateCallback GetBuiltInWriterCreator(EFbxBuiltInFormat pFormat) {
  return pFormat >= 0 && pFormat < eFbxBuiltInFormatCount ? gWriterCreators[pFormat].load() : nullptr;
}

// Takes no lock and adds no count, so the pointer is good only while a count from AddRef is held.
KFbxIOPluginRegistry* GetIOPluginRegistry() { return gRegistry.load(); }

KFbxIOPluginRegistry::KFbxIOPluginRegistry()
    : mNativeReaderFormat(-1), mNativeWriterFormat(-1), mUseCount(0) {
  RegisterBuiltInFormats();
}

KFbxIOPluginRegistry::~KFbxIOPluginRegistry() = default;

// The registry is built, published and counted under one lock, so two first users cannot build
// two, and a last Release cannot delete it between the load and the increment.
void KFbxIOPluginRegistry::AddRef() {
  std::lock_guard<std::mutex> lLife(gRegistryLife);
  KFbxIOPluginRegistry* lRegistry = gRegistry.load();
  if (!lRegistry) {
    try {
      lRegistry = new KFbxIOPluginRegistry();
    } catch (...) {
      // A failed construction adds no count and throws nothing to the caller; GetIOPluginRegistry
      // still answers null afterwards.
      return;
    }
    gRegistry.store(lRegistry);
  }
  ++lRegistry->mUseCount;
}

void KFbxIOPluginRegistry::Release() {
  std::lock_guard<std::mutex> lLife(gRegistryLife);
  KFbxIOPluginRegistry* lRegistry = gRegistry.load();
  if (!lRegistry) return;
  if (--lRegistry->mUseCount <= 0) {
    // Unpublished before the delete, so that GetIOPluginRegistry does not hand out an object
    // already being destroyed.
    gRegistry.store(nullptr);
    delete lRegistry;
  }
}

namespace {

// Appends one entry per extension pInfo lists to pEntries, made by pMake(sub-
// format, extension, description, first index, native flag); the first new
// index goes to pFirstIndex (-1 when none) and the number added to pCount.
template <typename Entry, typename Make>
void RegisterEntries(std::deque<Entry>& pEntries, KFbxIOInfoCallback pInfo, int& pFirstIndex,
                     int& pCount, Make pMake) {
  // Set before any early return, so that a caller reusing its variables does not read the result
  // of an earlier registration.
  pFirstIndex = -1;
  pCount = 0;
  if (!pInfo) return;
  // Each table covers all sub-formats, so it is asked for once, with 0. A description table needs
  // an entry for each extension, since only the end of the extensions stops the loop.
  const char* const* lExtensions = static_cast<const char* const*>(pInfo(kFbxIOInfoExtensions, 0));
  const char* const* lDescriptions =
      static_cast<const char* const*>(pInfo(kFbxIOInfoDescriptions, 0));
  if (!lExtensions) return;
  // Shared by all entries of this call as the base for their sub-formats. The glTF writers follow
  // nine others, so their base is 9 and "glb", at index 10, is sub-format 1.
  const int lBase = static_cast<int>(pEntries.size());
  for (int i = 0; lExtensions[i]; ++i) {
    const Entry lEntry = pMake(i, lExtensions[i], lDescriptions ? lDescriptions[i] : "", lBase);
    try {
      pEntries.push_back(lEntry);
    } catch (...) {
      // Entries appended before the failure stay registered and pCount tells how many; if even the
      // first fails, pFirstIndex stays -1.
      break;
    }
    if (pFirstIndex < 0) pFirstIndex = static_cast<int>(pEntries.size()) - 1;
    ++pCount;
  }
}

bool IsNative(KFbxIOInfoCallback pInfo, int pSubFormat) {
  const unsigned char* lNative =
      static_cast<const unsigned char*>(pInfo(kFbxIONativeRequest, pSubFormat));
  return lNative && *lNative != 0;
}

}  // namespace

void KFbxIOPluginRegistry::RegisterReader(KFbxReaderCreateCallback pCreate,
                                          KFbxIOInfoCallback pInfo, int& pFirstIndex,
                                          int& pCount) {
  // Held alone for the whole call, which keeps the entries of one registration next to each other.
  // pInfo runs under this lock, so it must not call the registry's locking methods: the lock is
  // not recursive.
  std::unique_lock<std::shared_mutex> lLock(mLock);
  RegisterEntries(mReaders, pInfo, pFirstIndex, pCount,
                  [&](int pSub, const char* pExtension, const char* pDescription, int pBase) {
                    return KFbxIOReaderEntry{pExtension, pDescription, pCreate, pBase,
                                             IsNative(pInfo, pSub)};
                  });
}

void KFbxIOPluginRegistry::RegisterWriter(KFbxWriterCreateCallback pCreate,
                                          KFbxIOInfoCallback pInfo, int& pFirstIndex,
                                          int& pCount) {
  std::unique_lock<std::shared_mutex> lLock(mLock);
  RegisterEntries(mWriters, pInfo, pFirstIndex, pCount,
                  [&](int pSub, const char* pExtension, const char* pDescription, int pBase) {
                    // The versions are asked before the native flag.
                    const char* const* lVersions =
                        static_cast<const char* const*>(pInfo(kFbxIOInfoVersions, pSub));
                    // The entry keeps the pointers and copies no text, so the tables pInfo returns
                    // must live as long as the registry.
                    return KFbxIOWriterEntry{pExtension, pDescription, lVersions, pCreate, pBase,
                                             IsNative(pInfo, pSub)};
                  });
}

// The order of these calls fixes the indices callers use: readers come out as FBX 0, DXF 1, 3DS 2,
// OBJ 3, Collada 4, glTF 5 and 6. Moving a writer call would break the values of
// EFbxBuiltInWriter.
void KFbxIOPluginRegistry::RegisterBuiltInFormats() {
  mNativeReaderFormat = -1;
  mNativeWriterFormat = -1;
  int lFirst = -1;
  int lCount = 0;

  RegisterReader(&CreateBuiltInReader<eFbxFormatFbx>, &GetFbxReaderInfo, lFirst, lCount);
  // Taken at once, because the next registration overwrites lFirst.
  if (lFirst >= 0 && lCount >= 0) mNativeReaderFormat = lFirst;
  RegisterReader(&CreateBuiltInReader<eFbxFormatDxf>, &GetDxfInfo, lFirst, lCount);
  RegisterReader(&CreateBuiltInReader<eFbxFormat3ds>, &Get3dsInfo, lFirst, lCount);
  RegisterReader(&CreateBuiltInReader<eFbxFormatObj>, &GetObjInfo, lFirst, lCount);
  RegisterReader(&CreateBuiltInReader<eFbxFormatCollada>, &GetColladaInfo, lFirst, lCount);
  RegisterReader(&CreateBuiltInReader<eFbxFormatGltf>, &GetGltfReaderInfo, lFirst, lCount);

  RegisterWriter(&CreateBuiltInWriter<eFbxFormatFbx>, &GetFbxWriterInfo, lFirst, lCount);
  if (lFirst >= 0 && lCount >= 0) mNativeWriterFormat = lFirst;
  RegisterWriter(&CreateBuiltInWriter<eFbxFormatDxf>, &GetDxfInfo, lFirst, lCount);
  RegisterWriter(&CreateBuiltInWriter<eFbxFormat3ds>, &Get3dsInfo, lFirst, lCount);
  RegisterWriter(&CreateBuiltInWriter<eFbxFormatObj>, &GetObjInfo, lFirst, lCount);
  RegisterWriter(&CreateBuiltInWriter<eFbxFormatCollada>, &LookUpColladaInfo, lFirst, lCount);
  RegisterWriter(&CreateBuiltInWriter<eFbxFormatGltf>, &GetGltfWriterInfo, lFirst, lCount);
}

// The address stays valid after the caller unlocks, because appending to a deque does not move its
// elements.
const KFbxIOReaderEntry* KFbxIOPluginRegistry::ReaderAt(int pIndex) const {
  if (pIndex < 0 || pIndex >= static_cast<int>(mReaders.size())) return nullptr;
  return &mReaders[static_cast<size_t>(pIndex)];
}

const KFbxIOWriterEntry* KFbxIOPluginRegistry::WriterAt(int pIndex) const {
  if (pIndex < 0 || pIndex >= static_cast<int>(mWriters.size())) return nullptr;
  return &mWriters[static_cast<size_t>(pIndex)];
}

int KFbxIOPluginRegistry::GetReaderFormatCount() const {
  std::shared_lock<std::shared_mutex> lLock(mLock);
  return static_cast<int>(mReaders.size());
}

int KFbxIOPluginRegistry::GetWriterFormatCount() const {
  std::shared_lock<std::shared_mutex> lLock(mLock);
  return static_cast<int>(mWriters.size());
}

const KFbxIOReaderEntry* KFbxIOPluginRegistry::GetReaderEntry(int pIndex) const {
  std::shared_lock<std::shared_mutex> lLock(mLock);
  return ReaderAt(pIndex);
}

const KFbxIOWriterEntry* KFbxIOPluginRegistry::GetWriterEntry(int pIndex) const {
  std::shared_lock<std::shared_mutex> lLock(mLock);
  return WriterAt(pIndex);
}

// The lock is already released when the flag is read; this works because entries are not changed
// or removed once appended.
bool KFbxIOPluginRegistry::IsNativeReaderFormat(int pIndex) const {
  const KFbxIOReaderEntry* lEntry = GetReaderEntry(pIndex);
  return lEntry && lEntry->mNative;
}

bool KFbxIOPluginRegistry::IsNativeWriterFormat(int pIndex) const {
  const KFbxIOWriterEntry* lEntry = GetWriterEntry(pIndex);
  return lEntry && lEntry->mNative;
}

int KFbxIOPluginRegistry::FindReaderByExtension(const char* pExtension) const {
  if (!pExtension) return -1;
  std::shared_lock<std::shared_mutex> lLock(mLock);
  for (size_t i = 0; i < mReaders.size(); ++i) {
    if (EqualNoCase(mReaders[i].mExtension, pExtension)) return static_cast<int>(i);
  }
  return -1;
}

// Among entries with the same extension the lowest index wins: "fbx" gives 0, the binary FBX 6
// writer, so the other FBX forms have to be chosen by index.
int KFbxIOPluginRegistry::FindWriterByExtension(const char* pExtension) const {
  if (!pExtension) return -1;
  std::shared_lock<std::shared_mutex> lLock(mLock);
  for (size_t i = 0; i < mWriters.size(); ++i) {
    if (EqualNoCase(mWriters[i].mExtension, pExtension)) return static_cast<int>(i);
  }
  return -1;
}

bool KFbxIOPluginRegistry::DetectReaderFileFormat(const char* pFileName, int& pIndex) const {
  if (!pFileName) return false;
  const char* lDot = std::strrchr(pFileName, '.');
  if (!lDot) return false;
  // Overwritten even when the search fails, with -1. For "scene.v2.obj" the text looked up is
  // "obj", which gives 3.
  pIndex = FindReaderByExtension(lDot + 1);
  return pIndex != -1;
}

// Content beats name. A file "scene.obj" that holds FBX data gets 3 in pByName, 0 in pByContent,
// and 0 is returned. If the content shows no format, the choice by name stands. Both outputs are
// reset first, so they hold -1 for a null name too.
int KFbxIOPluginRegistry::ChooseReaderFormat(const char* pFileName, int* pByName,
                                             int* pByContent) const {
  if (pByName) *pByName = -1;
  if (pByContent) *pByContent = -1;
  if (!pFileName) return -1;
  const KString lExtension = ExtractFileExtension(pFileName);
  const int lByName = lExtension.IsEmpty() ? GetNativeReaderFormat()
                                           : FindReaderByExtension(lExtension.Buffer());
  if (pByName) *pByName = lByName;
  const int lByContent = FindReaderByExtension(FormatOfFile(pFileName));
  if (pByContent) *pByContent = lByContent;
  return lByContent >= 0 ? lByContent : lByName;
}

KFbxReader* KFbxIOPluginRegistry::CreateReader(KZevUdeManager& pManager, KFbxImporter& pImporter,
                                               int pIndex) const {
  const KFbxIOReaderEntry* lEntry = GetReaderEntry(pIndex);
  if (!lEntry || !lEntry->mCreate) return nullptr;
  // The creator counts from its own first entry: reader 6 with base 5 becomes sub-format 1. No
  // registry lock is held during the call, so the creator may use the look-ups.
  return lEntry->mCreate(pManager, pImporter, pIndex - lEntry->mFirstIndex);
}

KFbxWriter* KFbxIOPluginRegistry::CreateWriter(KZevUdeManager& pManager, KFbxExporter& pExporter,
                                               int pIndex) const {
  const KFbxIOWriterEntry* lEntry = GetWriterEntry(pIndex);
  // A built-in entry passes this test even with no creator installed; its template function then
  // returns the null.
  if (!lEntry || !lEntry->mCreate) return nullptr;
  return lEntry->mCreate(pManager, pExporter, pIndex - lEntry->mFirstIndex);
}

}  // namespace zevude_2006_11_1
