/*
 * Checks a mat's paths and rewrites them as one entry per contour, each with its own text, end
 * points and bounding box. Validation runs over the whole mat before the split begins; the split
 * then has each path's text trimmed, decrypted and moved by its scanned mark before cutting it at
 * the move commands. The automatic cut-off line is appended as an ordinary unsplit path, so it has
 * to be added before this preparation to receive a contour record.
 */
#include "cutpath/MatPathPreparation.h"

#include <algorithm>
#include <charconv>

#include "base/PointsPerInch.h"
#include "cutpath/PathPieces.h"
#include "util/EncryptionUtil.h"
#include "util/SVGPath.h"
#include "util/SVGPathUtil.h"
#include "util/StringUtil.h"

namespace nb = NativeModel::Bridge;

namespace {

constexpr char kTrimmedCharacters[] = " \r\n\t";
constexpr char kCutoffPathId[] = "autocutoff";
constexpr char kCutoffPathInfo[] = "{I:0,U:0}";
// The default cut-off line runs from -0.7 to 24.3 inches, 0.8 inch above the mat.
constexpr double kCutoffLeftX = -50.4;
constexpr double kCutoffRightX = 1749.6000000000001;
constexpr double kCutoffY = -57.6;
constexpr double kInchesPerMillimetre = 0.03937007874015748;

bool IsCiphertextWithoutKey(const nb::PBMatPathData& mat, const PathKey& key) {
  return mat.path_encrypted() && key.empty();
}

// Gives the first mark with this id, or null. The pointer leads into the mat's own list and holds
// only while that list is unchanged.
const nb::PBMatFiducialData* FindMark(const nb::PBMatPathData& mat, int32_t id) {
  for (const nb::PBMatFiducialData& mark : mat.fiducial_data()) {
    if (mark.fiducial_id() == id) return &mark;
  }
  return nullptr;
}

_MATRIXDOUBLE ToMatrix(const NativeModel::PBMatrix& m) { return {m.a(), m.b(), m.c(), m.d(), m.e(), m.f()}; }

// Decrypted or transformed text stops at its first byte that is not printable ASCII.
void CutAtFirstNonPrintable(std::string& text) {
  const auto end = std::find_if(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte >= 0x7F;
  });
  text.erase(end, text.end());
}

// "%.3f", whatever the process locale.
std::string FixedThreeDecimals(double value) {
  // The longest finite double needs 314 characters here: a sign, 309 digits, the point and 3
  // decimals. to_chars adds no terminating zero, so the string is built up to result.ptr. A locale
  // with a decimal comma would yield text that ValidateMatPathGroups refuses.
  char text[400];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
  return std::string(text, result.ptr);
}

void SetPoint(NativeModel::PBPoint& out, const _POINTDOUBLE& p) {
  out.set_x(p.x);
  out.set_y(p.y);
}

}  // namespace

int ValidateMatPathGroups(const PathKey& key, nb::PBMatPathData& mat, CiphertextWithoutKey ciphertext) {
  // A mat without paths is accepted even when encrypted and without a key, as there is nothing to
  // cut.
  if (ciphertext == CiphertextWithoutKey::kRefuse && IsCiphertextWithoutKey(mat, key) && mat.image_data_size() > 0) {
    return nb::kInvalidJSON;
  }
  for (const nb::PBMatPathData& path : mat.image_data()) {
    // A negative fiducial id means the path belongs to no mark; any other id must be found in the
    // mat. All paths are checked before the split, so a refusal leaves the mat unchanged.
    if (path.fiducial_id() >= 0 && FindMark(mat, path.fiducial_id()) == nullptr) return nb::kInvalidJSON;
    if (path.path_data().empty() || path.path_data().find(',') != std::string::npos) return nb::kInvalidJSON;
  }
  SplitMatPathsIntoContours(key, mat);
  return nb::kSuccess;
}

void SplitMatPathsIntoContours(const PathKey& key, nb::PBMatPathData& mat) {
  // Counts over the whole mat, so the ids given out in one call do not repeat from path to path.
  // Pieces without points use up no number.
  uint32_t contourCounter = 0;
  google::protobuf::RepeatedPtrField<nb::PBMatPathData> split;
  for (nb::PBMatPathData& path : *mat.mutable_image_data()) {
    if (IsCiphertextWithoutKey(mat, key)) {
      // Its text would be cut at every "M" of the cipher characters: it stays one path,
      // with nothing to convert.
      nb::PBMatPathData* kept = split.Add();
      *kept = path;
      kept->clear_path_data();
      continue;
    }
    const nb::PBMatFiducialData* mark = path.fiducial_id() >= 0 ? FindMark(mat, path.fiducial_id()) : nullptr;
    // A path that names an unknown mark is split with its text as it stands. That can happen only
    // when this is called directly, since validation refuses such a path.
    if (path.fiducial_id() < 0 || mark != nullptr) {
      PrepareMatPathText(path, key, mat.path_encrypted(), mark != nullptr,
                         mark != nullptr ? ToMatrix(mark->scan_result()) : _MATRIXDOUBLE{});
    }
    std::vector<std::string> pieces;
    SplitAtMoveCommands(path.path_data(), pieces);
    // Cleared once the pieces are taken, so that the copies made below do not each carry the full
    // text.
    path.clear_path_data();
    for (std::string& piece : pieces) {
      std::vector<_POINTDOUBLE> points;
      SVGPathUtil::GetPathPoints(piece, points);
      if (points.empty()) continue;
      _RECTDOUBLE box;
      SVGPathUtil::GetPathBoundingRect(piece, box);
      nb::PBMatPathData* contour = split.Add();
      *contour = path;
      SetPoint(*contour->mutable_in_point(), points.front());
      SetPoint(*contour->mutable_out_point(), points.back());
      SetPoint(*contour->mutable_bounding_box()->mutable_point(), box.origin);
      contour->mutable_bounding_box()->mutable_size()->set_width(box.size.width);
      contour->mutable_bounding_box()->mutable_size()->set_height(box.size.height);
      nb::PBPathSplitData* record = contour->add_path_split_data();
      record->set_id(contourCounter++);
      record->set_sent(false);
      record->set_path(std::move(piece));
      // Counts records, not vectors; the execution plan later overwrites it with the vector count.
      contour->set_total_v3(static_cast<uint64_t>(contour->path_split_data_size()));
    }
  }
  // Swapped in only after the loop, which is still walking the mat's own list while `split` grows.
  mat.mutable_image_data()->Swap(&split);
}

// Works on a copy of the text, so a failed decryption throws a std::string and leaves the path as
// it was. False means that encrypted text without a key was only trimmed. The contour flags and
// the path's own transform come into play only after decryption; the mark's matrix is applied
// last, to text from either source.
bool PrepareMatPathText(nb::PBMatPathData& path, const PathKey& key, bool encrypted, bool applyMatrix,
                        const _MATRIXDOUBLE& matrix) {
  std::string text = path.path_data();
  StringUtil::Trim(text, kTrimmedCharacters);
  if (encrypted) {
    if (key.empty()) {
      path.set_path_data(text);
      return false;
    }
    PathDecrypted decrypted;
    if (!EncryptionUtil::DecryptPathWithDefaultKey(text, key, decrypted)) throw std::string("path does not decrypt");
    _SVGContours contours;
    contours.ParseSVGPath(decrypted.path);
    const NativeModel::PBMatrix& t = path.transform();
    contours.SetContourClientData({path.contour_active_flags().begin(), path.contour_active_flags().end()},
                                  _MATRIXDOUBLE{t.a(), t.b(), t.c(), t.d(), t.e(), t.f()});
    text = contours.ContoursPath();
    CutAtFirstNonPrintable(text);
  }
  if (applyMatrix) {
    text = SVGPathUtil::TransformPath(text, matrix);
    CutAtFirstNonPrintable(text);
  }
  path.set_path_data(std::move(text));
  path.set_scan_offset_applied(true);
  return true;
}

void AppendAutoCutoffPath(const nb::PBBridgeSelectedTools& tools, nb::PBMatPathData& mat, const PathKey& key,
                          bool leftToRight) {
  nb::PBMatPathData* path = mat.add_image_data();
  path->set_actual_path_type(NativeModel::AUTO_CUTOFF_TYPE);
  path->set_path_id(kCutoffPathId);
  // Marks the line as tied to no fiducial, so validation looks for none and no scan matrix moves
  // it.
  path->set_fiducial_id(-1);
  path->set_total_v3(1);

  double left = kCutoffLeftX;
  double right = kCutoffRightX;
  const auto& options = tools.auto_cutoff_options();
  if (options.use_custom_positions()) {
    const double a = options.position_x_max_mm() * kInchesPerMillimetre * kPointsPerInch;
    const double b = options.position_x_min_mm() * kInchesPerMillimetre * kPointsPerInch;
    // Sorting the two positions makes `left` the smaller one even if they were entered the other
    // way round. 254 mm is 10 inches, or 720 points. Custom positions change only x; the height
    // stays at kCutoffY.
    left = std::min(a, b);
    right = std::max(a, b);
  }
  const double from = leftToRight ? left : right;
  const double to = leftToRight ? right : left;
  // By default, left to right, this reads "M -50.400 -57.600 L 1749.600 -57.600". Spaces separate
  // the numbers because validation refuses a comma.
  std::string text = "M " + FixedThreeDecimals(from) + " " + FixedThreeDecimals(kCutoffY) + " L " +
                     FixedThreeDecimals(to) + " " + FixedThreeDecimals(kCutoffY);
  // Without a key the mat is refused before cutting (ValidateMatPathGroups), so the
  // plain text never reaches a machine as if it were decrypted.
  if (mat.path_encrypted() && !key.empty()) {
    // PrepareMatPathText hands this transform to the contours after decrypting, so the identity
    // keeps the line where it was written.
    NativeModel::PBMatrix* identity = path->mutable_transform();
    identity->set_a(1);
    identity->set_b(0);
    identity->set_c(0);
    identity->set_d(1);
    identity->set_e(0);
    identity->set_f(0);
    std::string encrypted;
    EncryptionUtil::EncryptPathWithDefaultKey(text, kCutoffPathInfo, key, encrypted);
    text = std::move(encrypted);
  }
  path->set_path_data(std::move(text));
}
