// Wire facts of the device bridge's schema that host and bridge must agree on:
// field numbers and types, enum values, the two progress messages that differ by
// one number, negative enums, unknown numbers, packed flags and the map entry.
#include "NativeModel.Bridge.pb.h"

#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/unknown_field_set.h>

#include <initializer_list>
#include <string>

namespace {

using google::protobuf::DescriptorPool;
using google::protobuf::EnumDescriptor;
using google::protobuf::FieldDescriptor;
using NativeModel::Bridge::PBCommonBridge;

// Holds the generated bridge classes to the wire format in two ways: descriptors looked up by name
// or number are compared with tables of expected facts, and messages are serialised or parsed
// against literal bytes. Each test builds its own messages and shares nothing but constant tables,
// so the tests can run in any order. Bytes takes unsigned char so that values above 0x7F need no
// cast, and copies a range so that zero bytes stay in the string. The byte comparisons rely on the
// C++ library writing known fields in ascending number order.
std::string Bytes(std::initializer_list<unsigned char> bytes) { return std::string(bytes.begin(), bytes.end()); }

// The type of a field as the schema spells it: a scalar name or the full name of
// its message or enum type.
std::string TypeOf(const FieldDescriptor& field) {
  // The declared type is switched on, not the C++ type, because string and bytes share one C++
  // type and would pass for each other.
  switch (field.type()) {
    // For messages and enums type_name() would say just "message" or "enum", which would let a
    // field change to another message or enum unnoticed.
    case FieldDescriptor::TYPE_MESSAGE: return field.message_type()->full_name();
    case FieldDescriptor::TYPE_ENUM: return field.enum_type()->full_name();
    default: return field.type_name();
  }
}

// One expected field. A row fails if the field is renamed, renumbered, given another type, or
// switched between singular and repeated.
struct FieldCase {
  // A name without a dot is looked up in NativeModel.Bridge. A name with a dot is used as it
  // stands, so a message from another package, or a nested one, must be written in full.
  const char* message;
  const char* field;
  int number;
  // Compared with what TypeOf returns, so message and enum types need their full name here, even
  // those in NativeModel.Bridge, for which the message column may leave the package out.
  const char* type;
  bool repeated;
};

// Names for the last column, so that a row can be read without looking up what a bare true or
// false means.
constexpr bool kRepeated = true;
constexpr bool kSingular = false;

// Every envelope field the dispatcher reads or stamps, a sample across the rest of
// the envelope, and the numbers other messages are known by on the wire.
const FieldCase kFieldCases[] = {
    {"PBCommonBridge", "handle", 2, "NativeModel.Bridge.PBInteractionHandle", kSingular},
    {"PBCommonBridge", "interaction", 3, "NativeModel.Bridge.PBInteractionStatus", kSingular},
    {"PBCommonBridge", "mat_id", 5, "string", kSingular},
    {"PBCommonBridge", "status", 6, "NativeModel.Bridge.PBInteractionStatus", kSingular},
    {"PBCommonBridge", "bridge_error", 7, "NativeModel.Bridge.PBBridgeError", kSingular},
    {"PBCommonBridge", "exception", 8, "string", kSingular},
    {"PBCommonBridge", "device", 9, "NativeModel.Bridge.PBBrivexDeviceSerialized", kSingular},
    {"PBCommonBridge", "device_list", 10, "NativeModel.Bridge.PBBrivexDeviceSerialized", kRepeated},
    {"PBCommonBridge", "dial_position", 11, "int32", kSingular},
    {"PBCommonBridge", "tool_info", 14, "NativeModel.Bridge.PBBridgeSelectedTools", kSingular},
    {"PBCommonBridge", "abort_cut", 15, "bool", kSingular},
    {"PBCommonBridge", "progress", 16, "NativeModel.Bridge.PBProgress", kSingular},
    {"PBCommonBridge", "auth_data", 17, "NativeModel.PBUserSettings", kSingular},
    {"PBCommonBridge", "path", 21, "string", kRepeated},
    {"PBCommonBridge", "mat_path_data", 22, "NativeModel.Bridge.PBMatPathData", kSingular},
    {"PBCommonBridge", "result", 25, "int32", kSingular},
    {"PBCommonBridge", "message", 26, "string", kSingular},
    {"PBCommonBridge", "bluetooth_read_data", 30, "bytes", kSingular},
    {"PBCommonBridge", "firmware_version", 39, "double", kSingular},
    {"PBCommonBridge", "plugin_version", 40, "string", kSingular},
    {"PBCommonBridge", "offset", 43, "NativeModel.Bridge.PBFiducialOffset", kSingular},
    {"PBCommonBridge", "fiducial", 44, "NativeModel.Bridge.PBMatFiducialData", kSingular},
    {"PBCommonBridge", "success", 53, "bool", kSingular},
    {"PBCommonBridge", "message_progress", 55, "double", kSingular},
    {"PBCommonBridge", "method_action", 60, "NativeModel.Bridge.PBMethodAction", kSingular},
    {"PBCommonBridge", "tool_expected_v2", 68, "NativeModel.PBToolType", kSingular},
    {"PBCommonBridge", "log_id", 69, "string", kSingular},
    {"PBCommonBridge", "firmware_file", 71, "bytes", kSingular},
    {"PBCommonBridge", "force_accessory_type", 81, "NativeModel.Bridge.PBForceAccessoryType", kSingular},
    {"PBCommonBridge", "execution_plans", 92, "NativeModel.Bridge.PBForceExecutionPlan", kRepeated},
    {"PBCommonBridge", "draw_vectors", 96, "NativeModel.Bridge.PBDrawVectors", kSingular},
    {"PBCommonBridge", "machine_default_states", 97, "NativeModel.PBMachineDefaultStates", kSingular},
    {"PBCommonBridge", "command", 98, "NativeModel.Bridge.PBCommand", kSingular},
    {"PBCommonBridge", "backlash_execution", 100, "NativeModel.Bridge.PBBacklashExecution", kSingular},
    {"PBCommonBridge", "recording_repo", 101, "NativeModel.PBDataRepo", kSingular},
    {"PBCommonBridge", "unit_devices_state", 102, "NativeModel.Bridge.PBUnitDevicesState", kSingular},
    {"PBCommonBridge", "matcut_execution_plan", 103, "NativeModel.Bridge.PBMatCutExecutionPlan", kSingular},
    {"PBCommonBridge", "machine_modes", 104, "NativeModel.PBMachineMode", kRepeated},
    {"PBCommonBridge", "orvida_home_theta_result", 108, "NativeModel.Bridge.PBBrivexToolZTS", kSingular},
    {"PBCommonBridge", "material_selected_payload", 111, "NativeModel.Bridge.PBMaterialSelected", kSingular},
    {"PBCommonBridge", "cdt_test_patterns", 115, "NativeModel.Bridge.PBCDTTestPatternsModel", kSingular},
    {"PBCommonBridge", "reported_bridge_error", 119, "NativeModel.Bridge.PBBridgeApiError", kSingular},
    {"PBCommonBridge", "device_path_payload", 123, "NativeModel.Bridge.PBDevicePath", kSingular},
    {"PBCommonBridge", "raw_custom_command", 126, "NativeModel.Bridge.PBRawCommandRequestResponse", kSingular},
    {"PBCommonBridge", "accessory_v2", 127, "NativeModel.Bridge.PBAccessoryV2", kSingular},
    {"PBCommonBridge", "fiducial_scan_notification", 130, "NativeModel.Bridge.PBFiducialScanNotification", kRepeated},
    {"PBCommonBridge", "customer_theta", 131, "NativeModel.Bridge.PBCustomerTheta", kSingular},
    {"PBCommonBridge", "feature_flags", 132, "NativeModel.Bridge.PBFeatureFlag", kRepeated},
    {"PBInteractionHandle", "current_interaction", 4, "NativeModel.Bridge.PBInteractionStatus", kSingular},
    {"PBProgress", "cut", 1, "NativeModel.Bridge.PBCommonToolCut", kSingular},
    {"PBProgress", "total_bytes_sent_since_open", 39, "int64", kSingular},
    {"PBProgress", "total_bytes_received_since_open_encrypted", 42, "int64", kSingular},
    {"PBProgress", "buffer_current_count", 49, "int64", kSingular},
    {"PBProgress", "current_mat_mode", 50, "NativeModel.Bridge.PBMatMode", kSingular},
    {"PBProgress", "max_packed_commands", 53, "int32", kSingular},
    {"PBMaterialSelected", "mat_width", 12, "double", kSingular},
    {"PBMaterialSelected", "machine_margins", 14, "NativeModel.Bridge.PBMachineMargins", kSingular},
    {"PBCalibrationCutResult", "selected_y", 1, "string", kSingular},
    {"PBBrivexDeviceSerialized", "device_type_enum", 25, "NativeModel.PBMachineType", kSingular},
    {"PBBrivexDeviceSerialized", "key", 27, "string", kSingular},
    {"PBBrivexDeviceSerialized", "stored_pressures", 46, "NativeModel.Bridge.PBPressureTableRow", kRepeated},
    {"PBBrivexDeviceSerialized", "fiducial_sensor_should_be_recalibrated", 72, "bool", kSingular},
    {"PBAck", "fifo_count", 7, "bytes", kSingular},
    {"PBAck", "bridge_error_enum", 11, "NativeModel.Bridge.PBBridgeApiError", kSingular},
    {"PBSetMachineState", "ack", 16, "NativeModel.Bridge.PBAck", kSingular},
    {"PBMatPathData", "image_data", 10, "NativeModel.Bridge.PBMatPathData", kRepeated},
    {"PBMatPathData", "total_v3", 47, "uint64", kSingular},
    {"PBMatPathData", "sent_v3", 49, "int64", kSingular},
    {"PBMatPathData", "quadrant", 56, "int32", kSingular},
    {"PBMatCutExecutionPlan", "sorting_distances", 7, "NativeModel.Bridge.PBSortingDistances", kSingular},
    {"PBBridgeSelectedTools", "blade_align_options", 24, "NativeModel.Bridge.PBBridgeSelectedTools.PBBladeAlignOptions",
     kSingular},
    {"PBBridgeSelectedTools", "custom_bezier_tolerance", 28, "double", kSingular},
    {"PBToolInfo", "use_custom_offset", 9, "bool", kSingular},
    {"PBDrawVectors", "in_blade_angle", 7, "double", kSingular},
    {"PBDrawVector", "command_number", 5, "int32", kSingular},
    {"PBDevicePath", "bladeOffset", 3, "double", kSingular},
    {"PBForceCurve", "measure_twice", 11, "NativeModel.Bridge.PBForceCurve.PBMeasureTwice", kSingular},
    {"NativeModel.PBSize", "height", 1, "double", kSingular},
    {"NativeModel.PBSize", "width", 2, "double", kSingular},
    {"NativeModel.PBUserSettings", "settings8", 10, "string", kSingular},
    {"NativeModel.PBUserSettings", "settings10", 12, "string", kSingular},
    {"NativeModel.PBModeApi", "pressure", 12, "int32", kSingular},
    {"NativeModel.PBMachineFirmwareValuesApi", "rollerPenStepper01", 17, "int32", kSingular},
    {"NativeModel.PBMachineFirmwareValuesApi", "auxStepper16", 80, "int32", kSingular},
    {"NativeModel.PBMachineFirmwareValuesApi", "tHomeCalibration", 171, "int32", kSingular},
    {"NativeModel.PBMachineFirmwareValuesApi", "tBias3", 187, "int32", kSingular},
    {"NativeModel.PBMachineFirmwareValuesApi", "adjustYCutDrawMargins", 196, "int32", kSingular},
    {"NativeModel.PBMachineFirmwareValuesApi", "sensorIgnoreFlags", 238, "int32", kSingular},
    {"NativeModel.PBMachineFirmwareValuesApi", "firmwareVersion", 996, "string", kSingular},
    {"NativeModel.PBMachineFirmwareValuesApi", "maxValue", 999, "int32", kSingular},
};

// Walks the table through reflection, so that a new row needs no code of its own. A failed ASSERT
// leaves the test at that row and the rows after it are not checked, while a failed EXPECT lets
// the loop go on.
TEST(BridgeSchemaTest, FieldsKeepTheirWireNumbersAndTypes) {
  // The pool of the schemas compiled into this binary; it finds messages by full name, which is
  // why the package must be completed below.
  const DescriptorPool* pool = DescriptorPool::generated_pool();
  for (const FieldCase& c : kFieldCases) {
    std::string messageName = c.message;
    // "PBProgress" becomes "NativeModel.Bridge.PBProgress", while "NativeModel.PBSize" already has
    // a dot and is left alone.
    if (messageName.find('.') == std::string::npos) messageName = "NativeModel.Bridge." + messageName;
    SCOPED_TRACE(messageName + "." + c.field);
    const auto* message = pool->FindMessageTypeByName(messageName);
    // The lookup gives null for an unknown name, so a renamed or removed message has to stop the
    // test before the pointer is used.
    ASSERT_NE(message, nullptr);
    const FieldDescriptor* field = message->FindFieldByName(c.field);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->number(), c.number);
    EXPECT_EQ(TypeOf(*field), c.type);
    // is_repeated() matters on its own because the number and the type stay the same when a field
    // turns from singular to repeated.
    EXPECT_EQ(field->is_repeated(), c.repeated);
  }
}

// Gaps in the numbering are part of the agreement too: a field or value added at one of these
// numbers fails here. The test of unknown numbers below depends on some of them, namely fields 42
// and 106 and status 160, staying without a name.
TEST(BridgeSchemaTest, UnusedNumbersCarryNoField) {
  const auto* envelope = PBCommonBridge::descriptor();
  // The number is streamed into the message because the loop has no trace, and a failure would
  // otherwise not say which number was taken.
  for (int number : {1, 4, 12, 13, 42, 54, 94, 106, 114}) {
    EXPECT_EQ(envelope->FindFieldByNumber(number), nullptr) << number;
  }
  const auto* status = NativeModel::Bridge::PBInteractionStatus_descriptor();
  // 159 to 161 lie just below riFiducialEdgeScanning, which the enum table holds at 162, so values
  // closing up or sliding down into the gap are caught.
  for (int number : {7, 100, 159, 160, 161, 702, 1201}) {
    EXPECT_EQ(status->FindValueByNumber(number), nullptr) << number;
  }
  const auto* error = NativeModel::Bridge::PBBridgeError_descriptor();
  // Negative numbers can have gaps as well: these two come just before kDeviceTimeout at -18.
  EXPECT_EQ(error->FindValueByNumber(-16), nullptr);
  EXPECT_EQ(error->FindValueByNumber(-17), nullptr);
}

// Checks membership in a oneof, which the wire bytes do not show: a field has the same encoding
// inside and outside one. What changes is the behaviour, since setting one member clears the
// others.
TEST(BridgeSchemaTest, OriginCommandsSitInTheirOneofs) {
  const auto* command = NativeModel::Bridge::PBCommand::descriptor();
  for (const char* name : {"ulmar", "clv_class", "set_platform_sequence", "tams"}) {
    const FieldDescriptor* field = command->FindFieldByName(name);
    ASSERT_NE(field, nullptr) << name;
    // Null means the field stands outside any oneof. It is asserted first because the name is read
    // through this pointer on the next line.
    ASSERT_NE(field->containing_oneof(), nullptr) << name;
    EXPECT_EQ(field->containing_oneof()->name(), "command") << name;
  }
  // Outside the oneof, success can be set together with whichever command is chosen, without
  // clearing it.
  EXPECT_EQ(command->FindFieldByName("success")->containing_oneof(), nullptr);
  const auto* ulmar = NativeModel::Bridge::PBUlmarOriginCommand::descriptor();
  // Found by number and then checked by name, so that a different field placed at 6 is told apart
  // from a missing one.
  const FieldDescriptor* setState = ulmar->FindFieldByNumber(6);
  ASSERT_NE(setState, nullptr);
  EXPECT_EQ(setState->name(), "set_machine_state");
  ASSERT_NE(setState->containing_oneof(), nullptr);
  EXPECT_EQ(setState->containing_oneof()->name(), "allowed");
}

// One expected enum value. Renumbering a listed value fails the test, while values that have no
// row go unchecked.
struct EnumCase {
  // Always the full name with its package: the enum test adds no prefix, unlike the field test.
  const char* enumName;
  const char* value;
  // Signed, since several of these enums have values below zero, such as -121 in
  // NativeModel.PBMachineType.
  int number;
};

// A sample from each enum, not a full list. A value added to the schema does not need a row here
// for the test to keep passing.
const EnumCase kEnumCases[] = {
    {"NativeModel.Bridge.PBInteractionStatus", "riError", 0},
    {"NativeModel.Bridge.PBInteractionStatus", "riCloseInteraction", 3},
    {"NativeModel.Bridge.PBInteractionStatus", "riPing", 4},
    {"NativeModel.Bridge.PBInteractionStatus", "riCloseInteractionSuccess", 6},
    {"NativeModel.Bridge.PBInteractionStatus", "riMaterialSelected", 134},
    {"NativeModel.Bridge.PBInteractionStatus", "riGetUnitDeviceState", 138},
    {"NativeModel.Bridge.PBInteractionStatus", "riExecuteCommand", 142},
    {"NativeModel.Bridge.PBInteractionStatus", "riSendLEDAnimationToMachine", 148},
    {"NativeModel.Bridge.PBInteractionStatus", "riAssociateBluetoothNamesWithMachineTypes", 150},
    {"NativeModel.Bridge.PBInteractionStatus", "riInteractionClosedDueToStartingNewInteraction", 153},
    {"NativeModel.Bridge.PBInteractionStatus", "riSetCommandTimeout4x", 157},
    {"NativeModel.Bridge.PBInteractionStatus", "riFiducialEdgeScanning", 162},
    {"NativeModel.Bridge.PBInteractionStatus", "riSetFeatureFlags", 172},
    {"NativeModel.Bridge.PBInteractionStatus", "riTVXC", 400},
    {"NativeModel.Bridge.PBInteractionStatus", "riFWUP", 500},
    {"NativeModel.Bridge.PBInteractionStatus", "riMATCUT", 700},
    {"NativeModel.Bridge.PBInteractionStatus", "riMATCUTSimulatePauseButtonPressed", 721},
    {"NativeModel.Bridge.PBInteractionStatus", "riMATCUTUseV2", 725},
    {"NativeModel.Bridge.PBInteractionStatus", "riSINGREQ", 1000},
    {"NativeModel.Bridge.PBInteractionStatus", "riOPENDEVICEInteraction", 1200},
    {"NativeModel.Bridge.PBInteractionStatus", "riDISCOVERPAIR", 1900},
    {"NativeModel.Bridge.PBInteractionStatus", "riThetaBias", 2300},
    {"NativeModel.Bridge.PBInteractionStatus", "riCleaningDeepActive", 2922},
    {"NativeModel.Bridge.PBMethodAction", "NONE_MA", 0},
    {"NativeModel.Bridge.PBMethodAction", "GET_OPEN_DEVICE_MA", 10},
    {"NativeModel.Bridge.PBMethodAction", "STOP_BRIDGE_MA", 13},
    {"NativeModel.Bridge.PBMethodAction", "EXECUTE_RAW_COMMAND", 33},
    {"NativeModel.Bridge.PBMethodAction", "DECRYPT_AES_PATH_MA", 36},
    {"NativeModel.Bridge.PBBridgeError", "kUnknownError", 0},
    {"NativeModel.Bridge.PBBridgeError", "kSuccess", 1},
    {"NativeModel.Bridge.PBBridgeError", "kPartialSuccess", 4},
    {"NativeModel.Bridge.PBBridgeError", "kDeviceNotOpen", -10},
    {"NativeModel.Bridge.PBBridgeError", "kDeviceTimeout", -18},
    {"NativeModel.Bridge.PBBridgeError", "kInvalidJSON", -21},
    {"NativeModel.Bridge.PBBridgeError", "kCutMachineSendingNacksForOverNSeconds", -53},
    {"NativeModel.Bridge.PBMatMode", "MAT_MODE_NORMAL_MAT_DRAFT", -1},
    {"NativeModel.Bridge.PBMatMode", "MAT_MODE_CARD_MAT", 2},
    {"NativeModel.Bridge.PBUnitDevicesState", "UDS_ENABLE_ONLY_UNIT_DEVICES", 3},
    {"NativeModel.Bridge.PBWebRequestMethod", "HTTP_PUT_WRM", 4},
    {"NativeModel.Bridge.PBFeatureFlag", "SABREL_FF", 1},
    {"NativeModel.Bridge.PBBladeAngleResetConfig", "BAR_HONOR_START_LOCATION", 3},
    {"NativeModel.Bridge.PBPathToPointsExportAlgorithm", "PTP_FORCE_USE_DRAGKNIFE_ZERO_OFFSET", 5},
    {"NativeModel.Bridge.PBVectorToMachineSorting", "VTMS_CSI_Y_DECREASING", 8},
    {"NativeModel.Bridge.PBBacklashCalibrationType", "CUT_DRAW_BLT", 4},
    {"NativeModel.Bridge.PBDeviceButton", "DB_POWER", 8},
    {"NativeModel.Bridge.PBDeviceLEDState", "DLEDS_CURRENT", 255},
    {"NativeModel.Bridge.PBDrawVectorType", "DVT_END_PATH", 9},
    {"NativeModel.Bridge.PBBridgeApiError", "BRIDGE_CLOSED_CONNECTION_DUE_TO_UNABLE_TO_COMMUNICATE", -1},
    {"NativeModel.Bridge.PBBridgeApiError", "INCOMING_CMD_DROPPED", 60},
    {"NativeModel.Bridge.PBBridgeApiError", "FINAL_ERROR_CODE", 255},
    {"NativeModel.Bridge.PBForceAccessoryType", "LOW_ACC_MATLESS_FAT", 5},
    {"NativeModel.PBMachineType", "TREVAST_230_MT", -121},
    {"NativeModel.PBMachineType", "NOT_IMPORTANT_MT", 0},
    {"NativeModel.PBMachineType", "ULMAR_MT", 7},
    {"NativeModel.PBMachineType", "LIRRETXL_MT", 19},
    {"NativeModel.PBToolType", "AUTO_CUTOFF_TOOL_TT", 100},
    {"NativeModel.PBArtType", "AUTO_CUTOFF_TYPE", 98},
    {"NativeModel.PBMachineClass", "MC_CALVEX", 4},
};

// Works like the field test, one row at a time. Looking the value up by name and comparing its
// number catches a shifted value, even where another name has taken over the old number.
TEST(BridgeSchemaTest, EnumValuesKeepTheirWireNumbers) {
  const DescriptorPool* pool = DescriptorPool::generated_pool();
  for (const EnumCase& c : kEnumCases) {
    SCOPED_TRACE(std::string(c.enumName) + "." + c.value);
    const EnumDescriptor* type = pool->FindEnumTypeByName(c.enumName);
    ASSERT_NE(type, nullptr);
    // Searched within the enum's own descriptor, so a value of the same name in another enum
    // cannot satisfy the row.
    const auto* value = type->FindValueByName(c.value);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->number(), c.number);
  }
}

// PBCommonToolCut lacks line_type, so its sent_v3 and total_v3 are 8 and 9 where
// PBCommonTool has them at 9 and 10.
TEST(BridgeSchemaTest, CutProgressSitsOneNumberLowerThanToolProgress) {
  // The same two values go into both messages, so that any difference in the bytes comes from the
  // field numbers alone.
  NativeModel::Bridge::PBCommonToolCut cut;
  cut.set_sent_v3(5);
  cut.set_total_v3(6);
  // A tag is the field number shifted left by three bits plus the wire type, which is 0 for a
  // varint. Field 8 gives 0x40 and field 9 gives 0x48, each followed by its value in one byte.
  EXPECT_EQ(cut.SerializeAsString(), Bytes({0x40, 0x05, 0x48, 0x06}));

  NativeModel::Bridge::PBCommonTool tool;
  tool.set_sent_v3(5);
  tool.set_total_v3(6);
  // Here sent_v3 is field 9 and total_v3 field 10, so the tags are 0x48 and 0x50. The tag 0x48
  // thus means total_v3 in the cut message and sent_v3 in this one.
  EXPECT_EQ(tool.SerializeAsString(), Bytes({0x48, 0x05, 0x50, 0x06}));

  // Read as the other message, the cut's counters land one field off.
  NativeModel::Bridge::PBCommonTool misread;
  // The parse succeeds because the numbers and wire types are valid in both messages. Mixing up
  // the two types therefore raises no error and shows only in the values.
  ASSERT_TRUE(misread.ParseFromString(cut.SerializeAsString()));
  EXPECT_EQ(misread.line_type(), 5);
  EXPECT_EQ(misread.sent_v3(), 6);
  // The cut's bytes hold no field 10, so total_v3 keeps its default of 0.
  EXPECT_EQ(misread.total_v3(), 0);
}

// An enum is written as a varint of its value sign-extended to 64 bits. At seven bits a byte, a
// negative number fills ten bytes however small it is, and a reader that expects five at most
// would lose its place.
TEST(BridgeSchemaTest, NegativeEnumsTakeTenByteVarints) {
  PBCommonBridge envelope;
  envelope.set_bridge_error(NativeModel::Bridge::kInvalidJSON);
  const std::string wire = envelope.SerializeAsString();
  // 0x38 is field 7 as a varint. The low byte of -21 is 0xEB: its low seven bits are 0x6B, and the
  // continuation bit makes that 0xEB again. Eight bytes of 0xFF carry the next 56 bits, and the
  // last byte, 0x01, holds bit 63.
  EXPECT_EQ(wire, Bytes({0x38, 0xEB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}));
  PBCommonBridge parsed;
  ASSERT_TRUE(parsed.ParseFromString(wire));
  // Reading drops the extension again: the low 32 bits give back -21, not a large positive number.
  EXPECT_EQ(parsed.bridge_error(), -21);

  NativeModel::Bridge::PBMaterialSelected material;
  material.set_mat_mode(NativeModel::Bridge::MAT_MODE_NORMAL_MAT_DRAFT);
  // 0x30 is field 6 as a varint. All bits of -1 are set, so nine bytes of 0xFF carry 63 of them
  // and 0x01 the last.
  EXPECT_EQ(material.SerializeAsString(), Bytes({0x30, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}));
}

// Numbers the schema leaves unused must survive a parse and a re-serialisation,
// and an enum number without a name stays as it was sent.
TEST(BridgeSchemaTest, UnknownNumbersAreCarriedThrough) {
  // Varints hold their low seven bits first: 0xA0 0x01 is 32 + 1 * 128 = 160. The two-byte tags
  // work the same way: 0xD0 0x02 is 80 + 2 * 128 = 336, which is 42 * 8 + 0, and 0xD2 0x06 is 82 +
  // 6 * 128 = 850, which is 106 * 8 + 2, where wire type 2 means length-delimited.
  const std::string wire = Bytes({
      0x30, 0xA0, 0x01,                // status (6) = 160, a number without a name
      0xD0, 0x02, 0x07,                // field 42, varint 7
      0xD2, 0x06, 0x03, 'a', 'b', 'c'  // field 106, bytes "abc"
  });
  PBCommonBridge envelope;
  ASSERT_TRUE(envelope.ParseFromString(wire));
  // The number is kept in the field itself, as for an open enum. A closed enum would move it to
  // the unknown fields and leave status at its default.
  EXPECT_EQ(envelope.status(), 160);

  const auto& unknown = envelope.GetReflection()->GetUnknownFields(envelope);
  // Two and not three: status is not among them. The count is asserted because the lines below
  // index into the set.
  ASSERT_EQ(unknown.field_count(), 2);
  EXPECT_EQ(unknown.field(0).number(), 42);
  EXPECT_EQ(unknown.field(0).varint(), 7u);
  EXPECT_EQ(unknown.field(1).number(), 106);
  // The set knows no schema, so the content comes back as raw bytes; whether they were a string,
  // bytes or a nested message cannot be told.
  EXPECT_EQ(unknown.field(1).length_delimited(), "abc");

  // The library writes unknown fields after the known ones, in the order they came. The input has
  // the known field first, so the output can match it byte for byte; with a known field behind
  // field 42 the order would differ.
  EXPECT_EQ(envelope.SerializeAsString(), wire);
}

// Packed, a repeated field is one length-delimited record with the values back to back, rather
// than a tag before each value.
TEST(BridgeSchemaTest, FeatureFlagsArePacked) {
  PBCommonBridge envelope;
  envelope.add_feature_flags(NativeModel::Bridge::SABREL_FF);
  envelope.add_feature_flags(NativeModel::Bridge::DEFAULT_FF);
  envelope.add_feature_flags(NativeModel::Bridge::SABREL_FF);
  // The tag 0xA2 0x08 is 34 + 8 * 128 = 1058, which is 132 * 8 + 2. The length 3 follows, then the
  // values 1, 0, 1: order and duplicates are kept, and a zero inside the list is written like any
  // other value.
  EXPECT_EQ(envelope.SerializeAsString(), Bytes({0xA2, 0x08, 0x03, 0x01, 0x00, 0x01}));

  // A peer that writes the flags unpacked is still understood.
  PBCommonBridge unpacked;
  // Here each value has its own tag, 0xA0 0x08, which is 1056 = 132 * 8 + 0. The wire type tells
  // the parser which of the two forms it is reading.
  ASSERT_TRUE(unpacked.ParseFromString(Bytes({0xA0, 0x08, 0x01, 0xA0, 0x08, 0x00})));
  ASSERT_EQ(unpacked.feature_flags_size(), 2);
  EXPECT_EQ(unpacked.feature_flags(0), NativeModel::Bridge::SABREL_FF);
  EXPECT_EQ(unpacked.feature_flags(1), NativeModel::Bridge::DEFAULT_FF);
}

// On the wire a map is a repeated message with the key as field 1 and the value as field 2. A peer
// without map support can read it through such a message, so the entry's numbers and types matter
// as much as the field's own.
TEST(BridgeSchemaTest, BluetoothNameMapUsesItsEntryMessage) {
  const FieldDescriptor* field = PBCommonBridge::descriptor()->FindFieldByNumber(116);
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(field->is_map());
  const auto* entry = field->message_type();
  // The schema compiler makes this nested message itself, naming it after the field in camel case
  // with "Entry" added. Renaming the map field therefore renames the entry too.
  EXPECT_EQ(entry->full_name(), "NativeModel.Bridge.PBCommonBridge.BluetoothNameToMachineTypeEntry");
  EXPECT_EQ(entry->FindFieldByNumber(1)->name(), "key");
  EXPECT_EQ(entry->FindFieldByNumber(1)->type(), FieldDescriptor::TYPE_STRING);
  EXPECT_EQ(entry->FindFieldByNumber(2)->name(), "value");
  EXPECT_EQ(entry->FindFieldByNumber(2)->enum_type()->full_name(), "NativeModel.PBMachineType");

  // One entry is enough, and keeps the bytes predictable: the order in which a map's entries are
  // serialised is not fixed.
  PBCommonBridge envelope;
  (*envelope.mutable_bluetooth_name_to_machine_type())["BT-7"] = NativeModel::BRELLOC_MT;
  // The tag 0xA2 0x07 is 34 + 7 * 128 = 930, which is 116 * 8 + 2. The entry takes 8 bytes: 0x0A,
  // the length 4 and the four letters of the key, then 0x10 and 0x0E, the machine type's number
  // 14.
  EXPECT_EQ(envelope.SerializeAsString(), Bytes({0xA2, 0x07, 0x08, 0x0A, 0x04, 'B', 'T', '-', '7', 0x10, 0x0E}));
}

}  // namespace
