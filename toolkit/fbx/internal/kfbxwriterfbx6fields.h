#ifndef ZEVUDE_FBX_INTERNAL_KFBXWRITERFBX6FIELDS_H
#define ZEVUDE_FBX_INTERNAL_KFBXWRITERFBX6FIELDS_H

#include "core/model/kfbxfieldinterface.h"

namespace zevude_2006_11_1 {

class KFbxGeometry;
class KFbxMesh;
class KFbxNode;

// One field holding one int.
inline void WriteIntField(KFbx& pFile, const char* pName, int pValue) {
  pFile.FieldWriteBegin(pName);
  pFile.FieldWriteInt(pValue);
  pFile.FieldWriteEnd();
}

// A field with a text value (or none when pValue is null) opening a block.
inline void BeginBlockField(KFbx& pFile, const char* pName, const char* pValue = nullptr,
                            const char* pSecond = nullptr) {
  pFile.FieldWriteBegin(pName);
  if (pValue) pFile.FieldWriteString(pValue);
  if (pSecond) pFile.FieldWriteString(pSecond);
  pFile.FieldWriteBlockBegin();
}

inline void EndBlockField(KFbx& pFile) {
  pFile.FieldWriteBlockEnd();
  pFile.FieldWriteEnd();
}

// Closes an object block (its block and field).
inline void CloseObjectBlock(KFbx& pFile) { EndBlockField(pFile); }

// Fields of a model block both FBX writers write alike: "MultiLayer" (0 or
// 1) and "MultiTake"; "Hidden" "True" for an invisible node and "Shading"
// with the letter of shading modes 1 to 5; "Culling" ("CullingOnCCW",
// "CullingOnCW" or "CullingOff").
void WriteMultiLayerAndMultiTake(KFbx& pFile, const KFbxNode& pNode);
void WriteHiddenAndShading(KFbx& pFile, const KFbxNode& pNode);
void WriteCulling(KFbx& pFile, const KFbxNode& pNode);

// "Vertices": the pivoted x, y, z of every control point; nothing without
// control points.
void WriteMeshVertices(KFbx& pFile, const KFbxGeometry& pGeometry);
// "PolygonVertexIndex": every polygon vertex, the last of each polygon as
// -index - 1; nothing without polygons.
void WritePolygonVertexIndex(KFbx& pFile, const KFbxMesh& pMesh);

}  // namespace zevude_2006_11_1

#endif
