#ifndef ZEVUDE_SCENE_KFBXNODEDEFERREDTAKE_H
#define ZEVUDE_SCENE_KFBXNODEDEFERREDTAKE_H

namespace zevude_2006_11_1 {

class KFbxNode;
class KFbxTakeNode;

// What a node keeps for its default take while the take waits for its tree
// (the take container makes it on first need): the curve defaults the
// tree's channels will hold, "T" x y z, "R" x y z, "S" x y z, "Visibility",
// as floats, the curves' storage. Held by value in the node, so that making
// a node allocates nothing for it. All zero at first.
class KFbxNodeDeferredTake {
 public:
  enum { kVisibility = 9, kValueCount = 10 };

  KFbxNodeDeferredTake() : mValues() {}

  // Value pIndex of the layout above (0 <= pIndex < kValueCount).
  float GetValue(int pIndex) const { return mValues[pIndex]; }
  // The kValueCount values.
  const float* GetValues() const { return mValues; }
  // Keeps pValues[0 .. pCount) as floats at pFirst onwards (pFirst + pCount
  // <= kValueCount).
  void SetValues(int pFirst, const double* pValues, int pCount) {
    for (int i = 0; i < pCount; ++i) mValues[pFirst + i] = static_cast<float>(pValues[i]);
  }

 private:
  float mValues[kValueCount];
};

// When pTake (a take of pNode) waits for its tree: the values its "T", "R"
// and "S" curves will hold once it is made (x y z of each, in that order)
// into pOut, without making it; false, pOut untouched, otherwise.
bool GetPendingTransformValues(const KFbxNode& pNode, const KFbxTakeNode* pTake, double pOut[9]);

}  // namespace zevude_2006_11_1

#endif
