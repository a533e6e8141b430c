// The forms other programs read in a Collada 1.4.1 document: a texture binds
// a sampler parameter of its effect (which names a surface parameter
// initialised from the image), and a morph names its targets in an IDREF
// array of geometry ids. Documents in those forms, written by hand as other
// programs write them, validate and read; the documents the writer makes
// hold the same forms, judged as such a program resolves them.
#include <libxml/parser.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "collada/internal/kcolladaelement.h"
#include "collada_writer_test_util.h"
#include "core/files/kpath.h"
#include "geometry/layers/kfbxshape.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

// What a program that follows Collada 1.4.1 strictly finds in a document:
// each texture resolved to the image its sampler's surface is initialised
// from, each morph target to the geometry its IDREF names; and a line for
// each that does not resolve so.
struct ClientView {
  // The image ids the textures resolve to, and the geometry ids the morph
  // targets name, in document order.
  std::vector<std::string> textureImages;
  std::vector<std::string> morphTargets;
  std::vector<std::string> problems;
};

bool Is(const xmlNode* pNode, const char* pName) {
  return pNode && pNode->type == XML_ELEMENT_NODE && std::string(reinterpret_cast<const char*>(pNode->name)) == pName;
}

std::string Attribute(const xmlNode* pNode, const char* pName) {
  xmlChar* lValue = xmlGetProp(pNode, reinterpret_cast<const xmlChar*>(pName));
  std::string lText = lValue ? reinterpret_cast<const char*>(lValue) : "";
  xmlFree(lValue);
  return lText;
}

std::string Content(const xmlNode* pNode) {
  xmlChar* lValue = pNode ? xmlNodeGetContent(pNode) : nullptr;
  std::string lText = lValue ? reinterpret_cast<const char*>(lValue) : "";
  xmlFree(lValue);
  const size_t lFirst = lText.find_first_not_of(" \t\r\n");
  return lFirst == std::string::npos ? "" : lText.substr(lFirst, lText.find_last_not_of(" \t\r\n") - lFirst + 1);
}

const xmlNode* Child(const xmlNode* pNode, const char* pName) {
  for (const xmlNode* c = pNode ? pNode->children : nullptr; c; c = c->next) {
    if (Is(c, pName)) return c;
  }
  return nullptr;
}

// Every element named pName under pNode, in document order.
void Descendants(const xmlNode* pNode, const char* pName, std::vector<const xmlNode*>& pFound) {
  for (const xmlNode* c = pNode->children; c; c = c->next) {
    if (Is(c, pName)) pFound.push_back(c);
    if (c->type == XML_ELEMENT_NODE) Descendants(c, pName, pFound);
  }
}

std::set<std::string> IdsOf(const xmlNode* pRoot, const char* pName) {
  std::vector<const xmlNode*> lElements;
  Descendants(pRoot, pName, lElements);
  std::set<std::string> lIds;
  for (const xmlNode* lElement : lElements) lIds.insert(Attribute(lElement, "id"));
  return lIds;
}

ClientView ViewAsClient(const std::string& pPath) {
  ClientView lView;
  xmlDoc* lDocument = xmlReadFile(pPath.c_str(), nullptr, XML_PARSE_NONET);
  if (!lDocument) {
    lView.problems.push_back("not XML");
    return lView;
  }
  const xmlNode* lRoot = xmlDocGetRootElement(lDocument);
  const std::set<std::string> lImages = IdsOf(lRoot, "image");
  const std::set<std::string> lGeometries = IdsOf(lRoot, "geometry");
  std::vector<const xmlNode*> lEffects;
  Descendants(lRoot, "effect", lEffects);
  for (const xmlNode* lEffect : lEffects) {
    // The parameters of the effect's common profile, by sid.
    std::map<std::string, const xmlNode*> lParameters;
    for (const xmlNode* c = Child(lEffect, "profile_COMMON")->children; c; c = c->next) {
      if (Is(c, "newparam")) lParameters[Attribute(c, "sid")] = c;
    }
    auto Parameter = [&](const std::string& pSid, const char* pKind) -> const xmlNode* {
      auto lFound = lParameters.find(pSid);
      return lFound == lParameters.end() ? nullptr : Child(lFound->second, pKind);
    };
    std::vector<const xmlNode*> lTextures;
    Descendants(lEffect, "texture", lTextures);
    for (const xmlNode* lTexture : lTextures) {
      const std::string lName = Attribute(lTexture, "texture");
      const xmlNode* lSampler = Parameter(lName, "sampler2D");
      const xmlNode* lSurface = lSampler ? Parameter(Content(Child(lSampler, "source")), "surface") : nullptr;
      const std::string lImage = lSurface ? Content(Child(lSurface, "init_from")) : "";
      if (!lSampler || !lSurface || !lImages.count(lImage)) {
        lView.problems.push_back("texture \"" + lName + "\" of effect " + Attribute(lEffect, "id") +
                                 " names no sampler of an image");
      } else {
        lView.textureImages.push_back(lImage);
      }
    }
  }
  std::vector<const xmlNode*> lMorphs;
  Descendants(lRoot, "morph", lMorphs);
  for (const xmlNode* lMorph : lMorphs) {
    for (const xmlNode* lInput = Child(Child(lMorph, "targets"), "input"); lInput; lInput = lInput->next) {
      if (!Is(lInput, "input") || Attribute(lInput, "semantic") != "MORPH_TARGET") continue;
      const std::string lSourceId = Attribute(lInput, "source").substr(1);
      const xmlNode* lSource = nullptr;
      for (const xmlNode* c = lMorph->children; c; c = c->next) {
        if (Is(c, "source") && Attribute(c, "id") == lSourceId) lSource = c;
      }
      const xmlNode* lArray = Child(lSource, "IDREF_array");
      if (!lArray) {
        lView.problems.push_back("morph targets " + lSourceId + " are no IDREF_array");
        continue;
      }
      std::istringstream lTokens(Content(lArray));
      for (std::string lTarget; lTokens >> lTarget;) {
        if (lGeometries.count(lTarget)) {
          lView.morphTargets.push_back(lTarget);
        } else {
          lView.problems.push_back("morph target " + lTarget + " is no geometry");
        }
      }
    }
  }
  xmlFreeDoc(lDocument);
  return lView;
}

class ColladaClientFormsTest : public ColladaWriterTest {};

// The form other programs write reads: the texture through its sampler, the
// morph's target by its IDREF; written again, a strict client finds both in
// the same forms, and so does a read of what was written.
TEST_F(ColladaClientFormsTest, SamplerTexturesAndIdRefMorphTargetsReadAndAreWrittenSo) {
  // A lid of two triangles with UVs, textured through a sampler and opened
  // by a morph of one target at half weight, as a common exporter writes it.
  const std::string lPath = DataPath("lid_sampler_morph.dae");
  if (HaveColladaSchema()) {
    EXPECT_EQ(ValidateCollada(lPath), 0);
  }
  const ClientView lHandWritten = ViewAsClient(lPath);
  EXPECT_TRUE(lHandWritten.problems.empty());
  EXPECT_EQ(lHandWritten.textureImages, std::vector<std::string>{"crate_png"});
  EXPECT_EQ(lHandWritten.morphTargets, std::vector<std::string>{"Lid-open-mesh"});

  // Read, then written and read again: the same lid each time.
  ASSERT_TRUE(ReadFile(lPath));
  auto Check = [](KFbxScene& pScene, const char* pWhen) {
    SCOPED_TRACE(pWhen);
    KFbxNode* lLid = pScene.FindNodeByName("Lid");
    ASSERT_NE(lLid, nullptr);
    KFbxMesh* lMesh = lLid->GetMesh();
    ASSERT_NE(lMesh, nullptr);
    const KFbxLayerElementTexture* lTextures = lMesh->GetLayer(0)->GetDiffuseTextures();
    ASSERT_NE(lTextures, nullptr);
    ASSERT_EQ(lTextures->GetDirectArray().GetCount(), 1);
    EXPECT_STREQ(ExtractFileName(lTextures->GetDirectArray().GetAt(0)->GetFileName(), true).Buffer(),
                 "crate lid.png");
    ASSERT_EQ(lMesh->GetShapeCount(), 1);
    EXPECT_NEAR(lMesh->GetShapeChannelDefaultValue(0), 50.0, 1e-9);
    ASSERT_EQ(lMesh->GetShape(0)->GetControlPointsCount(), 4);
    EXPECT_EQ(lMesh->GetShape(0)->GetControlPoints()[2][1], 2.0);
    EXPECT_EQ(lMesh->GetControlPoints()[2][1], 0.0);
  };
  Check(*mScene, "read");
  const std::string lText = Export();
  ASSERT_FALSE(lText.empty());
  const ClientView lWritten = ViewAsClient(mPath);
  EXPECT_TRUE(lWritten.problems.empty()) << lWritten.problems.front() << "\n" << lText;
  ASSERT_EQ(lWritten.textureImages.size(), 1u) << lText;
  ASSERT_EQ(lWritten.morphTargets.size(), 1u) << lText;
  // The image the sampler reaches is the one holding the file.
  EXPECT_NE(lText.find("<image id=\"" + lWritten.textureImages[0] + "\""), std::string::npos);
  KFbxScene* lBack = ReadBack();
  Check(*lBack, "written and read again");
}

// The forms this toolkit wrote before (an image id as the texture, a
// Name_array of targets) still read; a strict client finds neither, which
// is why they are no longer written.
TEST_F(ColladaClientFormsTest, TheFormerFormsStillRead) {
  std::string lText = FileText(DataPath("lid_sampler_morph.dae"));
  auto Replace = [&lText](const std::string& pFrom, const std::string& pTo) {
    const size_t lAt = lText.find(pFrom);
    ASSERT_NE(lAt, std::string::npos) << pFrom;
    lText.replace(lAt, pFrom.size(), pTo);
  };
  Replace("texture=\"crate_png-sampler\"", "texture=\"crate_png\"");
  Replace("<IDREF_array id=\"Lid-morph-targets-array\" count=\"1\">Lid-open-mesh</IDREF_array>",
          "<Name_array id=\"Lid-morph-targets-array\" count=\"1\">Lid-open-mesh</Name_array>");
  Replace("<param name=\"IDREF\" type=\"IDREF\"/>", "<param name=\"IDREF\" type=\"name\"/>");
  const std::string lPath = WriteTemporary(lText);
  if (HaveColladaSchema()) {
    EXPECT_EQ(ValidateCollada(lPath), 0);
  }
  const ClientView lView = ViewAsClient(lPath);
  EXPECT_EQ(lView.problems.size(), 2u);
  ASSERT_TRUE(ReadFile(lPath));
  KFbxMesh* lMesh = mScene->FindNodeByName("Lid")->GetMesh();
  ASSERT_NE(lMesh, nullptr);
  ASSERT_NE(lMesh->GetLayer(0)->GetDiffuseTextures(), nullptr);
  EXPECT_EQ(lMesh->GetShapeCount(), 1);
}

// One image bound into two channels of one effect and into a second effect:
// each effect gets one surface and one sampler for it, and every texture of
// the document resolves.
TEST_F(ColladaClientFormsTest, AnImageBoundTwiceHasOneSamplerPerEffect) {
  KFbxNode* lNode = nullptr;
  KFbxMesh* lMesh = AddMesh("Panel", &lNode);
  KFbxSurfaceLambert* lPaint = KFbxSurfaceLambert::Create(mManager, "Paint");
  SetMaterial(lNode, lMesh, lPaint);
  KFbxTexture* lDecal = KFbxTexture::Create(mManager, "Decal map");
  lDecal->SetFileName("maps/decal.png");
  mScene->ConnectSrcObject(lDecal);
  auto Bind = [&](KFbxMesh* pMesh, int pChannel) {
    KFbxLayerElementTexture* lElement = mManager->CreateLayerElementTexture("");
    lElement->SetMappingMode(KFbxLayerElement::eALL_SAME);
    lElement->SetReferenceMode(KFbxLayerElement::eDIRECT);
    lElement->GetDirectArray().Add(lDecal);
    pMesh->GetLayer(0)->SetTextures(pChannel, lElement);
  };
  Bind(lMesh, KFbxLayerElement::eDIFFUSE_TEXTURES);
  Bind(lMesh, KFbxLayerElement::eEMISSIVE_TEXTURES);
  KFbxNode* lOtherNode = nullptr;
  KFbxMesh* lOther = AddMesh("Sign", &lOtherNode);
  SetMaterial(lOtherNode, lOther, KFbxSurfaceLambert::Create(mManager, "Varnish"));
  Bind(lOther, KFbxLayerElement::eDIFFUSE_TEXTURES);

  const std::string lText = Export();
  const ClientView lView = ViewAsClient(mPath);
  EXPECT_TRUE(lView.problems.empty()) << lText;
  EXPECT_EQ(lView.textureImages, (std::vector<std::string>{"Decal_map-image", "Decal_map-image", "Decal_map-image"}));
  size_t lSamplers = 0;
  for (size_t lAt = lText.find("<sampler2D>"); lAt != std::string::npos; lAt = lText.find("<sampler2D>", lAt + 1)) {
    ++lSamplers;
  }
  EXPECT_EQ(lSamplers, 2u);
  KFbxScene* lBack = ReadBack();
  for (const char* lName : {"Panel", "Sign"}) {
    KFbxMesh* lBackMesh = lBack->FindNodeByName(lName)->GetMesh();
    ASSERT_NE(lBackMesh->GetLayer(0)->GetDiffuseTextures(), nullptr) << lName;
    EXPECT_STREQ(lBackMesh->GetLayer(0)->GetDiffuseTextures()->GetDirectArray().GetAt(0)->GetName(), "Decal map");
  }
}

// The faces of pNode's mesh and of the meshes below it, each as its corners'
// global positions (rounded to a micron) and its material's name, sorted.
std::vector<std::string> GlobalFaces(KFbxNode* pNode) {
  std::vector<std::string> lFaces;
  if (KFbxMesh* lMesh = pNode->GetMesh()) {
    const KgeMatrix lGlobal = pNode->GetGlobalMatrix();
    for (int p = 0; p < lMesh->GetPolygonCount(); ++p) {
      std::vector<std::string> lCorners;
      for (int c = 0; c < lMesh->GetPolygonSize(p); ++c) {
        const KgeTVector lPoint = lGlobal.MultT(lMesh->GetControlPoints()[lMesh->GetPolygonVertex(p, c)]);
        char lText[96];
        std::snprintf(lText, sizeof lText, "(%.3f %.3f %.3f)", lPoint[0], lPoint[1], lPoint[2]);
        lCorners.push_back(lText);
      }
      std::sort(lCorners.begin(), lCorners.end());
      std::string lFace;
      for (const std::string& lCorner : lCorners) lFace += lCorner;
      const KFbxLayerElementMaterial* lMaterials = lMesh->GetLayer(0)->GetMaterials();
      const KFbxSurfaceMaterial* lMaterial =
          lMaterials ? lMaterials->GetDirectArray().GetAt(lMaterials->GetIndexArray().GetAt(
                           lMaterials->GetMappingMode() == KFbxLayerElement::eBY_POLYGON ? p : 0))
                     : nullptr;
      lFaces.push_back(lFace + " " + (lMaterial ? lMaterial->GetName() : "-"));
    }
  }
  for (int i = 0; i < pNode->GetChildCount(); ++i) {
    for (const std::string& lFace : GlobalFaces(pNode->GetChild(i))) lFaces.push_back(lFace);
  }
  std::sort(lFaces.begin(), lFaces.end());
  return lFaces;
}

// A node with an instance_geometry per material keeps every one: the first
// on the node, each further one on a child node where the node is, said in
// one line; six faces with six materials in, six out, and again after a
// write and a read.
TEST_F(ColladaClientFormsTest, ANodeKeepsEveryInstanceItHolds) {
  // A cube of six faces in the form another exporter writes it: one
  // geometry and one instance_geometry per material of the node, each bound
  // to its material; the node placed off the origin, scaled unevenly.
  const std::string lPath = DataPath("cube_instance_per_material.dae");
  if (HaveColladaSchema()) {
    EXPECT_EQ(ValidateCollada(lPath), 0);
  }
  ASSERT_TRUE(ReadFile(lPath));
  KFbxNode* lCube = mScene->FindNodeByName("Cube");
  ASSERT_NE(lCube, nullptr);
  ASSERT_NE(lCube->GetMesh(), nullptr);
  EXPECT_EQ(lCube->GetChildCount(), 5);
  EXPECT_NE(mScene->FindNodeByName("Cube-Cube_side5-mesh"), nullptr);
  EXPECT_TRUE(HasReport("Warning: node \"Cube\" holds 6 instances: the first is read into the node, each other one "
                        "into a child node of its own, named after the node and the element it instances "
                        "(\"Cube-Cube_side1-mesh\" ...)"));
  const std::vector<std::string> lFaces = GlobalFaces(lCube);
  ASSERT_EQ(lFaces.size(), 6u);
  std::set<std::string> lMaterials;
  for (const std::string& lFace : lFaces) lMaterials.insert(lFace.substr(lFace.rfind(' ') + 1));
  EXPECT_EQ(lMaterials, (std::set<std::string>{"side0", "side1", "side2", "side3", "side4", "side5"}));
  // The top face (y = 1 scaled by 2, moved by -2) lies at y = 0.
  EXPECT_NE(std::find_if(lFaces.begin(), lFaces.end(),
                         [](const std::string& pFace) {
                           return pFace.find("(2.000 0.000 0.000)(2.000 0.000 1.000)(4.000 0.000 0.000)"
                                             "(4.000 0.000 1.000)") == 0;
                         }),
            lFaces.end());
  Export();
  KFbxScene* lBack = ReadBack();
  ASSERT_NE(lBack->FindNodeByName("Cube"), nullptr);
  EXPECT_EQ(GlobalFaces(lBack->FindNodeByName("Cube")), lFaces);
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
