// scene_walk: reads a scene file, prints what it holds and, given a second
// file name, writes the scene there in that file's format.
//
//   scene_walk IN [OUT]
//
// IN is read with the reader of its extension (fbx, dae, obj, 3ds, dxf), OUT
// written with the writer of its own ("out.dae" gives Collada). The tree of
// nodes comes first, each node with what its attribute makes of it (a mesh
// with its polygon and point counts, materials and textures; a camera with its
// field of view; a light), then the takes with their spans. The exit status is
// 0 on success, 1 when the read fails, 2 when the write fails.
#include <cstdio>

#include "toolkit.h"

using namespace zevude_2006_11_1;

namespace {

// Each line of a reader's or writer's message (what it passed over or could
// not hold), after the name of the file it is about.
void PrintReports(const char* pFile, const KString& pMessage) {
  const char* lLine = pMessage.Buffer();
  while (*lLine) {
    const char* lEnd = lLine;
    while (*lEnd && *lEnd != '\n') ++lEnd;
    if (lEnd > lLine) std::printf("%s: %.*s\n", pFile, static_cast<int>(lEnd - lLine), lLine);
    lLine = *lEnd ? lEnd + 1 : lEnd;
  }
}

const char* AttributeKind(const KFbxNodeAttribute* pAttribute) {
  if (!pAttribute) return "no attribute";
  switch (pAttribute->GetAttributeType()) {
    case KFbxNodeAttribute::eNULL: return "null";
    case KFbxNodeAttribute::eMARKER: return "marker";
    case KFbxNodeAttribute::eSKELETON: return "skeleton";
    case KFbxNodeAttribute::eMESH: return "mesh";
    case KFbxNodeAttribute::eNURB: return "NURBS";
    case KFbxNodeAttribute::ePATCH: return "patch";
    case KFbxNodeAttribute::eCAMERA: return "camera";
    case KFbxNodeAttribute::eCAMERA_SWITCHER: return "camera switcher";
    case KFbxNodeAttribute::eLIGHT: return "light";
    default: return "other";
  }
}

// Prints pNode and the tree below it, one node a line, indented by depth.
void PrintNode(KFbxNode& pNode, int pDepth) {
  std::printf("%*s%s: %s\n", 2 * pDepth, "", pNode.GetName(), AttributeKind(pNode.GetNodeAttribute()));
  const int lIndent = 2 * pDepth + 4;
  if (KFbxMesh* lMesh = pNode.GetMesh()) {
    std::printf("%*s%d polygons, %d points\n", lIndent, "", lMesh->GetPolygonCount(),
                lMesh->GetControlPointsCount());
    // Layer 0 holds the materials and diffuse textures in the common case.
    for (int i = 0; i < lMesh->GetMaterialCount(0); ++i) {
      if (KFbxSurfaceMaterial* lMaterial = lMesh->GetMaterial(i, 0)) {
        std::printf("%*smaterial %s\n", lIndent, "", lMaterial->GetName());
      }
    }
    for (int i = 0; i < lMesh->GetTextureCount(0); ++i) {
      if (KFbxTexture* lTexture = lMesh->GetTexture(i, 0)) {
        std::printf("%*stexture %s (%s)\n", lIndent, "", lTexture->GetName(), lTexture->GetFileName());
      }
    }
  }
  if (KFbxCamera* lCamera = pNode.GetCamera()) {
    // "FieldOfView" is the angle across the aperture "ApertureMode" names;
    // a camera with both apertures has "FieldOfViewX" and "FieldOfViewY".
    if (lCamera->GetApertureMode() == KFbxCamera::eHORIZONTAL_AND_VERTICAL) {
      std::printf("%*sfield of view %g by %g degrees (horizontal by vertical)\n", lIndent, "",
                  lCamera->GetDefaultFieldOfViewX(), lCamera->GetDefaultFieldOfViewY());
    } else {
      const char* lAperture = KFbxCamera::GetApertureModeName(lCamera->GetApertureMode());
      std::printf("%*sfield of view %g degrees (%s)\n", lIndent, "", lCamera->GetDefaultFieldOfView(),
                  lAperture ? lAperture : "focal length");
    }
  }
  if (KFbxLight* lLight = pNode.GetLight()) {
    const char* lType = KFbxLight::GetLightTypeName(lLight->GetLightType());
    std::printf("%*s%s, intensity %g\n", lIndent, "", lType ? lType : "light",
                lLight->GetDefaultIntensity());
  }
  for (int i = 0; i < pNode.GetChildCount(); ++i) PrintNode(*pNode.GetChild(i), pDepth + 1);
}

// The takes of the scene with the span the file gives them. "Default" is the
// toolkit's own take of the values no take animates: it is passed over.
void PrintTakes(KFbxScene& pScene) {
  KTypedArray<KString*> lNames;
  pScene.FillTakeNameArray(lNames);
  for (int i = 0; i < lNames.GetCount(); ++i) {
    const KString& lName = *lNames.GetAt(i);
    if (lName == "Default") continue;
    if (const KFbxTakeInfo* lInfo = pScene.GetTakeInfo(lName)) {
      std::printf("take %s: %g s to %g s\n", lName.Buffer(),
                  lInfo->mLocalTimeSpan.GetStart().GetSecondDouble(),
                  lInfo->mLocalTimeSpan.GetStop().GetSecondDouble());
    } else {
      std::printf("take %s\n", lName.Buffer());
    }
  }
  ClearStringArray(lNames);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: scene_walk IN [OUT]\n");
    return 1;
  }
  // The manager makes and owns every object; destroying it destroys them.
  KZevUdeManager* lManager = CreateKZevUdeManager();
  if (!lManager) return 1;
  KFbxScene* lScene = KFbxScene::Create(lManager, "");

  // Read: the importer picks the reader of the format the file holds (by its
  // content, else by its name's extension).
  KFbxImporter* lImporter = KFbxImporter::Create(lManager, "");
  if (!lImporter->Initialize(argv[1]) || !lImporter->Import(*lScene)) {
    std::fprintf(stderr, "cannot read %s: %s\n", argv[1], lImporter->GetLastErrorString());
    lManager->Destroy();
    return 1;
  }
  PrintReports(argv[1], lImporter->GetMessage());

  PrintNode(*lScene->GetRootNode(), 0);
  PrintTakes(*lScene);

  // Write: the exporter picks the writer of the file name's extension.
  if (argc == 3) {
    KFbxExporter* lExporter = KFbxExporter::Create(lManager, "");
    if (!lExporter->Initialize(argv[2]) || !lExporter->Export(*lScene)) {
      std::fprintf(stderr, "cannot write %s: %s\n", argv[2], lExporter->GetLastErrorString());
      lManager->Destroy();
      return 2;
    }
    PrintReports(argv[2], lExporter->GetMessage());
    std::printf("written to %s\n", argv[2]);
  }
  lManager->Destroy();
  return 0;
}
