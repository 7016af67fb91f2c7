// Encrypt, decrypt, parse-path, path-points and path-direction requests.
#include "LightRequests.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "util/CommonError.h"
#include "util/EncryptionUtil.h"
#include "util/SVGPathUtil.h"

namespace light_requests {
namespace {

// Info text of a path encrypted on request rather than produced by an operation.
constexpr const char kRequestedPathInfo[] = "{I:0,U:0}";

// Runs one item's work; a failure of the item answers an empty text and does not fail
// the request.
template <typename Work>
std::string ItemOrEmpty(Work work) {
  // CommonError is thrown as a pointer to an object the catcher owns. The first handler takes it
  // so that it is deleted; the catch-all alone would swallow the pointer and leak the object. Both
  // then fall through to the empty text.
  try {
    return work();
  } catch (CommonError* raw) {
    std::unique_ptr<CommonError> discarded(raw);
  } catch (...) {
  }
  return std::string();
}

}  // namespace

// Answers keep the order and number of the request's texts, since a failed item still adds its
// empty text; the caller can match them by index. A request without texts leaves the response
// unset, because only the loop body creates it.
void Encrypt(const std::vector<uint8_t>& pathKey, Envelope& envelope) {
  for (const std::string& text : envelope.request_path_encrypt().path_data()) {
    *envelope.mutable_response_path_encrypt()->add_path_data() = ItemOrEmpty([&] {
      std::string encrypted;
      EncryptionUtil::EncryptPathWithDefaultKey(text, kRequestedPathInfo, pathKey, encrypted);
      return encrypted;
    });
  }
}

void Decrypt(const std::vector<uint8_t>& pathKey, Envelope& envelope) {
  PathDecrypted decrypted;
  // Failure comes in two forms: a CommonError passes through and its message becomes the answer,
  // while a false return throws here and reaches the program's catch-all, which answers with its
  // own fixed text.
  if (!EncryptionUtil::DecryptPathWithDefaultKey(envelope.request_path_decrypt().path_item(), pathKey, decrypted)) {
    throw std::runtime_error("encrypted path does not hold a path list");
  }
  envelope.mutable_response_path_decrypt()->set_decrypted_path(decrypted.path);
}

void ParsePath(const std::vector<uint8_t>& pathKey, Envelope& envelope) {
  for (const std::string& text : envelope.request_path_operation_parse_path().path_data()) {
    *envelope.mutable_response_path_operation_parse_path()->add_path_data() = ItemOrEmpty([&] {
      std::string decrypted;
      // A false return may follow a partly filled output, so the text is cleared and the item
      // answers empty, just as it does after an exception.
      if (!EncryptionUtil::DecryptPathWithDefaultKey(text, pathKey, decrypted)) decrypted.clear();
      return decrypted;
    });
  }
}

// The points of all contours go into one flat list with nothing to mark where a contour starts. A
// path that yields no points leaves the response unset.
void PathPoints(Envelope& envelope) {
  std::vector<_POINTDOUBLE> points;
  SVGPathUtil::GetPathPoints(envelope.request_path_operation_get_path_points().path(), points);
  for (const _POINTDOUBLE& p : points) {
    NativePathOperation::PBPointPathOp* point =
        envelope.mutable_response_path_operation_get_path_points()->add_points();
    point->set_x(p.x);
    point->set_y(p.y);
  }
}

void PathDirection(Envelope& envelope) {
  // Starts as false, so a path for which no direction is stored is answered as not clockwise; the
  // response itself is set in every case.
  bool clockwise = false;
  SVGPathUtil::GetPathDirection(envelope.request_path_operation_get_path_direction().path(), clockwise);
  envelope.mutable_response_path_operation_get_path_direction()->set_clockwise(clockwise);
}

}  // namespace light_requests
