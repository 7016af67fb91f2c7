// Repeated points and spikes, found by walking a linked ring with a list of points still to
// look at, so that removing one lets its neighbours be looked at again.
#include "RingCleanup.h"

#include "Predicates.h"

namespace polygon {

namespace {

int SignOfDifference(double to, double from) { return (to > from) - (to < from); }

// Whether the ring, running h -> i -> j on one line, turns back at i.
bool TurnsBack(const Point& h, const Point& i, const Point& j) {
  return SignOfDifference(i.x, h.x) * SignOfDifference(j.x, i.x) < 0 ||
         SignOfDifference(i.y, h.y) * SignOfDifference(j.y, i.y) < 0;
}

class LinkedRing {
 public:
  LinkedRing(std::span<Point> points, std::span<VertexSource> sources)
      : mPoints(points), mSources(sources), mAlive(static_cast<int>(points.size())) {
    const int n = mAlive;
    mNext.resize(n);
    mPrevious.resize(n);
    mRemoved.assign(n, false);
    for (int i = 0; i < n; ++i) {
      mNext[i] = (i + 1) % n;
      mPrevious[i] = (i + n - 1) % n;
      mPending.push_back(i);
    }
  }

  void Clean() {
    while (!mPending.empty() && mAlive >= 3) {
      const int i = mPending.back();
      mPending.pop_back();
      if (!mRemoved[i]) Look(i);
    }
  }

  // The points left, in their order from the first left, into `points` and `sources`.
  bool Compact(std::vector<Point>& points, std::vector<VertexSource>& sources) const {
    if (mAlive < 3) return false;
    points.reserve(mAlive);
    sources.reserve(mAlive);
    int first = 0;
    while (mRemoved[first]) ++first;
    int i = first;
    do {
      points.push_back(mPoints[i]);
      sources.push_back(mSources[i]);
      i = mNext[i];
    } while (i != first);
    return true;
  }

 private:
  void Look(int i) {
    const int j = mNext[i];
    if (mPoints[i] == mPoints[j]) {
      // j folds into i: i keeps its arrival and takes j's departure.
      mSources[i].leaving = mSources[j].leaving;
      if (!mSources[i].IsInputVertex() && mSources[j].IsInputVertex()) {
        mSources[i].ring = mSources[j].ring;
        mSources[i].vertex = mSources[j].vertex;
      }
      Remove(j);
      mPending.push_back(mNext[i]);
      mPending.push_back(i);
      return;
    }
    const int h = mPrevious[i];
    if (Orient(mPoints[h], mPoints[i], mPoints[j]) == 0 && TurnsBack(mPoints[h], mPoints[i], mPoints[j])) {
      Remove(i);
      mPending.push_back(h);
      mPending.push_back(j);
    }
  }

  void Remove(int i) {
    mRemoved[i] = true;
    --mAlive;
    mNext[mPrevious[i]] = mNext[i];
    mPrevious[mNext[i]] = mPrevious[i];
  }

  std::span<Point> mPoints;
  std::span<VertexSource> mSources;
  int mAlive;
  std::vector<int> mNext;
  std::vector<int> mPrevious;
  std::vector<bool> mRemoved;
  std::vector<int> mPending;
};

// Whether some point repeats the next or is a spike: most rings have neither, and are
// left as they are without building the linked ring.
bool NeedsCleaning(std::span<const Point> points) {
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    const Point& h = points[i == 0 ? n - 1 : i - 1];
    const Point& p = points[i];
    const Point& j = points[i + 1 == n ? 0 : i + 1];
    if (p == j || (Orient(h, p, j) == 0 && TurnsBack(h, p, j))) return true;
  }
  return false;
}

}  // namespace

bool CleanRing(std::vector<Point>& points, std::vector<VertexSource>& sources, size_t first) {
  const std::span<Point> ringPoints = std::span(points).subspan(first);
  if (ringPoints.size() < 3) return false;
  if (!NeedsCleaning(ringPoints)) return true;
  LinkedRing ring(ringPoints, std::span(sources).subspan(first));
  ring.Clean();
  std::vector<Point> cleanPoints;
  std::vector<VertexSource> cleanSources;
  if (!ring.Compact(cleanPoints, cleanSources)) return false;
  points.resize(first);
  sources.resize(first);
  points.insert(points.end(), cleanPoints.begin(), cleanPoints.end());
  sources.insert(sources.end(), cleanSources.begin(), cleanSources.end());
  return true;
}

double TwiceSignedArea(std::span<const Point> points) {
  // About the first point, so that a small ring far from the origin keeps its digits.
  const Point& origin = points[0];
  double sum = 0;
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    const double ax = points[i].x - origin.x, ay = points[i].y - origin.y;
    const double bx = points[i + 1].x - origin.x, by = points[i + 1].y - origin.y;
    sum += ax * by - ay * bx;
  }
  return sum;
}

}  // namespace polygon
