// How a firmware file is cut up on its way into a machine: the blocks a cutting
// machine's bootloader takes, and the framed 64-byte reports a heat press takes in its
// update mode. Kept apart from the interaction so that the cutting is exact and
// checked on its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The block sizes, in order, that write a file of `fileSize` bytes: 48-byte blocks on
// machine types above 10 (16 on the older ones), then 16-byte blocks once fewer than
// 48 bytes remain, and the rest last. The empty closing block is not among them.
std::vector<size_t> FirmwareBlockSizes(size_t fileSize, int machineType);

// The progress of a transfer with `remaining` of `total` bytes still to go, in whole
// percent (0 before the first byte).
int TransferPercentage(size_t remaining, size_t total);

// One heat-press report: the packet's bytes at the front, zeros after.
using HeatPressReport = std::array<uint8_t, 64>;

// The smallest file a heat press takes: its start packet announces and carries three
// bytes.
constexpr size_t kSmallestHeatPressFile = 3;

// The reports that send `file` (at least kSmallestHeatPressFile bytes) to a heat press:
// the start packet ("$1", 3, the first three bytes), the data packets ("$2", count,
// at most 61 bytes; the first even when nothing remains) and the end packet ("$3").
// `lineEnding` (the Ambrix family) puts a carriage return and line feed after each
// packet's bytes, as far as the report has room.
std::vector<HeatPressReport> HeatPressReports(const std::string& file, bool lineEnding);
