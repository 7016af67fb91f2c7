// The engine's first and last steps: SVG path text read into contour chains
// (PathDataParser.cpp) and chains written back as text (PathTextWriters.cpp). It owns
// the parser's points of the subpath being read, the writer's counts of each contour's
// vertices and the subdivider both use (the parser to flatten cubics, the offset writer
// to refit them), all kept from one text to the next for their room. The vertices and
// the curve and contour tables are the engine's.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "PathEngineRecords.h"

class CurveSubdivider;
class PathBooleanEngine;

class PathTextCodec {
 public:
  explicit PathTextCodec(PathBooleanEngine& engine);
  ~PathTextCodec();
  PathTextCodec(const PathTextCodec&) = delete;
  PathTextCodec& operator=(const PathTextCodec&) = delete;

  // Parsing (text to chains) and writing (chains to text).
  ClipVertex* ParsePathData(const char* text, size_t length, ClipVertex* closedChain, ClipVertex** openChain,
                            bool merge);
  std::string& WriteContours(std::string& out, ClipVertex* chain, bool closing);
  std::string& WriteFittedContours(std::string& out, ClipVertex* chain, bool fitting);

  // Set by the boolean entries while they read their operands: closed contours whose
  // net sum is zero are split at the places they meet themselves instead of dropped
  // whole.
  void SetSplitZeroSumContours(bool split) { mSplitZeroSumContours = split; }
  // The subdivider, once a cubic was read or refitted (null before).
  const CurveSubdivider* Subdivider() const { return mSubdivider.get(); }

 private:
  // The reading of one text, its phases' shared state (PathDataParser.cpp).
  class ParseRun;
  // surelyFinite: no coordinate the points came from was infinite or undefined.
  ClipVertex* FinishContour(ClipVertex* chain, bool open, bool surelyFinite);
  // A coordinate as read, brought into the engine's range.
  static double EngineCoordinate(double value);

  PathBooleanEngine& mEngine;
  std::vector<FlatPoint> mFlatPoints;
  // The writer's count of each contour's vertices, kept for its room.
  std::vector<size_t> mWrittenLengths;
  // Made on first use and kept, so that its lists keep their room from one subdivided
  // or fitted run to the next.
  std::unique_ptr<CurveSubdivider> mSubdivider;
  bool mSplitZeroSumContours = false;
};
