#ifndef ZEVUDE_OBJ_KFBXREADEROBJ_H
#define ZEVUDE_OBJ_KFBXREADEROBJ_H

#include <string>
#include <vector>

#include "io/plugins/kfbxfilestream.h"
#include "scene/passes/krenamingstrategy.h"

namespace zevude_2006_11_1 {

class KFbxImporter;

// The reader of Wavefront OBJ files (".obj") and of the MTL material
// libraries they name. Every group ("g"; an object "o" starts the group of
// its name as "g" does) becomes one node whose mesh has as
// control points the distinct (position, texture coordinate, normal)
// triplets of the group's faces as the file gives them, numbered in order of
// first use, so that faces sharing a corner share its control point.
// Missing normals are made from the faces and their smoothing groups; the
// normals are per control point, or per polygon corner when corners of one
// control point get different ones (faces without normals meeting at an
// edge outside a common smoothing group). Materials are
// read from the libraries the first time a "usemtl" names them (a name is
// the whole rest of its line, blanks and letter case as written, in "usemtl"
// and "newmtl" alike), with their
// maps in the texture channels of the faces' meshes: "map_Kd" diffuse,
// "map_Ks" specular, "map_Ka" ambient, "map_d" transparent, "map_bump" (or
// "bump") bump, "map_Ns" shininess, "map_Ke" emissive ("Ke" gives the
// emissive colour); faces without a map have no texture (index -1) where
// others of their mesh have one. A library named with blanks ("mtllib my
// box.mtl") is found when the whole name names a file; otherwise the names
// are separated by blanks. "-o" and "-s" give a map's UV offset and
// scaling, the other options are passed over; rational
// B-spline surfaces ("cstype rat bspline" ... "surf" ... "end") become NURBS
// nodes. Statements the reader does not handle are listed in the message
// ("Object not supported : " and the keyword), and so are, counted by
// group, the faces dropped (a corner without a position, or fewer than three
// corners naming a point read before the face) and the corners left out of
// the faces kept (a position past the points read before the face).
//
// The files are read in place (mapped into memory where the system allows
// it, the text already parsed handed back as reading goes on) and never
// modified. A file whose text is not UTF-8 is read as Latin-1 (converted to
// UTF-8), with one message line for it.
class KFbxReaderObj : public KFbxFileStreamReader {
 public:
  explicit KFbxReaderObj(KZevUdeManager& pManager);

  // A new KFbxStreamOptionsObjReader ("REFERENCENODE" true), owned by the
  // caller.
  KFbxStreamOptions* GetReadOptions(bool pParseFile = true) override;
  // Reads the open file into pScene: group nodes under the scene's root
  // node, or with "REFERENCENODE" under a node named after the file
  // ("city.obj" gives "city_root"). False with error 3 without an open file,
  // 6 when pOptions is not a KFbxStreamOptionsObjReader, and 0 ("File is
  // corrupted", with the statement in the text) for a vertex statement
  // without enough numbers or a surface before any "cstype"; group nodes are
  // then not made. Material problems never fail the read: they are listed
  // in the message.
  bool Read(KFbxScene& pScene, KFbxStreamOptions* pOptions) override;
  // The material libraries the last Read read, in the order it opened them
  // (a caller that writes beside the file keeps them whole).
  KFbxCompanionFiles GetCompanionFiles(const char* pFile) const override;

 private:
  class Parser;
  friend class Parser;

  // The message line of a file (the OBJ file or a library, pPath) whose text
  // is not UTF-8 and was read as Latin-1.
  void ReportLatin1Text(const char* pPath);

  // Names every node the reader makes; names keep counting across reads.
  KNumberRenamingStrategy mNodeNames;
  std::vector<std::string> mLibraryPaths;
};

// The registry's create callback: a new OBJ reader for pManager (the
// importer and sub-format are not used); null when memory runs out.
KFbxReader* CreateObjReader(KZevUdeManager& pManager, KFbxImporter& pImporter, int pSubFormat);

}  // namespace zevude_2006_11_1

#endif
