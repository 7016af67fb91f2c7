// The unit tests' one way into the engine's steps: the engine with the steps and tables
// the tests drive opened, and the steps that live in step objects (reading and writing
// text, the intersector, the tracer) reached through them. Nothing but the tests
// includes it.
#pragma once

#include "PathBooleanEngine.h"
#include "ResultTracer.h"

class PathEngineForTests : public PathBooleanEngine {
 public:
  using PathBooleanEngine::ContainmentScope;

  // Tables, settings and the operands.
  using PathBooleanEngine::mContourCounter;
  using PathBooleanEngine::mContours;
  using PathBooleanEngine::mCurveCount;
  using PathBooleanEngine::mCurves;
  using PathBooleanEngine::mPathA;
  using PathBooleanEngine::mPathB;
  using PathBooleanEngine::mSourceCounter;
  using PathBooleanEngine::mSweepRunning;
  using PathBooleanEngine::mTolerance;
  using PathBooleanEngine::RecordOf;
  using PathBooleanEngine::ResetTables;

  // Text.
  ClipVertex* ParsePathData(const char* text, size_t length, ClipVertex* closedChain, ClipVertex** openChain,
                            bool merge) {
    return mText.ParsePathData(text, length, closedChain, openChain, merge);
  }
  std::string& WriteContours(std::string& out, ClipVertex* chain, bool closing) {
    return mText.WriteContours(out, chain, closing);
  }
  std::string& WriteFittedContours(std::string& out, ClipVertex* chain, bool fitting) {
    return mText.WriteFittedContours(out, chain, fitting);
  }
  const CurveSubdivider* Subdivider() const { return mText.Subdivider(); }

  // Vertex chains.
  using PathBooleanEngine::CleanContour;
  using PathBooleanEngine::CleanPath;
  using PathBooleanEngine::ContourSecondVertex;
  using PathBooleanEngine::CopyContour;
  using PathBooleanEngine::FreeContour;
  using PathBooleanEngine::FreePath;
  using PathBooleanEngine::IsPositiveDirection;
  using PathBooleanEngine::MakeContoursCircular;
  using PathBooleanEngine::NewVertex;
  using PathBooleanEngine::NormalizeDirections;
  using PathBooleanEngine::OpenContours;
  using PathBooleanEngine::RemoveContourDuplicates;
  using PathBooleanEngine::RemoveDuplicateVertices;
  using PathBooleanEngine::RemovePathDuplicates;
  using PathBooleanEngine::ReverseContour;
  using PathBooleanEngine::ReverseIfPositive;

  // Containment, the sweep and the traversal.
  using PathBooleanEngine::ClipOpenContours;
  using PathBooleanEngine::InsideTest;
  using PathBooleanEngine::MarkInside;
  using PathBooleanEngine::NestingDepths;
  using PathBooleanEngine::NestOrient;
  using PathBooleanEngine::PointInContour;
  using PathBooleanEngine::ReverseIndexedContour;
  bool IntersectPaths(ClipVertex* pathA, ClipVertex* pathB, bool onlyNearOther = false) {
    return mIntersector.IntersectPaths(pathA, pathB, onlyNearOther);
  }
  ClipVertex* FindTraversalStart(ClipVertex* vertex, VertexLabel wanted, bool& wrapped) {
    return ResultTracer(*this, wanted, OppositeSide(wanted), nullptr).FindTraversalStart(vertex, wanted, wrapped);
  }
};
