// The host updates every interaction understands, the intake of the host's session
// settings, and the host's tool information.
#include <google/protobuf/util/json_util.h>

#include <string>

#include "base/BridgeLogName.h"
#include "base/CaughtExceptionText.h"
#include "device/BrivexDevice.h"
#include "device/DeviceRegistry.h"
#include "device/PanelButtons.h"
#include "device/behaviors/MaterialLoadSteps.h"
#include "device/operations/DrawOperations.h"
#include "device/operations/PanelOperations.h"
#include "interaction/HostDeviceCommands.h"
#include "interaction/IInteraction.h"
#include "interaction/InteractionManager.h"
#include "util/Base64.h"
#include "util/KelvoLog.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

// A host result that asks for the knife blade's multi-pass cutting.
constexpr int kKnifeBladeResult = 42;
// The host's maximum packed-command count is taken only above the long frame's own.
constexpr int kLongFramePackedCommands = 56;
constexpr int kMinimumSpinSeconds = 10;
constexpr int kDefaultSpinRevolutions = 10;

// The bytes are copied unchanged, so the result is text only if the host encoded text.
std::string DecodedText(const std::string& base64) {
  std::vector<uint8_t> bytes;
  Encoding::Base64::FromBase64(base64, bytes);
  return std::string(bytes.begin(), bytes.end());
}

// The stored-pressure block a persistent-memory row belongs to.
nb::PBForceAccessoryType AccessoryOfMemoryPosition(int position) {
  // Each block holds sixteen rows: position 16 is still LOW_CUT_FAT, 17 starts
  // LOW_CUT_MATLESS_FAT, 80 ends HIGH_CUT_FAT. Anything from 81 up falls back to LOW_CUT_FAT.
  if (position <= 16) return nb::LOW_CUT_FAT;
  if (position <= 32) return nb::LOW_CUT_MATLESS_FAT;
  if (position <= 48) return nb::LOW_ACC_FAT;
  if (position <= 64) return nb::LOW_ACC_MATLESS_FAT;
  if (position <= 80) return nb::HIGH_CUT_FAT;
  return nb::LOW_CUT_FAT;
}

// Appends the text without its double quotes: the host hands these web answers on as
// JSON string values.
void AppendWithoutQuotes(const std::string& text, std::string& out) {
  for (const char c : text) {
    if (c != '"') out.push_back(c);
  }
}

}  // namespace

// An unknown status returns success with handled set to false, so a caller must look at handled,
// not at the result, to learn whether the update was taken. Most cases only store data and raise a
// flag that a wait elsewhere polls; the data is stored before the flag.
int IInteraction::HandleCommonUpdate(const Envelope& update, bool& handled) {
  handled = true;
  switch (static_cast<int>(update.status())) {
    case nb::riSelectDevice:
      mSelectedDeviceName = update.device().key();
      mDeviceSelected = true;
      return nb::kSuccess;
    case nb::riDeviceDataUpdated:
      // With force_bt_update set, VerifyToolAtLocation accepts the expected tool whatever the
      // machine reports. The choice lasts until the next tool information, which sets the option
      // anew.
      mBladeDetectOption =
          update.force_bt_update() ? nb::PBBridgeSelectedTools::BDO_IGNORE : nb::PBBridgeSelectedTools::BDO_DEFAULT;
      return nb::kSuccess;
    case nb::riToolInfoReceived: ApplyToolInfo(update); return nb::kSuccess;
    case nb::riExecuteCommand: {
      // Answered at once in a message of its own; the job's envelope stays as it was.
      Envelope answer = update;
      ExecuteHostCommand(*answer.mutable_command());
      // Without a manager the command has still been executed; only its answer is dropped.
      if (InteractionManager* manager = InteractionManager::Instance()) manager->PostUpdate(answer);
      return nb::kSuccess;
    }
    case nb::riSendLEDAnimationToMachine: return SetIdleLedAnimation();
    case nb::riUploadCalibrationDataToServer: mCalibrationUploaded = true; return nb::kSuccess;
    // This case and the next answer the same question. Both raise mHostAnswered, so whoever waits
    // must read the envelope's success field to tell yes from no.
    case nb::riWriteNewTemperatureOnAmbrixClassDevice:
      mEnvelope.set_success(true);
      mEnvelope.set_result(update.result());
      mHostAnswered = true;
      return nb::kSuccess;
    case nb::riDoNotWriteNewTemperatureOnAmbrixClassDevice:
      mEnvelope.set_success(false);
      mEnvelope.set_result(0);
      mHostAnswered = true;
      return nb::kSuccess;
    case nb::riFWUPReconnectedToDevice:
      mSelectedDeviceName = update.device().key();
      mReconnected = true;
      return nb::kSuccess;
    case nb::riMATCUTAbortCut:
      // Both flags follow the value in the update, so one with abort_cut false takes back an
      // earlier abort.
      mAbortRequested = update.abort_cut();
      mAbortByHost = update.abort_cut();
      return nb::kSuccess;
    case nb::riMATCUTPresentCarriage: mPresentCarriage = true; return nb::kSuccess;
    case nb::riMATCUTSimulateLoadButtonPressed: {
      int button = kLoadButton;
      PressSimulatedButton(button);
      return nb::kSuccess;
    }
    case nb::riMATCUTSimulateBrivexButtonPressed: {
      int button = kGoButton;
      PressSimulatedButton(button);
      return nb::kSuccess;
    }
    // Pause and resume are the same button on the machine, so all three statuses end in one
    // identical press.
    case nb::riMATCUTSimulatePauseButtonPressed:
    case nb::riCDTPause:
    case nb::riCDTResume: {
      int button = kPauseButton;
      PressSimulatedButton(button);
      return nb::kSuccess;
    }
    case nb::riMATCUTPerformMakeAgainUnloadForNoMatMaterial: {
      // Set directly instead of through SendStatus: the status came from the host and is only
      // remembered here.
      mLastStatus = nb::riMATCUTPerformMakeAgainUnloadForNoMatMaterial;
      const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
      if (!device) return nb::kSuccess;
      return FinishMaterialAfterCut(*this, *device);
    }
    case nb::riOPENDEVICEUpdatedFirmwareValues:
      if (const std::shared_ptr<BrivexDevice> device = GetCurrentDevice()) {
        // Merging keeps the values the update leaves unset. The pending flag below drops even
        // without a device, so that nothing goes on waiting for values that have nowhere to go.
        device->Record().mutable_firmware_values_v2()->MergeFrom(update.device().firmware_values_v2());
      }
      mFirmwareValuesPending = false;
      return nb::kSuccess;
    case nb::riOPENDEVICESetAnalyticMachineSummary:
      mAnalyticSummary = update.device_analytic_machine_summary();
      mHostAnswered = true;
      return nb::kSuccess;
    case nb::riOPENDEVICEEncryptionSetHelloWebResponse:
      // The text is added to what the member already holds, not assigned over it.
      AppendWithoutQuotes(update.base64_devices_hello_key_response(), mHelloKeyResponse);
      mHelloResponseReceived = true;
      return nb::kSuccess;
    case nb::riOPENDEVICEEncryptionSetWebResponse:
      AppendWithoutQuotes(update.base64_devices_key_response(), mKeyResponse);
      mKeyResponseReceived = true;
      return nb::kSuccess;
    case nb::riCDTAbort: return DeviceAbortCutting();
    default: handled = false; return nb::kSuccess;
  }
}

// Moves the firmware table, the firmware base path and the key out of the envelope's auth data
// into members. The settings are cleared on both ways out, and on failure before SendUpdate, so
// that they do not travel back with later messages.
void IInteraction::TakeSessionSettings() {
  nm::PBUserSettings& settings = *mEnvelope.mutable_auth_data();
  try {
    const std::string tableJson = DecodedText(settings.settings7());
    // A host that sends fields this message type does not know still gets its table read.
    google::protobuf::util::JsonParseOptions options;
    options.ignore_unknown_fields = true;
    // A table the host got wrong leaves the machines without firmware limits; the
    // update options then offer nothing, which is what the host asked for.
    mFirmwareTable.Clear();
    (void)google::protobuf::util::JsonStringToMessage(tableJson, &mFirmwareTable, options);
    mFirmwareBasePath = DecodedText(settings.settings9());
    // Decoded into a local first: if decoding throws, mKeyMaterial keeps its former value,
    // although the table and the base path have already been replaced.
    std::vector<uint8_t> key;
    Encoding::Base64::FromBase64(settings.settings10(), key);
    mKeyMaterial = std::move(key);
  } catch (...) {
    const std::string text = CaughtExceptionText("UNKNOWN error");
    KELVO_LOG(BridgeLogName(), ERROR) << "IInteraction::TakeSessionSettings(): " << text;
    settings.Clear();
    mEnvelope.set_status(nb::riError);
    mEnvelope.set_exception(text);
    SendUpdate();
    return;
  }
  settings.Clear();
}

// Replaces the whole tool selection instead of merging into it, hence the clearing of both maps
// and of mKnifeBlade first. Custom settings and stored pressures reach the device only if one is
// open; the rest is kept in the interaction either way.
void IInteraction::ApplyToolInfo(const Envelope& update) {
  mSelectedTools = update.tool_info();
  mToolTypeByArtType.clear();
  mToolsByArtType.clear();
  mKnifeBlade = false;
  // Either sign of matless cutting is turned into the mode, so that later readers need to look at
  // mat_mode alone.
  if (mSelectedTools.mat_mode() == nb::MAT_MODE_MAT_LESS || mSelectedTools.is_matless()) {
    mSelectedTools.set_mat_mode(nb::MAT_MODE_MAT_LESS);
  }
  mBladeDetectOption =
      mSelectedTools.ignore_detection() ? nb::PBBridgeSelectedTools::BDO_IGNORE : mSelectedTools.blade_detect_options();

  for (const nb::PBToolInfo& tool : mSelectedTools.tools()) {
    // emplace keeps the first tool given for a line: if two tools name the same line, the second
    // changes neither map. It still counts for mKnifeBlade, which one tangential blade anywhere in
    // the list is enough to set.
    mToolTypeByArtType.emplace(tool.line(), tool.tool());
    mToolsByArtType.emplace(tool.line(), tool.tool_from_api());
    if (tool.tool() == nm::TANGENTIAL_BLADE_TT) mKnifeBlade = true;
  }

  if (const std::shared_ptr<BrivexDevice> device = GetCurrentDevice()) {
    // The size check keeps an empty table from wiping the device's tool settings. The speed
    // settings are taken along without a check of their own.
    if (update.tool_info().use_custom_tool_settings() && update.tool_settings_zts().known_settings_size() > 0) {
      device->ToolSettings() = update.tool_settings_zts();
      device->SpeedSettings() = update.speed_settings_zts();
      const int maximum = mSelectedTools.custom_max_commands_over_56();
      // A maximum of 56 changes nothing, 57 is set.
      if (maximum > kLongFramePackedCommands) device->SetMaxPackedCommands(maximum);
    }
    auto& stored = *device->Record().mutable_stored_pressures();
    // Filled only while the device has no rows, so later tool information neither doubles nor
    // replaces them. The accessory type a row arrives with is overwritten by the one its memory
    // position implies.
    if (update.device().stored_pressures_size() > 0 && stored.empty()) {
      for (const nb::PBPressureTableRow& row : update.device().stored_pressures()) {
        nb::PBPressureTableRow& added = *stored.Add();
        added = row;
        added.set_force_accessory_type(AccessoryOfMemoryPosition(row.memory_position()));
      }
    }
  }

  // An override of 9 seconds gives 0, one of 10 is taken as it is.
  mSpinSeconds = mSelectedTools.spin_tool_seconds_override() >= kMinimumSpinSeconds
                     ? mSelectedTools.spin_tool_seconds_override()
                     : 0;
  // Zero and negative overrides give the default of 10 revolutions.
  mSpinRevolutions = mSelectedTools.spin_tool_revolutions_override() > 0
                         ? mSelectedTools.spin_tool_revolutions_override()
                         : kDefaultSpinRevolutions;
  if (update.result() == kKnifeBladeResult || mSelectedTools.force_kb_multi_pass()) mKnifeBlade = true;
  // Unlike the emplace above, this assignment wins over a tool the host gave for the same line. It
  // must stay behind the loop for that.
  if (mSelectedTools.perform_auto_cutoff()) mToolTypeByArtType[nm::AUTO_CUTOFF_TYPE] = nm::AUTO_CUTOFF_TOOL_TT;
  // Raised last, because SendToolArrayAndWait goes on as soon as it sees the flag and then relies
  // on everything above.
  mToolInfoReceived = true;
}

// A line the host named no tool for counts as cut with the drag knife, so callers never see a
// missing entry.
int IInteraction::ToolTypeAtLocation(int artType) const {
  const auto found = mToolTypeByArtType.find(artType);
  return found == mToolTypeByArtType.end() ? nm::DRAG_KNIFE_TT : found->second;
}

// The flags are set from the button's value after the simulated press. They let waits in this
// process see a press made by the host; the load button has no such flag.
int IInteraction::PressSimulatedButton(int& button) {
  SimulateButtonPress(button);
  if (button == kPauseButton) mPausePressed = true;
  if (button == kGoButton) mGoPressed = true;
  return button;
}
