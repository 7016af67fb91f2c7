// A host-defined command sent as it is (method action EXECUTE_RAW_COMMAND): the host
// names the opcode, the parameter bytes and the time-out, and gets the reply back.
#pragma once

#include "NativeModel.Commands.pb.h"
#include "device/ICommand.h"

class RawCommand : public ICommand {
 public:
  explicit RawCommand(BrivexDevice* device);

  // Payload: the low byte of `request_command`, then `request_command_bytes`.
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return mMessage.request_command(); }
  int TimeoutSeconds() const override { return mMessage.timeout(); }
  // Fills `response_total_size`, `response_command` and `response_command_bytes`.
  void ProcessResponse(const std::vector<uint8_t>& reply) override;

  NativeModel::Bridge::PBRawCommandRequestResponse& Message() { return mMessage; }
  const NativeModel::Bridge::PBRawCommandRequestResponse& Message() const { return mMessage; }

 private:
  // Shorter time-outs are raised to this when the request is built.
  static constexpr int kMinimumTimeoutSeconds = 15;
  NativeModel::Bridge::PBRawCommandRequestResponse mMessage;
};
