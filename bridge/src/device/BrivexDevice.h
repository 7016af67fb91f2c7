// The base of every machine the bridge drives: the machine's record as the host sees
// it, the run-time flags that interactions poll, the session key of the enciphered
// channel, the current tool state, the draw-packing limits, and the virtual operations
// through which the bridge drives a machine without knowing its family. Machine
// families derive from it and supply their command factory (CreateCommand).
//
// Lifecycle: made by the device factory from a record (LoadFromSerialized), opened with
// Open (transport, then Initialize), used by one interaction at a time, closed with
// Close, which returns the tool and channel state to the constructed one but keeps the
// record. Codes are PBBridgeError values (1 success).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "NativeModel.Bridge.pb.h"
#include "NativeModel.Commands.pb.h"
#include "device/ICommand.h"
#include "device/MachineCommandIds.h"
#include "device/behaviors/DeviceBehaviors.h"

class RunningJob;
struct ToolMotionSettings;

class BrivexDevice {
 public:
  using DeviceRecord = NativeModel::Bridge::PBBrivexDeviceSerialized;

  static constexpr size_t kSessionKeyLength = 32;
  static constexpr size_t kRecentCommandTypes = 5;
  // 28.8 mm in inches, as single precision gives it.
  static constexpr double kDefaultToolOffset = 1.133858323097229;

  BrivexDevice() = default;
  virtual ~BrivexDevice() = default;
  BrivexDevice(const BrivexDevice&) = delete;
  BrivexDevice& operator=(const BrivexDevice&) = delete;

  // --- Record and identity ---
  DeviceRecord& Record() { return mRecord; }
  const DeviceRecord& Record() const { return mRecord; }
  // The machine type (`device_type_enum`).
  int MachineType() const { return static_cast<int>(mRecord.device_type_enum()); }
  bool IsUnitDevice() const { return mUnitDevice; }
  void SetUnitDevice(bool unit) { mUnitDevice = unit; }
  // A heat press (machine class 4): most device operations leave it alone.
  bool IsHeatPress() const;
  bool IsBluetoothConnection() const;
  bool IsHidConnection() const;
  // The bootloader flag of the record.
  bool BootloaderFlag() const { return mRecord.bootloader(); }
  // The bootloader flag is set or the connection is HID.
  bool IsInBootloader() const;
  // The firmware version as one number: 999.999 for unit devices, else
  // (hi + 0.000001 * max(lo, 1)) / 1000.
  double FirmwareVersionNumber() const;
  // Takes a record from the host or the device list (see BrivexDeviceRecord.cpp).
  void LoadFromSerialized(const DeviceRecord& record);
  // The record for the host: key and serial printable, bootloader as the device sees it.
  void ToSerialized(DeviceRecord& out) const;
  // Writes the capability defaults of the machine class chosen by `device_type_bt`.
  static void ApplyMachineTypeDefaults(DeviceRecord& record);
  // Finer identification after opening; families that need none do nothing.
  virtual void RefineIdentity() = 0;
  // Clears the bootloader flag; families that can tell otherwise override it.
  virtual void DetectBootloaderState();

  // --- Run-time flags that interactions poll ---
  bool IsPaused() const { return mPaused; }
  void SetPaused(bool paused) { mPaused = paused; }
  bool IsMatLoaded() const { return mMatLoaded; }
  void SetMatLoaded(bool loaded) { mMatLoaded = loaded; }
  void SetMotorError(bool error) { mMotorError = error; }
  bool HasMotorError() const { return mMotorError; }
  void SetErrorReported(bool reported) { mErrorReported = reported; }
  bool IsErrorReported() const { return mErrorReported; }
  void SetErrorSeverity(NativeModel::Bridge::PBSeverity severity) { mErrorSeverity = severity; }
  NativeModel::Bridge::PBSeverity ErrorSeverity() const { return mErrorSeverity; }
  // The number of persistent values the machine holds, once a family has read it.
  int PersistentValueCount() const { return mPersistentValueCount; }
  bool PersistentValueCountKnown() const { return mPersistentValueCountKnown; }
  void SetPersistentValueCount(int count) {
    mPersistentValueCount = count;
    mPersistentValueCountKnown = true;
  }
  // Set once an interaction has run the whole open sequence on this device (session,
  // checks, the host's summary): a later open of the same object only checks again.
  bool OpenedAndVerified() const { return mOpenedAndVerified; }
  void SetOpenedAndVerified(bool verified) { mOpenedAndVerified = verified; }
  // One Bluetooth bootloader probe or alert per connection.
  bool BootloaderProbed() const { return mBootloaderProbed; }
  void SetBootloaderProbed(bool probed) { mBootloaderProbed = probed; }

  // --- Session key ---
  bool HasSessionKey() const { return mSessionKey.has_value(); }
  // Valid only while HasSessionKey().
  const std::array<uint8_t, kSessionKeyLength>& SessionKey() const { return *mSessionKey; }
  // Installs a copy of 32 key bytes (so the caller may discard its buffer at once), or
  // returns to plain framing for null.
  virtual void SetSessionKey(const uint8_t* key);
  bool ResponsesEnciphered() const { return mResponsesEnciphered; }
  void SetResponsesEnciphered(bool enciphered) { mResponsesEnciphered = enciphered; }

  // --- Recent opcodes, counters, draw state ---
  // Records `type` as the newest recent opcode (keeping five) and answers whether any
  // recent opcode is a cut opcode (64, 66, 67).
  bool is_in_cutting_session(CommandType type);
  const std::deque<CommandType>& RecentCommandTypes() const { return mRecentCommandTypes; }
  int CommandCounter() const { return mCommandCounter; }
  void SetCommandCounter(int count) { mCommandCounter = count; }
  void CountCommandSent() { ++mCommandCounter; }
  double CurrentBladeAngle() const { return mBladeAngle; }
  bool BladeAngleKnown() const { return mBladeAngleKnown; }
  void SetBladeAngle(double angle, bool known) {
    mBladeAngle = angle;
    mBladeAngleKnown = known;
  }
  // Whether draw commands may be packed, how many the machine takes in one packed
  // command, and the limit in use (1 after Close).
  bool CommandPacking() const { return mCommandPacking; }
  // A calibration may force packed or single draw commands for its own cut.
  void SetCommandPacking(bool packing) { mCommandPacking = packing; }
  virtual int MaxPackedCommands() const { return mMaxPackedCommands; }
  int PackedCommandLimit() const { return mPackedCommandLimit; }
  // The host's own limit for the machine (its custom tool settings), both counts at once.
  void SetMaxPackedCommands(int count) {
    mMaxPackedCommands = count;
    mPackedCommandLimit = count;
  }
  // The draw-vector sender sizes the next packed command by the machine's free buffer.
  void SetPackedCommandLimit(int limit) { mPackedCommandLimit = limit; }

  // --- Current tool state (filled from a tool's settings by ApplyToolSettings) ---
  void SetToolState(NativeModel::PBToolType toolType) { mToolType = toolType; }
  NativeModel::PBToolType GetToolState() const { return mToolType; }
  // The tool type a machine reports as its tool code; also becomes the current one.
  virtual NativeModel::PBToolType SelectToolState(int machineToolCode);
  NativeModel::PBArtType CurrentLineType() const { return mLineType; }
  int CuttingToolFlag() const { return mCuttingToolFlag; }
  int ToolSelector() const { return mToolSelector; }
  NativeModel::Bridge::PBPathToPointsExportAlgorithm PathToPointsAlgorithm() const { return mPathToPointsAlgorithm; }
  // The current path algorithm keeps curves (forced curves or drag-knife Beziers): the
  // machine state then carries the override flag.
  bool PathKeepsCurves() const;
  double ToolOffset() const { return mToolOffset; }
  NativeModel::Bridge::PBMatMode MatMode() const { return mMatMode; }
  // The pressure last sent with the tool settings, and the two values kept beside it.
  int CurrentPressure() const { return mPressures[0]; }
  const std::array<int, 3>& PressureValues() const { return mPressures; }
  NativeModel::Bridge::PBSpeedSettingsZTS& SpeedSettings() { return mSpeedSettings; }
  NativeModel::Bridge::PBToolSettingsZTS& ToolSettings() { return mToolSettings; }

  // --- Tool and material operations (families override what they do differently) ---
  virtual float ReadToolStateValueA();
  virtual float ReadToolStateValueB();
  virtual int SetToolValue(float parallelOffset, float laggingOffset);
  virtual int RotateTheta(double turns);
  virtual int HomeTheta(int mode);
  // Sends the motion settings and the pressure of a tool (see BrivexDeviceTools.cpp).
  // Families that need a wider material raise `materialSize` in place, so the caller
  // plans with the size the machine was given.
  virtual int ApplyToolSettings(NativeModel::PBSize& materialSize, const NativeModel::Bridge::PBToolInfo& tool,
                                NativeModel::Bridge::PBMatMode matMode, bool pressureOverride, int pressure,
                                bool speedFlag);
  // Sets the tool to the stored position of a pressure in grams for the material size.
  virtual int ApplyPressureForMaterial(int grams, double width, double height);
  // The automatic cut-off line runs the other way on the machines that override this.
  virtual bool AutoCutoffReversed() const { return false; }
  virtual int LoadMaterial(bool& loaded, RunningJob* interaction, double feedSpeed, double feedAcceleration,
                           NativeModel::Bridge::PBMatMode matMode, double materialLength);
  virtual int LoadMaterialVariant(bool& loaded, RunningJob* interaction, double feedSpeed, double feedAcceleration,
                                  NativeModel::Bridge::PBMatMode matMode, double materialLength, bool skip);
  virtual int PrepareMaterialSensing(RunningJob* interaction, NativeModel::Bridge::PBMatMode matMode);
  virtual int EndMaterialSensing();
  // Reads the machine status (command 9) into the run-time flags.
  virtual void RefreshMachineStatus();

  // --- Behaviours (tool detection, material load, cleaning; each may be none) ---
  const DeviceBehaviors& Behaviors() const { return mBehaviors; }
  void SetBehaviors(DeviceBehaviors behaviors) { mBehaviors = std::move(behaviors); }

  // --- Opening and closing ---
  // Opens the transport and initialises the machine, trying once more after 500 ms.
  // -10 when the bridge is not running.
  virtual int Open();
  // Brings an open machine into a known state (see BrivexDeviceLifecycle.cpp).
  virtual int Initialize();
  // Closes the transport (when `notify` is set and the device is real) and forgets the
  // tool, packing and channel state.
  virtual void Close(bool notify);

  // --- Frame family (one-byte header here; the two-byte family overrides all three) ---
  // The payload length that a reply header states, and the header's length in
  // `headerLength`; 0 when the reply is too short to hold a header.
  virtual int ResponseHeaderLength(const uint8_t* reply, int replyLength, int& headerLength) const;
  // Appends the request header for `payload` to `header`: one byte, the size mod 256.
  virtual void WriteFrameHeader(const std::vector<uint8_t>& payload, std::vector<uint8_t>& header) const;
  // The cipher frame of a plain request frame under the session key.
  virtual std::vector<uint8_t> encrypt_command_bytes(const uint8_t* frame, int length) const;
  // Whether one-byte cipher headers carry the enciphered flag (bit 7).
  virtual bool MarksEncipheredRequests() const { return false; }

  // --- Reply reading (the reader of the family chosen by machine type) ---
  // The reply frame, deciphered and checksum-tested when the channel is enciphered;
  // none when nothing (or not enough) arrived. Throws CommandError with
  // "BrivexDevice::read_response(Unable to decrypt response!)" or
  // "BrivexDevice::read_response(CRC Mismatch!)".
  std::optional<std::vector<uint8_t>> read_response(bool& enciphered, bool checksum, int timeoutSeconds);

  // --- Commands and channel upkeep ---
  // A new command of the family for a protocol command id, or null. A family that
  // overrides it says `using BrivexDevice::CreateCommand;` so that its callers keep the
  // form below.
  virtual std::unique_ptr<ICommand> CreateCommand(int commandId) = 0;
  // The same for a number of a family's table (MachineCommandIds.h and the families').
  template <CommandNumbers Numbers>
  std::unique_ptr<ICommand> CreateCommand(Numbers command) {
    return CreateCommand(static_cast<int>(command));
  }
  // Sends `count` zero bytes (command 35); the outcome is not reported.
  virtual void SendZeros(int count);
  // Re-establishes a broken channel: reopens the transport and negotiates a new session
  // key. 1 when the channel works again, -10 when the bridge stopped, -11 when the
  // machine could not be authenticated, 0 when its firmware could not be read, or the
  // transport's open result.
  int Resync();
  // Opens the device's transport through the frame; 1 for unit devices, -10 without an
  // open entry, else the open result.
  int OpenDeviceTransport();

  // Held for the whole of a command with its tries: exchanges of one device never
  // interleave. Recursive because re-synchronisation runs commands itself.
  std::recursive_mutex& ExchangeMutex() const { return mExchangeMutex; }

 protected:
  // For the families' constructors and tool sequences.
  void SetPacking(bool packing, int maxPackedCommands, int limit) {
    mCommandPacking = packing;
    mMaxPackedCommands = maxPackedCommands;
    mPackedCommandLimit = limit;
  }
  // The current tool values a tool's settings give, and the mat mode sent with them.
  void StoreToolMotion(const ToolMotionSettings& settings, NativeModel::Bridge::PBMatMode matMode);
  void SetMatMode(NativeModel::Bridge::PBMatMode matMode) { mMatMode = matMode; }
  void SetPressureValues(int first, int second, int third) { mPressures = {first, second, third}; }

 private:
  DeviceRecord mRecord;
  bool mUnitDevice = false;
  bool mPaused = false;
  bool mMatLoaded = false;
  bool mMotorError = false;
  bool mErrorReported = false;
  NativeModel::Bridge::PBSeverity mErrorSeverity = NativeModel::Bridge::BENIGN_RES;
  int mPersistentValueCount = 0;
  bool mPersistentValueCountKnown = false;
  bool mBootloaderProbed = false;
  bool mOpenedAndVerified = false;

  std::optional<std::array<uint8_t, kSessionKeyLength>> mSessionKey;
  bool mResponsesEnciphered = false;
  std::deque<CommandType> mRecentCommandTypes;
  int mCommandCounter = 0;
  double mBladeAngle = 0.0;
  bool mBladeAngleKnown = false;

  bool mCommandPacking = false;
  int mMaxPackedCommands = 1;
  int mPackedCommandLimit = 1;

  NativeModel::Bridge::PBPathToPointsExportAlgorithm mPathToPointsAlgorithm = NativeModel::Bridge::PTP_DEFAULT_RULES;
  std::array<int, 3> mPressures{};
  int mCuttingToolFlag = 0;
  NativeModel::PBToolType mToolType = NativeModel::DRAG_KNIFE_TT;
  NativeModel::PBArtType mLineType = NativeModel::CUT_ART_TYPE;
  int mToolSelector = 0;
  NativeModel::Bridge::PBMatMode mMatMode = NativeModel::Bridge::MAT_MODE_NORMAL_MAT;
  double mToolOffset = kDefaultToolOffset;
  NativeModel::Bridge::PBSpeedSettingsZTS mSpeedSettings;
  NativeModel::Bridge::PBToolSettingsZTS mToolSettings;

  DeviceBehaviors mBehaviors;

  mutable std::recursive_mutex mExchangeMutex;
};
