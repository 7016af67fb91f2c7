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

// The nodes of the contours' texts as a reader of the texts gets them back: each
// command's letter, and each number as its text reads (the correctly rounded value of
// the decimal written; not a number where the text would not read as a finite normal
// value or zero). Kept for the caller who asked for them, so that the answer's extent
// can be measured without reading the answer again.
struct WrittenPathNodes {
  std::string actions;         // 'M', 'L', 'C' or 'Z', in the texts' order
  std::vector<double> values;  // two for each 'M' and 'L', six for each 'C'
  // The text the contours were written to, and how much of it, from its start, the
  // nodes stand for; continued stays true while every write carried on at its end.
  const std::string* text = nullptr;
  size_t written = 0;
  bool continued = true;

  // Whether the nodes stand for the whole of text.
  bool StandFor(const std::string& whole) const { return continued && text == &whole && written == whole.size(); }
};

// Contours handed over without text, as the reader would get them from the text of
// "M x y", "L x y", "C x1 y1 x2 y2 x y" and "Z" commands: each node's letter, and each
// number as the engine's reader reads its text (ReadPathNumber).
struct PathNodeList {
  std::string actions;         // 'M', 'L', 'C' or 'Z'
  std::vector<double> values;  // two for each 'M' and 'L', six for each 'C'
};

class PathTextCodec {
 public:
  explicit PathTextCodec(PathBooleanEngine& engine);
  ~PathTextCodec();
  PathTextCodec(const PathTextCodec&) = delete;
  PathTextCodec& operator=(const PathTextCodec&) = delete;

  // Parsing (text to chains) and writing (chains to text).
  ClipVertex* ParsePathData(const char* text, size_t length, ClipVertex* closedChain, ClipVertex** openChain,
                            bool merge);
  // The same for nodes: the chains their text would be parsed into.
  ClipVertex* ParsePathNodes(const PathNodeList& nodes, ClipVertex* closedChain, ClipVertex** openChain, bool merge);
  std::string& WriteContours(std::string& out, ClipVertex* chain, bool closing);
  // Where WriteContours notes what it writes from now on (null: nowhere).
  void NoteWrittenNodes(WrittenPathNodes* notes) { mWrittenNodes = notes; }
  WrittenPathNodes* NotedNodes() const { return mWrittenNodes; }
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
  WrittenPathNodes* mWrittenNodes = nullptr;
};
