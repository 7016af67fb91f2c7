// Emission keeps its own running "previous point", so a curve's four vectors start
// where the tool actually is.
#include "cutpath/DrawVectorEmission.h"

#include <charconv>

namespace nb = NativeModel::Bridge;

namespace {

void AppendVector(nb::PBDrawVectors& vectors, int32_t kind, double x, double y) {
  nb::PBDrawVector* vector = vectors.add_vectors();
  vector->set_cut_type(static_cast<nb::PBDrawVectorType>(kind));
  NativeModel::PBPoint* point = vector->mutable_point();
  point->set_x(x);
  point->set_y(y);
}

bool TouchesDownAfterMove(int tool) { return tool == NativeModel::PEN_DT_TT || tool == NativeModel::STYLUS_TT; }

// The "%g" form with six significant digits, whatever the process locale.
void AppendNumber(std::string& text, double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  text.append(buffer, result.ptr);
}

}  // namespace

void EmitDrawVectors(const PathPointList& points, nb::PBDrawVectors& vectors, int tool) {
  PathPoint previous{nb::DVT_LINE_TO, 0.0, 0.0};
  size_t i = 0;
  while (i < points.size()) {
    const PathPoint& entry = points[i];
    // The readers always give a curve's three entries together; a list cut short
    // inside a curve is drawn straight to its remaining points.
    if (entry.kind == nb::DVT_CURVE_TO && i + 2 < points.size()) {
      AppendVector(vectors, nb::DVT_CURVE_TO, previous.x, previous.y);
      for (size_t k = i; k < i + 3; ++k) AppendVector(vectors, nb::DVT_CURVE_TO, points[k].x, points[k].y);
      previous = points[i + 2];
      i += 3;
      continue;
    }
    if (entry.kind == nb::DVT_MOVE_TO) {
      AppendVector(vectors, nb::DVT_MOVE_TO, entry.x, entry.y);
      if (TouchesDownAfterMove(tool)) AppendVector(vectors, nb::DVT_LINE_TO, entry.x, entry.y);
    } else {
      AppendVector(vectors, nb::DVT_LINE_TO, entry.x, entry.y);
    }
    previous = entry;
    ++i;
  }
  AppendVector(vectors, nb::DVT_MOVE_TO, previous.x, previous.y);
}

void SetDrawVectorBladeAngles(nb::PBDrawVectors& vectors, bool setEntryAngle) {
  const auto& list = vectors.vectors();
  if (setEntryAngle && list.size() >= 2) {
    const double angle = TravelAngle(list[0].point(), list[1].point());
    vectors.set_blade_angle(angle);
    vectors.set_in_blade_angle(angle);
  }
  // The last step of the sequence: the first vector, then every later straight one.
  int last = -1;
  int beforeLast = -1;
  for (int i = list.size() - 1; i > 0 && beforeLast < 0; --i) {
    if (list[i].cut_type() != nb::DVT_LINE_TO) continue;
    if (last < 0) {
      last = i;
    } else {
      beforeLast = i;
    }
  }
  if (last > 0 && beforeLast < 0) beforeLast = 0;
  vectors.set_out_blade_angle(last > 0 ? TravelAngle(list[beforeLast].point(), list[last].point()) : 0.0);
}

std::string DrawVectorsToPathText(const nb::PBDrawVectors& vectors) {
  std::string text;
  for (const nb::PBDrawVector& vector : vectors.vectors()) {
    switch (vector.cut_type()) {
      case nb::DVT_MOVE_TO: text += " M "; break;
      case nb::DVT_LINE_TO:
      case nb::DVT_LINE_IN:
      case nb::DVT_LINE_OUT: text += " L "; break;
      default: continue;
    }
    AppendNumber(text, vector.point().x());
    text += ' ';
    AppendNumber(text, vector.point().y());
  }
  return text;
}
