// Thin wrappers over the util path services, the engine's plain-function entries, the
// vector fill factory and the bitmap tracer.
#include "CommonSVGOperations.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "PathStringEntries.h"
#include "TraceBitmapText.h"
#include "fills/VectorFill.h"
#include "trace/TraceBitmapToPath.h"
#include "util/Base64.h"
#include "util/EncryptionUtil.h"
#include "util/SVGPathUtil.h"

namespace NPO = NativePathOperation;

namespace {

void SetPoint(const _POINTDOUBLE& point, NPO::PBPointPathOp& out) {
  out.set_x(point.x);
  out.set_y(point.y);
}

_POINTDOUBLE PointOf(const NPO::PBPointPathOp& point) { return _POINTDOUBLE{point.x(), point.y()}; }

// Copies an engine text and releases its buffer; the engine hands back null only when
// the heap refused it.
std::string TakePathString(char* text) {
  // Must come first, because building a std::string from a null pointer is undefined.
  if (text == nullptr) throw std::bad_alloc();
  // The text has to be copied before its buffer is released, and must not be touched afterwards.
  std::string copy(text);
  FreePathString(text);
  return copy;
}

// Used by both encryption and decryption, so the same key text is decoded the same way on both
// sides.
std::vector<uint8_t> KeyBytes(const std::string& keyBase64) {
  std::vector<uint8_t> key;
  Encoding::Base64::FromBase64(keyBase64, key);
  return key;
}

}  // namespace

// The six matrix values are passed by position in the order a to f, and since all are numbers, a
// swapped pair would still compile.
void CommonSVGTransformPath(const NPO::PBCommonSVGRequest& request, NPO::PBCommonSVGResponse& response) {
  const NPO::PBMatrixPathOp& m = request.matrix();
  response.set_path(
      SVGPathUtil::TransformPath(request.path(), _MATRIXDOUBLE(m.a(), m.b(), m.c(), m.d(), m.e(), m.f())));
}

void CommonSVGGetBounds(const NPO::PBCommonSVGRequest& request, NPO::PBCommonSVGResponse& response) {
  _POINTDOUBLE min, max;
  SVGPathUtil::GetPathBounds(request.path(), min, max);
  SetPoint(min, *response.mutable_min_response());
  SetPoint(max, *response.mutable_max_response());
}

// Keeps nothing between calls: the caller sends the bounds so far with the new point and receives
// the updated ones. Feeding each response into the next request accumulates over a whole path.
void CommonSVGUpdatePathPoints(const NPO::PBCommonSVGRequest& request, NPO::PBCommonSVGResponse& response) {
  _POINTDOUBLE min = PointOf(request.min_request());
  _POINTDOUBLE max = PointOf(request.max_request());
  SVGPathUtil::AccumulatePointBounds(PointOf(request.point()), min, max);
  *response.mutable_point() = request.point();
  SetPoint(min, *response.mutable_min_response());
  SetPoint(max, *response.mutable_max_response());
}

// The points are added to the response in the order GetPathPoints lists them.
void CommonSVGGetPathPoints(const std::string& path, NPO::PBCommonSVGResponse& response) {
  std::vector<_POINTDOUBLE> points;
  SVGPathUtil::GetPathPoints(path, points);
  for (const _POINTDOUBLE& point : points) SetPoint(point, *response.add_points());
}

bool CommonSVGGetPathDirection(const std::string& path) {
  // Starts as false so that the answer is defined even when the call leaves it unset.
  bool clockwise = false;
  SVGPathUtil::GetPathDirection(path, clockwise);
  return clockwise;
}

// TakePathString copies the engine's buffer and frees it, so the caller has nothing to release.
std::string CommonSVGWeldSimple(const std::string& pathA, const std::string& pathB) {
  return TakePathString(CombinePathStrings(pathA.c_str(), pathB.c_str(), 0));
}

void CommonSVGSliceSimple(const std::string& pathA, const std::string& pathB, NPO::PBCommonSVGResponse& response) {
  // Starting at null lets the loop below treat an output that was never filled in as refused.
  char* aMinusB = nullptr;
  char* bMinusA = nullptr;
  char* intersection = nullptr;
  SlicePathStrings(pathA.c_str(), pathB.c_str(), &aMinusB, &bMinusA, &intersection);
  // Taken one by one, so that a refused buffer still lets the others be released.
  std::string texts[3];
  char* buffers[3] = {aMinusB, bMinusA, intersection};
  bool refused = false;
  for (size_t i = 0; i < 3; ++i) {
    // Only records the failure; throwing here would leave the remaining buffers unreleased.
    refused = refused || buffers[i] == nullptr;
    if (buffers[i] != nullptr) texts[i] = TakePathString(buffers[i]);
  }
  // Thrown before the response is touched, so it receives either all three texts or none.
  if (refused) throw std::bad_alloc();
  response.set_a_minus_b(texts[0]);
  response.set_b_minus_a(texts[1]);
  response.set_intersection(texts[2]);
}

std::string CommonSVGEncryptPath(const std::string& path, const std::string& keyBase64) {
  std::string encrypted;
  EncryptionUtil::EncryptPathWithDefaultKey(path, "{I:0,U:0}", KeyBytes(keyBase64), encrypted);
  return encrypted;
}

std::string CommonSVGDecryptPath(const std::string& encrypted, const std::string& keyBase64) {
  PathDecrypted decrypted;
  // A failed decryption becomes an exception, so the caller cannot mistake it for an empty path.
  if (!EncryptionUtil::DecryptPathWithDefaultKey(encrypted, KeyBytes(keyBase64), decrypted)) {
    throw std::runtime_error("encrypted path does not hold a path list");
  }
  return decrypted.path;
}

std::string CommonSVGVectorFill(const std::string& path, const NPO::PBMatVectorFillData& settings) {
  std::string fill = pathops::fills::CreateVectorFill(path, settings);
  // Keeps only the characters from space to tilde, so line breaks and tabs vanish without a
  // replacement: a break between "2" and "L" leaves "2L". Bytes above 127 fail one of the two
  // tests whether char is signed or not. remove_if only moves the kept characters forward; erase
  // then cuts off the tail.
  fill.erase(std::remove_if(fill.begin(), fill.end(), [](char c) { return c < ' ' || c > '~'; }), fill.end());
  return fill;
}

// The tracing settings are passed on without checks here; only alpha_max is converted, to double.
std::string CommonSVGTraceImage(const NPO::TraceImageData& data) {
  return pathops::trace::TraceBitmapToPath(data.image_width(), data.image_height(), TraceBitmapText(data),
                                           data.turd_size(), data.turn_policy(), static_cast<double>(data.alpha_max()),
                                           data.opp_tolerance());
}
