// The operations behind the manager's method actions: the open device, opening and
// closing a device by key, enumeration for the host, the host's raw command, the preview
// of a device path and the mat-cut plan.
#pragma once

#include <string>

#include "NativeModel.Bridge.pb.h"

// GET_OPEN_DEVICE_MA: false without a manager or without an open device; otherwise
// `record` holds the open device's record.
bool GetOpenDeviceForHost(NativeModel::Bridge::PBBrivexDeviceSerialized& record);

// SET_OR_UPDATE_DEVICE_MA (close = result < 0, power cycle = result < 0 and
// message_progress < 0): a real current device is power-cycled first when asked. Without
// either flag and with a key, the device of that key is opened after a fresh listing,
// unless a device is open already. Otherwise the open device, if any, is closed.
void ReopenOrCloseDevice(const NativeModel::Bridge::PBBrivexDeviceSerialized& record, bool close, bool powerCycle);

// ENUMERATE_MA: the device list into the envelope's device_list, through the enumeration
// entry of the callback table; with a device open, that device alone.
void EnumerateForHost(NativeModel::Bridge::PBCommonBridge& envelope);

// EXECUTE_RAW_COMMAND: sends the host's raw command to the current device and, when
// the exchange succeeds, copies the reply fields back. Without a current device, or
// when the command fails, the request stays as it came.
void ExecuteRawCommand(NativeModel::Bridge::PBRawCommandRequestResponse& request);

// DRAW_DEVICE_CUT_PATH_MA: the draw vectors of a device path (points, with the blade
// offset and PBPathToPointsExportAlgorithm the host gives) into the envelope's
// draw_vectors, their path text into its message.
void DrawDeviceCutPath(const std::string& path, double bladeOffset, int algorithm,
                       NativeModel::Bridge::PBCommonBridge& envelope);

// GENERATE_MATCUT_EXECUTION_PLAN_MA: plans the request's mat with its tools (no key, so
// encrypted paths stay unconverted; no device, machine type 0), then replaces the whole
// request by the answer: the planned paths and material size in mat_path_data, the plan
// in matcut_execution_plan. Returns the plan's result for the envelope's `result`.
int GenerateMatCutPlanForHost(NativeModel::Bridge::PBCommonBridge& envelope);
