#ifndef ZEVUDE_OBJ_KFBXWRITEROBJ_H
#define ZEVUDE_OBJ_KFBXWRITEROBJ_H

#include <cstdio>
#include <string>
#include <vector>

#include "core/base/kgevector.h"
#include "core/base/ktime.h"
#include "core/model/kfbxproperty.h"
#include "io/plugins/kfbxchangednames.h"
#include "io/plugins/kfbxdefaultconvention.h"
#include "io/plugins/kfbxfilestream.h"
#include "io/plugins/ktexturecopies.h"
#include "scene/passes/krenamingstrategy.h"

namespace zevude_2006_11_1 {

class KFbxExporter;
class KFbxMesh;
class KFbxNode;
class KFbxSurfaceMaterial;
class KFbxTexture;

// The writer of Wavefront OBJ files and, when the scene's meshes carry
// materials or textures, of an MTL library beside them (MaterialLibraryOf);
// the texture files are copied beside the library under names that are
// free there (KTextureCopies: a file of another content there keeps its
// name and the copy takes another, which the map statement names).
//
// Geometry is written in world space: every mesh node becomes a group ("g")
// of its control points transformed by the node's global matrix, its
// texture coordinates ("vt") and its normals ("vn", turned by the inverse
// transpose and normalised). A mesh's texture coordinates are written by the
// indices its UV set is looked up with, each value of a set with one per
// corner once; its normals each distinct one once (bit for bit), however the
// mesh holds them; under a texture mapped by polygon each distinct pair the
// corners show (swapped or not) once. Vertex, texture-coordinate and normal
// numbers are one-based, each counted on its own, and run on across the
// meshes of the file. NURBs and patches are triangulated first, meshes too
// with "TRIANGULATE"; with "DEFORMATION" the shapes and the first skin of
// each mesh are baked into its points, and the skin turns its normals (per
// point or per corner) as it moves their points. The caller's meshes keep
// their own points and normals; the renaming that makes names unique before
// the write is given back by the exporter. A scene in other axes or another
// unit is written in Y up and centimetres (KFbxDefaultConvention).
//
// Nodes are placed as the scene shows them: their current take at the start
// of the scene's current take (GetCurrentTakeStartTime). A mesh's texture
// coordinates are its diffuse UV set of layer 0, else the first UV set it
// has on any layer. Text that is not UTF-8 in the scene's names is written
// as Latin-1 converted to UTF-8. The MTL library keeps the OBJ file's name
// as it is given (letter case and blanks: "mtllib my box.mtl").
//
// Problems that do not stop the write (a texture file that cannot be
// opened) and what OBJ cannot hold (animation, cameras,
// lights, deformers, shapes, nulls, skeletons, the node hierarchy, UV set
// names, further UV sets, material reflection, the textures of channels
// without a map statement: one line per kind with its count) are lines of
// the message (GetMessage). Besides "map_Kd", the
// specular, ambient, opacity, bump, shininess and emissive maps of the
// meshes' texture channels are written, and a material's emissive colour as
// "Ke". Textures without a file name are not written.
class KFbxWriterObj : public KFbxFileStreamWriter {
 public:
  explicit KFbxWriterObj(KZevUdeManager& pManager);
  ~KFbxWriterObj() override;

  // The material library (MaterialLibraryOf) a write of pFile replaces and
  // the folder its texture copies are made in.
  KFbxCompanionFiles GetCompanionFiles(const char* pFile) const override;
  // A new KFbxStreamOptionsObjWriter ("TRIANGULATE" false, "DEFORMATION"
  // true), owned by the caller.
  KFbxStreamOptions* GetWriteOptions() override;
  // Writes pScene to the created file. False with writer error 4 ("Stream
  // options not set") when pOptions is not a KFbxStreamOptionsObjWriter, 1
  // without a created file, 2 ("File not created") when the material
  // library the meshes need cannot be made, its text "Unable to create
  // material file "PATH": " and why (the system's reason, "not a regular
  // file" for a FIFO or a device there, or that the library's name is
  // another name of the OBJ file: a link to it), 3 when a stream or a
  // texture copy fails (with its reason: "Out of disk space" for a full
  // disk, else the system's words, KTextureCopies::GetFailure for a copy);
  // false without an error for a scene without a root node.
  bool Write(KFbxScene& pScene, KFbxStreamOptions* pOptions) override;

 private:
  // The textures of a material entry besides the diffuse one, as kObjMaps
  // orders them (null where none).
  struct OtherMaps {
    KFbxTexture* mMaps[7] = {};
    bool operator==(const OtherMaps& pOther) const;
  };
  struct MaterialEntry {
    KFbxSurfaceMaterial* mMaterial;
    KFbxTexture* mTexture;
    OtherMaps mOther;
    std::string mName;
  };
  // Whether pMesh has a texture in one of the channels of the other maps;
  // the other maps of its polygon pPolygon (by the channel's mapping: all
  // same, or by polygon with or without an index array).
  static bool HasOtherMaps(KFbxMesh& pMesh);
  static OtherMaps OtherMapsOf(KFbxMesh& pMesh, int pPolygon);
  bool PrepareNodes(KFbxNode* pNode);
  // Counts the textures of pMesh's layer 0 in channels OBJ writes no map of.
  void NoteUnwrittenMaps(KFbxMesh& pMesh);
  bool CreateMaterialFile();
  void WriteMesh(KFbxNode* pNode, bool pRecurse);
  // Writes "usemtl" for the entry of (pMaterial, pTexture, pOther), making
  // it (and its MTL entry) on first use under pName (UTF-8: the material's
  // own name) in the form OBJ holds (WrittenName), numbered when an entry
  // has it already. Names that differ only in letter case are names of
  // their own in OBJ and stay. The first entry of a material of the scene
  // named otherwise than the material is counted for the write's warning.
  void UseMaterial(KFbxSurfaceMaterial* pMaterial, KFbxTexture* pTexture, const OtherMaps& pOther,
                   const char* pName);
  void WriteMaterials(const MaterialEntry& pEntry);
  // One map statement: pKeyword, "-o" and "-s" when the texture's UV
  // translation or scaling differ from 0 and 1, the name of its file's copy
  // beside the library (its own name when free there, else "NAME1.EXT",
  // "NAME2.EXT" ...).
  void WriteMap(const char* pKeyword, KFbxTexture& pTexture);
  // Counts pMaterial among those whose reflection the file leaves out when
  // pColor times pFactor is not black.
  void NoteReflection(const KFbxSurfaceMaterial* pMaterial, const fbxDouble3& pColor,
                      double pFactor);
  bool ReleaseMaterials();
  // Writes what both outputs gathered.
  void Flush();
  // pName (UTF-8) as OBJ holds it: each blank, tab or other control
  // character, which would end the name, made "_".
  static std::string WrittenName(const std::string& pName);

  bool mTriangulate;
  bool mDeformation;
  bool mMaterialsPresent;
  int mNextVertex;
  int mNextUV;
  int mNextNormal;
  FILE* mMaterialStream;
  std::string mMaterialFileName;
  KFbxSurfaceMaterial* mDefaultMaterial;
  std::vector<MaterialEntry> mEntries;
  KNumberRenamingStrategy mMaterialNames;
  // The output for the OBJ file (mFile) and for the library.
  StreamOutput mOut{*this, mFile};
  StreamOutput mMaterialOut{*this, mMaterialStream};
  // The texture files copied beside the library and their names.
  KTextureCopies mTextureCopies;
  // The scene's axes and unit turned into the default ones (OBJ stores
  // neither): set by Write.
  KFbxDefaultConvention mConvention;
  // The time the nodes are placed at: the start of the scene's current take.
  KTime mTakeStart;
  // What the write leaves out, for its message: the UV sets of the meshes
  // besides the one written, and the materials whose reflection is not
  // black.
  int mUVSetsLeft = 0;
  std::vector<const KFbxSurfaceMaterial*> mReflectiveMaterials;
  // The textures of the meshes' channels that OBJ has no map statement for
  // (reflection, normal map, the factor channels).
  std::vector<const KFbxTexture*> mUnwrittenMaps;
  // The node and material names written otherwise than the objects' own:
  // a character replaced, or a name another object of the kind has.
  KFbxChangedNames mChangedNames;
  // Working room of WriteMesh, kept from mesh to mesh: the number of the
  // written texture coordinate and normal of each value (or corner), the
  // value of each written one, the table that finds equal values, and the
  // texture coordinates as the corners show them (of the corners that have
  // one) with each corner's place among those (-1: none).
  std::vector<int> mUVNumbers;
  std::vector<int> mNormalNumbers;
  std::vector<int> mFirstOfNumber;
  std::vector<int> mDistinctSlots;
  std::vector<KgeVector2> mCornerUVs;
  std::vector<int> mCornerSlots;
};

// The registry's create callback: a new OBJ writer for pManager (the
// exporter and sub-format are not used); null when memory runs out.
KFbxWriter* CreateObjWriter(KZevUdeManager& pManager, KFbxExporter& pExporter, int pSubFormat);

}  // namespace zevude_2006_11_1

#endif
