// A text dump of a scene for the DXF and OBJ tests.
#include <iomanip>
#include <sstream>

#include "formats_test_util.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace test {

namespace {

// Turns a scene into text, so that two scenes can be compared as strings. SceneDump starts at the
// root node and DumpNode walks the tree depth first, a node before its children, with DumpMesh
// adding the mesh a node holds. All of them append to the one stream passed down, so the order of
// the calls is the order of the text. pExact chooses between values bit for bit and values rounded
// to five decimals; pWithPoints adds control points and normal vectors.
void Number(std::ostringstream& pText, double pValue, bool pExact) {
  // The float format stays set on the stream, so it is put back to default here, or later rounded
  // values would print in hex too.
  if (pExact) {
    // Every bit of the value.
    pText << std::hexfloat << pValue << std::defaultfloat;
    return;
  }
  // Rounded so that values written as text and read back compare equal.
  double lRounded =
      static_cast<double>(static_cast<long long>(pValue * 1e5 + (pValue < 0 ? -0.5 : 0.5))) / 1e5;
  if (lRounded == 0.0) lRounded = 0.0;
  // The stream's default precision of six significant digits applies on top of the rounding:
  // 1.234567 gives 1.23457, but 123.45678 gives 123.457.
  pText << lRounded;
}

void Triple(std::ostringstream& pText, double pX, double pY, double pZ, bool pExact) {
  pText << "(";
  Number(pText, pX, pExact);
  pText << " ";
  Number(pText, pY, pExact);
  pText << " ";
  Number(pText, pZ, pExact);
  pText << ")";
}

// The four components of pVector, the last only when exact.
void Vector(std::ostringstream& pText, const KgeTVector& pVector, bool pExact) {
  Triple(pText, pVector[0], pVector[1], pVector[2], pExact);
  // Follows the closing parenthesis with no space, as in "(x y z)w".
  if (pExact) Number(pText, pVector[3], true);
}

// Writes the modes as their enum numbers and then the index array, which may be empty; the direct
// values are left to the caller, as their type differs by element.
void DumpElement(std::ostringstream& pText, const char* pLabel, const KFbxLayerElement& pElement) {
  pText << "    " << pLabel << " map " << pElement.GetMappingMode() << " ref "
        << pElement.GetReferenceMode() << " index";
  for (int i = 0; i < pElement.GetIndexArray().GetCount(); ++i)
    pText << " " << pElement.GetIndexArray().GetAt(i);
  pText << "\n";
}

void DumpMesh(std::ostringstream& pText, KFbxMesh& pMesh, bool pWithPoints, bool pExact) {
  pText << "  mesh points " << pMesh.GetControlPointsCount() << " polygons " << PolygonText(pMesh)
        << "\n";
  if (pWithPoints) {
    pText << "   points";
    for (int i = 0; i < pMesh.GetControlPointsCount(); ++i) {
      pText << " ";
      Vector(pText, pMesh.GetControlPoints()[i], pExact);
    }
    pText << "\n";
  }
  // Only layer 0 is dumped, so a difference in a higher layer does not show.
  const KFbxLayer* lLayer = pMesh.GetLayer(0);
  if (!lLayer) return;
  if (const KFbxLayerElementNormal* lNormals = lLayer->GetNormals()) {
    DumpElement(pText, "normals", *lNormals);
    if (pWithPoints) {
      pText << "     ";
      for (int i = 0; i < lNormals->GetDirectArray().GetCount(); ++i) {
        Vector(pText, lNormals->GetDirectArray().GetAt(i), pExact);
      }
      pText << "\n";
    }
  }
  // UV values are written even without pWithPoints, unlike the normals.
  if (const KFbxLayerElementUV* lUVs = lLayer->GetUVs()) {
    DumpElement(pText, "uvs", *lUVs);
    pText << "     ";
    for (int i = 0; i < lUVs->GetDirectArray().GetCount(); ++i) {
      const KgeVector2 lUV = lUVs->GetDirectArray().GetAt(i);
      // The third value is a filler that lets UVs share the format of points.
      Triple(pText, lUV.u, lUV.v, 0.0, pExact);
    }
    pText << "\n";
  }
  if (const KFbxLayerElementMaterial* lMaterials = lLayer->GetMaterials()) {
    DumpElement(pText, "materials", *lMaterials);
    for (int m = 0; m < lMaterials->GetDirectArray().GetCount(); ++m) {
      KFbxSurfaceMaterial* lMaterial = lMaterials->GetDirectArray().GetAt(m);
      pText << "     material " << (lMaterial ? lMaterial->GetName() : "(null)");
      // The cast of a null material gives null, so an empty slot prints "(null)" and no diffuse
      // color.
      if (KFbxSurfaceLambert* lLambert = dynamic_cast<KFbxSurfaceLambert*>(lMaterial)) {
        const fbxDouble3 lDiffuse = lLambert->GetDiffuseColor().Get();
        pText << " diffuse ";
        Triple(pText, lDiffuse[0], lDiffuse[1], lDiffuse[2], pExact);
      }
      pText << "\n";
    }
  }
  if (const KFbxLayerElementTexture* lTextures = lLayer->GetDiffuseTextures()) {
    DumpElement(pText, "textures", *lTextures);
    for (int t = 0; t < lTextures->GetDirectArray().GetCount(); ++t) {
      KFbxTexture* lTexture = lTextures->GetDirectArray().GetAt(t);
      pText << "     texture " << (lTexture ? lTexture->GetName() : "(null)") << " "
            << (lTexture ? lTexture->GetFileName() : "") << "\n";
    }
  }
}

void DumpNode(std::ostringstream& pText, KFbxNode& pNode, int pDepth, bool pWithPoints, bool pExact) {
  // One space per level shows the parent; mesh lines have a fixed indent and belong to the node
  // line above them.
  pText << std::string(static_cast<size_t>(pDepth), ' ') << "node " << pNode.GetName();
  if (KFbxNodeAttribute* lAttribute = pNode.GetNodeAttribute())
    pText << " type " << lAttribute->GetAttributeType();
  pText << "\n";
  if (KFbxMesh* lMesh = dynamic_cast<KFbxMesh*>(pNode.GetNodeAttribute()))
    DumpMesh(pText, *lMesh, pWithPoints, pExact);
  for (int i = 0; i < pNode.GetChildCount(); ++i)
    DumpNode(pText, *pNode.GetChild(i), pDepth + 1, pWithPoints, pExact);
}

}  // namespace

// Two triangles of a quad give "[0 1 2][0 2 3]"; a mesh without polygons gives an empty string.
std::string PolygonText(const KFbxMesh& pMesh) {
  std::ostringstream lText;
  for (int p = 0; p < pMesh.GetPolygonCount(); ++p) {
    lText << "[";
    for (int c = 0; c < pMesh.GetPolygonSize(p); ++c)
      lText << (c ? " " : "") << pMesh.GetPolygonVertex(p, c);
    lText << "]";
  }
  return lText.str();
}

std::string SceneDump(KFbxScene& pScene, bool pWithPoints, bool pExact) {
  std::ostringstream lText;
  // A scene without a root node gives an empty string.
  if (KFbxNode* lRoot = pScene.GetRootNode()) DumpNode(lText, *lRoot, 0, pWithPoints, pExact);
  return lText.str();
}

}  // namespace test
}  // namespace zevude_2006_11_1
