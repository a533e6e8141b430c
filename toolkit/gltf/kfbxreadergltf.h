#ifndef ZEVUDE_GLTF_KFBXREADERGLTF_H
#define ZEVUDE_GLTF_KFBXREADERGLTF_H

#include <string>

#include "io/plugins/kfbxfilestream.h"

namespace zevude_2006_11_1 {

class KFbxImporter;

// The reader of glTF 2.0 files: ".gltf" (a JSON document with its buffers
// and images beside it or in data URIs) and ".glb" (one binary file); which
// of the two a file is, its first bytes tell. libtinygltf parses the
// document; everything the reader relies on is checked before the scene is
// built (every index in range, every accessor and view inside its buffer,
// counts that fit their bytes, a forest of nodes, indices below their
// vertex counts, the extensions the file requires known), and a file that
// fails gets one clear error and no scene.
//
// What the scene gets (the README's glTF section says the same for users):
// - The nodes of the default scene with their names, each glTF node a node
//   whose translation, rotation (Euler angles in the node's order) and
//   scale are glTF's, inheriting its parent's whole matrix (inherit type 1)
//   as glTF's nodes do; a node's matrix is split into the three.
// - The nodes the toolkit's glTF writer adds fold back into the node they
//   stand for (its extras name their role): the root that turns the scene's
//   axes and unit gives the scene's axis system and unit back, a node made
//   two is one again, a mesh's geometric offset, the turn of a camera or a
//   light and a skinned mesh at the root go back to their node. A file
//   without that root is read in glTF's convention: Y up, right-handed,
//   metres.
// - Meshes: control points one per distinct vertex position (with its skin
//   weights and morph offsets), the triangles of every primitive (strips and
//   fans split) as polygons, normals, each UV set (layer n holds
//   TEXCOORD_n, v turned over) and each colour set per polygon corner,
//   materials and textures per polygon; skins as clusters, morph targets as
//   shapes with their names and default weights.
// - Materials as Phong (Lambert where the writer wrote one), the inverse of
//   the writer's mapping; textures with their wrap modes and placement;
//   images named as files: files beside the document stay where they are,
//   embedded ones are written into the media folder beside the file
//   (MediaFolderOf), as the FBX readers extract embedded media.
// - Cameras, KHR_lights_punctual lights, and each animation as a take.
// What the scene cannot hold is a line of the message, one per kind. The
// file read is never written.
class KFbxReaderGltf : public KFbxFileStreamReader {
 public:
  explicit KFbxReaderGltf(KZevUdeManager& pManager);

  // A new KFbxStreamOptionsGltfReader, owned by the caller.
  KFbxStreamOptions* GetReadOptions(bool pParseFile = true) override;
  // Reads the open file into pScene. False with error 3 without an open
  // file, 6 when pOptions is not a KFbxStreamOptionsGltfReader, and 0 ("File
  // is corrupted") with the reason for a file that cannot be read whole (the
  // scene then keeps nothing of it).
  bool Read(KFbxScene& pScene, KFbxStreamOptions* pOptions) override;
  // The media folder the last Read wrote embedded images into, when it did.
  KFbxCompanionFiles GetCompanionFiles(const char* pFile) const override;

 private:
  std::string mMediaFolder;
};

// The registry's create callback: a new glTF reader (either sub-format);
// null when memory runs out.
KFbxReader* CreateGltfReader(KZevUdeManager& pManager, KFbxImporter& pImporter, int pSubFormat);

}  // namespace zevude_2006_11_1

#endif
