// Event traces: a scripted sequence of operations on a node, a camera, a
// material, a texture and a character (values written through public and
// core handles, limits, flags, renames, connections of properties and
// objects, copies, clones, destruction), recording every event that reaches
// the object's event target and the callbacks on its core body, with the
// values the events carry. The traces are compared with golden files in
// tests/data/model/ that today's object model wrote, so that a change of how
// objects keep their properties can show that listeners still hear the same
// events in the same order.
//
// Trace lines: "> <step>" starts a step; "T <receiver> ..." is an event the
// event target heard, "C ..." one the body's local callbacks heard, "TC ..."
// one both heard (target first), "L ..." a connection record of the body's
// callback list; "= ..." is what the step reads back afterwards. Event kinds:
// "val <code> <property> new=<value> [cur=<stored value>]", "obj <code>
// <plug> [texts]", "con <code> <plug> <index> <other plug> f<flags>
// [x=<extra>] [via=<chain>]", "bc <code> [arguments]".
//
// After a deliberate change of what listeners hear, write the golden files
// of the object-model tests anew from the build folder with
//   ZEVUDE_UPDATE_FIXTURES=1 ctest -C Debug -R '^(PropertyCensus|EventTrace|TransformEvaluation)\.'
// and review the difference with git diff tests/data/model/.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../core/golden_text.h"
#include "../core/property_text.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfbxtakenode.h"
#include "character/characters/kfbxcharacter.h"
#include "core/engine/kobjecteventtarget.h"
#include "core/files/kcallbacklist.h"
#include "core/model/kzevudemanager.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace {

using golden::CoreObjectName;
using golden::Number;
using golden::PlugName;
using golden::Quoted;

// The value an event carries for pPlug (a property of some storage).
std::string EventValue(KPlug* pPlug, const void* pValue) {
  // A null pointer prints as "null", so an event that carries no new value still leaves a visible
  // mark in the trace. This test comes first because the pointer is read through the property's
  // storage below.
  if (!pValue) return "null";
  // Events can name plugs that are not properties, such as an object's body. The type check has to
  // come before the static_cast, since only a KProperty has a value storage to interpret the raw
  // pointer with; anything else prints as "?".
  if (!pPlug || !pPlug->IsPlugTypeOf(KProperty::ClassTypeInfo().GetTypeId())) return "?";
  return golden::StorageValue(static_cast<KProperty*>(pPlug)->GetValueStorage(), pValue);
}

// OnValueEvent and OnLocal both build their text here. That shared wording is what lets OnLocal
// recognise an event the target has already recorded, so a change of format must stay common to
// both. A null current value drops the "cur=" part, while a null new value still prints
// "new=null".
std::string ValueEvent(int pCode, KPlug* pPlug, const void* pNew, const void* pCurrent) {
  std::string lText = "val " + Number(pCode) + " " + PlugName(pPlug) + " new=" + EventValue(pPlug, pNew);
  if (pCurrent) lText += " cur=" + EventValue(pPlug, pCurrent);
  return lText;
}

// Shared by OnObjectEvent and OnLocal for the same reason as ValueEvent. The two data pointers are
// untyped, and the event code alone tells whether they may be read as text.
std::string ObjectEvent(int pCode, KPlug* pPlug, const void* pData, const void* pA) {
  std::string lText = "obj " + Number(pCode) + " " + PlugName(pPlug);
  // Name events carry texts: the new one and, for some, the old one.
  if (pCode >= eObjectEventNameChanging && pCode <= eObjectEventNameSpaceChanging) {
    if (pData) lText += " " + Quoted(static_cast<const char*>(pData));
    if (pA) lText += " " + Quoted(static_cast<const char*>(pA));
  }
  return lText;
}

// Builds the connection line for both the target and the local callback. The extra plug and the
// chain are optional and leave no trace when null, so a direct connection event ends after its
// flags.
std::string ConnectionEvent(const KPlugChain* pChain, int pCode, KPlug* pPlug, int pIndex,
                            KPlug* pOther, int pFlags, KPlug* pExtra) {
  std::string lText = "con " + Number(pCode) + " " + PlugName(pPlug) + " " + Number(pIndex) + " " +
                      PlugName(pOther) + " f" + Number(pFlags);
  if (pExtra) lText += " x=" + PlugName(pExtra);
  if (pChain) {
    lText += " via=";
    // Walks from the newest link back through mPrevious. A chain whose head holds plug A and whose
    // previous link holds plug B prints as "via=A>B"; the ">" is added only while another link
    // follows.
    for (const KPlugChain* c = pChain; c; c = c->mPrevious) {
      lText += PlugName(c->mPlug) + (c->mPrevious ? ">" : "");
    }
  }
  return lText;
}

// Hears the events of the objects it watches: as their core bodies' event
// target, through a local callback on each body and through each body's
// callback list.
class Recorder : public KPlug, public IKObjectEventTarget {
 public:
  // Registers with one body in three ways, and UnwatchAll must undo each of them. Anything that
  // happened to the object before this call is missing from the trace. The ASSERT leaves only this
  // function when the body is null, so the calling test goes on.
  void Watch(KFbxObject* pObject) {
    KObject* lBody = pObject->GetKObject();
    ASSERT_NE(lBody, nullptr);
    lBody->SetTrackerRecord(this);
    lBody->AddCallback(this, static_cast<KCallbackFunction>(&Recorder::OnLocal));
    // The list is requested with true and used at once, while UnwatchAll asks with false and
    // allows for null.
    lBody->GetCallbackList(true)->Add(this, static_cast<KCallbackFunction>(&Recorder::OnRecord), 0);
    mWatched.push_back(lBody);
  }
  // Stops listening to every body still alive.
  void UnwatchAll() {
    // Touches each stored body, so mWatched must hold no body that has been disposed.
    // OnObjectEvent takes care of that by dropping a body when its dispose event arrives.
    for (KObject* lBody : mWatched) {
      lBody->SetTrackerRecord(nullptr);
      // Removal passes the same receiver and the same cast member function as Watch did, so that
      // it names the callback that was added there.
      lBody->RemoveCallback(this, static_cast<KCallbackFunction>(&Recorder::OnLocal));
      if (KCallbackList* lList = lBody->GetCallbackList(false)) {
        lList->Remove(this, static_cast<KCallbackFunction>(&Recorder::OnRecord));
      }
    }
    mWatched.clear();
  }
  // The lines heard since the last call.
  std::string Take() {
    // Reading also empties the buffer. Step relies on this twice: once to throw away what was
    // heard between steps and once to collect what its action caused.
    std::string lText;
    for (const std::string& lLine : mLines) lText += lLine + "\n";
    mLines.clear();
    return lText;
  }

  void OnObjectEvent(KObject* pObject, int pCode, KPlug* pPlug, const void* pData, const void* pA,
                     const void*) override {
    // The line is written before the dispose check, so a body's own disposal is still recorded as
    // its last target event.
    AddTarget(pObject, ObjectEvent(pCode, pPlug, pData, pA));
    // A body being disposed is no longer watched.
    if (pCode == eObjectEventDispose && pPlug == pObject) {
      mWatched.erase(std::remove(mWatched.begin(), mWatched.end(), pObject), mWatched.end());
    }
  }
  void OnValueEvent(KObject* pObject, int pCode, KPlug* pPlug, const void* pNewValue,
                    const void* pCurrentValue) override {
    AddTarget(pObject, ValueEvent(pCode, pPlug, pNewValue, pCurrentValue));
  }
  // Gives the same answer to every connection event, so the recorder's reply does not depend on
  // what it hears.
  bool OnConnectionEvent(KObject* pObject, const KPlugChain* pChain, int pCode, KPlug* pPlug,
                         int pIndex, KPlug* pOther, int pFlags, KPlug* pExtra) override {
    AddTarget(pObject, ConnectionEvent(pChain, pCode, pPlug, pIndex, pOther, pFlags, pExtra));
    return true;
  }
  // The type behind pA depends on the code, so the switch decides how it is read: as a core object
  // for the source codes, as text for the name codes, and not at all for any other code, where
  // just the number is printed. The last argument is left out of the trace.
  void OnBroadcast(KObject* pObject, int pCode, const void* pA, intptr_t pB, intptr_t) override {
    std::string lText = "bc " + Number(pCode);
    switch (pCode) {
      case eBroadcastSourceConnected:
      case eBroadcastSourceDisconnected:
        // The pointer arrives as const void*, so constness is cast away to get the KObject
        // pointer. The number pB is printed for the two completed source events but not for the
        // "connecting" and "disconnecting" ones.
        lText += " " + CoreObjectName(static_cast<KObject*>(const_cast<void*>(pA))) + " " +
                 Number(static_cast<long long>(pB));
        break;
      case eBroadcastSourceConnecting:
      case eBroadcastSourceDisconnecting:
        lText += " " + CoreObjectName(static_cast<KObject*>(const_cast<void*>(pA)));
        break;
      case eBroadcastRenaming:
      case eBroadcastNameSpaceSetting:
      case eBroadcastNameSetting:
      case eBroadcastCurrentNameSpaceSetting:
      case eBroadcastRenamed:
      case eBroadcastNameSpaceSet:
      case eBroadcastNameSet:
      case eBroadcastCurrentNameSpaceSet:
        lText += " " + Quoted(static_cast<const char*>(pA));
        break;
      default:
        break;
    }
    AddTarget(pObject, lText);
  }

  void OnLocal(void* pSender, void* pEvent) {
    const KPlugEvent& lEvent = *static_cast<const KPlugEvent*>(pEvent);
    std::string lText;
    switch (lEvent.mSlot) {
      case 16:
        lText = ValueEvent(lEvent.mCode, lEvent.mPlug, lEvent.mData, lEvent.mA);
        break;
      case 17:
        lText = ObjectEvent(lEvent.mCode, lEvent.mPlug, lEvent.mData, lEvent.mA);
        break;
      case 18:
        lText = ConnectionEvent(lEvent.mChain, lEvent.mCode, lEvent.mPlug, lEvent.mIndex,
                                lEvent.mOther, lEvent.mConnectionFlags, lEvent.mExtra);
        break;
      default:
        lText = "slot " + Number(lEvent.mSlot);
        break;
    }
    // The receiver is named through PlugName here and through CoreObjectName in AddTarget. The
    // merge below works when both give the same text for a body.
    lText = Receiver(static_cast<KPlug*>(pSender)) + " " + lText;
    // The target heard the same event just before: one line for both.
    if (!mLines.empty() && mLines.back() == "T " + lText) {
      mLines.back() = "TC " + lText;
    } else {
      mLines.push_back("C " + lText);
    }
  }

  // The sender is ignored because the record itself names the object. These lines are not merged
  // with others, and one that arrives between a target event and its local callback keeps those
  // two apart.
  void OnRecord(void*, void* pEvent) {
    const KObjectConnectionRecord& lRecord = *static_cast<const KObjectConnectionRecord*>(pEvent);
    mLines.push_back("L " + CoreObjectName(lRecord.mObject) + " conrec " + Number(lRecord.mKind) +
                     " " + PlugName(lRecord.mOtherHandle.Get()));
  }

 private:
  static std::string Receiver(KPlug* pPlug) { return PlugName(pPlug); }
  void AddTarget(KObject* pObject, const std::string& pText) {
    mLines.push_back("T " + CoreObjectName(pObject) + " " + pText);
  }

  // Lines heard since the last Take, in order of arrival. OnLocal may still rewrite the newest
  // one.
  std::vector<std::string> mLines;
  // Bodies registered by Watch, not owned here. An entry leaves when its body reports its own
  // disposal or when UnwatchAll clears the list.
  std::vector<KObject*> mWatched;
};

// Each test gets its own manager and recorder and grows one text, step by step, which it compares
// with a golden file at the end. Steps share the test's objects and build on each other's results,
// so adding, moving or removing one can change the recorded lines of the steps after it.
class EventTrace : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fatal assertion on the next line keeps the test body from running without a manager.
    mManager = CreateKZevUdeManager();
    ASSERT_NE(mManager, nullptr);
    // Released through Destroy in TearDown, not with delete.
    mRecorder = new Recorder();
  }
  void TearDown() override {
    // The order matters. The bodies must forget the recorder before it is destroyed, or they would
    // keep a pointer to a dead listener. The manager goes last, and events sent while it is torn
    // down no longer reach the recorder.
    mRecorder->UnwatchAll();
    mRecorder->Destroy();
    mManager->Destroy();
  }

  // Runs one step: its title, the events it caused, then what pAction
  // reads back (when anything).
  void Step(const std::string& pTitle, const std::function<std::string()>& pAction) {
    // Drops lines caused by code between steps, such as the setup of a test, so that a step shows
    // nothing but its own events.
    mRecorder->Take();
    mText += "> " + pTitle + "\n";
    // The action has to finish before the events are collected. Its reads therefore happen while
    // recording is still on, and any event a read causes belongs to the step.
    const std::string lResult = pAction();
    mText += mRecorder->Take();
    // An empty result writes no "=" line. Steps that destroy the watched object use this, as
    // nothing is left to read back.
    if (!lResult.empty()) mText += "= " + lResult + "\n";
  }

  // pObject's property pName, described.
  static std::string Describe(const KFbxObject* pObject, const char* pName) {
    // The property is looked up anew by name on each call. After a rename, the old name therefore
    // reports "no ..." and the new one gives the description, without any handle being kept.
    const KFbxProperty lProperty = pObject->FindProperty(pName);
    if (!lProperty.IsValid()) return std::string("no ") + Quoted(pName);
    // Stays at -1 if the lookup does not supply an index, so the description cannot show a stale
    // one.
    int lIndex = -1;
    pObject->FindPropertyFrom(pName, 0, &lIndex);
    return golden::DescribeProperty(lProperty, lIndex);
  }
  static std::string Result(bool pResult) { return pResult ? "true" : "false"; }
  // The parts in order, separated by pSeparator. The parts of a braced list
  // are evaluated in order, so a step's reads follow its writes.
  static std::string Join(std::initializer_list<std::string> pParts, const char* pSeparator = "; ") {
    std::string lText;
    // The separator is left out while the text is still empty. The parts "a", "", "b" give "a; ;
    // b", but an empty first part disappears without a trace.
    for (const std::string& lPart : pParts) lText += (lText.empty() ? "" : pSeparator) + lPart;
    return lText;
  }

  // Writes pValue into pObject's property pName through the public handle
  // with value type pType; the result and the property afterwards.
  template <typename T>
  static std::string SetPublic(KFbxObject* pObject, const char* pName, const T& pValue, EFbxType pType) {
    KFbxProperty lProperty = pObject->FindProperty(pName);
    const bool lResult = lProperty.Set(&pValue, pType);
    return Join({Result(lResult), Describe(pObject, pName)});
  }
  // Writes pValue (of the core storage type) into the core property.
  template <typename T>
  static std::string SetCore(KFbxObject* pObject, const char* pName, const T& pValue) {
    KProperty* lCore = pObject->FindProperty(pName).GetKProperty();
    // A missing core property gives false instead of a call through null.
    const bool lResult = lCore && lCore->SetValue(&pValue);
    return Join({Result(lResult), Describe(pObject, pName)});
  }
  // The names of the properties whose value text differs between pA and pB
  // (matched by index), and the property counts.
  static std::string Differences(const KFbxObject* pA, const KFbxObject* pB) {
    std::string lText = Number(pA->GetPropertyCount()) + "/" + Number(pB->GetPropertyCount()) +
                        " properties; values differ:";
    const int lCount = std::min(pA->GetPropertyCount(), pB->GetPropertyCount());
    for (int i = 0; i < lCount; ++i) {
      const KFbxProperty lA = pA->GetProperty(i), lB = pB->GetProperty(i);
      // One side is made a std::string so that the texts are compared and not the pointers. A name
      // mismatch is reported in place of a value comparison, because the two slots then hold
      // different properties.
      if (std::string(lA.GetName()) != lB.GetName()) {
        lText += " [" + Number(i) + " named " + Quoted(lA.GetName()) + "/" + Quoted(lB.GetName()) + "]";
      } else if (golden::PublicValue(lA) != golden::PublicValue(lB)) {
        lText += " " + Quoted(lA.GetName());
      }
    }
    return lText;
  }
  // Clones pObject (type 2): the clone's name and how it differs from
  // pObject; the clone is destroyed again.
  static std::string CloneDifferences(KFbxObject* pObject) {
    KFbxObject* lClone = pObject->Clone(2);
    if (!lClone) return "no clone";
    // The text is finished before the clone goes away, since it reads the clone's name and values.
    // Creation and destruction both fall inside the caller's step, so whatever they make the
    // watched object send is recorded there.
    const std::string lText = Join({Quoted(lClone->GetName()), Differences(pObject, lClone)});
    lClone->Destroy();
    return lText;
  }
  // The default values of the curves of channel pChannel in pNode's default
  // take.
  static std::string TakeDefaults(KFbxNode* pNode, const char* pChannel) {
    KFbxTakeNode* lTake = pNode->GetDefaultTakeNode();
    std::string lText = std::string(pChannel) + " curves";
    for (const char* lAxis : {"X", "Y", "Z"}) {
      // A node without a default take and a take without the curve both end in "none". Without a
      // take, channel T reads "T curves none none none".
      KFCurve* lCurve = lTake ? lTake->GetKFCurve("Transform", pChannel, lAxis) : nullptr;
      lText += lCurve ? " " + Number(lCurve->GetValue()) : " none";
    }
    return lText;
  }

  // Every object of a test is created with this manager.
  KZevUdeManager* mManager = nullptr;
  Recorder* mRecorder = nullptr;
  // The whole trace of the running test; Step only ever appends to it.
  std::string mText;
};

// Only lNode is watched. Writes to the other nodes and the material appear only as far as they
// reach lNode's body.
TEST_F(EventTrace, Node) {
  KFbxNode* lNode = KFbxNode::Create(mManager, "node");
  KFbxNode* lOther = KFbxNode::Create(mManager, "other");
  KFbxNode* lChild = KFbxNode::Create(mManager, "child");
  KFbxNode* lTarget = KFbxNode::Create(mManager, "target");
  KFbxNode* lSource = KFbxNode::Create(mManager, "source");
  KFbxSurfacePhong* lMaterial = KFbxSurfacePhong::Create(mManager, "material");
  // Watching starts after all objects exist, so their creation is not part of the trace.
  mRecorder->Watch(lNode);

  Step("Lcl Translation through the public property", [&] {
    return Join({SetPublic(lNode, "Lcl Translation", fbxDouble3(1, 2.5, -3), eFbxDouble3),
                 TakeDefaults(lNode, "T")});
  });
  Step("SetLclRotation", [&] {
    return Join({Result(lNode->SetLclRotation(fbxDouble3(10, 0.1, 0))), Describe(lNode, "Lcl Rotation"),
                 TakeDefaults(lNode, "R")});
  });
  Step("Lcl Scaling through the core property", [&] {
    // The core storage takes four components where the public handle takes three doubles, so the
    // write also hands over a fourth, here 7.
    return Join({SetCore(lNode, "Lcl Scaling", KgeTVector(2, 2, 0.5, 7)), TakeDefaults(lNode, "S")});
  });
  Step("Lcl Translation through the core property's raw doubles", [&] {
    const double lValues[3] = {9, 8, 7};
    KProperty* lCore = lNode->FindProperty("Lcl Translation").GetKProperty();
    // The count is given in doubles and must not exceed the array's length.
    return Join({Result(lCore->SetAsDouble(lValues, 3)), Describe(lNode, "Lcl Translation"),
                 TakeDefaults(lNode, "T")});
  });
  // The opposite direction to the steps above: the curve is written, not the property, and both
  // are read back. The Y and Z values come from the earlier steps.
  Step("default take T.X curve value", [&] {
    lNode->GetDefaultTakeNode()->GetTransformTranslationX()->SetValue(4);
    return Join({Describe(lNode, "Lcl Translation"), TakeDefaults(lNode, "T")});
  });
  // Two writes in one step, one as a number and one parsed from text. The description shows the
  // state after the second; the 3.5 can be seen only in the events.
  Step("AxisLen through the core SetDouble and SetFromString", [&] {
    KProperty* lCore = lNode->FindProperty("AxisLen").GetKProperty();
    return Join({Result(lCore->SetDouble(3.5)), Result(lCore->SetFromString("7.25")),
                 Describe(lNode, "AxisLen")});
  });
  // All three writes go to the same property, and the type code tells Set how to read the pointer.
  // If the double is refused as the title says, the description shows the 1 from the int write
  // before it.
  Step("InheritType as enum, as int, refused as double", [&] {
    const int lTwo = 2, lOne = 1;
    const double lDouble = 2;
    KFbxProperty lProperty = lNode->FindProperty("InheritType");
    return Join({Result(lProperty.Set(&lTwo, eFbxEnum)), Result(lProperty.Set(&lOne, eFbxInt)),
                 Result(lProperty.Set(&lDouble, eFbxDouble)), Describe(lNode, "InheritType")});
  });
  Step("Show through the public property, then SetVisibility(false)", [&] {
    // SetVisibility is called inside the list through the comma operator, which runs the call and
    // then yields the text "hidden". Show and Visibility are described separately because they are
    // two properties.
    return Join({SetPublic(lNode, "Show", false, eFbxBool), (lNode->SetVisibility(false), "hidden"),
                 Describe(lNode, "Show"), Describe(lNode, "Visibility")});
  });
  // This test attaches no node attribute, so neither 3 nor -1 points at one. Each write is
  // described on its own, since the second would hide the first.
  Step("DefaultAttributeIndex through the core SetInt", [&] {
    KProperty* lCore = lNode->FindProperty("DefaultAttributeIndex").GetKProperty();
    return Join({Result(lCore->SetInt(3)), Describe(lNode, "DefaultAttributeIndex"),
                 Result(lCore->SetInt(-1)), Describe(lNode, "DefaultAttributeIndex")});
  });
  Step("AxisLen public limits", [&] {
    KFbxProperty lProperty = lNode->FindProperty("AxisLen");
    lProperty.SetMinLimit(-1);
    lProperty.SetMaxLimit(50);
    return Describe(lNode, "AxisLen");
  });
  // SetMin and SetMax already leave the limits at -2 and 60, so the first SetMinMax changes
  // nothing and its result and events show how a repeated pair is treated. The second call then
  // really changes them. AxisLen holds 7.25 at this point, inside every range used here.
  Step("AxisLen core limits, the same ones again, then back", [&] {
    KProperty* lCore = lNode->FindProperty("AxisLen").GetKProperty();
    lCore->SetMin(-2);
    lCore->SetMax(60);
    return Join({Result(lCore->SetMinMax(-2, 60)), Describe(lNode, "AxisLen"),
                 Result(lCore->SetMinMax(0, 100)), Describe(lNode, "AxisLen")});
  });
  // The flags are set with three calls but cleared with one combined mask, so the trace holds both
  // forms. The text for the set state must be taken before the clearing call.
  Step("AxisLen public flags set, then cleared", [&] {
    KFbxProperty lProperty = lNode->FindProperty("AxisLen");
    lProperty.ModifyFlag(eFbxPropertyFlag4, true);
    lProperty.ModifyFlag(eFbxPropertyAnimated, true);
    lProperty.ModifyFlag(eFbxPropertyUser, true);
    const std::string lSet = Describe(lNode, "AxisLen");
    lProperty.ModifyFlag(eFbxPropertyFlag4 | eFbxPropertyAnimated | eFbxPropertyUser, false);
    return Join({lSet, Describe(lNode, "AxisLen")});
  });
  Step("AxisLen second flag word through the core property", [&] {
    KProperty* lCore = lNode->FindProperty("AxisLen").GetKProperty();
    lCore->ModifyKFlag(1, true);
    const std::string lSet = Describe(lNode, "AxisLen");
    lCore->ModifyKFlag(1, false);
    return Join({lSet, Describe(lNode, "AxisLen")});
  });

  // Declared outside the steps because later ones use the same handle to write, rename, connect
  // and finally destroy the property. It refers to nothing until the next step has run.
  KFbxProperty lUser;
  Step("user property made", [&] {
    lUser = KFbxProperty(lNode, "UserValue", DTNumber, "A label");
    return Join({Number(lNode->GetPropertyCount()) + " properties", Describe(lNode, "UserValue")});
  });
  Step("user property written", [&] { return SetPublic(lNode, "UserValue", 4.5, eFbxDouble); });
  Step("user enumeration with names", [&] {
    KFbxProperty lEnum(lNode, "UserEnum", DTEnum);
    const int lValue = 1;
    return Join({Number(lEnum.AddEnumValue("One")), Number(lEnum.AddEnumValue("Two")),
                 Result(lEnum.Set(&lValue, eFbxEnum)), Describe(lNode, "UserEnum")});
  });
  // The rename goes through the core property while lUser is still held, so the step reads the
  // name three ways: from the old handle, by the new name and by the old name.
  Step("user property renamed through its core property", [&] {
    return Join({Result(lUser.GetKProperty()->SetName("UserRenamed", false)),
                 "public name " + Quoted(lUser.GetName()), Describe(lNode, "UserRenamed"),
                 Describe(lNode, "UserValue")});
  });
  // Renaming back matters later. Differences compares names index by index, and a leftover "Shown"
  // would be printed as a name mismatch against lSource.
  Step("Show renamed through its core property and back", [&] {
    KProperty* lCore = lNode->FindProperty("Show").GetKProperty();
    return Join({Result(lCore->SetName("Shown", false)), Describe(lNode, "Shown"),
                 Result(lCore->SetName("Show", false)), Describe(lNode, "Show")});
  });
  Step("user property connected to a property of another node", [&] {
    KFbxProperty lOtherAxis = lOther->FindProperty("AxisLen");
    return Join({Result(lUser.ConnectSrcProperty(lOtherAxis)),
                 Result(lUser.IsConnectedSrcProperty(lOtherAxis))});
  });
  Step("that connection removed", [&] {
    KFbxProperty lOtherAxis = lOther->FindProperty("AxisLen");
    // The property handle is itself passed as the object to disconnect. It is looked up again here
    // because the handle of the previous step was local to it.
    return Join({Result(lUser.DisconnectSrcObject(&lOtherAxis)),
                 Result(lUser.IsConnectedSrcProperty(lOtherAxis))});
  });
  Step("look-at target set", [&] {
    return Join({Result(lNode->SetLookAtTarget(lTarget)), Describe(lNode, "LookAtProperty")});
  });
  Step("look-at target cleared", [&] {
    return Join({Result(lNode->SetLookAtTarget(nullptr)), Describe(lNode, "LookAtProperty")});
  });
  Step("child added", [&] { return Join({Result(lNode->AddChild(lChild)), Number(lNode->GetChildCount())}); });
  Step("child removed", [&] {
    // RemoveChild returns the removed node, so the pointer comparison also pins which child was
    // taken out.
    return Join({Result(lNode->RemoveChild(lChild) == lChild), Number(lNode->GetChildCount())});
  });
  Step("material connected as a source object", [&] {
    return Join({Result(lNode->ConnectSrcObject(lMaterial)), Number(lNode->GetSrcObjectCount())});
  });
  Step("material disconnected", [&] {
    return Join({Result(lNode->DisconnectSrcObject(lMaterial)), Number(lNode->GetSrcObjectCount())});
  });
  // Public and core counts are printed side by side because a property made on the core body need
  // not change both alike. The next step depends on AxisRef referring to lOther's property.
  Step("reference property to another node's AxisLen (core CloneProperty)", [&] {
    KProperty* lSourceAxis = lOther->FindProperty("AxisLen").GetKProperty();
    return Join({Result(lNode->GetKObject()->CloneProperty(lSourceAxis, "AxisRef") != nullptr),
                 Number(lNode->GetPropertyCount()) + " properties",
                 Number(lNode->GetKObject()->GetPropertyCount()) + " core properties"});
  });
  Step("the referenced node destroyed", [&] {
    // lOther must not be used after this step, so steps that need it belong above.
    lOther->Destroy();
    return Join({Number(lNode->GetPropertyCount()) + " properties",
                 Number(lNode->GetKObject()->GetPropertyCount()) + " core properties"});
  });
  Step("core CopyFrom another node (values, dynamic properties and their values)", [&] {
    // The source is prepared inside the step but is not watched, so these writes are not recorded
    // as events of its own. They give the copy a changed static value and a dynamic property that
    // lNode lacks.
    lSource->SetLclTranslation(fbxDouble3(-1, -2, -3));
    const double lValue = 0.5;
    KFbxProperty lExtra(lSource, "SourceOnly", DTNumber);
    lExtra.Set(&lValue, eFbxDouble);
    lNode->GetKObject()->CopyFrom(lSource->GetKObject(), kCopyFromPropertyValues |
                                                            kCopyFromDynamicProperties |
                                                            kCopyFromDynamicPropertyValues);
    return Join({Number(lNode->GetPropertyCount()) + " properties",
                 Number(lNode->GetKObject()->GetPropertyCount()) + " core properties",
                 Describe(lNode, "SourceOnly"), Differences(lNode, lSource)});
  });
  // The assignment runs on a node that has already been through CopyFrom with the same source, so
  // it starts from those values and from the properties that copy left behind.
  Step("node = source", [&] {
    *lNode = *lSource;
    return Join({Differences(lNode, lSource), TakeDefaults(lNode, "T")});
  });
  Step("clone", [&] {
    return CloneDifferences(lNode);
  });
  Step("user property destroyed", [&] {
    // The property is looked up as UserRenamed afterwards, because that is the name it has had
    // since the rename step.
    lUser.Destroy();
    return Join({Number(lNode->GetPropertyCount()) + " properties", Describe(lNode, "UserRenamed")});
  });
  Step("node destroyed", [&] {
    // The dispose event removes the body from the recorder's list, so TearDown does not touch it
    // again.
    lNode->Destroy();
    return std::string();
  });
  golden::ExpectGolden("model/trace-node.txt", mText);
}

TEST_F(EventTrace, Camera) {
  KFbxNode* lNode = KFbxNode::Create(mManager, "camera node");
  KFbxNode* lSecond = KFbxNode::Create(mManager, "second node");
  KFbxCamera* lCamera = KFbxCamera::Create(mManager, "camera");
  // Done before Watch, so attaching the camera to its first node is not in the trace. The last
  // step reads that node's attribute count.
  lNode->SetNodeAttribute(lCamera);
  mRecorder->Watch(lCamera);

  // The property and the camera's default getter are read together, which pins whether a plain
  // property write is visible through the getter. SetDefaultFieldOfView below checks the other
  // direction.
  Step("FieldOfView through the public property", [&] {
    return Join({SetPublic(lCamera, "FieldOfView", 60.0, eFbxDouble),
                 "default " + Number(lCamera->GetDefaultFieldOfView())});
  });
  Step("FocalLength through the core property", [&] {
    return Join({SetCore(lCamera, "FocalLength", 50.0), "default " + Number(lCamera->GetDefaultFocalLength())});
  });
  Step("SetDefaultFieldOfView", [&] {
    lCamera->SetDefaultFieldOfView(45);
    return Join({Describe(lCamera, "FieldOfView"), "default " + Number(lCamera->GetDefaultFieldOfView())});
  });
  // Writes the bare enumeration property and reads AspectW, to be compared with the next step,
  // where the setter is called and the aspect properties are read as well.
  Step("CameraFormat through the public property", [&] {
    return Join({SetPublic(lCamera, "CameraFormat", 3, eFbxEnum), Describe(lCamera, "AspectW")});
  });
  Step("SetCameraFormat", [&] {
    lCamera->SetCameraFormat(KFbxCamera::eNTSC);
    return Join({Describe(lCamera, "CameraFormat"), Describe(lCamera, "AspectW"), Describe(lCamera, "AspectH"),
                 Describe(lCamera, "PixelAspectRatio")});
  });
  Step("SetApertureFormat", [&] {
    lCamera->SetApertureFormat(KFbxCamera::e35MM_TV_PROJECTION);
    return Join({Describe(lCamera, "FilmWidth"), Describe(lCamera, "FilmHeight"),
                 Describe(lCamera, "FilmAspectRatio")});
  });
  Step("SetNearPlane", [&] {
    lCamera->SetNearPlane(0.5);
    return Describe(lCamera, "NearPlane");
  });
  // The public and the core call write limits of the same property one after the other. The
  // description is taken after the core call with 2 and 170, so the earlier 1 and 179 show only in
  // the events.
  Step("FieldOfView limits on both sides", [&] {
    KFbxProperty lProperty = lCamera->FindProperty("FieldOfView");
    lProperty.SetMinLimit(1);
    lProperty.SetMaxLimit(179);
    lProperty.GetKProperty()->SetMinMax(2, 170);
    return Describe(lCamera, "FieldOfView");
  });
  Step("LockInterestNavigation and ShowGrid through the public properties", [&] {
    return Join({SetPublic(lCamera, "LockInterestNavigation", true, eFbxBool),
                 SetPublic(lCamera, "ShowGrid", false, eFbxBool)});
  });
  Step("user property made and renamed", [&] {
    KFbxProperty lUser(lCamera, "CameraUser", DTVector);
    const fbxDouble3 lValue(1, 2, 3);
    return Join({Result(lUser.Set(&lValue, eFbxDouble3)), Result(lUser.GetKProperty()->SetName("CameraUser2", true)),
                 Describe(lCamera, "CameraUser2")});
  });
  // The camera now belongs to two nodes at once. The following step detaches it from the second
  // one, while the first is left as it was.
  Step("camera added to a second node", [&] {
    return Join({Result(lSecond->AddNodeAttribute(lCamera)), Number(lSecond->GetNodeAttributeCount())});
  });
  Step("the second node lets its attributes go", [&] {
    // SetNodeAttribute returns the attribute it replaces, so passing null both clears the node and
    // yields the camera for the comparison.
    return Join({Result(lSecond->SetNodeAttribute(nullptr) == lCamera), Number(lSecond->GetNodeAttributeCount())});
  });
  // Only the events and the property count: which values a camera's copy
  // and clone carry is not pinned here.
  Step("clone", [&] {
    KFbxObject* lClone = lCamera->Clone(2);
    const std::string lText = Number(lClone->GetPropertyCount()) + " properties";
    lClone->Destroy();
    return lText;
  });
  Step("camera destroyed", [&] {
    lCamera->Destroy();
    return Number(lNode->GetNodeAttributeCount());
  });
  golden::ExpectGolden("model/trace-camera.txt", mText);
}

// One recorder watches two objects here. Their lines are interleaved in the order heard, and the
// receiver name tells them apart.
TEST_F(EventTrace, MaterialAndTexture) {
  KFbxSurfacePhong* lMaterial = KFbxSurfacePhong::Create(mManager, "phong");
  KFbxSurfacePhong* lOtherMaterial = KFbxSurfacePhong::Create(mManager, "other phong");
  KFbxTexture* lTexture = KFbxTexture::Create(mManager, "texture");
  KFbxTexture* lOtherTexture = KFbxTexture::Create(mManager, "other texture");
  KFbxNode* lNode = KFbxNode::Create(mManager, "node");
  mRecorder->Watch(lMaterial);
  mRecorder->Watch(lTexture);

  Step("DiffuseColor through the typed member handle", [&] {
    return Join({Result(lMaterial->GetDiffuseColor().Set(fbxDouble3(0.25, 0.5, 1))),
                 Describe(lMaterial, "DiffuseColor")});
  });
  Step("SpecularFactor through the core SetDouble", [&] {
    return Join({Result(lMaterial->FindProperty("SpecularFactor").GetKProperty()->SetDouble(0.75)),
                 Describe(lMaterial, "SpecularFactor")});
  });
  Step("ShadingModel text", [&] { return SetPublic(lMaterial, "ShadingModel", KString("Blinn"), eFbxString); });
  Step("ShininessExponent limits", [&] {
    KFbxProperty lProperty = lMaterial->FindProperty("ShininessExponent");
    lProperty.SetMinLimit(0);
    lProperty.SetMaxLimit(128);
    return Describe(lMaterial, "ShininessExponent");
  });
  // The node is not watched, so this step shows the connection from the material's side.
  Step("material connected to a node", [&] { return Result(lNode->ConnectSrcObject(lMaterial)); });
  // The destination is a property and not the material itself. Both ends belong to watched
  // objects, so one connection can leave lines from each of them.
  Step("texture connected to DiffuseColor", [&] {
    KFbxProperty lDiffuse = lMaterial->FindProperty("DiffuseColor");
    return Join({Result(lDiffuse.ConnectSrcObject(lTexture)), Number(lDiffuse.GetSrcObjectCount()),
                 Describe(lMaterial, "DiffuseColor")});
  });
  Step("texture values through its setters", [&] {
    lTexture->SetSwapUV(true);
    // Values are passed as bare numbers that differ from setter to setter. Of the two wrap values,
    // only WrapModeU is read back.
    lTexture->SetWrapMode(1, 0);
    lTexture->SetBlendMode(2);
    lTexture->SetTextureUse(3);
    lTexture->SetMappingType(4);
    return Join({Describe(lTexture, "UVSwap"), Describe(lTexture, "WrapModeU"),
                 Describe(lTexture, "CurrentTextureBlendMode"), Describe(lTexture, "TextureTypeUse"),
                 Describe(lTexture, "CurrentMappingType")});
  });
  Step("texture Translation and TextureRotationPivot through the public properties", [&] {
    return Join({SetPublic(lTexture, "Translation", fbxDouble3(1, 2, 3), eFbxDouble3),
                 SetPublic(lTexture, "TextureRotationPivot", fbxDouble4(1, 2, 3, 4), eFbxDouble4)});
  });
  Step("texture Scaling through the core property",
       [&] { return SetCore(lTexture, "Scaling", KgeTVector(2, 3, 4, 5)); });
  Step("texture file name and public name", [&] {
    // The escaped literal holds a single backslash. The rename uses the comma operator so that the
    // new name is read after it has been set.
    return Join({Result(lTexture->SetFileName("maps\\wood.png")), Quoted(lTexture->GetFileName()),
                 (lTexture->SetName("texture renamed"), Quoted(lTexture->GetName()))});
  });
  Step("texture = other texture (Copy)", [&] {
    // The source gets blend mode 0 and no UV swap, where lTexture holds 2 and true from an earlier
    // step, so the copy has values to change. The source is not watched, which keeps its own
    // writes out of the trace.
    lOtherTexture->SetBlendMode(0);
    lOtherTexture->SetSwapUV(false);
    lTexture->Copy(*lOtherTexture);
    return Differences(lTexture, lOtherTexture);
  });
  Step("material = other material (Copy)", [&] {
    lOtherMaterial->GetSpecularColor().Set(fbxDouble3(0, 1, 0));
    lMaterial->Copy(*lOtherMaterial);
    return Differences(lMaterial, lOtherMaterial);
  });
  Step("texture clone", [&] {
    return CloneDifferences(lTexture);
  });
  Step("material clone", [&] {
    return CloneDifferences(lMaterial);
  });
  // Comes before the material's destruction because the step reads the source count of the
  // material's DiffuseColor, to which the texture was connected earlier.
  Step("texture destroyed", [&] {
    lTexture->Destroy();
    return Number(lMaterial->FindProperty("DiffuseColor").GetSrcObjectCount());
  });
  Step("material destroyed", [&] {
    lMaterial->Destroy();
    return Number(lNode->GetSrcObjectCount());
  });
  golden::ExpectGolden("model/trace-material-texture.txt", mText);
}

TEST_F(EventTrace, Character) {
  KFbxCharacter* lCharacter = KFbxCharacter::Create(mManager, "character");
  KFbxCharacter* lOtherCharacter = KFbxCharacter::Create(mManager, "other character");
  KFbxNode* lHips = KFbxNode::Create(mManager, "hips");
  mRecorder->Watch(lCharacter);

  Step("Weight through the public property", [&] { return SetPublic(lCharacter, "Weight", 50.0, eFbxDouble); });
  // The write passes 40, and the description shows what was stored, so any clamping appears as a
  // difference between the event, the result and the value read back.
  Step("PullIterationCount through the core property (clamped parameter)",
       [&] { return SetCore(lCharacter, "PullIterationCount", 40.0); });
  Step("Posture through the public property", [&] { return SetPublic(lCharacter, "Posture", 1, eFbxEnum); });
  Step("link 1 set to a node, with its property", [&] {
    KFbxCharacterLink lLink;
    lLink.mNode = lHips;
    // The node's reference count is read as well, because a link is kept on both sides: in the
    // character and as a count on the linked node.
    return Join({Result(lCharacter->SetCharacterLink(1, lLink, true)), Number(lHips->GetCharacterLinkRefCount())});
  });
  Step("character = other character (Copy)", [&] {
    lCharacter->Copy(*lOtherCharacter);
    return Differences(lCharacter, lOtherCharacter);
  });
  // Puts the link back in place whatever the copy did to it, so the step that destroys the hips
  // node starts with link 1 set.
  Step("link 1 set again", [&] {
    KFbxCharacterLink lLink;
    lLink.mNode = lHips;
    return Result(lCharacter->SetCharacterLink(1, lLink, true));
  });
  Step("clone", [&] {
    return CloneDifferences(lCharacter);
  });
  Step("linked node destroyed", [&] {
    // The node dies while the character still links to it, and the query on the next line pins
    // what the character then reports. lHips must not be used afterwards.
    lHips->Destroy();
    return Result(lCharacter->GetCharacterLink(1));
  });
  Step("character destroyed", [&] {
    lCharacter->Destroy();
    return std::string();
  });
  golden::ExpectGolden("model/trace-character.txt", mText);
}

}  // namespace
}  // namespace zevude_2006_11_1
