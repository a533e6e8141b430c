/*
 * Implements a character as a constraint that holds node links, a control set and parameters
 * beside its property body. Links and link properties mirror each other: SetCharacterLink can push
 * a change to the property, and ConnectNotify brings connection changes back with the property
 * update off, which keeps the two from calling each other endlessly. A linked node also holds a
 * reference back to the character, so links must be changed through the methods that keep those
 * references paired. Destruct sets the control set pointer to null, and many methods test it
 * before they work.
 */
#include "character/characters/kfbxcharacter.h"

#include <new>
#include <string>

#include "character/characters/internal/kfbxcharacterinternal.h"
#include "character/characters/kfbxcontrolsetplug.h"
#include "character/tables/kfbxcharacternodegroups.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxtypehandle.h"
#include "core/model/kzevudemanager.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

// Kind 0 marks a node reference that comes from mLinks; ClearNodeReference passes other kinds on
// to the control set.
enum { kKindLink = 0, kLinkUserDataBase = KFbxCharacter_Internal::kLinkUserDataBase };

bool InRange(int pId) {
  // As unsigned, a negative id becomes a huge number, so one comparison rejects both ends: -1
  // turns into 4294967295.
  return static_cast<unsigned>(pId) < static_cast<unsigned>(KFbxCharacter::kLinkCount);
}

// The object type code an input of type pType must report; -1 for a type
// that takes no input.
int InputTypeCode(int pType) {
  // GetInputType maps the same codes back to input types, so the two switches must change
  // together.
  switch (pType) {
    case KFbxCharacter::eInputObject:
      return 6;
    case KFbxCharacter::eInputCharacter:
      return eFbxObjectTypeCharacter;
    case KFbxCharacter::eInputControlSet:
      return eFbxObjectTypeControlSetPlug;
    default:
      return -1;
  }
}

// Replaces the sources of pProperty by pObject.
void ConnectAlone(KFbxProperty pProperty, KFbxObject* pObject) {
  if (!pProperty.IsValid()) return;
  // Clearing first leaves the new object as the only source instead of adding it to the old ones.
  pProperty.DisconnectAllSrcObject();
  pProperty.ConnectSrcObject(pObject);
}

}  // namespace

KFbxCharacter::KFbxCharacter(KZevUdeManager* pManager, const char* pName)
    : KFbxConstraint(pManager, pName),
      mControlSet(new KFbxControlSet()),
      mParameters(new KFbxCharacterParameters()) {
  mControlSet->SetCharacter(this);
  // The order matters: the body's constructor fills its values from mParameters, which must exist
  // by now, and CreateLinkProperties then takes its handles from the attached body.
  AttachBody(new (std::nothrow) KFbxCharacter_Internal(this));
  CreateLinkProperties();
}

KFbxCharacter::~KFbxCharacter() {
  // Destruct normally ran; a character deleted without it still lets go of
  // its nodes.
  if (mControlSet) Reset();
  // After Destruct both pointers are null and these deletes do nothing.
  delete mControlSet;
  delete mParameters;
}

ZEVUDE_DEFINE_CLASS_ID(KFbxCharacter, eFbxClassCharacter);

KFbxCharacter* KFbxCharacter::Create(KZevUdeManager* pManager, const char* pName) {
  // The cast relies on the class code yielding a KFbxCharacter or null.
  return static_cast<KFbxCharacter*>(
      CreateConstraintOfClass(pManager, eFbxClassCharacter, pName));
}

KFbxPlug* KFbxCharacter::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  return FinishInstance(new (std::nothrow) KFbxCharacter(pManager, pName));
}

void KFbxCharacter::CreateLinkProperties() {
  // The body's layout holds them.
  for (int i = 0; i < kLinkCount; ++i) {
    // The index is -1 for a link without a node name, which is why SetCharacterLink tests the
    // handle with IsValid before it uses it.
    mLinks[i].mPropertyLink =
        GetStaticPropertyHandle(KFbxCharacter_Internal::GetLinkPropertyIndex(i));
  }
}

KFbxClassId KFbxCharacter::GetClassId() const { return ClassId; }

int KFbxCharacter::GetObjectTypeCode() const { return eFbxObjectTypeCharacter; }

KString KFbxCharacter::GetTypeName() const { return KString("Character"); }

KStringList KFbxCharacter::GetTypeFlags() const {
  KStringList lFlags;
  lFlags.Add("Character");
  return lFlags;
}

KFbxConstraint::EConstraintType KFbxCharacter::GetConstraintType() const { return eCharacter; }

KFbxProperty KFbxCharacter::FindOwnProperty(const char* pName) const {
  return FindProperty(pName);
}

// --- input ------------------------------------------------------------------------

void KFbxCharacter::SetInput(int pType, KFbxObject* pObject) {
  // A null object is ignored, so this method cannot be used to clear the input.
  if (!pObject || !mControlSet) return;
  const int lCode = InputTypeCode(pType);
  // An object whose type code does not fit pType is dropped silently, before any existing
  // connection is touched.
  if (lCode < 0 || pObject->GetObjectTypeCode() != lCode) return;
  // "SourceObject" holds the input whatever its type, and GetInputObject reads it from there.
  // Characters and control sets are connected to a property of their own as well.
  ConnectAlone(FindOwnProperty("SourceObject"), pObject);
  if (pType == eInputCharacter) ConnectAlone(FindOwnProperty("Character"), pObject);
  if (pType == eInputControlSet) ConnectAlone(FindOwnProperty("ControlSet"), pObject);
}

KFbxObject* KFbxCharacter::GetInputObject() const {
  const KFbxProperty lSource = FindOwnProperty("SourceObject");
  if (!lSource.IsValid()) return nullptr;
  KFbxPlug* lPlug = lSource.GetSrcObject(KFbxObject::ClassId, 0);
  return lPlug ? static_cast<KFbxObject*>(lPlug) : nullptr;
}

int KFbxCharacter::GetInputType() const {
  KFbxObject* lInput = GetInputObject();
  if (!lInput) return eInputNone;
  // The type is worked out from the connected object and not stored, so it cannot fall out of step
  // with the connection.
  switch (lInput->GetObjectTypeCode()) {
    case 6:
      return eInputObject;
    case eFbxObjectTypeCharacter:
      return eInputCharacter;
    case eFbxObjectTypeControlSetPlug:
      return eInputControlSet;
    default:
      return eInputNone;
  }
}

// --- links ------------------------------------------------------------------------

bool KFbxCharacter::SetCharacterLink(int pId, const KFbxCharacterLink& pLink,
                                     bool pUpdateProperty) {
  if (!InRange(pId)) return false;
  KFbxCharacterLink& lLink = mLinks[pId];
  // The old node's reference must go before the assignment below overwrites mNode, the only record
  // of that node here.
  if (lLink.mNode) lLink.mNode->RemoveCharacterLinkRef(this, kKindLink, pId, 0);
  lLink = pLink;
  if (lLink.mNode) lLink.mNode->AddCharacterLinkRef(this, kKindLink, pId, 0);
  if (pUpdateProperty && lLink.mPropertyLink.IsValid()) {
    // Releasing the old node and connecting the new one come back through
    // ConnectNotify, which keeps the link in step.
    KFbxNode* lNode = lLink.mNode;
    KFbxProperty lProperty = lLink.mPropertyLink;
    // The node was copied to lNode because this call changes the link. When B replaces A,
    // disconnecting A makes ConnectNotify set the link's node to null and remove B's reference;
    // connecting B then stores it and adds the reference again.
    lProperty.DisconnectAllSrcObject();
    if (lNode) lProperty.ConnectSrcObject(lNode);
  }
  return true;
}

bool KFbxCharacter::GetCharacterLink(int pId, KFbxCharacterLink* pLink) const {
  if (!InRange(pId)) return false;
  const KFbxCharacterLink& lLink = mLinks[pId];
  // A link with only a template name still counts as present.
  if (!lLink.mNode && lLink.mTemplateName.IsEmpty()) return false;
  // Callers may pass null just to ask whether the link exists.
  if (pLink) *pLink = lLink;
  return true;
}

void KFbxCharacter::ClearNodeReference(const KFbxNodeCharacterLinkRef& pRef) {
  if (pRef.mKind == kKindLink) {
    if (!InRange(pRef.mIndex)) return;
    // Working on a copy keeps the link's other fields, such as the template name, and clears only
    // the node. The false argument leaves the property's connection alone.
    KFbxCharacterLink lLink(mLinks[pRef.mIndex]);
    lLink.mNode = nullptr;
    SetCharacterLink(pRef.mIndex, lLink, false);
  } else if (mControlSet) {
    mControlSet->ClearNodeAt(pRef.mKind, pRef.mIndex, pRef.mSubIndex);
  }
}

void KFbxCharacter::Reset() {
  ResetNames("");
  for (int i = 0; i < kLinkCount; ++i) {
    // The node is told while mNode still names it, before the link is reset.
    if (mLinks[i].mNode) mLinks[i].mNode->RemoveCharacterLinkRef(this, kKindLink, i, 0);
    mLinks[i].Reset();
  }
  if (mControlSet) mControlSet->Reset();
}

// --- copies -----------------------------------------------------------------------

KFbxCharacter& KFbxCharacter::Copy(const KFbxCharacter& pSource) {
  if (&pSource == this || !mControlSet || !pSource.mControlSet) return *this;
  // Name, takes and the value of every property of the same name and type.
  KFbxConstraint::Copy(pSource);
  SetInput(pSource.GetInputType(), pSource.GetInputObject());
  KFbxCharacterLink lLink;
  for (int i = 0; i < kLinkCount; ++i) {
    // The copy refers to the same nodes as the source, which are not cloned; true also connects
    // them to this character's link properties.
    if (pSource.GetCharacterLink(i, &lLink)) SetCharacterLink(i, lLink, true);
  }
  for (int j = 0; j < kFbxCharacterParameterCount; ++j) {
    // The row is looked up by name, and the source is read at j itself.
    const int lRow = GetCharacterParameterIndex(GetCharacterParameterName(j));
    mParameters->SetMode(lRow, pSource.mParameters->GetMode(j));
    mParameters->SetValue(lRow, pSource.mParameters->GetValue(j));
  }
  const KFbxControlSet& lFrom = *pSource.mControlSet;
  mControlSet->SetType(lFrom.GetType());
  KFbxControlSetLink lSetLink;
  for (int i = 0; i < KFbxControlSet::kLinkCount; ++i) {
    if (lFrom.GetControlSetLink(i, &lSetLink)) mControlSet->SetControlSetLink(i, lSetLink);
  }
  KFbxEffector lEffector;
  for (int i = 0; i < KFbxControlSet::kEffectorCount; ++i) {
    if (lFrom.GetEffector(i, &lEffector)) mControlSet->SetEffector(i, lEffector);
    // Auxiliary nodes are numbered from 1 up to and including kAuxCount.
    for (int j = 1; j <= KFbxControlSet::kAuxCount; ++j) {
      KFbxNode* lNode = nullptr;
      if (lFrom.GetEffectorAux(i, &lNode, j)) mControlSet->SetEffectorAux(i, lNode, j);
    }
  }
  return *this;
}

KFbxObject* KFbxCharacter::Clone(int pCloneType) {
  // Clone types other than 2 yield null. The clone gets the same manager and name, then its
  // contents through Copy.
  if (pCloneType != 2) return nullptr;
  KFbxCharacter* lClone = Create(GetZevUdeManager(), GetName());
  if (lClone) lClone->Copy(*this);
  return lClone;
}

// --- connections and tear-down ----------------------------------------------------

bool KFbxCharacter::ConnectNotify(const KFbxConnectEvent& pEvent) {
  // A source already connected to this character is refused, which prevents a second identical
  // connection.
  if (pEvent.mType == eFbxConnectRequestDst && pEvent.mDst == this && pEvent.mSrc &&
      pEvent.mSrc->IsConnectedDstObject(this)) {
    return false;
  }
  if (pEvent.mType == eFbxConnectedDst && pEvent.mDst == this && pEvent.mSrc && mControlSet) {
    if (pEvent.mSrc->Is(KFbxControlSetPlug::ClassId)) {
      KFbxControlSetPlug* lPlug = static_cast<KFbxControlSetPlug*>(pEvent.mSrc);
      mControlSet->FromPlug(lPlug);
      // SetInput connects the plug to properties and not to the character itself, so those
      // connections do not enter this branch again.
      SetInput(eInputControlSet, lPlug);
    } else if (pEvent.mSrc->Is(KFbxCharacter::ClassId)) {
      SetInput(eInputCharacter, static_cast<KFbxCharacter*>(pEvent.mSrc));
    }
  }
  if (pEvent.mSrc && pEvent.mDst && pEvent.mSrc->Is(KFbxNode::ClassId) &&
      pEvent.mDst->Is(KFbxProperty::ClassId)) {
    const KFbxProperty* lProperty = static_cast<const KFbxProperty*>(pEvent.mDst);
    const intptr_t lData = reinterpret_cast<intptr_t>(lProperty->GetUserData());
    const int lId = static_cast<int>(lData - kLinkUserDataBase);
    // User data of 1005 means link 5, as the base is 1000. Testing lData before narrowing is
    // trusted keeps out properties without link data: null would give -1000.
    if (lProperty->GetFbxObject() == this && lData >= kLinkUserDataBase && InRange(lId)) {
      KFbxCharacterLink lLink(mLinks[lId]);
      if (pEvent.mType == eFbxConnectedDst) {
        lLink.mNode = static_cast<KFbxNode*>(pEvent.mSrc);
        // The property is already changing, so the update is off; with true, this would disconnect
        // and connect it again from inside its own notification.
        SetCharacterLink(lId, lLink, false);
      } else if (pEvent.mType == eFbxDisconnectingDst) {
        lLink.mNode = nullptr;
        SetCharacterLink(lId, lLink, false);
      }
    }
  }
  // A control-set plug connected to "ControlSet" fills the control set.
  if (pEvent.mType == eFbxConnectedDst && pEvent.mSrc && pEvent.mDst && mControlSet &&
      pEvent.mSrc->Is(KFbxControlSetPlug::ClassId) &&
      pEvent.mDst->Is(KFbxProperty::ClassId)) {
    const KFbxProperty* lProperty = static_cast<const KFbxProperty*>(pEvent.mDst);
    if (lProperty->GetFbxObject() == this &&
        KString(lProperty->GetName()) == KString("ControlSet")) {
      mControlSet->FromPlug(static_cast<KFbxControlSetPlug*>(pEvent.mSrc));
    }
  }
  return KFbxConstraint::ConnectNotify(pEvent);
}

void KFbxCharacter::Destruct(bool pRecursive, bool pDependents) {
  // Nodes must drop their references to this character while the links and the control set still
  // exist.
  if (mControlSet) Reset();
  if (KFbxObject_internal* lBody = GetKObject()) {
    // The body is cast only when its type record is exactly that of a character body. It is then
    // told to forget the character, so GetCharacter returns null from here on.
    if (lBody->GetPlugTypeInfo() == &KFbxCharacter_Internal::ClassTypeInfo()) {
      static_cast<KFbxCharacter_Internal*>(lBody)->ForgetCharacter();
    }
  }
  delete mControlSet;
  // The null pointer makes later calls such as SetInput and Copy return early, and keeps the
  // destructor from running Reset again.
  mControlSet = nullptr;
  delete mParameters;
  mParameters = nullptr;
  // The base class comes last, and no member is used after it.
  KFbxConstraint::Destruct(pRecursive, pDependents);
}

}  // namespace zevude_2006_11_1
