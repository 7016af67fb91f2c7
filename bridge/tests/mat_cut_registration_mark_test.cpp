// A mat with one registration mark, cut by the mat-cut job on the fake machine in its
// tangential-tool mode with the mark printed turned, scaled and moved under its edge
// sensor: the job asks for the paths, the real scan finds the mark, the plan places
// the mark's paths through the transform found, and the machine's record of the
// vectors it took lies where the mark was printed. Also: a mark missing at first and
// found after the user's Go, the mat pulled during the scan, and the host closing
// during it; on every way out the draw margins (195, 196) are as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "HostCapture.h"
#include "TangentialCuttingMachine.h"
#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"
#include "cutpath/CutPathServices.h"
#include "cutpath/MatCutExecutionPlan.h"
#include "device/DeviceOperations.h"
#include "device/behaviors/DeviceBehaviors.h"
#include "device/orvida_/OrvidaDevice.h"
#include "fake_machine/DrawingFifo.h"
#include "fake_machine/PrintedMark.h"
#include "interaction/MatCutInteraction.h"
#include "testkit/Eventually.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;
using Statuses = std::vector<int>;

namespace {

constexpr uint16_t kMarkXMargin = 195;
constexpr uint16_t kMarkYMargin = 196;
constexpr uint8_t kMarkEdgeScanOpcode = 0xE2;
const uint32_t kMarkSavedX = std::bit_cast<uint32_t>(0.25f);
const uint32_t kMarkSavedY = std::bit_cast<uint32_t>(-0.5f);
// The mark: its image 6 x 7.5 inches at (1.5, 2), framed by a 0.059 line 0.25 out.
constexpr double kMarkLineWidth = 0.059;
constexpr double kFrameRim = 0.25 + kMarkLineWidth;
// A square of 2 inches, 1 inch into the mark's image (points).
const char* const kSquareOnTheMark = "M 72 72 L 216 72 L 216 216 L 72 216 Z";
const double kSquareCorners[][2] = {{72, 72}, {216, 72}, {216, 216}, {72, 216}};

nb::PBMatFiducialData OneMark() {
  nb::PBMatFiducialData mark;
  mark.set_fiducial_id(0);
  mark.mutable_location()->set_x(1.5);
  mark.mutable_location()->set_y(2.0);
  mark.mutable_image_size()->set_width(6.0);
  mark.mutable_image_size()->set_height(7.5);
  mark.set_line_width(kMarkLineWidth);
  mark.set_fiducial_padding(0.25);
  mark.mutable_material_size()->set_width(12.0);
  mark.mutable_material_size()->set_height(12.0);
  mark.set_scan_point_needed(1);
  return mark;
}

fake_machine::PrintedMark Printed(double degrees, double scale, double dx, double dy) {
  return fake_machine::PrintedMark({{1.5, 2.0}, 6.0 + 2 * kFrameRim, 7.5 + 2 * kFrameRim, kMarkLineWidth},
                                   {degrees, scale, scale, {dx, dy}});
}

bool Has(const Statuses& told, int status) { return std::find(told.begin(), told.end(), status) != told.end(); }

bool InOrder(const Statuses& told, const Statuses& expected) {
  auto at = told.begin();
  for (const int status : expected) {
    at = std::find(at, told.end(), status);
    if (at == told.end()) return false;
    ++at;
  }
  return true;
}

class MatCutOnARegistrationMark : public TangentialCutFixture {
 protected:
  void StoreMachineValues() override {
    machine.Model().SetStoredValue(kMarkXMargin, kMarkSavedX);
    machine.Model().SetStoredValue(kMarkYMargin, kMarkSavedY);
  }
  void SetUp() override {
    TangentialCutFixture::SetUp();
    if (HasFatalFailure()) return;
    InteractionTime time;
    time.pause = [this](std::chrono::milliseconds) {
      if (++cycles > 3000) SetBridgeRunningFlag(false);  // a wait that never ends fails instead
      if (onCycle) onCycle();
    };
    SetInteractionTime(time);

    nb::PBCommonBridge tools;
    nb::PBToolInfo& info = *tools.mutable_tool_info()->add_tools();
    info.set_tool(nm::TANGENTIAL_BLADE_TT);
    info.set_line(nm::CUT_ART_TYPE);
    job.ApplyToolInfo(tools);
  }
  void TearDown() override {
    SetInteractionTime({});
    DeviceFixtureOf::TearDown();
  }

  // The host's answer to the job's request for the paths: one square on the mark.
  nb::PBCommonBridge PathsOnTheMark() const {
    nb::PBCommonBridge update;
    update.set_status(nb::riMATCUTSetPathData);
    nb::PBMatPathData& mat = *update.mutable_mat_path_data();
    mat.mutable_material_size()->set_width(12.0);
    mat.mutable_material_size()->set_height(12.0);
    *mat.add_fiducial_data() = OneMark();
    nb::PBMatPathData& path = *mat.add_image_data();
    path.set_path_data(kSquareOnTheMark);
    path.set_actual_path_type(nm::CUT_ART_TYPE);
    path.set_path_color("#000000");
    path.set_fiducial_id(0);
    return update;
  }

  // The job receives the paths and locates their mark.
  int ReceivePaths() {
    job.QueueUpdate(PathsOnTheMark());
    return job.ReceivePathData();
  }

  // The plan as the job makes it from the paths and the mark it located.
  void PlanOnTheLocatedMark() {
    nb::PBMatPathData mat = PathsOnTheMark().mat_path_data();
    *mat.mutable_fiducial_data(0) = job.Message().fiducial();
    double bladeAngle = 0;
    LineToolMap lines = job.ToolTypesByArtType();
    ASSERT_EQ(GenerateMatCutExecutionPlan({}, job.SelectedTools(), false, nm::ORVIDA_MT, &lines, mat, bladeAngle,
                                          *job.Message().mutable_progress(),
                                          *job.Message().mutable_matcut_execution_plan(), true, false, 144),
              nb::kSuccess);
  }

  std::vector<fake_machine::DrawnVector> Cut() {
    std::vector<fake_machine::DrawnVector> cut;
    for (const auto& vector : machine.Model().Drawing().Drawn()) {
      if (vector.kind != nb::DVT_MOVE_TO) cut.push_back(vector);
    }
    return cut;
  }

  // After a close the bridge no longer waits for the machine's answers; the last
  // writes are awaited.
  void ExpectMarginsRestored() {
    testkit::Eventually([this] { return machine.Model().StoredValue(kMarkXMargin) == kMarkSavedX; });
    EXPECT_EQ(machine.Model().StoredValue(kMarkXMargin), kMarkSavedX);
    EXPECT_EQ(machine.Model().StoredValue(kMarkYMargin), kMarkSavedY);
  }

  HostCapture host;
  MatCutInteractionV2 job;
  int cycles = 0;
  std::function<void()> onCycle;
};

TEST_F(MatCutOnARegistrationMark, PathsOnTheMarkAreCutWhereItWasPrinted) {
  const fake_machine::PrintedMark printed = Printed(-1.5, 1.004, 0.2, -0.15);
  machine.SetPrintedMark(printed);
  ASSERT_EQ(ReceivePaths(), nb::kSuccess);
  const Statuses told = host.SentStatuses();
  EXPECT_TRUE(InOrder(told, {nb::riMATCUTNeedPathData, nb::riFiducialSearching, nb::riFiducialEdgeScanning,
                             nb::riFiducialEdgeScanned, nb::riFiducialFound}))
      << testing::PrintToString(told);
  EXPECT_FALSE(Has(told, nb::riFiducialNotFound));
  const nb::PBMatFiducialData& located = job.Message().fiducial();
  ASSERT_TRUE(located.has_scan_result());
  EXPECT_NEAR(job.Message().offset().angle(), -1.5, 1e-2) << job.Message().offset().ShortDebugString();
  ExpectMarginsRestored();

  PlanOnTheLocatedMark();
  ASSERT_EQ(job.RunClassicCut(), nb::kSuccess);
  const auto cut = Cut();
  ASSERT_FALSE(cut.empty());
  const NativeModel::PBMatrix& m = located.scan_result();
  for (const auto& corner : kSquareCorners) {
    // Through the transform found...
    const double x = (m.a() * corner[0] + m.c() * corner[1] + m.e()) / 72;
    const double y = (m.b() * corner[0] + m.d() * corner[1] + m.f()) / 72;
    EXPECT_TRUE(std::any_of(
        cut.begin(), cut.end(),
        [&](const fake_machine::DrawnVector& v) { return std::abs(v.x - x) < 2e-3 && std::abs(v.y - y) < 2e-3; }))
        << corner[0] << "," << corner[1] << " at " << x << "," << y;
    // ...which is where the printed mark carries that point of its image, within the
    // half line the crossings add and the sensor's measuring of the sides.
    const fake_machine::MarkPoint onMark = printed.Place(kFrameRim + corner[0] / 72, kFrameRim + corner[1] / 72);
    EXPECT_NEAR(x, onMark.x, 0.06);
    EXPECT_NEAR(y, onMark.y, 0.06);
  }
  // Nothing else was cut: every cut vector lies on the square placed on the mark.
  for (const auto& vector : cut) {
    EXPECT_GT(vector.x, 2.5);
    EXPECT_LT(vector.x, 5.5);
    EXPECT_GT(vector.y, 2.5);
    EXPECT_LT(vector.y, 5.5);
  }
}

TEST_F(MatCutOnARegistrationMark, AMarkMissingAtFirstIsFoundAfterGo) {
  machine.Model().SetStoredValue(17, 42);  // calibrated for the current search
  machine.SetPrintedMark(Printed(0.0, 1.0, 3.0, 0.0));
  bool moved = false;
  onCycle = [this, &moved] {
    const Statuses told = host.SentStatuses();
    if (moved || told.empty() || told.back() != nb::riWaitOnGo) return;
    moved = true;
    machine.SetPrintedMark(Printed(0.75, 1.0, -0.1, 0.05));
    machine.Model().PressButton(fake_machine::PanelButton::kGo);
  };
  ASSERT_EQ(ReceivePaths(), nb::kSuccess);
  const Statuses told = host.SentStatuses();
  EXPECT_TRUE(
      InOrder(told, {nb::riFiducialSearching, nb::riFiducialEdgeScanningFailed, nb::riFiducialNotFound, nb::riWaitOnGo,
                     nb::riWaitClear, nb::riFiducialSearching, nb::riFiducialEdgeScanned, nb::riFiducialFound}))
      << testing::PrintToString(told);
  EXPECT_NEAR(job.Message().offset().angle(), 0.75, 1e-2);
  EXPECT_TRUE(job.Message().fiducial().has_scan_result());
  ExpectMarginsRestored();
  EXPECT_TRUE(Cut().empty());
}

TEST_F(MatCutOnARegistrationMark, TheMatPulledOrTheHostClosingDuringTheScanCutsNothing) {
  struct Case {
    const char* name;
    int expected;
    std::function<void(fake_machine::FakeMachine&)> atSecondScan;
  };
  const std::vector<Case> cases = {
      {"mat pulled", nb::kMatExpected, [](fake_machine::FakeMachine& m) { m.Model().RemoveMat(); }},
      {"host closes", nb::kUserCanceled, [](fake_machine::FakeMachine&) { SetBridgeRunningFlag(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    machine.Model().InsertMat();
    SetBridgeRunningFlag(true);
    machine.SetPrintedMark(Printed(0.5, 1.0, 0.0, 0.0));
    int scans = 0;
    machine.SetRequestObserver([this, &scans, &c](const std::vector<uint8_t>& request) {
      if (!request.empty() && request[0] == kMarkEdgeScanOpcode && ++scans == 2) c.atSecondScan(machine);
    });
    const int result = ReceivePaths();
    machine.SetRequestObserver(nullptr);
    EXPECT_EQ(result, c.expected);
    EXPECT_FALSE(Has(host.SentStatuses(), nb::riFiducialFound));
    ExpectMarginsRestored();
    EXPECT_TRUE(Cut().empty());
  }
  SetBridgeRunningFlag(true);
}

}  // namespace
