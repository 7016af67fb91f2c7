// The capability interfaces of the machine commands. A device creates a command by id;
// its caller tests the command for the interface it needs (a dynamic cast), fills it
// through the interface, runs it and reads the results. A missing interface means the
// family lacks the command.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "NativeModel.Bridge.pb.h"
#include "NativeModel.Commands.pb.h"
#include "device/AckCommand.h"
#include "device/ICommand.h"

// Abort cutting (id 32).
class IAbortCutting : public ICommand {
 public:
  using ICommand::ICommand;
};

// Begin draw (id 11); implemented together with ACKCommand.
class IBeginDraw : public virtual ICommand {
 public:
  using ICommand::ICommand;
  virtual void SetMode(uint8_t mode) = 0;
  virtual uint8_t Mode() const = 0;
};

// Scan start and end (ids 36, 37).
class IBeginScan : public ICommand {
 public:
  using ICommand::ICommand;
  std::array<int32_t, 3> parameters{};
};

class IEndScan : public ICommand {
 public:
  using ICommand::ICommand;
  int32_t parameter = 0;
};

// Bluetooth alert (id 42): whether the machine runs its bootloader.
class IBluetoothAlert : public ICommand {
 public:
  using ICommand::ICommand;
  virtual bool Answer() const = 0;
};

// Clear button state (id 16).
class IClearButtonState : public ICommand {
 public:
  using ICommand::ICommand;
  virtual int Buttons() const = 0;
  virtual void SetButtons(int buttons) = 0;
};

// Commit persistent values (id 40).
class ICommitPersistentValue : public ICommand {
 public:
  using ICommand::ICommand;
};

// Cut test pattern (id 46); the opcode is computed from the pattern.
class ICutTestPatternXYScales : public ICommand {
 public:
  using ICommand::ICommand;
  std::array<uint8_t, 16> firstArea{};
  std::array<uint8_t, 18> secondArea{};
};

// Float draw vector (id 29); implemented together with ACKCommand.
class IDrawVector : public virtual ICommand {
 public:
  using ICommand::ICommand;
  virtual void SetKind(int32_t kind) = 0;
  virtual double GetX() const = 0;
  virtual void SetX(double x) = 0;
  virtual double GetY() const = 0;
  virtual void SetY(double y) = 0;
};

// Edge scan (id 28): the end of the scan line and a mode in, the edges found out.
class IEdgeScan : public ICommand {
 public:
  using ICommand::ICommand;
  virtual double GetFirstValue() const = 0;
  virtual void SetFirstValue(double value) = 0;
  virtual double GetSecondValue() const = 0;
  virtual void SetSecondValue(double value) = 0;
  virtual uint8_t GetOption() const = 0;
  virtual void SetOption(uint8_t option) = 0;
  virtual uint8_t GetFoundCount() const = 0;
  virtual uint8_t GetStatusByte() const = 0;
  // x and y alternating, the first pair the first edge.
  virtual const std::vector<double>& GetFoundValues() const = 0;
};

// Cartridge name (id 20).
class IGetCartridgeName : public ICommand {
 public:
  using ICommand::ICommand;
  virtual void GetName(std::string& name) const = 0;
  virtual bool IsValid() const = 0;
};

// Command count (id 33).
class IGetCommandCount : public ICommand {
 public:
  using ICommand::ICommand;
  virtual uint16_t GetCount() const = 0;
};

// Firmware version (id 3).
class IGetFirmware : public ICommand {
 public:
  using ICommand::ICommand;
  NativeModel::Bridge::PBFirmwareVersion firmwareVersion;
};

// Bootloader status (id 23).
class IGetHIDStatus : public ICommand {
 public:
  using ICommand::ICommand;
  virtual int32_t GetStatusWord4() const = 0;
  // "XXXXXXXXXXXX" when no serial was read.
  virtual void GetSerial(std::string& serial) const = 0;
  virtual void SetExpectReply(bool expect) = 0;
};

// Repeat the last response (id 34); not counted by the device's command counter.
class IGetLastResponse : public ICommand {
 public:
  using ICommand::ICommand;
  virtual int32_t GetValue() const = 0;
  // The kept reply bytes; empty when none were kept.
  virtual std::vector<uint8_t> CopyKeptBytes() const = 0;
  virtual int32_t GetKeptSize() const = 0;
};

// Load or unload the mat (id 1).
class ILoadMat : public ICommand {
 public:
  using ICommand::ICommand;
  virtual int Mode() const = 0;
  virtual void SetMode(int mode) = 0;
  bool loadedAnswer = false;
};

// Several draw vectors in one command (id 31).
class IMultiDrawVector : public virtual ACKCommand {
 public:
  explicit IMultiDrawVector(BrivexDevice* device) : ICommand(device), ACKCommand(device) {}
  virtual void AddVector(const NativeModel::Bridge::PBDrawVector& vector) = 0;
};

// New session key (id 6): the kept reply frame of 49 bytes.
class INewAES : public ICommand {
 public:
  using ICommand::ICommand;
  virtual const std::vector<uint8_t>& GetReply() const = 0;
  // The reply's length byte (48 for a good reply).
  virtual int GetReplyLength() const = 0;
  virtual int GetHeaderSize() const { return 1; }
};

// Orient the blade (id 30), in degrees.
class IOrientBlade : public ICommand {
 public:
  using ICommand::ICommand;
  virtual void SetOrientation(double degrees) = 0;
};

// Program one firmware block (id 25).
class IProgramFirmware : public ICommand {
 public:
  using ICommand::ICommand;
  virtual void SetData(const uint8_t* data) = 0;
  virtual void SetLength(int32_t length) = 0;
  // A reply is then expected and the second programming mode is used.
  virtual void SetAcknowledged(bool acknowledged) = 0;
};

// Error severity (id 45).
class IReadErrorSeverity : public ICommand {
 public:
  using ICommand::ICommand;
  virtual NativeModel::Bridge::PBSeverity Severity() const = 0;
};

// One integer read from the machine (ids 8, 12, 38).
class IReadInt : public ICommand {
 public:
  using ICommand::ICommand;
  virtual int32_t GetCount() const = 0;
};

// Buttons, lights, dial and head (id 15).
class IReadInterfaceState : public ICommand {
 public:
  using ICommand::ICommand;
  virtual int GetLightByte() const = 0;
  virtual int GetButtonByte() const = 0;
  virtual int GetThirdByte() const = 0;
  virtual int GetCommandsInBuffer() const = 0;
  virtual int GetDialPosition() const = 0;
  virtual int GetPowerLight() const = 0;
  virtual int GetMatLight() const = 0;
  virtual int GetGoLight() const = 0;
  virtual int GetPauseLight() const = 0;
  virtual bool GetPowerButton() const = 0;
  virtual bool GetMatButton() const = 0;
  virtual bool GetGoButton() const = 0;
  virtual bool GetPauseButton() const = 0;
};

// Machine status (id 9). GetErrorWord is the machine's error code, IsTimpError its
// error flag: the channel screens status replies with these two.
class IReadMachineStatus : public ICommand {
 public:
  using ICommand::ICommand;
  virtual uint8_t GetStatus1() const = 0;
  virtual uint8_t GetStatus2() const = 0;
  virtual int32_t GetErrorWord() const = 0;
  virtual bool IsTimpError() const = 0;
  virtual bool IsCutInProgress() const = 0;
  virtual bool IsPaused() const = 0;
  virtual bool IsInitialized() const = 0;
  virtual bool IsDrawFifoFull() const = 0;
  virtual bool IsDrawFifoEmpty() const = 0;
  virtual bool IsMotorFifoEmpty() const = 0;
  virtual bool GetStatus1Bit7() const = 0;
  virtual bool IsMatLoaded() const = 0;
  virtual bool IsMatInMotion() const = 0;
  virtual bool IsHomingCarriage() const = 0;
  virtual bool IsBladeDown() const = 0;
  virtual bool IsCutPressed() const = 0;
  virtual uint32_t GetMatLength() const = 0;
  virtual int32_t GetStatusExtra() const = 0;
};

// Persistent-memory read (id 18).
class IReadPersistentValue : public ICommand {
 public:
  using ICommand::ICommand;
  virtual void SetIndex(uint16_t index) = 0;
  virtual uint32_t GetFirstWord() const = 0;
  virtual uint32_t GetValueWord() const = 0;
  virtual float GetFirstWordFloat() const = 0;
  // The value word read as a float32.
  virtual float GetValue() const = 0;
};

// Sensor states (id 48).
class IReadSensorStates : public ICommand {
 public:
  using ICommand::ICommand;
  virtual void CopyResults(NativeModel::Bridge::PBReadEdgeSensorCommand& results) const = 0;
};

// Session reset (id 4) and reboot to the HID bootloader (id 19); never enciphered.
class IResetAES : public ICommand {
 public:
  using ICommand::ICommand;
};

// Persistent-memory write (id 39).
class ISavePersistentValue : public ICommand {
 public:
  using ICommand::ICommand;
  virtual void SetIndex(uint16_t index) = 0;
  virtual void SetValueWord(uint32_t value) = 0;
  virtual void SetValueFloat(float value) = 0;
};

// Zero filler bytes (id 35); never enciphered, never retried.
class ISendZeros : public ICommand {
 public:
  using ICommand::ICommand;
  virtual void SetCount(int32_t count) = 0;
};

// Machine lights (id 17); the light values are members of the concrete class.
class ISetLEDState : public ICommand {
 public:
  using ICommand::ICommand;
};

// Machine state (id 14).
class ISetMachineState : public ICommand {
 public:
  using ICommand::ICommand;
  // The tool position in encoder steps (families that place the tool by position).
  virtual void SetEncoderCounts(int32_t counts) = 0;
  virtual void SetHead(uint8_t head) = 0;
  virtual void SetPressureTable(uint8_t table) = 0;
  virtual void SetPressureSelect(uint8_t select) = 0;
  // The pressure in grams.
  virtual void SetAuxiliaryWord(int32_t value) = 0;
  virtual void SetAuxiliaryFlag(bool flag) = 0;
  virtual void SetMaterialSize(double width, double height) = 0;
  bool override = false;
};

// Speed (id 7).
class ISetSpeed : public ICommand {
 public:
  using ICommand::ICommand;
  virtual uint8_t GetSpeed() const = 0;
  virtual void SetSpeed(uint8_t speed) = 0;
};

// Z motors (id 27).
class ISetZMotorState : public ICommand {
 public:
  using ICommand::ICommand;
  virtual uint16_t GetSpeedA() const = 0;
  virtual void SetSpeedA(uint16_t speed) = 0;
  virtual uint16_t GetPressureA() const = 0;
  virtual void SetPressureA(uint16_t pressure) = 0;
  virtual uint16_t GetSpeedB() const = 0;
  virtual void SetSpeedB(uint16_t speed) = 0;
  virtual uint16_t GetPressureB() const = 0;
  virtual void SetPressureB(uint16_t pressure) = 0;
};
