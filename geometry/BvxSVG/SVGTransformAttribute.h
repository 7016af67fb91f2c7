// The transform and patternTransform attributes: one SVG transform function, or the
// identity. A transform is the affine map of its matrix (a, b, c, d, e, f), taking
// (x, y) to (a·x + c·y + e, b·x + d·y + f); transforms compare and hash by that matrix,
// whatever function they are written as. Not the kernel's bvx::Transform.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "BvxPrimitive/Hash.h"
#include "BvxSVG/Keywords.h"

namespace bvx::svg {

class Transform {
 public:
  struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    friend bool operator==(const Matrix&, const Matrix&) = default;
    void hashInto(Hasher& hasher) const;
  };
  struct Translate {
    double tx = 0;
    std::optional<double> ty;
  };
  struct Scale {
    double sx = 1;
    std::optional<double> sy;
  };
  // In degrees, about (cx, cy) when both are present, else about the origin.
  struct Rotate {
    double angle = 0;
    std::optional<double> cx, cy;
  };
  struct SkewX {
    double angle = 0;
  };
  struct SkewY {
    double angle = 0;
  };
  struct Identity {};
  using Function = std::variant<Matrix, Translate, Scale, Rotate, SkewX, SkewY, Identity>;

  // The names of the transform functions.
  enum class Kind { matrix, translate, scale, rotate, skewX, skewY };

  Transform() : mFunction(Identity{}) {}
  Transform(Function function) : mFunction(function) {}
  static Transform identity() { return Transform(); }
  static Transform matrix(double a, double b, double c, double d, double e, double f) {
    return Transform(Matrix{a, b, c, d, e, f});
  }
  static Transform translate(double tx, std::optional<double> ty = std::nullopt) {
    return Transform(Translate{tx, ty});
  }
  static Transform scale(double sx, std::optional<double> sy = std::nullopt) {
    return Transform(Scale{sx, sy});
  }
  static Transform rotate(double angle, std::optional<double> cx = std::nullopt,
                          std::optional<double> cy = std::nullopt) {
    return Transform(Rotate{angle, cx, cy});
  }
  static Transform skewX(double angle) { return Transform(SkewX{angle}); }
  static Transform skewY(double angle) { return Transform(SkewY{angle}); }

  // One function: its exact name, "(", numbers separated by white space or commas, ")";
  // text after the ")" is ignored.
  static std::optional<Transform> read(std::string_view text);
  // A transform list: functions with white space or commas between them (and between a
  // name and its "("). An unfinished last function is dropped; any unreadable function
  // fails the whole list, and so does a text without any function.
  static std::optional<std::vector<Transform>> list(std::string_view text);
  // The one matrix transform that applies the list's last function first, as SVG does;
  // identity for an empty list, no value for none.
  static std::optional<Transform> from(const std::optional<std::vector<Transform>>& list);
  static std::optional<Transform> from(std::string_view text);

  const Function& function() const { return mFunction; }
  Matrix asMatrix() const;
  // Applies this transform first and then `then`; always a matrix transform.
  Transform concatenating(const Transform& then) const;
  // Whether the matrix is exactly (1, 0, 0, 1, 0, 0); -0 counts as 0, a NaN never does.
  bool isIdentity() const;

  // One function in SVG syntax with the number text and no blanks ("translate(10.0)",
  // "matrix(1.0,0.0,0.0,1.0,10.0,20.0)"); identity is "translate(0,0)".
  std::string description() const;
  static std::string listDescription(const std::vector<Transform>& transforms);

  friend bool operator==(const Transform& a, const Transform& b) {
    return a.asMatrix() == b.asMatrix();
  }
  void hashInto(Hasher& hasher) const { asMatrix().hashInto(hasher); }

 private:
  Function mFunction;
};

template <>
struct KeywordTexts<Transform::Kind> {
  static constexpr std::array<std::string_view, 6> texts{"matrix", "translate", "scale",
                                                         "rotate", "skewX",     "skewY"};
  static constexpr bool matchesTextAsWritten = true;
};

}  // namespace bvx::svg
