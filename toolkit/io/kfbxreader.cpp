#include "io/kfbxreader.h"

#include <algorithm>
#include <cstring>

#include "core/base/kitemarray.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

const char* const kReaderErrors[] = {
    "File is corrupted",
    "File version is not supported yet",
    "File version is not supported anymore",
    "File not opened",
    "File not created",
    "Wrong password",
    "Stream options not set",
    "Unidentified error",
};

// Collects the nodes of the tree under pNode, depth first, parents first.
void CollectNodes(KFbxNode* pNode, KTypedArray<KFbxNode*>& pNodes) {
  if (!pNode || pNodes.Add(pNode) < 0) return;
  for (int i = 0; i < pNode->GetChildCount(); ++i) CollectNodes(pNode->GetChild(i), pNodes);
}

}  // namespace

KFbxReader::KFbxReader(KZevUdeManager& pManager)
    : mManager(pManager), mError(kReaderErrors, eErrorCount) {}

KFbxReader::~KFbxReader() = default;

void KFbxReader::GetVersion(int& pMajor, int& pMinor, int& pRevision) {
  pMajor = 0;
  pMinor = 0;
  pRevision = 0;
}

KFbxStreamOptions* KFbxReader::GetReadOptionsFromFile(KFbx*, bool) { return nullptr; }

bool KFbxReader::ReadFromFile(KFbxScene&, KFbxStreamOptions*, KFbx*) { return false; }

bool KFbxReader::GetCurrentCameraResolution(KString&, KString&, double&, double&) {
  return false;
}

bool KFbxReader::CheckDuplicateNodeNames(KFbxNode* pRootNode, KString& pMessage) {
  KTypedArray<KFbxNode*> lNodes;
  CollectNodes(pRootNode, lNodes);
  const int lCount = lNodes.GetCount();
  // Walk positions sorted by name (then position), so that each run of equal
  // names is found in one pass whatever the size of the tree.
  KTypedArray<int> lOrder;
  for (int i = 0; i < lCount; ++i) {
    if (lOrder.Add(i) < 0) return true;
  }
  KFbxNode* const* lNode = lNodes.GetArray();
  int* lBegin = lOrder.GetArray();
  std::sort(lBegin, lBegin + lCount, [lNode](int pA, int pB) {
    const int lCompare = std::strcmp(lNode[pA]->GetName(), lNode[pB]->GetName());
    return lCompare != 0 ? lCompare < 0 : pA < pB;
  });
  // The first walk position of each clashing name, in walk order.
  KTypedArray<int> lFirsts;
  for (int i = 0; i < lCount;) {
    int lEnd = i + 1;
    while (lEnd < lCount &&
           std::strcmp(lNode[lBegin[i]]->GetName(), lNode[lBegin[lEnd]]->GetName()) == 0) {
      ++lEnd;
    }
    if (lEnd - i > 1) lFirsts.Add(lBegin[i]);
    i = lEnd;
  }
  if (lFirsts.GetCount() == 0) return true;
  std::sort(lFirsts.GetArray(), lFirsts.GetArray() + lFirsts.GetCount());
  for (int i = 0; i < lFirsts.GetCount(); ++i) {
    pMessage += "\n    ";
    pMessage += lNode[lFirsts.GetAt(i)]->GetName();
  }
  return false;
}

}  // namespace zevude_2006_11_1
