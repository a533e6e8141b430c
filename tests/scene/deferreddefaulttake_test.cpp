// The default take of a new node waits for its curve nodes and bindings
// until something can see them. Each script below runs on a node whose take
// is made at once (its tree asked for right after the node is made) and on
// one left to wait; afterwards both must show the same takes, trees, curve
// values, bindings, property values and evaluations, bit for bit.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "animation/curves/kfcurve.h"
#include "animation/curves/kfcurvekey.h"
#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/engine/kdatatype.h"
#include "core/engine/kproperty.h"
#include "core/model/kfbxfieldinterface.h"
#include "core/model/kzevudemanager.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodedeferredtake.h"
#include "scene/nodes/kfbxnodedeferredtakestore.h"
#include "scene/nodes/kfbxnodeinternal.h"

namespace zevude_2006_11_1 {
namespace {

// The %a form writes the exact binary value, so two texts are equal when the numbers are, and -0
// and 0 stay apart. The double 0.1 gives 0x1.999999999999ap-4, while 0.1 that went through a float
// gives 0x1.99999ap-4, a difference that a short decimal form would hide.
std::string Hex(double pValue) {
  char lText[64];
  std::snprintf(lText, sizeof lText, "%a", pValue);
  return lText;
}

// pValues must hold at least pCount numbers; a count of zero gives "".
std::string Hex(const double* pValues, int pCount) {
  std::string lText;
  for (int i = 0; i < pCount; ++i) lText += (i ? " " : "") + Hex(pValues[i]);
  return lText;
}

// The path of pCurve in pNode's subtree ("Transform/T/X"), or "".
std::string PathOf(const KFCurveNode* pNode, const KFCurve* pCurve, const std::string& pPrefix) {
  // Depth first, the node itself before its children. Each level adds a slash and its name to the
  // prefix, and an empty result from a child means that the search goes on with the next one. The
  // curve must not be null, or it would match the first node that has no curve.
  if (pNode->GetKFCurve() == pCurve) return pPrefix;
  for (int i = 0; i < pNode->GetCount(); ++i) {
    const KFCurveNode* lChild = pNode->Get(i);
    const std::string lHit = PathOf(lChild, pCurve, pPrefix + "/" + lChild->GetName());
    if (!lHit.empty()) return lHit;
  }
  return "";
}

// Writes one line for the node and then its children, two spaces deeper, so that the shape and
// order of the tree are compared along with the values.
void DumpTree(const KFCurveNode* pNode, const std::string& pIndent, std::string& pOut) {
  pOut += pIndent + pNode->GetName() + " user=" + pNode->GetUserName() + " type=" +
          (pNode->GetDataType() ? pNode->GetDataType()->GetName() : "-") +
          " layer=" + std::to_string(pNode->GetLayerType()) + "/" +
          std::to_string(pNode->GetLayerID()) + " order=" + std::to_string(pNode->GetRotationOrder()) +
          " quaternion=" + std::to_string(pNode->GetQuaternionInterpolate());
  // A node without a curve gets no value part, so a curve present in one tree and absent in the
  // other also shows as a difference.
  if (const KFCurve* lCurve = pNode->GetKFCurve()) {
    const float* lColor = lCurve->GetColor();
    pOut += " value=" + Hex(lCurve->GetValue()) + " color=" + Hex(lColor[0]) + "," +
            Hex(lColor[1]) + "," + Hex(lColor[2]) + " keys=" + std::to_string(lCurve->KeyGetCount()) +
            " extrapolation=" + std::to_string(lCurve->GetPreExtrapolation()) + "," +
            std::to_string(lCurve->GetPreExtrapolationCount()) + "," +
            std::to_string(lCurve->GetPostExtrapolation()) + "," +
            std::to_string(lCurve->GetPostExtrapolationCount());
  }
  pOut += "\n";
  for (int i = 0; i < pNode->GetCount(); ++i) DumpTree(pNode->Get(i), pIndent + "  ", pOut);
}

// Everything of pNode's takes and evaluation that can be seen. The
// evaluations come first: they must not need the trees.
std::string Dump(KFbxNode* pNode) {
  // The order of the steps matters: the dump changes the node, since asking for the tree further
  // down ends the wait. Whatever must be seen of a waiting take has to be read before that, or
  // before Dump is called at all.
  std::string lText = "global0=" + Hex(pNode->GetGlobalMatrix(0).m, 16) + "\n";
  lText += "global1=" + Hex(pNode->GetGlobalMatrix(1).m, 16) + "\n";
  // In the script that puts keys at 0 and 1 seconds, the first time falls on a key and the second
  // between two keys, so both a stored and an interpolated value are compared.
  for (double lSeconds : {0.0, 0.75}) {
    KTime lTime;
    lTime.SetSecondDouble(lSeconds);
    lText += "at " + Hex(lSeconds) + "=" + Hex(pNode->GetGlobalMatrixAtTime(lTime).m, 16) + " T=" +
             Hex(pNode->GetLocalTranslation(lTime), 3) + " R=" +
             Hex(pNode->GetLocalRotation(lTime), 3) + " S=" + Hex(pNode->GetLocalScaling(lTime), 3) +
             "\n";
  }
  lText += "local T=" + Hex(pNode->GetDefaultLocalTranslation(), 3) +
           " R=" + Hex(pNode->GetDefaultLocalRotation(), 3) +
           " S=" + Hex(pNode->GetDefaultLocalScaling(), 3) + "\n";
  // The interval starts inside out, the start at plus and the stop at minus infinity. Just the
  // result of the call goes into the text. The qualified name calls the container's own version,
  // past any override in the node's class.
  KTime lStart = KTIME_INFINITE, lStop = KTIME_MINUS_INFINITE;
  lText += "interval=" + std::to_string(pNode->KFbxTakeNodeContainer::GetAnimationInterval(lStart, lStop)) +
           "\n";
  lText += "takes=" + std::to_string(pNode->GetTakeNodeCount()) +
           " current=" + std::to_string(pNode->GetCurrentTakeNodeIndex()) + "\n";
  for (int t = 0; t < pNode->GetTakeNodeCount(); ++t) {
    KFbxTakeNode* lTake = pNode->GetTakeNode(t);
    lText += std::string("take ") + lTake->GetName() + "\n";
    // From here on a waiting take has its tree; the bindings and properties below are read with
    // the tree made in both runs.
    if (lTake->GetKFCurveNode()) DumpTree(lTake->GetKFCurveNode(), "  ", lText);
  }
  lText += "bindings=" + std::to_string(pNode->GetCurveBindingCount()) + "\n";
  for (int b = 0; b < pNode->GetCurveBindingCount(); ++b) {
    const KFbxCurveBinding* lBinding = pNode->GetCurveBinding(b);
    std::string lWhere;
    // The two runs make different curve objects, so a binding is described by where its curve
    // hangs, as take index and path, and not by its address. The first take that holds the curve
    // ends the search; a curve found in none leaves the place empty.
    for (int t = 0; t < pNode->GetTakeNodeCount() && lWhere.empty(); ++t) {
      const KFCurveNode* lRoot = pNode->GetTakeNode(t)->GetKFCurveNode();
      const std::string lPath = lRoot ? PathOf(lRoot, lBinding->mCurve, "") : "";
      if (!lPath.empty()) lWhere = std::to_string(t) + ":" + lPath;
    }
    lText += std::string("  ") + lBinding->mProperty->GetName() + "[" +
             std::to_string(lBinding->mComponent) + "] -> " + lWhere + "\n";
  }
  for (int i = 0; i < pNode->GetPropertyCount(); ++i) {
    KFbxProperty lProperty = pNode->GetProperty(i);
    // The two flags stand side by side: "10" is a property that is animatable but not animated.
    lText += std::string("property ") + lProperty.GetName() +
             " flags=" + std::to_string(lProperty.GetFlag(eFbxPropertyAnimatable)) +
             std::to_string(lProperty.GetFlag(eFbxPropertyAnimated));
    if (KProperty* lCore = lProperty.GetKProperty()) {
      // Zeroed first, so that the components a shorter property does not fill print as 0. Up to
      // sixteen are read and the first four printed; a property that cannot be read as doubles
      // gets no value part.
      double lValues[16] = {};
      if (lCore->GetAsDouble(lValues, 16)) lText += " value=" + Hex(lValues, 4);
    }
    lText += "\n";
  }
  return lText;
}

// What a script runs in: its manager and whether nodes it makes have their
// default take made at once.
struct Context {
  // The scripts make their further nodes with New, so that a source or a parent is in the same
  // state as the node under test.
  KZevUdeManager* mManager;
  bool mAtOnce;
  KFbxNode* New(const char* pName) const {
    KFbxNode* lNode = KFbxNode::Create(mManager, pName);
    // The result is dropped on purpose: asking for the tree is what ends the wait.
    if (mAtOnce) lNode->GetDefaultTakeNode()->GetKFCurveNode();
    return lNode;
  }
};

// One case of the comparison. mRun is called twice, each time with a new manager and node, and
// must do the same work in both runs, as any difference in the dumps counts as a failure.
// mStillWaits is checked in the waiting run alone.
struct Script {
  const char* mTitle;
  // Whether the waiting take is expected to wait still at the end.
  bool mStillWaits;
  // Returns the node to compare (pNode unless the script makes another).
  std::function<KFbxNode*(const Context&, KFbxNode*)> mRun;
};

// An animatable dynamic property of pObject's core body, with a handle.
KProperty* AnimatableProperty(KFbxObject* pObject, const char* pName, const char* pDataType) {
  // The property is made in the core body, below the handles; the rebuild is what lets
  // FindProperty, and so SetDouble, reach it afterwards.
  KDataType* lType = FindDataTypeByName(pDataType);
  KProperty* lProperty = pObject->GetKObject()->CreateProperty(pName, GetKTypeOfDataType(lType),
                                                              lType, true, true);
  pObject->RebuildPropertyHandles();
  return lProperty;
}

// The type passed to Set must match what the pointer points to, here a double. A failed assertion
// leaves this helper but not the script that called it.
void SetDouble(KFbxObject* pObject, const char* pName, double pValue) {
  KFbxProperty lProperty = pObject->FindProperty(pName);
  ASSERT_TRUE(lProperty.IsValid()) << pName;
  lProperty.Set(&pValue, eFbxDouble);
}

// The lambdas capture nothing, so no state passes from one run to the next. By their flags, plain
// values, a mesh, further takes, assignment and cloning let the take wait on, while a camera, a
// light, animatable dynamic properties or a direct curve write end the wait.
std::vector<Script> Scripts() {
  return {
      {"values through every path", true,
       [](const Context&, KFbxNode* pNode) {
         // The three transform properties are written by three different routes: the node's
         // setter, the property handle and the core property. A waiting take has to notice all of
         // them. Values such as 0.1 and -2.7 have no exact float, so a missed rounding would show.
         pNode->SetLclTranslation(fbxDouble3(0.1, -2.7, 1e10));
         const fbxDouble3 lRotation(30, 1e-3, -45);
         pNode->FindProperty("Lcl Rotation").Set(&lRotation, eFbxDouble3);
         const KgeTVector lScaling(2, 0.3, 1, 1);
         pNode->FindProperty("Lcl Scaling").GetKProperty()->SetValue(&lScaling);
         pNode->SetVisibility(false);
         SetDouble(pNode, "Visibility", 0.3);
         return pNode;
       }},
      {"raw doubles written into a core property, which tells nobody", true,
       [](const Context&, KFbxNode* pNode) {
         pNode->SetLclTranslation(fbxDouble3(1, 2, 3));
         // Curves made before this write keep 1, 2, 3 while the property goes to 4, 5.5, 6. The
         // waiting take must end with the same split, so it cannot simply read the property when
         // its tree is made.
         const double lValues[3] = {4, 5.5, 6};
         pNode->FindProperty("Lcl Translation").GetKProperty()->SetAsDouble(lValues, 3);
         return pNode;
       }},
      {"a mesh attached, then values of both", true,
       [](const Context& pContext, KFbxNode* pNode) {
         KFbxMesh* lMesh = KFbxMesh::Create(pContext.mManager, "mesh");
         pNode->SetNodeAttribute(lMesh);
         // Every property of the mesh is offered a double and then a bool, whatever its type. The
         // results of Set are not checked, because the two runs only have to end alike.
         for (int i = 0; i < lMesh->GetPropertyCount(); ++i) {
           KFbxProperty lProperty = lMesh->GetProperty(i);
           double lValue = 0.7;
           lProperty.Set(&lValue, eFbxDouble);
           bool lFlag = true;
           lProperty.Set(&lFlag, eFbxBool);
         }
         pNode->SetLclTranslation(fbxDouble3(1.1, 2, 3));
         return pNode;
       }},
      {"a camera attached between two camera values", false,
       [](const Context& pContext, KFbxNode* pNode) {
         KFbxCamera* lCamera = KFbxCamera::Create(pContext.mManager, "camera");
         // One value is set before the attach and one after it, so the channels must take up what
         // the camera already holds and also follow later writes.
         SetDouble(lCamera, "FieldOfView", 50.0);
         pNode->SetLclRotation(fbxDouble3(0, 90.1, 0));
         pNode->SetNodeAttribute(lCamera);
         SetDouble(lCamera, "FieldOfViewX", 70.3);
         return pNode;
       }},
      {"a light attached, then its intensity", false,
       [](const Context& pContext, KFbxNode* pNode) {
         KFbxLight* lLight = KFbxLight::Create(pContext.mManager, "light");
         pNode->SetNodeAttribute(lLight);
         SetDouble(lLight, "Intensity", 42.5);
         return pNode;
       }},
      {"animatable dynamic properties, one named like a channel", false,
       [](const Context&, KFbxNode* pNode) {
         pNode->SetLclTranslation(fbxDouble3(5, 6, 7));
         // Offset3 gets no value, so its channels are compared as they are made; the other two are
         // written after they exist.
         AnimatableProperty(pNode, "Weight", "Number");
         AnimatableProperty(pNode, "Offset3", "Vector");
         AnimatableProperty(pNode, "x", "Number");
         SetDouble(pNode, "Weight", 0.25);
         SetDouble(pNode, "x", -9.5);
         return pNode;
       }},
      {"a mesh property named like a node channel", false,
       [](const Context& pContext, KFbxNode* pNode) {
         KFbxMesh* lMesh = KFbxMesh::Create(pContext.mManager, "mesh");
         // The mesh gets this property before the attach, so the attach meets two properties of
         // the same name, the node's own and the mesh's. Both runs must bind and write the same
         // one.
         AnimatableProperty(lMesh, "Visibility", "Number");
         pNode->SetNodeAttribute(lMesh);
         SetDouble(lMesh, "Visibility", 0.25);
         return pNode;
       }},
      {"a second take made current, then values and keys", true,
       [](const Context&, KFbxNode* pNode) {
         pNode->SetLclTranslation(fbxDouble3(1, 1, 1));
         pNode->AddTakeNode("Walk");
         pNode->SetCurrentTakeNode("Walk");
         pNode->SetLclTranslation(fbxDouble3(2, 3, 4));
         // This is a curve of "Walk", the current take. Asking for it must not make the default
         // take's tree, which is expected to wait to the end.
         KFCurve* lCurve = pNode->GetCurrentTakeNode()->GetTransformTranslationX();
         KFCurveKey lKey;
         lKey.Set(KTime(0), 1.0f);
         lCurve->KeyAdd(KTime(0), lKey);
         lKey.Set(KTime(KTIME_TICKS_PER_SECOND), 3.0f);
         lCurve->KeyAdd(KTime(KTIME_TICKS_PER_SECOND), lKey);
         return pNode;
       }},
      {"a take named like the default in other letters, then values", true,
       [](const Context&, KFbxNode* pNode) {
         pNode->SetLclRotation(fbxDouble3(0.5, 0, 0));
         // The name differs from "Default" in case alone. The rotation is written on both sides of
         // the call, so it shows which take the later values reach.
         pNode->AddTakeNode("DEFAULT");
         pNode->SetLclRotation(fbxDouble3(1.5, 2, 0));
         return pNode;
       }},
      {"the bindings removed, then values", false,
       [](const Context&, KFbxNode* pNode) {
         pNode->RemoveAllCurveBindings();
         pNode->SetLclRotation(fbxDouble3(10, 20, 30));
         return pNode;
       }},
      {"properties added and destroyed", false,
       [](const Context&, KFbxNode* pNode) {
         KFbxProperty lBare(pNode, "Plain", GetBuiltInTypeHandle(eFbxDouble), "");
         // A plain property and an animatable one are both added and removed, and the scaling set
         // afterwards must still arrive as it does with the tree made early.
         lBare.Destroy();
         AnimatableProperty(pNode, "Moving", "Number");
         pNode->FindProperty("Moving").Destroy();
         pNode->SetLclScaling(fbxDouble3(3, 3, 3));
         return pNode;
       }},
      {"assigned from another node with a mesh", true,
       [](const Context& pContext, KFbxNode* pNode) {
         KFbxNode* lSource = pContext.New("source");
         lSource->SetLclTranslation(fbxDouble3(0.1, 0.2, 0.3));
         lSource->SetVisibility(false);
         lSource->SetNodeAttribute(KFbxMesh::Create(pContext.mManager, "mesh"));
         // The target has a value of its own before the assignment, so leftovers of its waiting
         // take would show in the dump.
         pNode->SetLclRotation(fbxDouble3(1, 2, 3));
         *pNode = *lSource;
         return pNode;
       }},
      {"raw doubles written into a source, which is then assigned and cloned", true,
       [](const Context& pContext, KFbxNode* pNode) {
         KFbxNode* lSource = pContext.New("source");
         lSource->SetLclScaling(fbxDouble3(2, 0.1, 2));
         const double lValues[3] = {7, 0.3, -1};
         // The source's property now differs from what its curves hold or would hold. That
         // difference has to survive two copies, the assignment and then the clone, which is the
         // node compared.
         lSource->FindProperty("Lcl Scaling").GetKProperty()->SetAsDouble(lValues, 3);
         *pNode = *lSource;
         return static_cast<KFbxNode*>(pNode->Clone(2));
       }},
      {"raw doubles written, then a second take made from the default", true,
       [](const Context&, KFbxNode* pNode) {
         pNode->SetLclRotation(fbxDouble3(10, 20, 30));
         const double lValues[3] = {-5, 0.7, 2};
         pNode->FindProperty("Lcl Rotation").GetKProperty()->SetAsDouble(lValues, 3);
         // In the run with the tree made at once, the default's curves had 10, 20, 30 before the
         // raw write. A take made from a waiting default must start from the same numbers, not
         // from -5, 0.7, 2.
         pNode->AddTakeNode("Run");
         pNode->SetCurrentTakeNode(1);
         return pNode;
       }},
      {"a clone", true,
       [](const Context&, KFbxNode* pNode) {
         pNode->SetLclTranslation(fbxDouble3(-0.3, 1e-7, 8));
         return static_cast<KFbxNode*>(pNode->Clone(2));
       }},
      {"quaternion interpolation from the properties", false,
       [](const Context&, KFbxNode* pNode) {
         const bool lTrue = true;
         // The property alone is not enough for the script: the update call below carries it on,
         // and the dump shows the quaternion setting of each curve node.
         pNode->FindProperty("QuaternionInterpolate").Set(&lTrue, eFbxBool);
         pNode->UpdatePivotsAndLimitsFromProperties();
         return pNode;
       }},
      {"a curve default written", false,
       [](const Context&, KFbxNode* pNode) {
         // Asking for a single curve makes the whole tree, so the write lands on a real curve. It
         // goes past the property, which the dump lists separately.
         pNode->GetDefaultTakeNode()->GetTransformScalingY()->SetValue(4.5f);
         return pNode;
       }},
      {"under a parent, evaluated and asked for its interval", true,
       [](const Context& pContext, KFbxNode* pNode) {
         KFbxNode* lParent = pContext.New("parent");
         lParent->AddChild(pNode);
         lParent->SetLclTranslation(fbxDouble3(0, 0.1, 0));
         pNode->SetLclRotation(fbxDouble3(0, 0, 0.1));
         // Neither the evaluation nor the interval query may end the wait; their results are
         // dropped here, and Dump compares them later.
         pNode->GetGlobalMatrix();
         KTime lStart, lStop;
         pNode->GetAnimationInterval(lStart, lStop);
         return pNode;
       }},
  };
}

TEST(DeferredDefaultTake, EveryScriptEndsAsWithTheTakeMadeAtOnce) {
  for (const Script& lScript : Scripts()) {
    SCOPED_TRACE(lScript.mTitle);
    std::string lDumps[2];
    // Run 0 leaves the take waiting and run 1 has it made at once; the index is also the place of
    // the dump.
    for (int lAtOnce = 0; lAtOnce < 2; ++lAtOnce) {
      KZevUdeManager* lManager = CreateKZevUdeManager();
      const Context lContext{lManager, lAtOnce == 1};
      KFbxNode* lNode = lContext.New("node");
      EXPECT_EQ(lNode->GetDefaultTakeNode()->IsTreePending(), lAtOnce == 0);
      KFbxNode* lResult = lScript.mRun(lContext, lNode);
      ASSERT_NE(lResult, nullptr);
      if (lAtOnce == 0) {
        // This has to be asked before Dump, which makes the tree.
        EXPECT_EQ(lResult->GetDefaultTakeNode()->IsTreePending(), lScript.mStillWaits);
      }
      // The dump is plain text and holds no pointers into the scene, so the manager can go before
      // the two are compared.
      lDumps[lAtOnce] = Dump(lResult);
      lManager->Destroy();
    }
    EXPECT_EQ(lDumps[0], lDumps[1]);
  }
}

// The tree a waiting take gets is the one AddDefaultTakeChannels makes.
TEST(DeferredDefaultTake, TheMadeTreeIsTheChannelMakersTree) {
  KZevUdeManager* lManager = CreateKZevUdeManager();
  KFbxNode* lNode = KFbxNode::Create(lManager, "node");
  lNode->SetLclTranslation(fbxDouble3(0.1, 0.2, 0.3));
  lNode->SetLclScaling(fbxDouble3(1, 2, 3));
  std::string lReference;
  {
    // A take that belongs to no node is filled by the channel maker itself and written out while
    // it is in scope. Nothing but the text is kept as the reference.
    KFbxTakeNode lTake("Other");
    lNode->AddDefaultTakeChannels(&lTake);
    DumpTree(lTake.GetKFCurveNode(), "", lReference);
  }
  std::string lMade;
  DumpTree(lNode->GetDefaultTakeNode()->GetKFCurveNode(), "", lMade);
  EXPECT_EQ(lMade, lReference);
  // Three components each of translation, rotation and scaling, and one visibility: 3 + 3 + 3 + 1
  // = 10.
  EXPECT_EQ(lNode->GetCurveBindingCount(), 10);
  lManager->Destroy();
}

// A value that a float cannot hold evaluates as the bound curve gives it, as
// a float, before and after the tree is made, untimed and at a time.
TEST(DeferredDefaultTake, EvaluationReadsTheValueAsTheCurveHoldsIt) {
  KZevUdeManager* lManager = CreateKZevUdeManager();
  KFbxNode* lNode = KFbxNode::Create(lManager, "node");
  lNode->SetLclTranslation(fbxDouble3(0.1, 0, 0));
  const double kExpected = static_cast<double>(static_cast<float>(0.1));
  // Guards the test itself: with a number that a float holds exactly, such as 0.5, the checks
  // below could not tell the property's value from the curve's.
  ASSERT_NE(kExpected, 0.1);
  const KTime lTime(KTIME_TICKS_PER_SECOND * 3);
  // The first pass runs on the waiting take and makes the tree as its last step; the second
  // repeats the same checks on the made tree.
  for (int lMade = 0; lMade < 2; ++lMade) {
    SCOPED_TRACE(lMade ? "tree made" : "tree waiting");
    EXPECT_EQ(lNode->GetDefaultTakeNode()->IsTreePending(), lMade == 0);
    EXPECT_EQ(lNode->GetDefaultLocalTranslation()[0], kExpected);
    EXPECT_EQ(lNode->GetLocalTranslation(lTime)[0], kExpected);
    // Element 12 is the X translation. The node has no parent and its rotation and scaling are
    // untouched, so the value arrives there unmixed.
    EXPECT_EQ(lNode->GetGlobalMatrix().m[12], kExpected);
    EXPECT_EQ(lNode->GetGlobalMatrixAtTime(lTime).m[12], kExpected);
    EXPECT_EQ(lNode->GetLclTranslation()[0], 0.1);  // the property keeps its double
    lNode->GetDefaultTakeNode()->GetKFCurveNode();
  }
  lManager->Destroy();
}

// The transform values a waiting take hands out are those its curves hold
// once the tree is made, floats included; a made take, another take's tree
// or no take hands out none and leaves the output as it was.
TEST(DeferredDefaultTake, PendingTransformValuesAreTheMadeCurvesDefaults) {
  KZevUdeManager* lManager = CreateKZevUdeManager();
  KFbxNode* lNode = KFbxNode::Create(lManager, "node");
  lNode->SetLclTranslation(fbxDouble3(0.1, -1.3, 2.7));
  lNode->SetLclRotation(fbxDouble3(10.0 / 3.0, 0.3, -7));
  lNode->SetLclScaling(fbxDouble3(1, 1.5, 0.2));
  KFbxTakeNode* lTake = lNode->GetDefaultTakeNode();
  ASSERT_TRUE(lTake->IsTreePending());
  double lPending[9];
  // Must come before the curves are fetched, since fetching them makes the tree and the function
  // then has nothing to hand out.
  ASSERT_TRUE(GetPendingTransformValues(*lNode, lTake, lPending));
  EXPECT_TRUE(lTake->IsTreePending());
  // The order has to match that of lPending: translation, rotation and scaling, each as X, Y, Z.
  KFCurve* const lCurves[9] = {
      lTake->GetTransformTranslationX(), lTake->GetTransformTranslationY(), lTake->GetTransformTranslationZ(),
      lTake->GetTransformRotationX(),    lTake->GetTransformRotationY(),    lTake->GetTransformRotationZ(),
      lTake->GetTransformScalingX(),     lTake->GetTransformScalingY(),     lTake->GetTransformScalingZ()};
  EXPECT_FALSE(lTake->IsTreePending());
  for (int i = 0; i < 9; ++i) {
    ASSERT_NE(lCurves[i], nullptr) << i;
    // Compared as hexadecimal text, so that the sign of a zero counts too and a failure shows the
    // exact bits.
    EXPECT_EQ(Hex(lPending[i]), Hex(static_cast<double>(lCurves[i]->GetValue()))) << i;
  }
  // 42 is none of the values set above, so any write by a refused call would be seen.
  double lUntouched[9] = {42, 42, 42, 42, 42, 42, 42, 42, 42};
  EXPECT_FALSE(GetPendingTransformValues(*lNode, lTake, lUntouched));
  EXPECT_FALSE(GetPendingTransformValues(*lNode, nullptr, lUntouched));
  for (double lValue : lUntouched) EXPECT_EQ(lValue, 42.0);
  lManager->Destroy();
}

// A new node's waiting take keeps its transform and visibility values
// without making the core plugs of those properties (or of any other static
// one); values set afterwards still reach the curves once the tree is made.
TEST(DeferredDefaultTake, NewNodeMakesNoStaticPlugs) {
  KZevUdeManager* lManager = CreateKZevUdeManager();
  KFbxNode* lNode = KFbxNode::Create(lManager, "node");
  KFbxNode_internal* lBody = lNode->GetNodeInternal();
  ASSERT_NE(lBody, nullptr);
  ASSERT_TRUE(lNode->GetDefaultTakeNode()->IsTreePending());
  // Peeking returns null for a plug that does not exist yet and must not make it, or the check
  // would spoil what it checks.
  for (int i = 0; i < lBody->GetStaticPropertyCount(); ++i) {
    EXPECT_EQ(lBody->PeekStaticProperty(i), nullptr) << i;
  }
  for (const char* lName : {"Lcl Translation", "Lcl Rotation", "Lcl Scaling", "Visibility"}) {
    // FindKProperty is used here and not GetKProperty, as the question is whether the core
    // property is there already.
    EXPECT_EQ(lNode->FindProperty(lName).FindKProperty(), nullptr) << lName;
  }
  lNode->SetLclTranslation(fbxDouble3(0.5, -2, 3));
  // -2 is exact as a float, so plain equality will do. The curve is asked for after the value is
  // set, so the value has to pass through the waiting take.
  KFbxTakeNode* lTake = lNode->GetDefaultTakeNode();
  ASSERT_NE(lTake->GetTransformTranslationY(), nullptr);
  EXPECT_EQ(lTake->GetTransformTranslationY()->GetValue(), -2.0f);
  lManager->Destroy();
}

// Every write call as text, values in hexadecimal: two stores that make the
// same calls write the same bytes in every field file form.
class CallLog : public KFbx {
 public:
  // The calls in order, one per line; the line ends keep neighbouring values from running
  // together.
  std::string mText;

  void FieldWriteBegin(const char* pName) override { mText += std::string("begin ") + pName + "\n"; }
  void FieldWriteEnd() override { mText += "end\n"; }
  void FieldWriteBlockBegin() override { mText += "{\n"; }
  void FieldWriteBlockEnd() override { mText += "}\n"; }
  void FieldWriteChar(char pValue) override { mText += std::string("char ") + pValue + "\n"; }
  void FieldWriteInt(int pValue) override { mText += "int " + std::to_string(pValue) + "\n"; }
  void FieldWriteDouble(double pValue) override { mText += "double " + Hex(pValue) + "\n"; }
  // Has its own word, apart from "double", so the same number sent through the other call is still
  // a difference.
  void FieldWriteFloatAsDouble(float pValue) override { mText += "float " + Hex(pValue) + "\n"; }
  void FieldWriteString(const char* pValue) override { mText += std::string("string ") + pValue + "\n"; }
  void FieldWriteTime(KTime pTime) override { mText += "time " + std::to_string(pTime.Get()) + "\n"; }
  // The log is for writing alone: each read reports nothing there, or gives back the caller's
  // default.
  bool FieldReadBegin(const char*) override { return false; }
  void FieldReadEnd() override {}
  bool FieldReadBlockBegin() override { return false; }
  void FieldReadBlockEnd() override {}
  char FieldReadGetType() override { return 0; }
  int FieldReadGetRemain() override { return 0; }
  char FieldReadChar() override { return 0; }
  char FieldReadChar(const char*, char pDefault) override { return pDefault; }
  int FieldReadInt(const char*, int pDefault) override { return pDefault; }
  double FieldReadDouble() override { return 0.0; }
  const char* FieldReadString() override { return ""; }
  const char* FieldReadString(const char*, const char* pDefault) override { return pDefault; }
  KTime FieldReadTime() override { return KTime(); }
  int GetVersionNumber(int) override { return 0; }
};

// A waiting take stores, without making its tree, exactly what the made
// tree's channels store (as the FBX 5 writer stores them), values a float
// does not hold and a hidden node included; once the tree stands it stores
// nothing.
TEST(DeferredDefaultTake, PendingChannelsStoreAsTheMadeTree) {
  // The first setup leaves the node as new, so the initial values are stored; the second changes
  // all that the waiting take keeps, with thirds and tenths that need the rounding to float.
  const std::function<void(KFbxNode*)> kSetups[] = {
      [](KFbxNode*) {},
      [](KFbxNode* pNode) {
        pNode->SetLclTranslation(fbxDouble3(0.1, -1.3, 2.7));
        pNode->SetLclRotation(fbxDouble3(10.0 / 3.0, 0.3, -7));
        pNode->SetLclScaling(fbxDouble3(1, 1.5, 0.2));
        pNode->SetVisibility(false);
      },
  };
  for (const auto& lSetup : kSetups) {
    KZevUdeManager* lManager = CreateKZevUdeManager();
    KFbxNode* lNode = KFbxNode::Create(lManager, "node");
    lSetup(lNode);
    KFbxTakeNode* lTake = lNode->GetDefaultTakeNode();
    ASSERT_TRUE(lTake->IsTreePending());
    CallLog lPending;
    EXPECT_TRUE(StorePendingDefaultTakeChannels(*lNode, lPending));
    // Checked before the tree is asked for below, to show that storing did not make it.
    EXPECT_TRUE(lTake->IsTreePending());
    CallLog lMade;
    KFCurveNode* lRoot = lTake->GetKFCurveNode();
    ASSERT_NE(lRoot, nullptr);
    // The root's children are stored one at a time and the root itself is not, because the waiting
    // take writes just the channels.
    for (int i = 0; i < lRoot->GetCount(); ++i) {
      lRoot->Get(i)->FbxStore(&lMade, false, true, true, "Channel", true, true);
    }
    EXPECT_EQ(lPending.mText, lMade.mText);
    CallLog lNone;
    // The tree stands now, so the caller is told to store it in the usual way: false, and an empty
    // log of its own.
    EXPECT_FALSE(StorePendingDefaultTakeChannels(*lNode, lNone));
    EXPECT_EQ(lNone.mText, "");
    lManager->Destroy();
  }
}

}  // namespace
}  // namespace zevude_2006_11_1
