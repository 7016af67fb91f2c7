// Cutting a firmware file into bootloader blocks and heat-press reports.
#include "interaction/FirmwareTransfer.h"

#include <algorithm>

namespace {

constexpr size_t kLargeBlock = 48;
constexpr size_t kSmallBlock = 16;
constexpr int kLastSmallBlockMachineType = 10;
constexpr size_t kMostDataPerPacket = 61;

// The packet goes in front of a zeroed 64-byte report, and copying stops at whichever ends first.
// A data packet with 61 bytes already fills all 64, so its line ending falls away, while one with
// 60 keeps only the carriage return.
HeatPressReport Report(const std::string& packet, bool lineEnding) {
  std::string content = packet;
  if (lineEnding) content += "\r\n";
  HeatPressReport report{};
  std::copy_n(content.begin(), std::min(content.size(), report.size()), report.begin());
  return report;
}

}  // namespace

std::vector<size_t> FirmwareBlockSizes(size_t fileSize, int machineType) {
  std::vector<size_t> sizes;
  size_t block = machineType > kLastSmallBlockMachineType ? kLargeBlock : kSmallBlock;
  size_t remaining = fileSize;
  while (remaining > 0) {
    if (remaining < kLargeBlock) block = kSmallBlock;
    // Never takes more than is left, so the unsigned subtraction below cannot wrap and the loop
    // ends. A 100-byte file on type 12 gives 48, 48 and 4.
    if (remaining < kSmallBlock) block = remaining;
    sizes.push_back(block);
    remaining -= block;
  }
  return sizes;
}

int TransferPercentage(size_t remaining, size_t total) {
  if (total == 0) return 100;
  // The cast cuts the fraction off instead of rounding: 200 of 300 bytes remaining gives 33.
  return static_cast<int>(100.0 - static_cast<double>(remaining) / static_cast<double>(total) * 100.0);
}

std::vector<HeatPressReport> HeatPressReports(const std::string& file, bool lineEnding) {
  std::vector<HeatPressReport> reports;
  if (file.size() < kSmallestHeatPressFile) return reports;
  reports.push_back(Report(std::string("$1\x03", 3) + file.substr(0, kSmallestHeatPressFile), lineEnding));
  size_t offset = kSmallestHeatPressFile;
  do {
    const size_t count = std::min(kMostDataPerPacket, file.size() - offset);
    std::string packet = "$2";
    packet.push_back(static_cast<char>(count));
    packet += file.substr(offset, count);
    reports.push_back(Report(packet, lineEnding));
    offset += count;
  } while (offset < file.size());
  reports.push_back(Report("$3", lineEnding));
  return reports;
}
