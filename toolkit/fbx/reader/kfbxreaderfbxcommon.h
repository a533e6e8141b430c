#ifndef ZEVUDE_FBX_KFBXREADERFBXCOMMON_H
#define ZEVUDE_FBX_KFBXREADERFBXCOMMON_H

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/base/kitemarray.h"
#include "core/base/kstring.h"
#include "io/plugins/kfbxreader.h"

namespace zevude_2006_11_1 {

class IFbxObject;
class KFCurveNode;
class KFbx;
class KFbxGeometryBase;
class KgeTVector;
class KFbxLayerContainer;
class KFbxLayerElementColor;
class KFbxLayerElementMaterial;
class KFbxLayerElementNormal;
class KFbxLayerElementPolygonGroup;
class KFbxLayerElementTexture;
class KFbxLayerElementUV;
class KFbxMesh;
class KFbxImporter;
class KFbxObject;
class KFbxScene;
class KFbxStreamOptions;
class KFbxStreamOptionsFbx;
class KSortedPointerMap;
class KFbxStreamOptionsFbxReader;
class KFbxTakeInfo;
class KFbxSurfaceMaterial;
class KFbxTexture;
class KFbxVideo;
class KZevUdeManager;

// Option values by key; nothing when the set has no option pKey.
void SetOptionInt(KFbxStreamOptions& pOptions, const char* pKey, int pValue);
void SetOptionBool(KFbxStreamOptions& pOptions, const char* pKey, bool pValue);
void SetOptionText(KFbxStreamOptions& pOptions, const char* pKey, const char* pValue);

// Texts of the layer-element blocks, compared whole and exactly; 0 for any
// text not listed. Mapping modes: "ByVertice" 1, "ByPolygonVertex" 2,
// "ByPolygon" 3, "ByEdge" 4 (not in FBX 5 files), "AllSame" 5. Reference
// modes: "Index" 1, "IndexToDirect" 2. Texture blend modes: "Add" 1,
// "Modulate" 2, "Modulate2" 3, "MaxBlend" 4. A null text gives 0.
int GetMappingModeFromName(const char* pName);
int GetFbx5MappingModeFromName(const char* pName);
int GetReferenceModeFromName(const char* pName);
int GetBlendModeFromName(const char* pName);

// pCount vectors of three doubles each (fourth component 0) from the open
// field into pVectors (may be null: nothing read).
void ReadDoubleTriples(KFbx& pFbx, KgeTVector* pVectors, int pCount);
// "Vertices" of the current block (three doubles a point, a short last
// point dropped) as pGeometry's control points. Nothing without the field.
void ReadMeshVertices(IFbxObject& pFbx, KFbxGeometryBase& pGeometry);

// Every "Channel" field of the current block into pNode (children it names
// filled or made), until none is left.
void ReadChannels(KFbx& pFbx, KFCurveNode& pNode);
// ReadChannels into the root curve node of pObject's default take; nothing
// for an object without take nodes.
void ReadDefaultTakeChannels(KFbx& pFbx, KFbxObject& pObject);

// Whether a model name marks a template file: its text after the last ":"
// (the whole name without one) is "~fbxexport~".
bool IsTemplateModelName(const char* pName);

// The "Summary" field of pOptions at the current depth of pFbx: "Version"
// 101, "Template", "PasswordProtection", "ContentCount" (its "Version" the
// text "100"), the scene information when there is one, and "Takes" with
// every take description.
void WriteSummary(KFbx& pFbx, const KFbxStreamOptionsFbx& pOptions);

// An extracted media file pFileName holding the TIFF bytes the writer made
// of an image of another format (pOriginalFilename): read (and so removed),
// the name changed to ".tif", then handed to pManager's image converters,
// or written back as that ".tif" file when the manager has none;
// pRelativeName empties when the name changed. Nothing happens when the
// TIFF read fails. Callers pass only files their own read extracted.
void ConvertExtractedMedia(KZevUdeManager& pManager, const char* pOriginalFilename,
                           KString& pFileName, KString& pRelativeName);

// The file fields of a video block after its property list, as both readers
// read them: "UseMipMap"; "OriginalFormat" and "OriginalFilename" when
// "Version" is above 100; "Filename" (passed over: the name is the video's
// own); "RelativeFilename"; and "Content", extracted beside the read file
// and, when the writer stored a TIFF conversion, converted back
// (ConvertExtractedMedia). The video then takes the resulting file and
// relative names. True when the file name is not empty.
bool ReadVideoFileFields(IFbxObject& pFbx, KZevUdeManager& pManager, KFbxVideo& pVideo);

// The form of an object's property block: its field name, the name of its
// entries and the number of texts before an entry's values (FBX 6
// "Properties60" of "Property" entries: name, type, flags; FBX 7
// "Properties70" of "P" entries: name, type, label, flags).
struct KFbxPropertyBlockForm {
  const char* mBlock;
  const char* mEntry;
  uint32_t mEntryLength;
  uint32_t mTexts;
};

// What the FBX readers share: the field file they own, the importer that
// made them, the options of the read in progress and the camera resolution
// of the file header. The reader slots here have one body for all readers;
// each reader supplies GetReadOptionsFromFile and ReadFromFile.
class KFbxReaderFbxCommon : public KFbxReader {
 public:
  KFbxReaderFbxCommon(KZevUdeManager& pManager, KFbxImporter& pImporter);
  // Closes the field file when one is open.
  ~KFbxReaderFbxCommon() override;

  // The file's version: 6100 gives 6, 1, 0. Zeros without a field file.
  void GetVersion(int& pMajor, int& pMinor, int& pRevision) override;
  // Joins pFileName to the current folder and opens it (header, version
  // check, sections listed; no section open): the file of that name,
  // whatever its extension; a name without the extension "fbx" that names
  // no file at all is opened with ".fbx" appended. The header's camera
  // resolution is kept when width and height are non-zero and its mode is
  // not empty. A file of major version 7 or more gives true with nothing
  // open but its version, for the importer to refuse (a damaged version 7
  // file too). False with the field
  // file's error 0-4 (any other becomes 7
  // "Unidentified error") and its text as the message (for a file older
  // than FBX 5, see NameUnreadVersion).
  bool FileOpen(const char* pFileName) override;
  // Keeps pProbe, a reader whose FileOpen has just succeeded on the file
  // this reader is made for: the next FileOpen of the same file takes the
  // probe's open field file over instead of opening and loading the file a
  // second time. Until then this reader has no file open; FileClose or
  // FileOpen of another file lets the probe go.
  void KeepProbe(std::unique_ptr<KFbxReaderFbxCommon> pProbe);
  // Closes and destroys the field file. True.
  bool FileClose() override;
  bool IsFileOpen() override;
  // GetReadOptionsFromFile / ReadFromFile on the reader's own field file.
  KFbxStreamOptions* GetReadOptions(bool pParseFile = true) override;
  bool Read(KFbxScene& pScene, KFbxStreamOptions* pOptions) override;
  // The file read in pFile's place (the project file in its project data
  // folder, or the name with ".fbx" appended): the one opened when pFile is
  // open, else the project file the folder holds; then the folders the
  // reads of the open file wrote embedded media into.
  KFbxCompanionFiles GetCompanionFiles(const char* pFile) const override;
  // Copies the header's camera resolution out when the file had one.
  bool GetCurrentCameraResolution(KString& pCameraName, KString& pResolutionMode, double& pWidth,
                                  double& pHeight) override;

  // The field file (null when none is open).
  IFbxObject* GetFieldFile() const { return mFbx; }
  KFbxImporter& GetImporter() const { return mImporter; }

  // Summary and takes, shared by both readers -------------------------------

  // The read options of the file (owned by the caller), on pFbx (a field
  // file opened by someone else) or the reader's own file. With no section
  // open: from the "Summary" extension section when the file has one (then
  // DetectLayout(true)); else, with pParseFile, from a scan of the main
  // section (DetectLayout(false), ReadContentInformation). With a section
  // open: the scan with pParseFile. Reading never writes: a file without
  // summary is scanned on every request. Null, with error 3 "File not
  // opened" without a file, or when nothing could be read.
  KFbxStreamOptions* ReadOptionsFromFile(KFbx* pFbx, bool pParseFile);
  // Changes the scene information and the take descriptions (by position) of
  // the file's summary to pOptions' and writes the summary back where the
  // file accepts it; an opened file never does. False in every case.
  bool UpdateFileSummary(KFbxStreamOptions* pOptions);

 protected:
  // Sets the layout of the file whose main section is (pProbe clear) or can
  // be (pProbe set) opened; nothing here.
  virtual void DetectLayout(bool pProbe);
  // The scan of the open main section into the current options: password
  // flag, "Model" and "Device" counts, template mark and takes.
  virtual void ReadContentInformation();
  // Finds the last extension section holding "Summary" (its index in
  // pSectionIndex) and reads it into the current options. False when none.
  bool ReadSummarySection(int& pSectionIndex);
  // The take descriptions and "CURRENT TAKE NAME" of the current options from
  // the current block's "Takes".
  void ReadTakesInfo();
  // Appends (pOverwrite: in place of the last extension section) a section
  // holding the summary of the current options. False, the field file's
  // error cleared, when the file refuses a new section.
  bool WriteSummarySection(bool pOverwrite);

  // The selected takes of the options from "Takes" into pScene, each with a
  // copy of its description named after its import name; the take of
  // "CURRENT TAKE NAME" (by the import name of its description) becomes
  // current. False when a take could not be read or kept (the others are
  // still read).
  bool ReadTakes(KFbxScene& pScene);
  // Gives pScene a copy of the description of the take just read, named
  // after the take's import name. A take no object of the scene carries (its
  // block named none, or none the scene has) is first given to the
  // camera-switcher node, so that the description names a take of the
  // scene. False, with error 7, when the take or its description cannot be
  // stored.
  bool KeepTakeInfo(KFbxScene& pScene, const KFbxTakeInfo& pTakeInfo);
  // One take, inside its "Take" block: from the file "FileName" names when
  // it opens, else from this block (files of version 2000 and later) or a
  // failure with the take file's error; then ApplyTakeImportOffset.
  bool ReadTakeFromFile(KFbxScene& pScene, KFbxTakeInfo& pTakeInfo);
  // Whether the current "Take" block names a take file ("FileName"). When it
  // does, pTakeFile is a field file opened for reading (its main section
  // open) on that file beside the read file, or null when it does not open
  // (the reason in pError and pErrorText). Only a regular file is opened,
  // never a device or a pipe. The caller ends pTakeFile with ProjectClose and
  // Destroy.
  bool OpenTakeFile(IFbxObject*& pTakeFile, int& pError, KString& pErrorText);
  // The content of one "Take" block of pFbx into pScene; false here.
  virtual bool ReadTakeContent(IFbxObject& pFbx, KFbxScene& pScene, KFbxTakeInfo& pTakeInfo);
  // The model the next "Model" block of a take names, pFound being what the
  // name finds: for a name several models of the file share, each block of
  // the take is the next of them (BeginTakeModels starts a take); pFound
  // itself here.
  virtual void BeginTakeModels() {}
  virtual KFbxObject* TakeModel(KFbxObject* pFound) { return pFound; }
  // The content of one "Take" block of pFbx: "TimeWarps" (installed as the
  // current time-warp set while the block is read), the thumbnail, and the
  // "Model", "GenericNode", "Texture", "Material" and "Constraint" channel
  // blocks, each into a take node of the object it names, named after the
  // description's import name. Models are looked up in the reader's own
  // field file and must be nodes, the other objects in pScene by name; an
  // object is found by the name as given, with or without its type prefix
  // ("Model::Cube" or "Cube"). pCountEachKind: progress counts the
  // "Model", "Texture" and "Material" fields (FBX 6 files), otherwise three
  // times the "Model" fields. pShapes converts FBX 5 shape channel names.
  // Objects not found are skipped. True.
  bool ReadTakeChannels(IFbxObject& pFbx, KFbxScene& pScene, KFbxTakeInfo& pTakeInfo,
                        bool pCountEachKind, bool pShapes);
  // The channel block of one object (null or no take-node container:
  // skipped) into its take pTakeName, which becomes current while read; the
  // object's current take goes back to index 0. pMerge flattens layers and
  // time warps; pShapes converts FBX 5 shape channel names of a geometry.
  // Sets mTakeHasObjects when the object carries the take.
  void ReadObjectTake(KFbxObject* pObject, const char* pTakeName, bool pMerge, bool pShapes);
  // Moves the keys of the take by its import offset (type 1: the offset
  // itself; otherwise so that the earliest key lands on the offset) and its
  // local time span with them. True.
  bool ApplyTakeImportOffset(KFbxScene& pScene, KFbxTakeInfo& pTakeInfo);

  // A progress text and percentage for the importer.
  void ReportProgress(const char* pText, float pPercent);
  // The reader error of a field file's error: ids 0-4 as they are, any
  // other 7 "Unidentified error"; the field file's text as the message.
  void SetErrorFromFieldFile(KFbx& pFbx);

  // The password check of a read on the reader's own file: the "PASSWORD"
  // option against the stored password; on a mismatch event 16 goes to the
  // object callbacks and, when the file stays protected, error 5 "Wrong
  // password" and false.
  bool CheckFilePassword(const KFbxStreamOptionsFbxReader& pOptions);
  // Object layout: the names of the "ObjectType" fields of the top-level
  // "Definitions", each once, in file order, into pTypes (emptied first).
  void ReadDefinitionTypes(std::vector<KString>& pTypes);
  // Object layout: for each type of pTypes in turn, every field of that name
  // inside the top-level "Objects" that has a block, in file order: pRead
  // (type, sub-type, name without prefix, full name) runs inside the block.
  // Stops at the first false of pRead and returns false; true otherwise.
  using ObjectFieldReader = std::function<bool(const char* pType, const char* pSubType,
                                               const char* pName, const char* pFullName)>;
  bool ReadObjectFields(const std::vector<KString>& pTypes, const ObjectFieldReader& pRead);
  // Whether the bool option pKey of the read in progress is on.
  bool IsOptionOn(const char* pKey) const;
  // Records error 0 "File is corrupted" with a detail naming what is wrong.
  void SetCorrupt(const char* pObject, const char* pField);
  // A file that declares a version older than the FBX 5 files (below 5000,
  // IsVersionDeclared) and fails as corrupt is of a layout the readers are
  // not made for: error 0 becomes
  // error 2 "File version is not supported anymore", its text naming the
  // version ("FBX file version 2.0.0 is not supported in this product")
  // and keeping what failed. An older file that reads is read.
  void NameUnreadVersion();
  // Every entry of pIndices, an index list of the mesh of the model pModel
  // into its pCount materials or textures (pWhat: "material" or "texture"),
  // that names none of them (not -1, "none", and below -1 or not below
  // pCount) becomes -1: such a file is read, its polygons there without
  // one. When any did, one line naming the model and the first such index.
  void DropMissingIndices(KTypedArray<int32_t>& pIndices, int pCount, const char* pModel,
                          const char* pWhat);
  // DropMissingIndices for the material and texture elements of every
  // geometry of pScene with a node, against the materials and textures
  // connected to the node (object layouts, before the indices are baked);
  // and each material element read without materials gets the node's, all
  // of them in their order, so that baking keeps the mesh's list whole.
  void DropMissingNodeIndices(KFbxScene& pScene);
  // Starts a read's message: empty, and the field file's error and damaged
  // blocks as they stand now are not problems of this read.
  void BeginFieldFileNotes();
  // A data problem the field file recorded since the last note (or since
  // BeginFieldFileNotes) goes to the message on a line of its own, followed
  // by ": " and pObject (the object being read; may be null).
  void NoteFieldFileError(const char* pObject);
  // Ends a read whose result so far is pResult: the last note, then, when
  // the field file refused a damaged block during the read (whose content
  // the read went on without), error 0 "File is corrupted" with the
  // block's detail and false. Otherwise pResult.
  bool EndFieldFileNotes(bool pResult);
  // Rebuilds the handles of pObject's properties.
  static void RebuildPropertyHandles(KFbxObject& pObject);
  // Whether pPassword opens the field file (true for a file without
  // password); on a mismatch event 16 goes to the object callbacks, which may
  // unlock the file. Sets no error.
  bool CheckPassword(const KString& pPassword);

  // Property blocks --------------------------------------------------------------

  using PropertyBlockForm = KFbxPropertyBlockForm;
  static const PropertyBlockForm kProperties60;
  static const PropertyBlockForm kProperties70;
  // The property block of form pForm of the current object block onto
  // pObject: each entry's value, flags ('A' animatable, 'U' user-defined,
  // '+' animated) and, for user-defined numbers and enums, limits and enum
  // names; a property the object lacks is made with the entry's type (for a
  // node, properties found on its attribute are set there). False when the
  // block has no such field.
  bool ReadPropertyBlock(KFbxObject& pObject, const PropertyBlockForm& pForm);
  // Called by ReadPropertyBlock for pObject before its block is looked for:
  // the defaults a reader knows for the object's properties (FBX 7 property
  // templates) set first. Nothing here.
  virtual void ApplyPropertyDefaults(KFbxObject& /*pObject*/) {}

  // The blocks of a material (sub-type pSubType, else its "ShadingModel":
  // a Phong, Lambert or plain surface material named pName; old colour
  // properties of versions below 102 converted), a texture (names, UV
  // placement, alpha source, cropping) and a video (file fields, embedded
  // "Content" extracted as ReadVideoFileFields does), each with its
  // property block of form pForm. The material is null when it cannot be
  // made; the video's result is ReadVideoFileFields'.
  KFbxSurfaceMaterial* ReadMaterialBlock(const char* pSubType, const char* pName,
                                         const PropertyBlockForm& pForm);
  bool ReadTextureBlock(KFbxTexture& pTexture, const PropertyBlockForm& pForm);
  bool ReadVideoBlock(KFbxVideo& pVideo, const PropertyBlockForm& pForm);

  // Geometry blocks both readers share ------------------------------------------

  // "PolygonVertexIndex" as the polygons of pMesh: a value v >= 0 is the next
  // corner, v < 0 the last corner -v - 1 of its polygon. Polygon i gets group
  // pGroups[i] when given and i is in it, else pOtherGroup. False, with error
  // 0 naming pName and the field, at the first corner outside the control
  // points (the polygons before it kept).
  bool ReadPolygonVertexIndex(KFbxMesh& pMesh, const char* pName,
                              const std::vector<int>* pGroups = nullptr, int pOtherGroup = -1);

  // The layer-element lists of one geometry block, in the order "TypedIndex"
  // counts them. The elements live in the manager's pools.
  struct LayerElementLists;
  // The element blocks of the current block, then its "Layer" blocks into
  // pGeometry's layers. With pFbx5 only the kinds FBX 5 files hold
  // (materials, normals, colours, polygon groups, diffuse textures and UVs),
  // their mapping names read as FBX 5 names. False, with error 0 naming
  // pName and the field, for an index outside its direct array, a "Layer"
  // number out of reach or a "TypedIndex" below 0 (material and texture
  // indices are checked against the node's lists, DropMissingNodeIndices). The elements read that no "Layer" block placed are
  // freed (KZevUdeManager::ReleaseLayerElement).
  bool ReadLayerBlocks(KFbxLayerContainer& pGeometry, const char* pName, bool pFbx5);
  // One element list each: every field of the kind's name in file order
  // makes an element (see ReadLayerBlocks for the checks). Textures and UVs
  // read channel pChannel (0 diffuse, then the other channels' order).
  bool ReadLayerElementMaterials(LayerElementLists& pLists, const char* pName);
  bool ReadLayerElementNormals(LayerElementLists& pLists);
  bool ReadLayerElementColors(LayerElementLists& pLists, const char* pName);
  bool ReadLayerElementPolygonGroups(LayerElementLists& pLists);
  bool ReadLayerElementTextures(LayerElementLists& pLists, int pChannel, const char* pName);
  bool ReadLayerElementUVs(LayerElementLists& pLists, int pChannel, const char* pName);
  bool ReadLayerElementSmoothing(LayerElementLists& pLists);
  bool ReadLayerElementUserData(LayerElementLists& pLists, const char* pName);
  bool ReadLayerElementVisibility(LayerElementLists& pLists);
  // The "Layer" blocks: each "LayerElement" places the element its "Type"
  // and "TypedIndex" name into the layer.
  bool AssignLayers(KFbxLayerContainer& pGeometry, LayerElementLists& pLists, const char* pName);

  IFbxObject* mFbx;
  KFbxImporter& mImporter;
  KFbxStreamOptionsFbxReader* mOptions;

  bool mResolutionValid;
  // Whether an object took the take being read (see ReadObjectTake).
  bool mTakeHasObjects;
  // The path FileOpen opened (joined to the current folder), until
  // FileClose.
  KString mOpenPath;
  // See KeepProbe.
  std::unique_ptr<KFbxReaderFbxCommon> mProbe;
  KString mCameraName;
  KString mResolutionMode;
  double mResolutionW;
  double mResolutionH;
  // The field file's error at the last note (see NoteFieldFileError) and
  // its damaged-block count when the read began.
  int mFileErrorId = -1;
  KString mFileErrorText;
  int mDamagedBlocksBefore = 0;
  // FBX 7 property entries of the wrong type (a text where the property
  // holds a number) ReadPropertyBlock passed over, this read.
  int mWrongTypeEntries = 0;
};

// Curve reading both FBX readers share.
//
// The "TimeWarps" block of the current take block: each "TW" field's curve
// node goes into pTimeWarps under the field's id (an int widened with its
// sign, as FindTimeWarpById compares it; an id met again keeps its first
// node; the caller owns the nodes).
// Nothing without the field.
void ReadTimeWarps(KFbx& pFbx, KSortedPointerMap& pTimeWarps);
// Resamples pNode's curves, every layer through its time warp, into its
// base layer at the global resampling period over the animation interval of
// pReference (pNode when null). False (nothing changed) for a null node, a
// period that is not positive or an interval without keys.
bool ResampleCurveNodeOverInterval(KFCurveNode* pNode, KFCurveNode* pReference);
// Bakes the time warp pTimeWarp into pNode's curve: when both curves have
// more than one key, the curve is re-keyed every resampling period over the
// warp's interval with pNode's value at the warped time. pNode's time warp
// is removed in every case. True when a curve was baked; false for a null
// node, a period that is not positive or an interval of more than 2^20
// samples (the curve is then left as it was).
bool ApplyTimeWarpToCurveNode(KFCurveNode* pNode, KFCurveNode* pTimeWarp);

}  // namespace zevude_2006_11_1

#endif
