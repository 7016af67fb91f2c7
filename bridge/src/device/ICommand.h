// The base of every machine command: bound to one device, it builds its request frame,
// names its opcode and time-out, and reads its own reply. Callers reach the results of
// a concrete command through the capability interfaces (CapabilityInterfaces.h).
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

class BrivexDevice;

// The opcode byte of a request (a raw command may name any 32-bit value).
using CommandType = int;

class ICommand {
 public:
  explicit ICommand(BrivexDevice* device) : mDevice(device) {}
  virtual ~ICommand() = default;
  ICommand(const ICommand&) = delete;
  ICommand& operator=(const ICommand&) = delete;

  // Runs the command through the command channel with its tries.
  virtual bool Execute();
  // A readable form of the request or of the decoded reply for the traffic log.
  virtual void DescribeRequest(std::ostream& /*out*/) const {}
  virtual void DescribeResponse(std::ostream& /*out*/) const {}
  // The whole request frame, header included (see FrameRequest).
  virtual std::vector<uint8_t> BuildRequest() = 0;
  virtual CommandType CommandId() const = 0;
  virtual int TimeoutSeconds() const { return 15; }
  // Takes the reply frame (header first); throws CommandError when the reply is not
  // the expected one.
  virtual void ProcessResponse(const std::vector<uint8_t>& /*reply*/) {}

  // The payload with the device's request header in front.
  std::vector<uint8_t> FrameRequest(const std::vector<uint8_t>& payload) const;

  BrivexDevice* Device() const { return mDevice; }
  bool ExpectsReply() const { return mExpectReply; }
  void SetExpectsReply(bool expect) { mExpectReply = expect; }

 private:
  BrivexDevice* mDevice;  // not owned
  bool mExpectReply = true;
};
