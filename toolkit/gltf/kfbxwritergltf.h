#ifndef ZEVUDE_GLTF_KFBXWRITERGLTF_H
#define ZEVUDE_GLTF_KFBXWRITERGLTF_H

#include <cstdio>

#include "core/base/kstring.h"
#include "io/plugins/kfbxfilestream.h"

namespace zevude_2006_11_1 {

class KFbxExporter;

// The writer of glTF 2.0 files: ".gltf" (sub-format 0), a JSON document
// with its binary buffer in a ".bin" file and its images beside it, and
// ".glb" (sub-format 1), one binary file holding all three. FileCreate
// creates the file (with staged output, a temporary file beside it) and
// keeps its name; Write builds the whole document (libtinygltf's model)
// from the scene and writes it in one piece.
//
// What the document holds, and how (the README's glTF section says the
// same for users):
// - Every node below the root node, with its name (UTF-8; text that is not
//   is read as Latin-1), its placement as glTF's translation, rotation and
//   scale: the toolkit's evaluation of the node's global matrix (pivots,
//   offsets, pre- and post-rotation, rotation order, limits and inherit
//   type included) taken relative to its parent's. Where that relative
//   placement has shear (the toolkit keeps a turned child of an unevenly
//   scaled parent free of it), the node becomes two glTF nodes, the first
//   undoing the parent's scale. User properties go to the node's extras.
// - The scene's axes and unit become glTF's (Y up, right-handed, metres)
//   by one root node whose rotation and scale turn them; the data keep the
//   scene's own values.
// - Meshes (NURBS and patches tessellated) as the toolkit triangulates
//   them, one primitive per material and texture set, vertices split only
//   where corners differ, 16-bit indices where they fit; shapes as morph
//   targets; skins as glTF skins on a mesh node at the root.
// - Materials as metallic-roughness, textures with samplers and
//   KHR_texture_transform, images embedded (".glb") or beside the file
//   (".gltf"), converted to PNG where they are neither PNG nor JPEG.
// - Cameras, and lights through KHR_lights_punctual.
// - Each take as an animation: translation, rotation and scale channels of
//   the nodes it moves, weights of the shapes it animates; the keys as they
//   are where glTF's interpolation says exactly what the toolkit evaluates
//   at every frame, else every frame of the take.
// What glTF cannot hold is a line of the message, one per kind.
class KFbxWriterGltf : public KFbxFileStreamWriter {
 public:
  // pBinary: ".glb" (otherwise ".gltf").
  KFbxWriterGltf(KZevUdeManager& pManager, bool pBinary);
  ~KFbxWriterGltf() override;

  // A new KFbxStreamOptionsGltfWriter, owned by the caller.
  KFbxStreamOptions* GetWriteOptions() override;
  // Writes pScene. Error 4 and false without options of this writer's
  // class; error 2 ("File not created") when a file beside it (the ".bin",
  // an image) cannot be made, error 3 when a transfer fails (with its
  // reason), error 6 when the document cannot be built; false without a
  // created file. The scene is never changed.
  bool Write(KFbxScene& pScene, KFbxStreamOptions* pOptions) override;
  // Nothing: glTF names need not be unique, every name is written as it
  // is; true.
  bool PreprocessScene(KFbxScene& pScene) override;
  // A ".gltf" replaces its ".bin" (GltfBufferFileOf) and makes its images
  // in its folder; a ".glb" touches nothing else.
  KFbxCompanionFiles GetCompanionFiles(const char* pFile) const override;

 private:
  // Writes pCount bytes at pBytes to the companion file pPath (created
  // through CreateCompanion); false, with writer error 2 or 3 and the
  // reason, when it cannot be made or written.
  bool WriteCompanionBytes(const std::string& pPath, const unsigned char* pBytes, size_t pCount,
                           const char* pWhat);

  bool mBinary;
};

// The ".bin" file of the ".gltf" file pFile: its name with the extension
// replaced (or ".bin" appended when it has none).
std::string GltfBufferFileOf(const char* pFile);

// The registry's create callback: a new glTF writer, ".gltf" for sub-format
// 0, ".glb" for 1; null when memory runs out.
KFbxWriter* CreateGltfWriter(KZevUdeManager& pManager, KFbxExporter& pExporter, int pSubFormat);

}  // namespace zevude_2006_11_1

#endif
