// The acknowledging reply shared by the drawing commands: the machine either accepts
// the command (an acknowledgement echoing its opcode) or refuses it with an error code.
// A refusal is not a failure of the exchange; callers read the fields below.
#pragma once

#include <cstdint>

#include "device/ICommand.h"

class ACKCommand : public virtual ICommand {
 public:
  // Machine error codes that the reply fields are tested against.
  static constexpr uint8_t kCommandDroppedCode = 60;
  static constexpr const char* kUnexpectedReplyText = "ACK Command - Unexpected response received from device!";

  explicit ACKCommand(BrivexDevice* device) : ICommand(device) {}
  ~ACKCommand() override = default;

  virtual bool AckReceived() const { return mAckReceived; }
  virtual bool CommandDropped() const { return mCommandDropped; }
  virtual bool MotorError() const { return mMotorError; }
  virtual uint8_t StatusByte1() const { return mStatusByte1; }
  virtual uint8_t StatusByte2() const { return mStatusByte2; }
  virtual uint8_t ErrorCode() const { return mErrorCode; }
  virtual uint8_t FifoCount() const { return mFifoCount; }
  virtual bool PausePressed() const { return (mStatusByte1 & 0x20) != 0; }
  virtual bool MatLoadUnloadPressed() const { return (mStatusByte1 & 0x40) != 0; }
  // The opcode this reply acknowledges; the drawing classes return theirs.
  virtual CommandType AckedCommandId() const { return 0; }

  // Reads an acknowledgement or a refusal that echoes the expected command; throws
  // CommandError with kUnexpectedReplyText for anything else.
  void ProcessResponse(const std::vector<uint8_t>& reply) override;

 protected:
  void SetExpectedCommand(uint8_t opcode) { mExpectedCommand = opcode; }

 private:
  bool mAckReceived = false;
  bool mCommandDropped = false;
  bool mMotorError = false;
  uint8_t mStatusByte1 = 0;
  uint8_t mStatusByte2 = 0;
  uint8_t mErrorCode = 0;
  uint8_t mFifoCount = 0;
  uint8_t mExpectedCommand = 0;
};

// Machine error codes of the X, Y, Z and T motion limits.
bool IsMotorErrorCode(int code);
