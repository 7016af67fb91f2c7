// Locating a printed registration mark on the fake machine: a mark printed turned,
// scaled and moved lies under its edge sensor, and LocateFiducial drives the real scan
// sequence, searches and edge measurements against it. Checked: the transform found
// and left in scan_result, what the host is told in which order, the retry with the
// user, and the draw margins (persistent values 195 and 196) back as they were on every
// way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "DeviceFixture.h"
#include "HostCapture.h"
#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"
#include "cutpath/CutPathServices.h"
#include "device/SimulatedMachineStatus.h"
#include "device/orvida_/OrvidaDevice.h"
#include "fake_machine/PrintedMark.h"
#include "fake_machine/TangentialToolModel.h"
#include "interaction/EdgeMeasurement.h"
#include "interaction/RegistrationMarks.h"
#include "interaction/RegistrationTransform.h"
#include "testkit/Eventually.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;
using fake_machine::PanelButton;
using fake_machine::PrintedMark;
using Statuses = std::vector<int>;

namespace {

constexpr uint16_t kFiducialXMargin = 195;
constexpr uint16_t kFiducialYMargin = 196;
const uint32_t kSavedX = std::bit_cast<uint32_t>(0.25f);
const uint32_t kSavedY = std::bit_cast<uint32_t>(-0.5f);
const uint32_t kScanMargin = std::bit_cast<uint32_t>(-2.0f);

nb::PBMatFiducialData DefaultFiducial() {
  nb::PBMatFiducialData mark;
  mark.mutable_location()->set_x(1.5);
  mark.mutable_location()->set_y(2.0);
  mark.mutable_image_size()->set_width(6.0);
  mark.mutable_image_size()->set_height(7.5);
  mark.set_line_width(0.059);
  mark.set_fiducial_padding(0.25);
  mark.mutable_material_size()->set_width(12.0);
  mark.mutable_material_size()->set_height(12.0);
  mark.set_scan_point_needed(1);
  return mark;
}

double OuterWidth(const nb::PBMatFiducialData& mark) {
  return mark.image_size().width() + 2 * (mark.fiducial_padding() + mark.line_width());
}
double OuterHeight(const nb::PBMatFiducialData& mark) {
  return mark.image_size().height() + 2 * (mark.fiducial_padding() + mark.line_width());
}

PrintedMark PrintedFiducial(const nb::PBMatFiducialData& mark, double degrees, double scale, double dx, double dy) {
  return PrintedMark(
      {{mark.location().x(), mark.location().y()}, OuterWidth(mark), OuterHeight(mark), mark.line_width()},
      {degrees, scale, scale, {dx, dy}});
}

// A machine of `Fixture`'s family with a mat in, the draw margins at known values, the
// interaction clock replaced, and the host's messages kept.
template <typename Fixture>
class MarkFixture : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    this->OpenTransport();
    InstallCutPathServices();
    SetInteractionTime({[this] { return InteractionClockType::time_point(mElapsed); },
                        [this](std::chrono::milliseconds pause) {
                          mElapsed += pause;
                          if (mOnPause) mOnPause();
                        }});
    this->machine.Model().InsertMat();
    this->device->Record().mutable_machine()->set_mat_loaded(true);
    this->machine.Model().SetStoredValue(kFiducialXMargin, kSavedX);
    this->machine.Model().SetStoredValue(kFiducialYMargin, kSavedY);
  }
  void TearDown() override {
    SetInteractionTime({});
    Fixture::TearDown();
  }

  // The machine calibrated for the current search (persistent value 17 at 42).
  void UseCurrentSearch() { this->machine.Model().SetStoredValue(17, 42); }
  // Runs `action` once, at the first wait cycle after the host was asked for Go.
  void WhenAskedForGo(std::function<void()> action) {
    mOnPause = [this, action = std::move(action), done = false]() mutable {
      if (done) return;
      const Statuses told = host.SentStatuses();
      if (told.empty() || told.back() != nb::riWaitOnGo) return;
      done = true;
      action();
    };
  }
  void OnEveryPause(std::function<void()> action) { mOnPause = std::move(action); }

  // Every value written to a persistent index, in order.
  std::vector<uint32_t> Writes(uint16_t index) const {
    std::vector<uint32_t> values;
    for (const auto& request : this->machine.PlainRequests()) {
      if (request.size() < 7 || request[0] != 0xA1 || (request[1] << 8 | request[2]) != index) continue;
      values.push_back(static_cast<uint32_t>(request[3]) << 24 | static_cast<uint32_t>(request[4]) << 16 |
                       static_cast<uint32_t>(request[5]) << 8 | request[6]);
    }
    return values;
  }
  // The margins are cleared for every scan and put back after it; the machine takes the
  // last writes in its own time after a stop, so they are awaited.
  void ExpectMarginsRestored() {
    testkit::Eventually([this] { return this->machine.Model().StoredValue(kFiducialXMargin) == kSavedX; });
    EXPECT_EQ(this->machine.Model().StoredValue(kFiducialXMargin), kSavedX);
    EXPECT_EQ(this->machine.Model().StoredValue(kFiducialYMargin), kSavedY);
    for (const uint16_t index : {kFiducialXMargin, kFiducialYMargin}) {
      const std::vector<uint32_t> writes = Writes(index);
      ASSERT_GE(writes.size(), 2u) << index;
      EXPECT_EQ(writes.front(), kScanMargin) << index;
      EXPECT_EQ(writes.back(), index == kFiducialXMargin ? kSavedX : kSavedY) << index;
    }
  }
  static int Count(const Statuses& told, int status) {
    return static_cast<int>(std::count(told.begin(), told.end(), status));
  }
  // Whether `wanted` occurs in `told` in this order (others may come between).
  static bool InOrder(const Statuses& told, const Statuses& wanted) {
    auto at = told.begin();
    for (const int status : wanted) {
      at = std::find(at, told.end(), status);
      if (at == told.end()) return false;
      ++at;
    }
    return true;
  }

  HostCapture host;
  BareInteraction interaction;

 private:
  std::chrono::milliseconds mElapsed{0};
  std::function<void()> mOnPause;
};

using RegistrationMarksTest = MarkFixture<UlmarFixture>;

TEST_F(RegistrationMarksTest, CurrentSearchRecoversTheMarkAndLeavesItsTransform) {
  UseCurrentSearch();
  nb::PBMatFiducialData mark = DefaultFiducial();
  const double degrees = 1.5;
  const double scale = 1.004;
  const PrintedMark printed = PrintedFiducial(mark, degrees, scale, 0.06, -0.04);
  machine.SetPrintedMark(printed);

  ASSERT_EQ(LocateFiducial(mark, mark.material_size(), &interaction), nb::kSuccess);
  const Statuses told = host.SentStatuses();
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.front(), nb::riFiducialSearching);
  EXPECT_EQ(told.back(), nb::riFiducialFound);
  // Eight edges, the last four twice, each found on the first line.
  EXPECT_EQ(Count(told, nb::riFiducialEdgeScanning), 12);
  EXPECT_EQ(Count(told, nb::riFiducialEdgeScanned), 12);
  EXPECT_EQ(Count(told, nb::riFiducialEdgeScanningFailed), 0);
  EXPECT_EQ(Count(told, nb::riFiducialNotFound), 0);

  const nb::PBFiducialOffset& offset = interaction.Message().offset();
  EXPECT_NEAR(offset.angle(), degrees, 1e-3);
  EXPECT_NEAR(offset.vertical_angle(), degrees + 90, 1e-3);
  EXPECT_NEAR(offset.scale().width(), scale, 2e-3);
  EXPECT_NEAR(offset.scale().height(), scale, 2e-3);
  const double m = mark.line_width() + mark.fiducial_padding();
  const fake_machine::MarkPoint imageCorner = printed.Place(m, m);
  EXPECT_NEAR(offset.offset().x(), imageCorner.x, 5e-3);
  EXPECT_NEAR(offset.offset().y(), imageCorner.y, 5e-3);
  EXPECT_TRUE(offset.has_sensor_found_point_8());
  EXPECT_FALSE(offset.has_sensor_found_point_1b());

  // scan_result: scaled, turned, then moved to the image's corner in points.
  const _MATRIXDOUBLE expected = RegistrationMatrix(offset);
  EXPECT_DOUBLE_EQ(mark.scan_result().a(), expected.a);
  EXPECT_DOUBLE_EQ(mark.scan_result().b(), expected.b);
  EXPECT_DOUBLE_EQ(mark.scan_result().c(), expected.c);
  EXPECT_DOUBLE_EQ(mark.scan_result().d(), expected.d);
  EXPECT_DOUBLE_EQ(mark.scan_result().e(), offset.offset().x() * 72);
  EXPECT_DOUBLE_EQ(mark.scan_result().f(), offset.offset().y() * 72);
  EXPECT_NEAR(mark.scan_result().b(), scale * std::sin(degrees * M_PI / 180), 1e-4);
  EXPECT_EQ(interaction.Message().fiducial().scan_result().e(), mark.scan_result().e());

  // The first edge: one notification of the scan and one of its result.
  const auto& notes = interaction.Message().fiducial_scan_notification();
  ASSERT_EQ(notes.size(), 24);
  EXPECT_EQ(notes[0].scan_status(), nb::riFiducialEdgeScanning);
  EXPECT_EQ(notes[0].attempt_number(), 0);
  EXPECT_EQ(notes[0].scan_number(), 1);
  EXPECT_FALSE(notes[0].is_horizontal());
  EXPECT_FALSE(notes[0].has_scan_result());
  EXPECT_EQ(notes[0].corner_offset(), 0.5f);
  EXPECT_EQ(notes[0].mat_clipping_box().point().x(), 0.15);
  EXPECT_EQ(notes[0].mat_clipping_box().size().width(), 11.85);
  EXPECT_EQ(notes[1].scan_status(), nb::riFiducialEdgeScanned);
  EXPECT_TRUE(notes[1].has_scan_result());
  EXPECT_NEAR(notes[1].scan_result().y(), printed.Place(0.5 / scale, 0).y, 1e-2);
  ExpectMarginsRestored();
}

TEST_F(RegistrationMarksTest, ClassicSearchFindsTheMarkForwardsAndBackwards) {
  nb::PBMatFiducialData mark = DefaultFiducial();
  machine.SetPrintedMark(PrintedFiducial(mark, 0.0, 1.0, 0.03, 0.02));
  ASSERT_EQ(LocateFiducial(mark, mark.material_size(), &interaction), nb::kSuccess);
  const Statuses told = host.SentStatuses();
  EXPECT_EQ(told.back(), nb::riFiducialFound);
  EXPECT_EQ(Count(told, nb::riFiducialEdgeScanned), 10);
  const nb::PBFiducialOffset& offset = interaction.Message().offset();
  // The backwards crossings measured the line: the shims are half of it.
  EXPECT_NEAR(offset.y_shim(), mark.line_width() / 2, 1e-4);
  EXPECT_NEAR(offset.x_shim(), mark.line_width() / 2, 1e-4);
  EXPECT_NEAR(offset.sensor_found_point_1().y(), 2.02, 1e-4);
  EXPECT_NEAR(offset.sensor_found_point_2().x(), 1.53, 1e-4);
  EXPECT_TRUE(IsUsableRegistration(offset));
  EXPECT_NE(mark.scan_result().e(), 0.0);
  const auto& notes = interaction.Message().fiducial_scan_notification();
  const int backwards =
      static_cast<int>(std::count_if(notes.begin(), notes.end(), [](const auto& note) { return note.is_backwards(); }));
  EXPECT_EQ(backwards, 4) << "edges 1 and 2 crossed back: one scan and one result each";
  ExpectMarginsRestored();
}

TEST_F(RegistrationMarksTest, MissedMarkIsSearchedAgainAfterTheUserPressesGo) {
  UseCurrentSearch();
  nb::PBMatFiducialData mark = DefaultFiducial();
  // PrintedFiducial somewhere else on the mat at first: no edge on any line.
  machine.SetPrintedMark(PrintedFiducial(mark, 0.0, 1.0, 3.0, 0.0));
  WhenAskedForGo([this, &mark] {
    machine.SetPrintedMark(PrintedFiducial(mark, -1.0, 0.998, 0.0, 0.05));
    machine.Model().PressButton(PanelButton::kGo);
  });
  ASSERT_EQ(LocateFiducial(mark, mark.material_size(), &interaction), nb::kSuccess);
  const Statuses told = host.SentStatuses();
  EXPECT_TRUE(InOrder(told, {nb::riFiducialSearching, nb::riFiducialEdgeScanning, nb::riFiducialEdgeScanningFailed,
                             nb::riFiducialNotFound, nb::riWaitOnGo, nb::riWaitClear, nb::riGoPressed,
                             nb::riFiducialSearching, nb::riFiducialEdgeScanned, nb::riFiducialFound}))
      << testing::PrintToString(told);
  EXPECT_EQ(Count(told, nb::riFiducialNotFound), 1);
  // The first edge's whole grid, fourteen lines, before the mark was given up.
  EXPECT_EQ(Count(told, nb::riFiducialEdgeScanningFailed), 14);
  EXPECT_NEAR(interaction.Message().offset().angle(), -1.0, 1e-3);
  ExpectMarginsRestored();
}

TEST_F(RegistrationMarksTest, MarkPlacedByAControlLineIsFound) {
  UseCurrentSearch();
  nb::PBMatFiducialData mark = DefaultFiducial();
  EXPECT_FALSE(machine.HandleControlLine("mark 1.5 2 6.618"));
  EXPECT_FALSE(machine.HandleControlLine("mark 1.5 2 0.1 8.118 0.059"));
  ASSERT_TRUE(machine.HandleControlLine("mark 1.5 2 6.618 8.118 0.059 -1.25 1.002 0.999 0.04 0.03"));
  ASSERT_EQ(LocateFiducial(mark, mark.material_size(), &interaction), nb::kSuccess);
  EXPECT_NEAR(interaction.Message().offset().angle(), -1.25, 1e-3);
  EXPECT_NEAR(interaction.Message().offset().scale().width(), 1.002, 2e-3);
  // Taken away again: nothing under the sensor answers the scan.
  ASSERT_TRUE(machine.HandleControlLine("mark none"));
  _POINTDOUBLE point;
  EXPECT_EQ(ScanForEdge({2, 1}, {2, 2.5}, &interaction, 1, false, 1, 0.5f, point, EdgeScanBoundsFor(7)), nb::kCutError);
}

TEST_F(RegistrationMarksTest, MarkNeverFoundEndsWhenTheUserTakesTheMatOut) {
  nb::PBMatFiducialData mark = DefaultFiducial();
  machine.SetPrintedMark(PrintedFiducial(mark, 0.0, 1.0, 0.0, 4.0));
  WhenAskedForGo([this] { machine.Model().RemoveMat(); });
  EXPECT_EQ(LocateFiducial(mark, mark.material_size(), &interaction), nb::kMatExpected);
  const Statuses told = host.SentStatuses();
  EXPECT_EQ(Count(told, nb::riFiducialFound), 0);
  EXPECT_EQ(Count(told, nb::riGoPressed), 0);
  // The classic pattern's nine lines for the first edge.
  EXPECT_EQ(Count(told, nb::riFiducialEdgeScanningFailed), 9);
  EXPECT_FALSE(mark.has_scan_result());
  ExpectMarginsRestored();
}

TEST_F(RegistrationMarksTest, HostClosingDuringTheRetryEndsQuietly) {
  nb::PBMatFiducialData mark = DefaultFiducial();
  machine.SetPrintedMark(PrintedFiducial(mark, 0.0, 1.0, 5.0, 0.0));
  WhenAskedForGo([] { SetBridgeRunning(false); });
  EXPECT_EQ(LocateFiducial(mark, mark.material_size(), &interaction), nb::kSuccess);
  const Statuses told = host.SentStatuses();
  EXPECT_EQ(Count(told, nb::riFiducialFound), 0);
  EXPECT_EQ(told.back(), nb::riWaitOnGo);
  EXPECT_FALSE(mark.has_scan_result());
  EXPECT_FALSE(interaction.Message().has_offset());
  ExpectMarginsRestored();
}

TEST_F(RegistrationMarksTest, HostClosingInTheMiddleOfAScanStillRestoresTheMargins) {
  UseCurrentSearch();
  nb::PBMatFiducialData mark = DefaultFiducial();
  machine.SetPrintedMark(PrintedFiducial(mark, 0.5, 1.0, 0.0, 0.0));
  int pauses = 0;
  OnEveryPause([&pauses] {
    if (++pauses == 4) SetBridgeRunning(false);
  });
  EXPECT_EQ(LocateFiducial(mark, mark.material_size(), &interaction), nb::kUserCanceled);
  EXPECT_EQ(Count(host.SentStatuses(), nb::riFiducialFound), 0);
  EXPECT_FALSE(mark.has_scan_result());
  ExpectMarginsRestored();
}

TEST_F(RegistrationMarksTest, EdgeMeasurementThatNeverSeesAnEdgeWalksItsWholePattern) {
  struct Case {
    const char* name;
    bool grid;
    int attempts;
  };
  // Every line lies inside the frame, where the sensor sees only paper.
  machine.SetPrintedMark(PrintedFiducial(DefaultFiducial(), 0.0, 1.0, 0.0, 0.0));
  for (const Case& c : {Case{"classic", false, 9}, Case{"grid", true, 14}}) {
    SCOPED_TRACE(c.name);
    interaction.Message().clear_fiducial_scan_notification();
    _POINTDOUBLE point{-1, -1};
    const EdgeScanBounds& bounds = EdgeScanBoundsFor(7);
    const int result = c.grid ? ScanForEdgeGrid({3, 3}, {3, 4}, &interaction, 6, true, 1, 0.5f, point, bounds)
                              : ScanForEdge({3, 3}, {3, 4}, &interaction, 6, true, 1, 0.5f, point, bounds);
    EXPECT_EQ(result, nb::kNoFiducials);
    EXPECT_EQ(point.x, -1.0);
    const auto& notes = interaction.Message().fiducial_scan_notification();
    ASSERT_EQ(notes.size(), 2 * c.attempts);
    for (int k = 0; k < c.attempts; ++k) {
      EXPECT_EQ(notes[2 * k].scan_status(), nb::riFiducialEdgeScanning);
      EXPECT_EQ(notes[2 * k + 1].scan_status(), nb::riFiducialEdgeScanningFailed);
      EXPECT_EQ(notes[2 * k].attempt_number(), k);
      EXPECT_EQ(notes[2 * k + 1].attempt_number(), k);
      EXPECT_EQ(notes[2 * k].scan_number(), 6);
      EXPECT_TRUE(notes[2 * k].is_backwards());
      EXPECT_FALSE(notes[2 * k].is_horizontal());
      EXPECT_EQ(notes[2 * k].scan_point_from_original().y(), 3.0);
    }
    // The last line: the lane to the left, the third window (grid) or the second (classic).
    const auto& last = notes[2 * c.attempts - 2];
    EXPECT_EQ(last.scan_point_from_actual().x(), c.grid ? 2.75 : 2.5);
  }
  // A machine that never answers the scan is a failed command, not a missed edge.
  machine.SetPrintedMark(std::nullopt);
  _POINTDOUBLE point;
  EXPECT_EQ(ScanForEdge({3, 3}, {3, 4}, &interaction, 6, false, 1, 0.5f, point, EdgeScanBoundsFor(7)), nb::kCutError);
}

TEST_F(RegistrationMarksTest, LineBeyondTheMachinesReachIsScannedOnlyToItsEdge) {
  nb::PBMatFiducialData mark = DefaultFiducial();
  // The mark's right side lies past 11.85 inches: never reached.
  mark.mutable_location()->set_x(5.5);
  machine.SetPrintedMark(PrintedFiducial(mark, 0.0, 1.0, 0.0, 0.0));
  _POINTDOUBLE point;
  EXPECT_EQ(ScanForEdge({11.5, 4.0}, {12.1, 4.0}, &interaction, 5, false, 1, 0.5f, point, EdgeScanBoundsFor(7)),
            nb::kNoFiducials);
  const auto& first = interaction.Message().fiducial_scan_notification(0);
  EXPECT_TRUE(first.is_horizontal());
  EXPECT_EQ(first.scan_point_to_original().x(), 12.1);
  EXPECT_EQ(first.scan_point_to_actual().x(), 11.85);
  for (const fake_machine::DrawnVector& moved : machine.Model().Drawing().Drawn()) EXPECT_LE(moved.x, 11.85f);
  for (const auto& request : machine.PlainRequests()) {
    if (request.empty() || request[0] != 0xE2) continue;
    const uint32_t bits = static_cast<uint32_t>(request[1]) << 24 | static_cast<uint32_t>(request[2]) << 16 |
                          static_cast<uint32_t>(request[3]) << 8 | request[4];
    EXPECT_LE(std::bit_cast<float>(bits), 11.85f);
  }
}

TEST_F(RegistrationMarksTest, EdgePointIsTheAverageOfItsRepeatedMeasurements) {
  machine.SetPrintedMark(PrintedFiducial(DefaultFiducial(), 0.0, 1.0, 0.0, 0.0));
  const _POINTDOUBLE from{2.0, 1.0};
  struct Case {
    int repeatCount;
    int measurements;
  };
  std::optional<int> movesPerMeasurement;
  for (const Case& c : {Case{1, 1}, Case{0, 1}, Case{-2, 1}, Case{3, 3}}) {
    SCOPED_TRACE(c.repeatCount);
    interaction.Message().clear_fiducial_scan_notification();
    machine.Model().Drawing().ClearDrawn();
    _POINTDOUBLE point;
    ASSERT_EQ(MeasureEdgePoint(from, {2.0, 2.5}, &interaction, 1, false, c.repeatCount, 0.5f, point), nb::kSuccess);
    EXPECT_EQ(interaction.Message().fiducial_scan_notification_size(), 2 * c.measurements);
    EXPECT_NEAR(point.x, 2.0, 1e-4);
    EXPECT_NEAR(point.y, 2.0, 1e-6);
    // Every measurement goes back to `from` before it scans.
    int movesToStart = 0;
    for (const fake_machine::DrawnVector& moved : machine.Model().Drawing().Drawn()) {
      if (std::abs(moved.x - from.x) < 1e-4 && std::abs(moved.y - from.y) < 1e-4) ++movesToStart;
    }
    if (!movesPerMeasurement) movesPerMeasurement = movesToStart;
    EXPECT_GT(movesToStart, 0);
    EXPECT_EQ(movesToStart, *movesPerMeasurement * c.measurements);
  }
}

// A machine that reports an edge at no place on the mat (NaN) has seen no edge: the
// point never reaches the transform, and the mark counts as not found.
TEST_F(RegistrationMarksTest, EdgeReportedAtNoPlaceIsNoEdge) {
  std::vector<uint8_t> reply{0xE2, 0x01, 0x00};
  for (int coordinate = 0; coordinate < 2; ++coordinate) reply.insert(reply.end(), {0x7F, 0xC0, 0x00, 0x00});
  machine.SetReply(0xE2, reply);
  nb::PBMatFiducialData mark = DefaultFiducial();
  WhenAskedForGo([this] { machine.Model().RemoveMat(); });
  EXPECT_EQ(LocateFiducial(mark, mark.material_size(), &interaction), nb::kMatExpected);
  const Statuses told = host.SentStatuses();
  EXPECT_EQ(Count(told, nb::riFiducialEdgeScanned), 0);
  EXPECT_EQ(Count(told, nb::riFiducialEdgeScanningFailed), 9);
  EXPECT_EQ(Count(told, nb::riFiducialNotFound), 1);
  EXPECT_FALSE(mark.has_scan_result());
  EXPECT_FALSE(interaction.Message().has_offset());
  ExpectMarginsRestored();
}

TEST_F(RegistrationMarksTest, UnitDeviceAnswersItsFixedTransformWithoutScanning) {
  device->SetUnitDevice(true);
  UpdateSimulatedMachineStatus(
      [](nb::PBMachineInterface&, nb::PBMachineInformationBridge& info) { info.set_mat_loaded(true); });
  machine.ClearObservations();
  nb::PBMatFiducialData mark = DefaultFiducial();
  ASSERT_EQ(LocateFiducial(mark, mark.material_size(), &interaction), nb::kSuccess);
  EXPECT_TRUE(machine.PlainRequests().empty());
  EXPECT_EQ(host.SentStatuses(), (Statuses{nb::riFiducialSearching, nb::riFiducialFound}));
  const nb::PBFiducialOffset& offset = interaction.Message().offset();
  EXPECT_EQ(offset.scale().width(), 0.0);
  EXPECT_EQ(offset.offset().x(), 0.0);
  EXPECT_TRUE(mark.has_scan_result());
  EXPECT_EQ(mark.scan_result().a(), 0.0);
  EXPECT_EQ(mark.scan_result().e(), 0.0);
}

// The tangential-tool machines home their theta axis instead of parking the head, and
// answer the scan with their family's status byte in front of the edge count.
using TangentialRegistrationMarks =
    MarkFixture<DeviceFixtureOf<OrvidaDevice, 2, fake_machine::MachineFamily::kTangential, nm::ORVIDA_MT>>;

TEST_F(TangentialRegistrationMarks, ThetaHomedAndTheMarkFound) {
  UseCurrentSearch();
  nb::PBMatFiducialData mark = DefaultFiducial();
  machine.SetPrintedMark(PrintedFiducial(mark, -0.75, 1.0, -0.05, 0.08));
  ASSERT_EQ(LocateFiducial(mark, mark.material_size(), &interaction), nb::kSuccess);
  auto& family = *dynamic_cast<fake_machine::TangentialToolModel*>(machine.Family());
  // Homed once, in mode 0 (the byte 0x02 on the wire).
  EXPECT_EQ(family.HomeModes(), std::vector<uint8_t>{0x02});
  EXPECT_EQ(host.SentStatuses().back(), nb::riFiducialFound);
  EXPECT_NEAR(interaction.Message().offset().angle(), -0.75, 1e-3);
  ExpectMarginsRestored();
}

// A machine whose family cannot begin a scan: the attempt fails before any line is
// scanned, and still leaves the margins as they were.
class UlmarWithoutScanStart : public UlmarDevice {
 public:
  std::unique_ptr<ICommand> CreateCommand(int commandId) override {
    return commandId == 36 ? nullptr : UlmarDevice::CreateCommand(commandId);
  }
};
using MissingScanCommand = MarkFixture<DeviceFixtureOf<UlmarWithoutScanStart, 1>>;

TEST_F(MissingScanCommand, AttemptFailsCleanlyAndTheUserIsAsked) {
  nb::PBMatFiducialData mark = DefaultFiducial();
  machine.SetPrintedMark(PrintedFiducial(mark, 0.0, 1.0, 0.0, 0.0));
  WhenAskedForGo([this] { machine.Model().RemoveMat(); });
  EXPECT_EQ(LocateFiducial(mark, mark.material_size(), &interaction), nb::kMatExpected);
  const Statuses told = host.SentStatuses();
  EXPECT_EQ(Count(told, nb::riFiducialEdgeScanning), 0);
  EXPECT_TRUE(InOrder(told, {nb::riFiducialSearching, nb::riFiducialNotFound, nb::riWaitOnGo, nb::riWaitClear}));
  ExpectMarginsRestored();
}

TEST_F(RegistrationMarksTest, NoJobOrNoDeviceIsRefusedAtOnce) {
  nb::PBMatFiducialData mark = DefaultFiducial();
  EXPECT_EQ(LocateFiducial(mark, mark.material_size(), nullptr), nb::kCriticalError);
  SetCurrentDevice(nullptr);
  EXPECT_EQ(LocateFiducial(mark, mark.material_size(), &interaction), nb::kDeviceNotOpen);
  EXPECT_TRUE(host.SentStatuses().empty());
}

}  // namespace
