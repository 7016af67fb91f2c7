/*
 * Turns the device's current speed group into a 46-byte payload: opcode, five mask bytes and
 * twenty 16-bit words. Axes and kBlocks set the order of axes and value kinds, and both the
 * request and its log text walk them, so the two list the values alike. The log prints the values
 * before SpeedWord scales them.
 */
#include "device/orvida_/OrvidaSetSpeedStateCommand.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "device/BrivexDevice.h"
#include "device/RequestBytes.h"

namespace nb = NativeModel::Bridge;

namespace {

constexpr int kMaskBytes = 5;
// The mask line in DescribeRequest is fixed text and does not follow this value.
constexpr uint8_t kAllAxesMask = 0x0F;

const nb::PBSpeedGroup& CurrentSpeedGroup(BrivexDevice* device) {
  if (device == nullptr) return nb::PBSpeedGroup::default_instance();
  return device->SpeedSettings().current_speed_group();
}

std::array<const nb::PBSpeedValues*, 5> Axes(const nb::PBSpeedGroup& group) {
  return {&group.x_axis(), &group.y_axis(), &group.za_axis(), &group.zb_axis(), &group.t_axis()};
}

// One of the four values of an axis, by block.
using AxisValue = float (nb::PBSpeedValues::*)() const;
// This is the wire order, and kLabels in DescribeRequest is indexed alongside it, so the two must
// change together.
constexpr std::array<AxisValue, 4> kBlocks = {&nb::PBSpeedValues::cut_vel, &nb::PBSpeedValues::move_vel,
                                              &nb::PBSpeedValues::cut_accel, &nb::PBSpeedValues::move_accel};

}  // namespace

uint16_t OrvidaSetSpeedStateCommand::SpeedWord(float value) {
  const float scaled = value * 100.0f;
  // NaN, infinity and a product that overflows single precision are sent as 0.
  if (!std::isfinite(scaled)) return 0;
  // The upper bound is the largest float below 2^31, so the rounded value fits even where long has
  // 32 bits.
  const float bounded = std::clamp(scaled, -2147483648.0f, 2147483520.0f);
  // 12.5 becomes 1250, sent as 0x04E2; 700 becomes 70000 and wraps to 4464; -1 becomes -100, sent
  // as 0xFF9C.
  return static_cast<uint16_t>(static_cast<uint32_t>(std::lround(bounded)) & 0xFFFF);
}

std::vector<uint8_t> OrvidaSetSpeedStateCommand::BuildRequest() {
  const auto axes = Axes(CurrentSpeedGroup(Device()));
  std::vector<uint8_t> payload{0x31};
  payload.insert(payload.end(), kMaskBytes, kAllAxesMask);
  for (const AxisValue block : kBlocks) {
    for (const nb::PBSpeedValues* axis : axes) AppendBigEndian16(payload, SpeedWord((axis->*block)()));
  }
  return FrameRequest(payload);
}

void OrvidaSetSpeedStateCommand::DescribeRequest(std::ostream& out) const {
  static constexpr std::array<const char*, 4> kLabels = {"cut vel (x,y,za,zb,t): (", "move vel (x,y,za,zb,t): (",
                                                         "cut accel (x,y,za,zb,t): (", "move accel (x,y,za,zb,t): ("};
  const auto axes = Axes(CurrentSpeedGroup(Device()));
  out << "\nSET SPEED STATE\n"
      << "mask 0:true, 1:true, 2:true 3:true 4:false 5:false 6:false 7:false\n";
  for (size_t block = 0; block < kBlocks.size(); ++block) {
    out << kLabels[block];
    for (size_t axis = 0; axis < axes.size(); ++axis) {
      if (axis > 0) out << ",";
      out << (axes[axis]->*kBlocks[block])();
    }
    out << ")\n";
  }
  out << "\n\n";
}
