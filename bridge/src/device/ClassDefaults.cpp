// The seven class default sets.
#include "device/ClassDefaults.h"

#include <vector>

namespace nm = NativeModel;

namespace {

// Initialised by position, width first: {12, 24} is written as width 12 and height 24.
struct MatSize {
  double width;
  double height;
};

// One constant of this type holds everything Apply writes for a class. The sets below name their
// fields with designated initialisers, which C++ requires in declaration order, so a field moved
// here must move in all seven sets, and one left out of a set silently becomes zero, false or an
// empty list.
struct ClassDefaults {
  nm::PBMachineClass machineClass;
  std::vector<nm::PBMachineType> machineTypes;
  std::vector<nm::PBArtType> artTypes;
  std::vector<MatSize> matSizes;
  bool supportsVistagrid;
  // Goes into the machine mode, while supportsMatlessCuttingOnDevice goes into the device record
  // itself; the two hold the same value in each of the seven sets.
  bool supportsMatlessCutting;
  bool canAutoloadMaterial;
  bool supportsTvxCalibration;
  bool supportsParallelOffsetCalibration;
  bool supportsCartridges;
  nm::PBAvailableHeadType headTypes;
  bool allowsVirtualButtons;
  bool supportsMatlessCuttingOnDevice;
  bool hasDial;
  bool supportsResumeFromBeginning;
};

constexpr nm::PBArtType kCut = nm::CUT_ART_TYPE;
constexpr nm::PBArtType kDraw = nm::DRAW_ART_TYPE;
constexpr nm::PBArtType kPrint = nm::PRINT_ART_TYPE;
constexpr nm::PBArtType kScore = nm::SCORE_ART_TYPE;

// clang-format off
const ClassDefaults kOstreler = {
    .machineClass = nm::MC_OSTRELER,
    .machineTypes = {nm::ULMAR_MT, nm::FENRIK_MT, nm::FENRIK2_MT, nm::DASTRO_MT, nm::TAMSEL_MT},
    .artTypes = {kCut, kDraw, kScore, kPrint},
    .matSizes = {{12, 12}, {12, 24}},
    .supportsVistagrid = false, .supportsMatlessCutting = false, .canAutoloadMaterial = false,
    .supportsTvxCalibration = true, .supportsParallelOffsetCalibration = false, .supportsCartridges = true,
    .headTypes = nm::CLAMP_A_B_AHT,
    .allowsVirtualButtons = false, .supportsMatlessCuttingOnDevice = false,
    .hasDial = true, .supportsResumeFromBeginning = true};

// Perforate appears twice: the list goes to hosts as they have always received it.
const ClassDefaults kKrennit = {
    .machineClass = nm::MC_KRENNIT,
    .machineTypes = {nm::ORVIDA_MT},
    .artTypes = {kCut, kDraw, kScore, nm::ENGRAVE_ART_TYPE, nm::PERFORATE_ART_TYPE, nm::WAVE_ART_TYPE,
                  nm::DEBOSS_ART_TYPE, nm::PERFORATE_ART_TYPE, kPrint},
    .matSizes = {{12, 12}, {12, 24}},
    .supportsVistagrid = true, .supportsMatlessCutting = false, .canAutoloadMaterial = false,
    .supportsTvxCalibration = true, .supportsParallelOffsetCalibration = true, .supportsCartridges = false,
    .headTypes = nm::CLAMP_A_B_AHT,
    .allowsVirtualButtons = true, .supportsMatlessCuttingOnDevice = false,
    .hasDial = false, .supportsResumeFromBeginning = true};

const ClassDefaults kLirret = {
    .machineClass = nm::MC_LIRRET,
    .machineTypes = {nm::LIRRET_MT},
    .artTypes = {kCut, kDraw},
    .matSizes = {{4, 12}, {4, 24}, {4, 48}},
    .supportsVistagrid = false, .supportsMatlessCutting = true, .canAutoloadMaterial = true,
    .supportsTvxCalibration = false, .supportsParallelOffsetCalibration = false, .supportsCartridges = false,
    .headTypes = nm::CLAMP_A_AHT,
    .allowsVirtualButtons = true, .supportsMatlessCuttingOnDevice = true,
    .hasDial = false, .supportsResumeFromBeginning = false};

// Shares MC_LIRRET with kLirret, so the class alone does not tell the two apart. The differences
// are the machine type, mats 8.5 wide instead of 4, and TVX calibration being supported.
const ClassDefaults kLirretXl = {
    .machineClass = nm::MC_LIRRET,
    .machineTypes = {nm::LIRRETXL_MT},
    .artTypes = {kCut, kDraw},
    .matSizes = {{8.5, 12}, {8.5, 24}, {8.5, 48}},
    .supportsVistagrid = false, .supportsMatlessCutting = true, .canAutoloadMaterial = true,
    .supportsTvxCalibration = true, .supportsParallelOffsetCalibration = false, .supportsCartridges = false,
    .headTypes = nm::CLAMP_A_AHT,
    .allowsVirtualButtons = true, .supportsMatlessCuttingOnDevice = true,
    .hasDial = false, .supportsResumeFromBeginning = false};

const ClassDefaults kTamsel = {
    .machineClass = nm::MC_TAMSEL,
    .machineTypes = {nm::TAMSEL_MT},
    .artTypes = {kCut, kDraw, kScore},
    .matSizes = {{12, 12}, {12, 24}},
    .supportsVistagrid = false, .supportsMatlessCutting = true, .canAutoloadMaterial = true,
    .supportsTvxCalibration = true, .supportsParallelOffsetCalibration = false, .supportsCartridges = false,
    .headTypes = nm::CLAMP_A_B_AHT,
    .allowsVirtualButtons = true, .supportsMatlessCuttingOnDevice = true,
    .hasDial = false, .supportsResumeFromBeginning = false};

// The empty art and mat lists make Apply's loops add nothing, while the thirteen machine types are
// still listed and each flag is still written as false, replacing a true left from before.
const ClassDefaults kCalvex = {
    .machineClass = nm::MC_CALVEX,
    .machineTypes = {nm::CLV_APP_MODE_MT, nm::CLV_CV6_120_MT, nm::CLV_CV9_120_MT, nm::CLV_CV12_120_MT,
                      nm::CLV_CV6_230_MT, nm::CLV_CV9_230_MT, nm::CLV_CV12_230_MT, nm::AMBRIX_MT, nm::AMBRIX_APP_MT,
                      nm::AMBRIX_APP_230_MT, nm::AMBRIX_230_MT, nm::ZAVRIN_APP_MT, nm::ZAVRIN_MT},
    .artTypes = {},
    .matSizes = {},
    .supportsVistagrid = false, .supportsMatlessCutting = false, .canAutoloadMaterial = false,
    .supportsTvxCalibration = false, .supportsParallelOffsetCalibration = false, .supportsCartridges = false,
    .headTypes = nm::NONE_AHT,
    .allowsVirtualButtons = false, .supportsMatlessCuttingOnDevice = false,
    .hasDial = false, .supportsResumeFromBeginning = false};

// Same as kCalvex except for the machine class and the single machine type.
const ClassDefaults kCartAdapter = {
    .machineClass = nm::MC_CART_ADAPTER,
    .machineTypes = {nm::CART_ADAPTER_MT},
    .artTypes = {},
    .matSizes = {},
    .supportsVistagrid = false, .supportsMatlessCutting = false, .canAutoloadMaterial = false,
    .supportsTvxCalibration = false, .supportsParallelOffsetCalibration = false, .supportsCartridges = false,
    .headTypes = nm::NONE_AHT,
    .allowsVirtualButtons = false, .supportsMatlessCuttingOnDevice = false,
    .hasDial = false, .supportsResumeFromBeginning = false};
// clang-format on

void Apply(const ClassDefaults& defaults, DeviceRecord& record) {
  record.set_machine_class(defaults.machineClass);
  // Creates the mode when the record has none and otherwise returns the existing one, which is why
  // the loops below add to what it already lists.
  nm::PBMachineMode* mode = record.mutable_machine_mode();
  for (const nm::PBMachineType type : defaults.machineTypes) mode->add_machinetypes(type);
  for (const nm::PBArtType art : defaults.artTypes) mode->add_arttypes(art);
  for (const MatSize& size : defaults.matSizes) {
    nm::PBMatSize* mat = mode->add_matsizes();
    mat->set_width(size.width);
    mat->set_height(size.height);
  }
  // From here on plain setters overwrite. Applying Ostreler and then Tamsel to one record
  // therefore leaves four mat sizes, 12 by 12 and 12 by 24 twice, but has_dial false, as Tamsel
  // has it.
  mode->set_supportsvistagrid(defaults.supportsVistagrid);
  mode->set_supportsmatlesscutting(defaults.supportsMatlessCutting);
  mode->set_canautoloadmaterial(defaults.canAutoloadMaterial);
  mode->set_supportstvxcalibration(defaults.supportsTvxCalibration);
  mode->set_supportsparalleloffsetcalibration(defaults.supportsParallelOffsetCalibration);
  mode->set_supportscartridges(defaults.supportsCartridges);
  record.set_available_head_types(defaults.headTypes);
  record.set_allows_virtual_buttons(defaults.allowsVirtualButtons);
  record.set_supports_matless_cutting(defaults.supportsMatlessCuttingOnDevice);
  record.set_has_dial(defaults.hasDial);
  record.set_supports_resume_from_beginning(defaults.supportsResumeFromBeginning);
}

// Accepts 13 values: -114 and the 12 from -112 to -101. So -105 passes, while -113 lies in the gap
// and -100, the cart adapter, is just past the upper end.
bool IsHeatPress(int machineType) { return machineType == -114 || (machineType >= -112 && machineType <= -101); }

}  // namespace

// These seven write a set as it stands: they neither read device_type_bt nor touch
// supports_fast_mode, which ApplyMachineTypeDefaults adds for some types.
void ApplyOstrelerClassDefaults(DeviceRecord& record) { Apply(kOstreler, record); }
void ApplyKrennitClassDefaults(DeviceRecord& record) { Apply(kKrennit, record); }
void ApplyLirretClassDefaults(DeviceRecord& record) { Apply(kLirret, record); }
void ApplyLirretXlClassDefaults(DeviceRecord& record) { Apply(kLirretXl, record); }
void ApplyTamselClassDefaults(DeviceRecord& record) { Apply(kTamsel, record); }
void ApplyCalvexClassDefaults(DeviceRecord& record) { Apply(kCalvex, record); }
void ApplyCartAdapterClassDefaults(DeviceRecord& record) { Apply(kCartAdapter, record); }

// LoadDeviceRecord calls this before it replaces the machine mode with the loaded record's, so
// there only the class, head types and device flags set here last. device_type_bt must already be
// in the record, because it alone picks the set.
void ApplyMachineTypeDefaults(DeviceRecord& record) {
  const int machineType = record.device_type_bt();
  switch (machineType) {
    case nm::ULMAR_MT:
    case nm::FENRIK_MT:
    case nm::BLUETOOTH_MODULE_MT: ApplyOstrelerClassDefaults(record); return;
    case nm::DASTRO_MT:
      ApplyOstrelerClassDefaults(record);
      // Must follow the set, whose own CLAMP_A_B_AHT would otherwise overwrite the narrower value.
      record.set_available_head_types(nm::CLAMP_A_AHT);
      return;
    case nm::FENRIK2_MT:
      ApplyOstrelerClassDefaults(record);
      // Fast mode is not part of ClassDefaults, so the types that get it set it here; for the
      // others the field keeps whatever the record held.
      record.set_supports_fast_mode(true);
      return;
    case nm::ORVIDA_MT:
    case nm::BRELLOC_MT:
      ApplyKrennitClassDefaults(record);
      record.set_supports_fast_mode(true);
      return;
    case nm::LIRRET_MT: ApplyLirretClassDefaults(record); return;
    case nm::TAMSEL_MT:
    // Quorvin takes the Tamsel set unchanged, so its mode lists TAMSEL_MT rather than its own
    // type.
    case nm::QUORVIN_MT:
      ApplyTamselClassDefaults(record);
      record.set_supports_fast_mode(true);
      return;
    case nm::LIRRETXL_MT: ApplyLirretXlClassDefaults(record); return;
    case nm::CART_ADAPTER_MT: ApplyCartAdapterClassDefaults(record); return;
    default:
      // Heat presses are recognised by range instead of by case labels. A type that fails this too
      // leaves the record untouched, without even an empty machine mode being created.
      if (IsHeatPress(machineType)) ApplyCalvexClassDefaults(record);
      return;
  }
}
