#include "io/plugins/kfbxwriter.h"

#include <cstring>

#include "scene/nodes/kfbxnode.h"
#include "scene/document/kfbxscene.h"

namespace zevude_2006_11_1 {

namespace {

const char* const kWriterErrors[] = {
    "File is corrupted",
    "File not opened",
    "File not created",
    "Out of disk space",
    "Stream options not set",
    "Out of memory resources for embedding textures",
    "Unidentified error",
};

}  // namespace

KFbxWriter::KFbxWriter(KZevUdeManager& pManager)
    : mFileVersionValue(0.0),
      mFileVersionNumber(0),
      mManager(pManager),
      mError(kWriterErrors, eErrorCount) {}

KFbxWriter::~KFbxWriter() = default;

bool KFbxWriter::WriteToFile(KFbxScene&, KFbxStreamOptions*, KFbx*) { return false; }

KFbxNode* KFbxWriter::FindRootNode(KFbxScene& pScene) {
  KFbxNode* lRoot = pScene.GetRootNode();
  if (!lRoot || lRoot->GetChildCount() != 1) return nullptr;
  for (KFbxNode* lNode = lRoot->GetChild(0); lNode;) {
    if (lNode->HasRootMark()) return lNode;
    if (lNode->GetChildCount() != 1) return nullptr;
    lNode = lNode->GetChild(0);
  }
  return nullptr;
}

bool KFbxWriter::CheckSpaceInNodeNames(KFbxNode* pNode, KString& pMessage) {
  if (!pNode) return true;
  bool lResult = true;
  const char* lName = pNode->GetName();
  if (std::strpbrk(lName, " \t\n")) {
    pMessage += "\n    ";
    pMessage += lName;
    lResult = false;
  }
  for (int i = 0; i < pNode->GetChildCount(); ++i) {
    if (!CheckSpaceInNodeNames(pNode->GetChild(i), pMessage)) lResult = false;
  }
  return lResult;
}

}  // namespace zevude_2006_11_1
