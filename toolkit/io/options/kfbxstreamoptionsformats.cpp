/*
 * Holds the option tables and defaults of the motion, 3ds, DXF, OBJ, Collada and glTF sets. Each
 * class hands its table, a list of bools to turn on and a reset flag to a common base, whose
 * Construct creates the options and, if the flag is set, calls the virtual Reset. Bools here are
 * off unless listed, the reverse of the FBX sets. The motion and Collada sets also keep a time
 * mode beside the "FRAME RATE" option, and their Reset methods set the two together.
 */
#include "io/options/kfbxstreamoptionsformats.h"

#include <cmath>
#include <new>

#include "core/base/ktimemode.h"
#include "io/options/internal/kstreamoptionsdefine.h"

namespace zevude_2006_11_1 {

namespace {

// With kNoKeys as its list, every bool here is false after Reset. "FRAME RATE" gets its value from
// KFbxStreamOptionsMotion::Reset, and the take name, start and frame count go back to empty and 0.
const KFbxStreamOptionDef kMotionReader[] = {
    {"TRANSLATION", "Motion Reader Translation Option", &DTBool},
    {"ROTATION", "Motion Reader Rotation Option", &DTBool},
    {"SCALING", "Motion Reader Scaling Option", &DTBool},
    {"UNUSED SEGMENTS", "Motion Reader Unused Segment Option", &DTBool},
    {"AS OPTICAL SEGMENTS", "Motion Reader As Optical Segments Option", &DTBool},
    {"EXACT ZERO AS OCCLUDED", "Motion Reader Exact Zero as Occluded Option", &DTBool},
    {"SET OCCLUDED TO LAST VALID POSITION",
     "Motion Reader Set Occluded to Last Valid Position Option", &DTBool},
    {"ACTOR PREFIX", "Motion Reader Actor Prefix Option", &DTBool},
    {"CREATE REFERENCE NODE", "Motion Reader Create Reference Node Option", &DTBool},
    {"DUMMY NODES", "Motion Reader Dummy Nodes Option", &DTBool},
    {"LIMITS", "Motion Reader Limits Option", &DTBool},
    {"RENAME DUPLICATE NAMES", "Motion Reader Rename Duplicate Names Option", &DTBool},
    {"BASE T IN OFFSET", "Motion Reader Base T in Offset Option", &DTBool},
    {"BASE R IN PREROTATION", "Motion Reader Base R in Prerotation Option", &DTBool},
    {"TAKE NAME", "Motion Reader Take Name", &DTString},
    {"START", "Motion Reader Start Time", &DTTime},
    {"FRAME COUNT", "Motion Reader Frame Count", &DTInteger},
    {"FRAME RATE", "Motion Reader Frame Rate", &DTNumber},
    {"ASF SCENE OWNED", "Motion Reader ASF Scene Owned", &DTBool},
};

// Many keys match the reader's, but the positions do not: index 4 is "GAPS AS VALID DATA" here and
// "AS OPTICAL SEGMENTS" there. Both are bools, so CopyOptionProperty would accept the pair; carry
// values between reader and writer by key, not by index.
const KFbxStreamOptionDef kMotionWriter[] = {
    {"TRANSLATION", "Motion Writer Translation Option", &DTBool},
    {"ROTATION", "Motion Writer Rotation Option", &DTBool},
    {"SCALING", "Motion Writer Scaling Option", &DTBool},
    {"UNUSED SEGMENTS", "Motion Writer Unused Segment Option", &DTBool},
    {"GAPS AS VALID DATA", "Motion Writer Gaps As Valid Data Option", &DTBool},
    {"C3D REAL FORMAT", "Motion Writer C3d Real Format Option", &DTBool},
    {"FROM GLOBAL POSITION", "Motion Writer From Global Position Option", &DTBool},
    {"REQUIRE SINGLE ROOT NODE", "Motion Writer Require Single Root Node Option", &DTBool},
    {"FRAME RATE USED", "Motion Writer Frame Rate Used Option", &DTBool},
    {"FRAME RANGE", "Motion Writer Frame Range Option", &DTBool},
    {"RENAME DUPLICATE NAMES", "Motion Writer Rename Duplicate Names Option", &DTBool},
    {"TAKE NAME", "Motion Writer Take Name", &DTString},
    {"START", "Motion Writer Start Time", &DTTime},
    {"FRAME COUNT", "Motion Writer Frame Count", &DTInteger},
    {"FRAME RATE", "Motion Writer Frame Rate", &DTNumber},
    {"ASF SCENE OWNED", "Motion Writer ASF Scene Owned", &DTBool},
};

// After Reset the bools are on except "REFERENCENODE" and "FILTER", which k3dsReaderOn does not
// name. The counts become 0 and the take name empty.
const KFbxStreamOptionDef k3dsReader[] = {
    {"REFERENCENODE", "3ds Reader Reference Option", &DTBool},
    {"MATERIAL", "3ds Reader Material Option", &DTBool},
    {"TEXTURE", "3ds Reader Texture Option", &DTBool},
    {"ANIMATION", "3ds Reader Animation Option", &DTBool},
    {"MESH", "3ds Reader Mesh Option", &DTBool},
    {"LIGHT", "3ds Reader Light Option", &DTBool},
    {"CAMERA", "3ds Reader Camera Option", &DTBool},
    {"AMBIENT LIGHT", "3ds Reader Ambiant Light Option", &DTBool},
    {"RESCALING", "3ds Reader Rescaling Option", &DTBool},
    {"FILTER", "3ds Reader Filter Option", &DTBool},
    {"SMOOTHGROUP", "3ds Reader Smooth Group Option", &DTBool},
    {"MESH COUNT", "3ds Reader Mesh Count", &DTInteger},
    {"LIGHT COUNT", "3ds Reader Light Count", &DTInteger},
    {"CAMERA COUNT", "3ds Reader Camera Count", &DTInteger},
    {"TAKE NAME", "3ds Reader Take Name", &DTString},
};

// Matches the reader's table row by row except for the eleventh, "TEXUVBYPOLY" in place of
// "SMOOTHGROUP".
const KFbxStreamOptionDef k3dsWriter[] = {
    {"REFERENCENODE", "3ds Writer Reference Option", &DTBool},
    {"MATERIAL", "3ds Writer Material Option", &DTBool},
    {"TEXTURE", "3ds Writer Texture Option", &DTBool},
    {"ANIMATION", "3ds Writer Animation Option", &DTBool},
    {"MESH", "3ds Writer Mesh Option", &DTBool},
    {"LIGHT", "3ds Writer Light Option", &DTBool},
    {"CAMERA", "3ds Writer Camera Option", &DTBool},
    {"AMBIENT LIGHT", "3ds Writer Ambiant Light Option", &DTBool},
    {"RESCALING", "3ds Writer Rescaling Option", &DTBool},
    {"FILTER", "3ds Writer Filter Option", &DTBool},
    {"TEXUVBYPOLY", "3ds Writer Texture UV by Polygon Option", &DTBool},
    {"MESH COUNT", "3ds Writer Mesh Count", &DTInteger},
    {"LIGHT COUNT", "3ds Writer Light Count", &DTInteger},
    {"CAMERA COUNT", "3ds Writer Camera Count", &DTInteger},
    {"TAKE NAME", "3ds Writer Take Name", &DTString},
};

// "OBJECT DERIVATION LABEL" is a bool and "OBJECT DERIVATION" an integer; they share a label, so
// the key alone tells them apart. GetObjectDerivation reads the integer.
const KFbxStreamOptionDef kDxfReader[] = {
    {"REFERENCENODE", "Dxf Reader Reference Node Option", &DTBool},
    {"WELD VERTICES", "Dxf Reader Weld Vertices Option", &DTBool},
    {"OBJECT DERIVATION LABEL", "Dxf Reader Object Derivation Option", &DTBool},
    {"OBJECT DERIVATION", "Dxf Reader Object Derivation Option", &DTInteger},
};

// Reset turns both on, through kDxfWriterOn.
const KFbxStreamOptionDef kDxfWriter[] = {
    {"TRIANGULATE", "Dxf Writer Triangulate Option", &DTBool},
    {"DEFORMATION", "Dxf Writer Deformation Option", &DTBool},
};

const KFbxStreamOptionDef kObjReader[] = {
    {"REFERENCENODE", "Object Reader Reference Node Option", &DTBool},
};

// Same keys as the DXF writer's, but other defaults: Reset leaves "TRIANGULATE" false and turns
// "DEFORMATION" on.
const KFbxStreamOptionDef kObjWriter[] = {
    {"TRIANGULATE", "Object Writer Triangulate Option", &DTBool},
    {"DEFORMATION", "Object Writer Deformation Option", &DTBool},
};

// Reset gives "FRAME RATE" 30.0 rather than 0. Later changes should go through SetTimeMode, which
// keeps the option and mTimeMode in step.
const KFbxStreamOptionDef kColladaReader[] = {
    {"TAKE NAME", "Collada Reader Take Name", &DTString},
    {"START", "Collada Reader Start Time", &DTTime},
    {"FRAME COUNT", "Collada Frame Count", &DTInteger},
    {"FRAME RATE", "Collada Reader Frame Rate", &DTNumber},
};

// The table's base Reset sets this rate to 0.0, as no default is added on top of it.
const KFbxStreamOptionDef kGltfWriter[] = {
    {"FRAME RATE", "glTF Writer Frame Rate", &DTNumber},
};

// Both bools are false after Reset. The rate starts at 30.0, and GetFramePeriod consults it only
// when mTimeMode is 0.
const KFbxStreamOptionDef kColladaWriter[] = {
    {"TRIANGULATE", "Collada Writer Triangulate Option", &DTBool},
    {"SINGLE MATRIX", "Collada Writer Single Matrix Option", &DTBool},
    {"FRAME RATE", "Collada Writer Frame Rate", &DTNumber},
};

// A list with nothing but its terminator. Sets without bools to turn on need it, because Reset
// reads the first entry without testing the list pointer for null.
const char* const kNoKeys[] = {nullptr};
// Each name must match a bool key of the set's table exactly; a misspelled one is ignored without
// any error and its option stays off. The null entry ends the loop in Reset.
const char* const k3dsReaderOn[] = {"MATERIAL", "TEXTURE",       "ANIMATION", "MESH",
                                    "LIGHT",    "CAMERA",        "AMBIENT LIGHT",
                                    "RESCALING", "SMOOTHGROUP", nullptr};
const char* const k3dsWriterOn[] = {"MATERIAL", "TEXTURE",       "ANIMATION", "MESH",
                                    "LIGHT",    "CAMERA",        "AMBIENT LIGHT",
                                    "RESCALING", "TEXUVBYPOLY", nullptr};
// This set is built with its reset flag off, so these two defaults apply once somebody calls
// Reset, not at creation.
const char* const kDxfReaderOn[] = {"REFERENCENODE", "WELD VERTICES", nullptr};
const char* const kDxfWriterOn[] = {"TRIANGULATE", "DEFORMATION", nullptr};
const char* const kObjReaderOn[] = {"REFERENCENODE", nullptr};
const char* const kObjWriterOn[] = {"DEFORMATION", nullptr};

// Returns 0.0 when the option is absent or cannot be read as a double, which GetFramePeriod takes
// as having no rate.
double GetOptionDouble(const KFbxStreamOptions& pSet, const char* pKey) {
  double lValue = 0.0;
  KFbxProperty lOption = pSet.GetOption(pKey);
  if (lOption.IsValid()) lOption.Get(&lValue, eFbxDouble);
  return lValue;
}

}  // namespace

// --- the table-driven base -----------------------------------------------------

KFbxStreamOptionsTable::KFbxStreamOptionsTable(KZevUdeManager* pManager, const char* pName,
                                               const KFbxStreamOptionDef* pDefs, int pDefCount,
                                               const char* const* pOnKeys,
                                               bool pResetAtConstruction)
    : KFbxStreamOptions(pManager, pName),
      mDefs(pDefs),
      mDefCount(pDefCount),
      mOnKeys(pOnKeys),
      mResetAtConstruction(pResetAtConstruction) {}

// The object is fully constructed when this runs, so the call to Reset reaches the override of the
// derived class, and a new motion or Collada set gets its time mode and frame rate too. With the
// flag off, the options keep the values they have from their creation.
void KFbxStreamOptionsTable::Construct() {
  CreateOptions(mDefs, mDefCount);
  if (mResetAtConstruction) Reset();
}

void KFbxStreamOptionsTable::Reset() {
  // Must come first: it sets every bool to false, which would undo the keys turned on below.
  KFbxStreamOptions::Reset();
  for (const char* const* lKey = mOnKeys; *lKey; ++lKey) SetOptionValue(*lKey, true);
}

// --- Motion ------------------------------------------------------------------------

void KFbxStreamOptionsMotion::Reset() {
  // Sets "FRAME RATE" to 0.0 among the rest, so the real rate has to be written after it.
  KFbxStreamOptionsTable::Reset();
  mTimeMode = GetGlobalTimeMode();
  // The rate is derived from the mode just stored, so both describe the same timing: a global mode
  // of 25 frames a second gives 25.0.
  SetOptionValue("FRAME RATE", GetFrameRate(mTimeMode));
  // The pointer is just dropped; the scene it pointed to is not deleted here. The base reset has
  // already set "ASF SCENE OWNED" to false.
  mASFScene = nullptr;
}

// These two members are not properties, so Clone's loop over the options does not carry them. The
// pointer is copied as it is: the clone refers to the same scene, not to a copy.
void KFbxStreamOptionsMotion::CopyExtraTo(KFbxStreamOptions& pClone) const {
  KFbxStreamOptionsMotion& lClone = static_cast<KFbxStreamOptionsMotion&>(pClone);
  lClone.mASFScene = mASFScene;
  lClone.mTimeMode = mTimeMode;
}

// --- Collada -----------------------------------------------------------------------

void KFbxStreamOptionsCollada::Reset() {
  KFbxStreamOptionsTable::Reset();
  // Unlike the motion sets, the start value is a fixed 30.0 and does not follow the global time
  // mode. It overwrites the 0.0 left by the base reset.
  SetOptionValue("FRAME RATE", 30.0);
  // Derived from the same rate, with the same second argument as in SetTimeMode, so equal rates
  // lead to equal modes on both paths.
  mTimeMode = TimeModeFromFrameRate(30.0, 0.001);
}

void KFbxStreamOptionsCollada::CopyExtraTo(KFbxStreamOptions& pClone) const {
  // Clone has already copied "FRAME RATE"; without this line the clone would pair that rate with
  // the mode from its own Reset.
  static_cast<KFbxStreamOptionsCollada&>(pClone).mTimeMode = mTimeMode;
}

// A nonzero pMode wins and pRate is ignored. With mode 0 and rate 0.0 the global mode supplies
// both values. With mode 0 and another rate, such as 25.0, the mode is looked up from the rate and
// the option keeps 25.0 exactly as given.
bool KFbxStreamOptionsColladaReader::SetTimeMode(int pMode, double pRate) {
  double lRate = pRate;
  if (pMode != 0) {
    mTimeMode = pMode;
    lRate = GetFrameRate(pMode);
  } else if (pRate == 0.0) {
    mTimeMode = GetGlobalTimeMode();
    lRate = GetFrameRate(mTimeMode);
  } else {
    mTimeMode = TimeModeFromFrameRate(pRate, 0.001);
  }
  KFbxProperty lOption = GetOption("FRAME RATE");
  // The result tells whether the option was written. mTimeMode has changed by then, even when this
  // returns false.
  return lOption.IsValid() && lOption.Set(&lRate, eFbxDouble);
}

int KFbxStreamOptionsDxfReader::GetObjectDerivation() const {
  // Gives 0 when the option is missing or does not hold an integer, the same answer as for a
  // stored 0.
  return GetPropertyInt(GetOption("OBJECT DERIVATION"));
}

KTime KFbxStreamOptionsColladaWriter::GetFramePeriod() const {
  KTime lPeriod;
  // The mode takes precedence: while it is nonzero, a change to "FRAME RATE" alone does not alter
  // the period.
  if (mTimeMode != 0) {
    // One frame and nothing else, counted in mTimeMode, so the length is that of a single frame of
    // the mode.
    lPeriod.SetTime(0, 0, 0, 1, 0, mTimeMode);
    return lPeriod;
  }
  // A rate that is not positive has no frame: the period stays 0 instead of
  // an infinite or negative time.
  const double lRate = GetOptionDouble(*this, "FRAME RATE");
  // A rate of 25.0 gives 0.04 seconds. NaN fails the first comparison and infinity the second
  // test, so both leave the period at 0.
  if (lRate > 0.0 && std::isfinite(lRate)) lPeriod.SetSecondDouble(1.0 / lRate);
  return lPeriod;
}

// --- the classes ----------------------------------------------------------------------

#define ZEVUDE_DEFINE_STREAM_OPTIONS(Class, ClassEnum, Base, Defs, OnKeys, Reset)           \
  ZEVUDE_DEFINE_STREAM_OPTIONS_CLASS(Class, ClassEnum)                                     \
  Class::Class(KZevUdeManager* pManager, const char* pName)                               \
      : Base(pManager, pName, Defs, CountOf(Defs), OnKeys, Reset) {}

// The last argument decides whether a new set is reset as it is made; the one before lists the
// bools to turn on. The tables and lists are kept by pointer, so they must live as long as the
// sets, which these constants do. CountOf needs the array itself and does not compile with a
// pointer.
ZEVUDE_DEFINE_STREAM_OPTIONS(KFbxStreamOptionsMotionReader, eFbxClassStreamOptionsMotionReader,
                             KFbxStreamOptionsMotion, kMotionReader, kNoKeys, true)
ZEVUDE_DEFINE_STREAM_OPTIONS(KFbxStreamOptionsMotionWriter, eFbxClassStreamOptionsMotionWriter,
                             KFbxStreamOptionsMotion, kMotionWriter, kNoKeys, true)
ZEVUDE_DEFINE_STREAM_OPTIONS(KFbxStreamOptions3dsReader, eFbxClassStreamOptions3dsReader,
                             KFbxStreamOptionsTable, k3dsReader, k3dsReaderOn, true)
ZEVUDE_DEFINE_STREAM_OPTIONS(KFbxStreamOptions3dsWriter, eFbxClassStreamOptions3dsWriter,
                             KFbxStreamOptionsTable, k3dsWriter, k3dsWriterOn, true)
ZEVUDE_DEFINE_STREAM_OPTIONS(KFbxStreamOptionsDxfReader, eFbxClassStreamOptionsDxfReader,
                             KFbxStreamOptionsTable, kDxfReader, kDxfReaderOn, false)
// The DXF writer's set is reset as it is made, as every writer's set is: a
// set made without it wrote DXF files untriangulated and undeformed for
// every caller that took the writer's options (the converter, an export
// without options).
ZEVUDE_DEFINE_STREAM_OPTIONS(KFbxStreamOptionsDxfWriter, eFbxClassStreamOptionsDxfWriter,
                             KFbxStreamOptionsTable, kDxfWriter, kDxfWriterOn, true)
ZEVUDE_DEFINE_STREAM_OPTIONS(KFbxStreamOptionsObjReader, eFbxClassStreamOptionsObjReader,
                             KFbxStreamOptionsTable, kObjReader, kObjReaderOn, true)
ZEVUDE_DEFINE_STREAM_OPTIONS(KFbxStreamOptionsObjWriter, eFbxClassStreamOptionsObjWriter,
                             KFbxStreamOptionsTable, kObjWriter, kObjWriterOn, true)
ZEVUDE_DEFINE_STREAM_OPTIONS(KFbxStreamOptionsColladaReader,
                             eFbxClassStreamOptionsColladaReader, KFbxStreamOptionsCollada,
                             kColladaReader, kNoKeys, true)
ZEVUDE_DEFINE_STREAM_OPTIONS(KFbxStreamOptionsColladaWriter,
                             eFbxClassStreamOptionsColladaWriter, KFbxStreamOptionsCollada,
                             kColladaWriter, kNoKeys, true)

ZEVUDE_DEFINE_STREAM_OPTIONS(KFbxStreamOptionsGltfWriter, eFbxClassStreamOptionsGltfWriter,
                             KFbxStreamOptionsTable, kGltfWriter, kNoKeys, true)

#undef ZEVUDE_DEFINE_STREAM_OPTIONS

}  // namespace zevude_2006_11_1
