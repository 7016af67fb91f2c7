// SVG transforms: the function and list grammars, matrices, composition and texts.
#include "BvxSVG/SVGTransformAttribute.h"

#include <cmath>

#include "BvxPrimitive/NumberText.h"
#include "BvxSVG/TextRules.h"

namespace bvx::svg {

namespace {

// Written out so that every platform turns degrees into the same radians.
constexpr double pi = 3.141592653589793;

double radians(double degrees) { return degrees * pi / 180; }

// The numbers of a function's arguments; no function takes more than six, so a seventh
// stands for "too many".
struct ArgumentNumbers {
  static constexpr std::size_t capacity = 7;
  std::array<double, capacity> values{};
  std::size_t count = 0;
};

// Splits at each comma or white space and skips empty pieces, so "10, 20" gives two numbers. An
// empty text gives a count of zero, which functionOf turns down for every kind.
std::optional<ArgumentNumbers> argumentNumbers(std::string_view text) {
  ArgumentNumbers numbers;
  std::size_t pieceStart = 0;
  bool ok = true;
  auto takePiece = [&](std::size_t end) {
    if (end > pieceStart) {
      const auto number = numberFromSVGString(text.substr(pieceStart, end - pieceStart));
      if (!number) {
        // The scan goes on after a bad number; the flag carries the failure to the end.
        ok = false;
      } else if (numbers.count < ArgumentNumbers::capacity) {
        // Further numbers are still parsed, so a bad one fails the text, but the count stops at
        // seven, which matches no function.
        numbers.values[numbers.count++] = *number;
      }
    }
  };
  forEachCharacter(text, [&](char32_t character, std::size_t begin, std::size_t end) {
    if (character == ',' || isWhiteSpace(character)) {
      // The piece ends where the separator begins and the next starts where it ends, which skips a
      // separator of several bytes whole.
      takePiece(begin);
      pieceStart = end;
    }
  });
  // The last number has no separator after it, so it is taken here.
  takePiece(text.size());
  if (!ok) return std::nullopt;
  return numbers;
}

// Accepts only the argument counts each function allows; rotate takes one or three, so two numbers
// give no transform. An omitted optional argument stays absent rather than getting its default,
// which lets description() write the function as it was read.
std::optional<Transform> functionOf(Transform::Kind kind, const ArgumentNumbers& numbers) {
  const std::array<double, ArgumentNumbers::capacity>& n = numbers.values;
  const std::size_t count = numbers.count;
  switch (kind) {
    case Transform::Kind::matrix:
      if (count == 6) return Transform::matrix(n[0], n[1], n[2], n[3], n[4], n[5]);
      break;
    case Transform::Kind::translate:
      if (count == 1) return Transform::translate(n[0]);
      if (count == 2) return Transform::translate(n[0], n[1]);
      break;
    case Transform::Kind::scale:
      if (count == 1) return Transform::scale(n[0]);
      if (count == 2) return Transform::scale(n[0], n[1]);
      break;
    case Transform::Kind::rotate:
      if (count == 1) return Transform::rotate(n[0]);
      if (count == 3) return Transform::rotate(n[0], n[1], n[2]);
      break;
    case Transform::Kind::skewX:
      if (count == 1) return Transform::skewX(n[0]);
      break;
    case Transform::Kind::skewY:
      if (count == 1) return Transform::skewY(n[0]);
      break;
  }
  return std::nullopt;
}

// Reads the functions of a transform list in order, handing each to `take`; false when a
// function cannot be read. A function whose name part holds no comma or white space is
// read where it stands; any other is read from its name with those characters removed.
template <class Take>
bool readFunctions(std::string_view text, Take take) {
  std::string_view rest = text;
  while (true) {
    // Without a complete pair of parentheses the rest is dropped and the result is still true,
    // keeping the functions already taken.
    const std::size_t open = rest.find('(');
    if (open == std::string_view::npos) break;
    const std::size_t close = rest.find(')', open + 1);
    if (close == std::string_view::npos) break;
    const std::string_view name = rest.substr(0, open);
    // A name with characters outside ASCII takes the slower path too, where isWhiteSpace judges
    // each whole character.
    const bool plainName =
        isASCII(name) && name.find_first_of(", \t\n\v\f\r") == std::string_view::npos;
    std::optional<Transform> transform;
    if (plainName) {
      transform = Transform::read(rest.substr(0, close + 1));
    } else {
      // Rebuilds the function without separators in its name: in "scale(2), rotate (45)" the
      // second round sees ", rotate (45)" and reads "rotate(45)". The arguments are copied
      // unchanged, since their separators matter.
      std::string function;
      forEachCharacter(name, [&](char32_t character, std::size_t begin, std::size_t end) {
        if (character != ',' && !isWhiteSpace(character))
          function.append(name.substr(begin, end - begin));
      });
      function.append(rest.substr(open, close - open + 1));
      transform = Transform::read(function);
    }
    // Earlier functions have already been handed to `take` by now, so callers must discard what
    // they gathered when this returns false.
    if (!transform) return false;
    take(*transform);
    rest = rest.substr(close + 1);
    if (rest.empty()) break;
  }
  return true;
}

std::string numbersText(std::initializer_list<double> numbers) {
  std::string text;
  for (const double number : numbers) {
    if (!text.empty()) text += ",";
    text += plainNumberText(number);
  }
  return text;
}

}  // namespace

void Transform::Matrix::hashInto(Hasher& hasher) const {
  for (const double entry : {a, b, c, d, e, f}) hasher.combine(entry);
}

// The name must start the text and touch the "(", so " scale(2)" fails here; readFunctions removes
// such blanks before calling.
std::optional<Transform> Transform::read(std::string_view text) {
  const std::size_t open = text.find('(');
  if (open == std::string_view::npos) return std::nullopt;
  const std::size_t close = text.find(')', open + 1);
  if (close == std::string_view::npos) return std::nullopt;
  const auto kind = keywordFromRawValue<Kind>(text.substr(0, open));
  if (!kind) return std::nullopt;
  const auto numbers = argumentNumbers(text.substr(open + 1, close - open - 1));
  if (!numbers) return std::nullopt;
  return functionOf(*kind, *numbers);
}

std::optional<std::vector<Transform>> Transform::list(std::string_view text) {
  std::vector<Transform> transforms;
  if (!readFunctions(text, [&](const Transform& transform) { transforms.push_back(transform); })) {
    return std::nullopt;
  }
  // Reached with "" or with a lone unfinished function such as "scale(2", neither of which is an
  // error in readFunctions.
  if (transforms.empty()) return std::nullopt;
  return transforms;
}

std::optional<Transform> Transform::from(std::string_view text) {
  // As from(list(text)), without the list: each function is combined as it is read.
  Transform combined = identity();
  // Tells a text without functions, which has no value, from functions that happen to combine to
  // the identity.
  bool any = false;
  if (!readFunctions(text, [&](const Transform& transform) {
        // Each new function is applied before those already read. For "translate(10) scale(2)", x
        // = 1 is doubled to 2 and then moved to 12.
        combined = transform.concatenating(combined);
        any = true;
      })) {
    return std::nullopt;
  }
  if (!any) return std::nullopt;
  return combined;
}

// Unlike the text overload, an empty list here is a value, the identity; only an absent list gives
// none.
std::optional<Transform> Transform::from(const std::optional<std::vector<Transform>>& list) {
  if (!list) return std::nullopt;
  if (list->empty()) return identity();
  Transform combined = identity();
  for (const Transform& transform : *list) combined = transform.concatenating(combined);
  return combined;
}

Transform::Matrix Transform::asMatrix() const {
  if (const auto* m = std::get_if<Matrix>(&mFunction)) return *m;
  if (const auto* t = std::get_if<Translate>(&mFunction))
    return {1, 0, 0, 1, t->tx, t->ty.value_or(0)};
  // A missing sy repeats sx, so scale(2) is uniform, whereas a missing ty above counts as 0.
  if (const auto* s = std::get_if<Scale>(&mFunction))
    return {s->sx, 0, 0, s->sy.value_or(s->sx), 0, 0};
  if (const auto* r = std::get_if<Rotate>(&mFunction)) {
    // The sine and cosine are rounded, so rotate(90) need not equal matrix(0,1,-1,0,0,0) under the
    // exact comparison of transforms.
    const double theta = radians(r->angle);
    // Held as a matrix transform, so the asMatrix calls below return its entries at once instead
    // of coming back to this branch.
    const Transform plain =
        matrix(std::cos(theta), std::sin(theta), -std::sin(theta), std::cos(theta), 0, 0);
    if (!r->cx || !r->cy) return plain.asMatrix();
    // Moves the centre to the origin, turns, and moves back. With rotate(90,10,0) the point (20,0)
    // goes to (10,0), (0,10) and then (10,10), apart from rounding.
    return identity()
        .concatenating(translate(-*r->cx, -*r->cy))
        .concatenating(plain)
        .concatenating(translate(*r->cx, *r->cy))
        .asMatrix();
  }
  // The tangent goes into c, so x grows with y: skewX(45) takes (0,10) to about (10,10). skewY
  // puts it into b instead.
  if (const auto* x = std::get_if<SkewX>(&mFunction))
    return {1, 0, std::tan(radians(x->angle)), 1, 0, 0};
  if (const auto* y = std::get_if<SkewY>(&mFunction))
    return {1, std::tan(radians(y->angle)), 0, 1, 0, 0};
  return {};
}

// Computes the matrix product of `then` times this, so order matters: translate(10) followed by
// scale(2) has e = 2 * 10 = 20, while the reverse order has e = 10.
Transform Transform::concatenating(const Transform& then) const {
  const Matrix s = asMatrix();
  const Matrix o = then.asMatrix();
  // The grouping in e and f fixes the order of rounding. Regrouping could change the last bits,
  // and transforms compare exactly.
  return matrix(o.a * s.a + o.c * s.b, o.b * s.a + o.d * s.b, o.a * s.c + o.c * s.d,
                o.b * s.c + o.d * s.d, o.e + (o.a * s.e + o.c * s.f),
                o.f + (o.b * s.e + o.d * s.f));
}

bool Transform::isIdentity() const { return asMatrix() == Matrix{}; }

// Writes optional arguments only when present, so a function keeps its short form. A rotation with
// only one centre coordinate is written without a centre, just as asMatrix treats it.
std::string Transform::description() const {
  if (const auto* m = std::get_if<Matrix>(&mFunction)) {
    return "matrix(" + numbersText({m->a, m->b, m->c, m->d, m->e, m->f}) + ")";
  }
  if (const auto* t = std::get_if<Translate>(&mFunction)) {
    return "translate(" + (t->ty ? numbersText({t->tx, *t->ty}) : numbersText({t->tx})) + ")";
  }
  if (const auto* s = std::get_if<Scale>(&mFunction)) {
    return "scale(" + (s->sy ? numbersText({s->sx, *s->sy}) : numbersText({s->sx})) + ")";
  }
  if (const auto* r = std::get_if<Rotate>(&mFunction)) {
    return "rotate(" +
           (r->cx && r->cy ? numbersText({r->angle, *r->cx, *r->cy}) : numbersText({r->angle})) +
           ")";
  }
  if (const auto* x = std::get_if<SkewX>(&mFunction))
    return "skewX(" + numbersText({x->angle}) + ")";
  if (const auto* y = std::get_if<SkewY>(&mFunction))
    return "skewY(" + numbersText({y->angle}) + ")";
  // Identity has no function name of its own. This text reads back as a translate, which still
  // equals the identity because equality compares matrices.
  return "translate(0,0)";
}

// The commas are separators that list() skips when reading the text back. An empty vector gives an
// empty text, for which list() has no value.
std::string Transform::listDescription(const std::vector<Transform>& transforms) {
  std::string text;
  for (std::size_t index = 0; index < transforms.size(); ++index) {
    if (index > 0) text += ",";
    text += transforms[index].description();
  }
  return text;
}

}  // namespace bvx::svg
