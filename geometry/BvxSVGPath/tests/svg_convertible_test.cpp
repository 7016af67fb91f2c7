// Which kinds of SVG text each type of the engine gives, checked when this file compiles.
#include "BvxSVGPath/SVGColor.h"
#include "BvxSVGPath/SVGComposition.h"
#include "BvxSVGPath/SVGCurveContour.h"
#include "BvxSVGPath/SVGDocument.h"
#include "BvxSVGPath/SVGGraphic.h"
#include "BvxSVGPath/SVGMat.h"
#include "BvxSVGPath/SVGPathData.h"
#include "BvxSVGPath/SVGPathDebug.h"
#include "BvxSVGPath/SVGValueDrawings.h"

namespace bvx {
namespace {

// Pins at compile time which of the four text concepts the engine's types satisfy, so a type that
// gains or loses a text stops the build instead of failing a test run. One helper requires all
// four concepts; the other also requires that the two plain ones are absent. Types that fit
// neither pattern get their own assertions.
template <class T>
constexpr bool givesEveryText = SVGPathDataConvertible<T>&& SVGConvertible<T>&&
    SVGDebugPathDataConvertible<T>&& SVGDebugConvertible<T>;

template <class T>
constexpr bool givesOnlyDebugTexts = !SVGPathDataConvertible<T> && !SVGConvertible<T> &&
                                     SVGDebugPathDataConvertible<T> && SVGDebugConvertible<T>;

static_assert(givesEveryText<Curve> && givesEveryText<Contour> && givesEveryText<Path>);
static_assert(givesEveryText<GroupGraphic> && givesEveryText<SimpleMat> &&
              givesEveryText<SimpleComposition>);
// Only the two path data concepts are asserted; nothing is said here about the two document
// concepts.
static_assert(SVGPathDataConvertible<PathGraphic> && SVGDebugPathDataConvertible<PathGraphic>);
static_assert(givesOnlyDebugTexts<Point> && givesOnlyDebugTexts<Vector> &&
              givesOnlyDebugTexts<Size> && givesOnlyDebugTexts<Rectangle> &&
              givesOnlyDebugTexts<Transform> && givesOnlyDebugTexts<Inset>);
// A color has a debug document but no outline to give as debug path data.
static_assert(SVGDebugConvertible<Color> && !SVGDebugPathDataConvertible<Color> &&
              !SVGConvertible<Color>);
static_assert(SVGDebugConvertible<RegionCollection> &&
              !SVGDebugPathDataConvertible<RegionCollection> && !SVGConvertible<RegionCollection>);

}  // namespace
}  // namespace bvx
