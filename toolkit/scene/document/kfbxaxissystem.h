#ifndef ZEVUDE_SCENE_KFBXAXISSYSTEM_H
#define ZEVUDE_SCENE_KFBXAXISSYSTEM_H

namespace zevude_2006_11_1 {

// A scene's coordinate convention: which axis points up, which one is the
// front axis, and the sign of the remaining ("coord") axis, which gives the
// handedness. Axes are stored as 0 (X), 1 (Y), 2 (Z), signs as +1 or -1.
class KFbxAxisSystem {
 public:
  // pUp: the up axis as 1 (X), 2 (Y) or 3 (Z), negative for a downward up
  // axis. pFront: 1 or 2 picks the first or the second of the two other axes
  // (in X, Y, Z order) as front axis, negative for the opposite direction; the
  // axis left over is the coord axis, whose sign makes the three signed axes
  // right-handed, or left-handed with pLeftHanded. Up values outside -3 .. 3
  // (or 0) and front values other than -2, -1, 1, 2 are outside the domain.
  KFbxAxisSystem(int pUp, int pFront, bool pLeftHanded);
  KFbxAxisSystem(const KFbxAxisSystem& pOther);
  KFbxAxisSystem& operator=(const KFbxAxisSystem& pOther);
  virtual ~KFbxAxisSystem();

  // Copies the six fields of pOther.
  void Copy(const KFbxAxisSystem& pOther);

  // The up axis as 1 (X), 2 (Y) or 3 (Z), 0 when the stored axis is none of
  // them; its sign goes to pSign.
  int GetUpAxis(int& pSign) const;
  // True unless the signed axes form a right-handed system (stored fields of
  // any value give an answer).
  bool IsLeftHanded() const;
  // Whether the six stored fields form a system: three different axes of 0
  // to 2, each sign +1 or -1.
  bool IsValid() const;

  // The stored fields: axes 0 to 2, signs +1 or -1.
  int GetUpAxisIndex() const { return mUpAxis; }
  int GetUpSign() const { return mUpSign; }
  int GetFrontAxisIndex() const { return mFrontAxis; }
  int GetFrontSign() const { return mFrontSign; }
  int GetCoordAxisIndex() const { return mCoordAxis; }
  int GetCoordSign() const { return mCoordSign; }
  // Stores the six fields as given (no check): the global settings read
  // them back from their properties this way.
  void SetFields(int pUpAxis, int pUpSign, int pFrontAxis, int pFrontSign, int pCoordAxis,
                 int pCoordSign);

  // The predefined systems 1 to 7, built on first use: 1 and 3 Z up with a
  // negative Y front, 2, 4 and 5 Y up with Z front, right-handed, 6 and 7
  // the same left-handed. 4 is the one new global settings start from. Any
  // other number gives system 4.
  static const KFbxAxisSystem& GetPredefined(int pNumber);

 private:
  int mUpAxis;
  int mUpSign;
  int mFrontAxis;
  int mFrontSign;
  int mCoordAxis;
  int mCoordSign;
};

// A scene's unit: the length of one unit in centimetres.
class KFbxUnitScale {
 public:
  explicit KFbxUnitScale(double pScaleFactor = 1.0) : mScaleFactor(pScaleFactor) {}
  double GetScaleFactor() const { return mScaleFactor; }

  // The predefined units.
  static const KFbxUnitScale Millimeter;  // 0.1
  static const KFbxUnitScale Centimeter;  // 1.0
  static const KFbxUnitScale Meter;       // 100.0
  static const KFbxUnitScale Kilometer;   // 100000.0
  static const KFbxUnitScale Inch;        // 2.54
  static const KFbxUnitScale Foot;        // 30.48
  static const KFbxUnitScale Mile;        // 160934.721869444 (the survey mile)
  static const KFbxUnitScale Yard;        // 91.44

 private:
  double mScaleFactor;
};

// The list of the predefined units: millimetre, centimetre, metre,
// kilometre, inch, foot, yard, mile (yard before mile).
int GetFbxUnitScaleTableCount();
// The unit at pIndex of that list; the centimetre outside 0 .. count - 1.
KFbxUnitScale GetFbxUnitScaleTableEntry(int pIndex);

}  // namespace zevude_2006_11_1

#endif
