// Mat path preparation: checks, decryption, placement on a registration mark, one path
// per contour, and the automatic cut-off path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cutpath/MatPathPreparation.h"
#include "util/EncryptionUtil.h"

namespace nb = NativeModel::Bridge;

namespace {

// The same 48 bytes come out at every call, so a test may encrypt with one call's key and decrypt
// with another's. The product wraps at 256: the last byte is 47 * 7 + 3 = 332, stored as 76.
PathKey TestKey() {
  PathKey key(48);
  for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(i * 7 + 3);
  return key;
}

// The id is taken after the path was added, so numbering starts at "p1". Records split from one
// path keep its id, which lets a test trace them back.
nb::PBMatPathData* AddPreparedPath(nb::PBMatPathData& mat, const std::string& text, int fiducial = -1) {
  nb::PBMatPathData* path = mat.add_image_data();
  path->set_path_data(text);
  path->set_fiducial_id(fiducial);
  path->set_path_id("p" + std::to_string(mat.image_data_size()));
  return path;
}

// Text with six decimals absorbs tiny rounding differences and shows both coordinates when a
// comparison fails.
std::string Point(const NativeModel::PBPoint& p) { return std::to_string(p.x()) + "," + std::to_string(p.y()); }

}  // namespace

TEST(MatPathPreparation, SplitsEveryPathIntoContoursWithPointsAndBoxes) {
  nb::PBMatPathData mat;
  // The blanks in front and the line break at the end are deliberate: neither may make the path
  // invalid or end up as a contour of its own.
  AddPreparedPath(mat, "  M 0 0 L 10 0 M 20 20 L 30 20 C 30 30 40 30 40 20\r\n");
  AddPreparedPath(mat, "M 5 5 L 6 8");
  ASSERT_EQ(ValidateMatPathGroups({}, mat), nb::kSuccess);
  ASSERT_EQ(mat.image_data_size(), 3);

  const nb::PBMatPathData& first = mat.image_data(0);
  EXPECT_EQ(first.path_id(), "p1");
  EXPECT_EQ(first.path_data(), "");
  EXPECT_TRUE(first.scan_offset_applied());
  EXPECT_EQ(Point(first.in_point()), Point(NativeModel::PBPoint()));
  EXPECT_EQ(first.out_point().x(), 10.0);
  ASSERT_EQ(first.path_split_data_size(), 1);
  EXPECT_EQ(first.path_split_data(0).id(), 0u);
  // The cut falls right before the next M, so the first contour keeps the blank that stood there,
  // while the blanks in front of the first M are gone.
  EXPECT_EQ(first.path_split_data(0).path(), "M 0 0 L 10 0 ");
  EXPECT_FALSE(first.path_split_data(0).sent());
  EXPECT_EQ(first.total_v3(), 1u);
  EXPECT_EQ(first.bounding_box().size().width(), 10.0);
  EXPECT_EQ(first.bounding_box().size().height(), 0.0);

  const nb::PBMatPathData& second = mat.image_data(1);
  // Contour ids run on across the whole mat and do not restart with each path: 0 and 1 for the
  // first path, 2 for the second.
  EXPECT_EQ(second.path_split_data(0).id(), 1u);
  EXPECT_EQ(Point(second.in_point()), "20.000000,20.000000");
  EXPECT_EQ(Point(second.out_point()), "40.000000,20.000000");
  EXPECT_EQ(second.bounding_box().point().x(), 20.0);
  EXPECT_EQ(second.bounding_box().point().y(), 20.0);
  EXPECT_EQ(second.bounding_box().size().width(), 20.0);
  // With control heights 20, 30, 30, 20 the curve peaks halfway at 20 * 0.25 + 30 * 0.75 = 27.5,
  // not at 30. The true height is 7.5, and the flattened one may fall slightly short of it.
  EXPECT_GT(second.bounding_box().size().height(), 7.0);  // the curve's flattened top

  EXPECT_EQ(mat.image_data(2).path_split_data(0).id(), 2u);
  EXPECT_EQ(mat.image_data(2).path_id(), "p2");

  // Splitting again numbers the records from 0 once more; pieces without points go.
  nb::PBMatPathData again;
  AddPreparedPath(again, "M 1 1 L 2 2");
  AddPreparedPath(again, "Z");
  SplitMatPathsIntoContours({}, again);
  ASSERT_EQ(again.image_data_size(), 1);
  EXPECT_EQ(again.image_data(0).path_split_data(0).id(), 0u);
}

TEST(MatPathPreparation, RefusesBadPathsBeforeChangingAnything) {
  struct Case {
    const char* text;
    int fiducial;
  };
  // In turn: a comma between coordinates, an empty text, and a mark id that the mat lacks, since
  // its only mark is 3.
  const std::vector<Case> cases = {{"M 0 0 L 1,2", -1}, {"", -1}, {"M 0 0 L 1 1", 7}};
  for (const Case& c : cases) {
    nb::PBMatPathData mat;
    // A valid path goes first, so that preparation which changed paths while still checking the
    // rest would show up as a difference in the serialized mat.
    AddPreparedPath(mat, "M 0 0 L 5 5");
    AddPreparedPath(mat, c.text, c.fiducial);
    mat.add_fiducial_data()->set_fiducial_id(3);
    const nb::PBMatPathData before = mat;
    EXPECT_EQ(ValidateMatPathGroups({}, mat), nb::kInvalidJSON) << c.text;
    EXPECT_EQ(mat.SerializeAsString(), before.SerializeAsString());
  }
}

TEST(MatPathPreparation, PlacesPathsOnTheirScannedMark) {
  nb::PBMatPathData mat;
  AddPreparedPath(mat, "M 0 0 L 10 0", 3);
  nb::PBMatFiducialData* mark = mat.add_fiducial_data();
  mark->set_fiducial_id(3);
  // A point maps to (a*x + c*y + e, b*x + d*y + f). The end point (10, 0) becomes (0 + 100, 10 +
  // 50) = (100, 60), so the line that ran across now runs down.
  NativeModel::PBMatrix* placement = mark->mutable_scan_result();
  placement->set_a(0);  // a quarter turn, then 100 across and 50 down
  placement->set_b(1);
  placement->set_c(-1);
  placement->set_d(0);
  placement->set_e(100);
  placement->set_f(50);
  ASSERT_EQ(ValidateMatPathGroups({}, mat), nb::kSuccess);
  EXPECT_EQ(Point(mat.image_data(0).in_point()), "100.000000,50.000000");
  EXPECT_EQ(Point(mat.image_data(0).out_point()), "100.000000,60.000000");
  EXPECT_TRUE(mat.image_data(0).scan_offset_applied());

  // Called directly, a path on a mark the mat lacks is split as it came.
  nb::PBMatPathData lost;
  AddPreparedPath(lost, "M 0 0 L 10 0", 9);
  SplitMatPathsIntoContours({}, lost);
  EXPECT_EQ(Point(lost.image_data(0).out_point()), "10.000000,0.000000");
  // The flag stays false, which tells a path that was never placed from one that needed no mark,
  // where it is true.
  EXPECT_FALSE(lost.image_data(0).scan_offset_applied());
}

TEST(MatPathPreparation, DecryptsActiveContoursUnderThePathTransform) {
  const PathKey key = TestKey();
  std::string encrypted;
  EncryptionUtil::EncryptPathWithDefaultKey("M 0 0 L 10 0 Z M 50 50 L 60 60", "{I:0,U:0}", key, encrypted);
  nb::PBMatPathData mat;
  mat.set_path_encrypted(true);
  nb::PBMatPathData* path = AddPreparedPath(mat, encrypted);
  // Each bit stands for one contour, the lowest for the first: 2 is binary 10, so the first
  // contour is dropped and one record remains.
  path->add_contour_active_flags(2);  // the second contour only
  path->mutable_transform()->set_a(1);
  path->mutable_transform()->set_d(1);
  // Only e moves the points, 50 to the left: (50, 50) becomes (0, 50) and (60, 60) becomes (10,
  // 60). The ones in a and d keep the scale.
  path->mutable_transform()->set_e(-50);
  ASSERT_EQ(ValidateMatPathGroups(key, mat), nb::kSuccess);
  ASSERT_EQ(mat.image_data_size(), 1);
  EXPECT_EQ(Point(mat.image_data(0).in_point()), "0.000000,50.000000");
  EXPECT_EQ(Point(mat.image_data(0).out_point()), "10.000000,60.000000");

  // A wrong key does not decrypt: the preparation stops with an error, not with a
  // path made of whatever the decryption produced.
  nb::PBMatPathData wrong;
  wrong.set_path_encrypted(true);
  AddPreparedPath(wrong, encrypted);
  PathKey other = key;
  // XOR with a nonzero value is sure to change the byte, so the two keys differ whatever the byte
  // was. The failure arrives as an exception and not as a result code, so callers have to be ready
  // to catch it.
  other[20] ^= 0x5A;
  EXPECT_ANY_THROW(ValidateMatPathGroups(other, wrong));
}

// Encrypted text is never cut at the "M"s of its cipher characters: without a key a cut
// is refused, and a preview keeps the path whole with nothing to convert.
TEST(MatPathPreparation, CiphertextWithoutKeyIsNeverSplit) {
  std::string encrypted;
  EncryptionUtil::EncryptPathWithDefaultKey("M 0 0 L 10 0", "{I:0,U:0}", TestKey(), encrypted);
  nb::PBMatPathData mat;
  mat.set_path_encrypted(true);
  // The added M makes sure that at least one text holds the letter at which plain paths are split,
  // whatever characters the encryption produced.
  AddPreparedPath(mat, encrypted + "M");
  AddPreparedPath(mat, encrypted);
  const nb::PBMatPathData before = mat;
  EXPECT_EQ(ValidateMatPathGroups({}, mat), nb::kInvalidJSON);
  EXPECT_EQ(mat.SerializeAsString(), before.SerializeAsString());

  // The refusal above left the mat as it was, so the same mat can be used again. In this mode both
  // paths stay in the list, but with no contours and with their text emptied.
  EXPECT_EQ(ValidateMatPathGroups({}, mat, CiphertextWithoutKey::kKeepUnconverted), nb::kSuccess);
  ASSERT_EQ(mat.image_data_size(), 2);
  for (const nb::PBMatPathData& path : mat.image_data()) {
    EXPECT_EQ(path.path_split_data_size(), 0);
    EXPECT_EQ(path.path_data(), "");
  }
}

TEST(MatPathPreparation, AutoCutoffLineAboveTheMat) {
  struct Case {
    bool custom;
    float maxMm, minMm;
    bool leftToRight;
    const char* text;
  };
  // Custom positions are converted from millimetres to points: 100 / 25.4 * 72 = 283.465 and 25.4
  // / 25.4 * 72 = 72. The line starts at the larger x unless it is to run from left to right, and
  // its negative y puts it above the mat's origin.
  const std::vector<Case> cases = {
      {false, 0, 0, false, "M 1749.600 -57.600 L -50.400 -57.600"},
      {false, 0, 0, true, "M -50.400 -57.600 L 1749.600 -57.600"},
      {true, 100.0f, 25.4f, false, "M 283.465 -57.600 L 72.000 -57.600"},
      // Positions given the wrong way round give the same line.
      {true, 25.4f, 100.0f, false, "M 283.465 -57.600 L 72.000 -57.600"},
  };
  for (const Case& c : cases) {
    nb::PBBridgeSelectedTools tools;
    tools.mutable_auto_cutoff_options()->set_use_custom_positions(c.custom);
    tools.mutable_auto_cutoff_options()->set_position_x_max_mm(c.maxMm);
    tools.mutable_auto_cutoff_options()->set_position_x_min_mm(c.minMm);
    nb::PBMatPathData mat;
    AppendAutoCutoffPath(tools, mat, {}, c.leftToRight);
    ASSERT_EQ(mat.image_data_size(), 1);
    const nb::PBMatPathData& path = mat.image_data(0);
    EXPECT_EQ(path.path_data(), c.text);
    EXPECT_EQ(path.actual_path_type(), NativeModel::AUTO_CUTOFF_TYPE);
    EXPECT_EQ(path.path_id(), "autocutoff");
    EXPECT_EQ(path.fiducial_id(), -1);
    EXPECT_EQ(path.total_v3(), 1u);
  }

  // On an encrypted mat the line is encrypted with the job's key under the identity.
  nb::PBMatPathData mat;
  // The flag must be set before the line is appended, because it decides whether the text is
  // stored encrypted or plain.
  mat.set_path_encrypted(true);
  AppendAutoCutoffPath({}, mat, TestKey(), false);
  const nb::PBMatPathData& path = mat.image_data(0);
  EXPECT_EQ(path.transform().a(), 1.0);
  EXPECT_EQ(path.transform().d(), 1.0);
  PathDecrypted decrypted;
  ASSERT_TRUE(EncryptionUtil::DecryptPathWithDefaultKey(path.path_data(), TestKey(), decrypted));
  EXPECT_EQ(decrypted.info, "{I:0,U:0}");
  EXPECT_EQ(decrypted.path, "M 1749.600 -57.600 L -50.400 -57.600");
  // The appended line passes through the same decryption as the other paths of an encrypted mat,
  // so it has to be encrypted with the key that the job is prepared with.
  ASSERT_EQ(ValidateMatPathGroups(TestKey(), mat), nb::kSuccess);
  EXPECT_EQ(mat.image_data(0).in_point().x(), 1749.6);
}
