// The documents the host keeps whole in the user folder: session documents, pens,
// preferences, settings, profiles, material and machine settings, tags and events.
// None of them has a row; each is one file read or replaced whole (events are
// appended), and a missing file reads as empty.
#include "LocalDataUtil.h"
#include "PathChecks.h"
#include "TraceScope.h"
#include "util/PathUtil.h"

namespace {

// Returns a reference to the constant itself, while the two folder helpers below build a new
// string on each call and so return by value.
const std::string& SessionFolder() { return Files::UserSession::DirectoryName; }

// Profiles sit one level below the session folder, which keeps their numeric file names apart from
// the session documents.
std::string ProfilesFolder() {
  return PathUtil::CombinePath(Files::UserSession::DirectoryName, Files::UserSession::ProfilesDirectoryName);
}

// The serial becomes a folder name, so it is checked before it is joined: "a/b" would otherwise
// name a folder two levels down instead of one. The result of the check is not looked at, so the
// code relies on the call not returning for a serial it refuses.
std::string MachineFolder(const std::string& machineSerial) {
  path_checks::RequireSingleComponent(machineSerial, "machine serial");
  return PathUtil::CombinePath(Files::Materials::DirectoryName, machineSerial);
}

}  // namespace

// Defines one getter and setter pair around a single FileName, so that reading and writing cannot
// drift to different files. #Getter and #Setter turn the method names into the trace text. Both
// methods must already be declared in LocalDataUtil, since these are out-of-class definitions.
#define BRIVEX_SESSION_DOCUMENT(Getter, Setter, FileName)                         \
  std::string LocalDataUtil::Getter() {                                           \
    TraceScope trace(mLogName, #Getter);                                          \
    return GetRawFileWithDirectoryCheck(SessionFolder(), FileName, UserRelative); \
  }                                                                               \
  void LocalDataUtil::Setter(const std::string& bytes) {                          \
    TraceScope trace(mLogName, #Setter);                                          \
    PutRawFileWithDirectoryCheck(SessionFolder(), FileName, bytes, UserRelative); \
  }

// Expands to GetSessionData, which reads SessionDataFileName in the session folder, and
// SetSessionData, which replaces it. No semicolon follows because the expansion is two complete
// function bodies. GetPensData and GetPensV2Data use separate file constants, and neither setter
// here updates the other's document.
BRIVEX_SESSION_DOCUMENT(GetSessionData, SetSessionData, Files::UserSession::SessionDataFileName)
BRIVEX_SESSION_DOCUMENT(GetLoggedInUserData, SetLoggedInUserData, Files::UserSession::LoggedInUserDataFileName)
BRIVEX_SESSION_DOCUMENT(GetPensData, SetPensData, Files::UserSession::PensFileName)
BRIVEX_SESSION_DOCUMENT(GetPensV2Data, SetPensV2Data, Files::UserSession::PensV2FileName)
BRIVEX_SESSION_DOCUMENT(GetUserPreferences, SetUserPreferences, Files::UserSession::UserPreferencesFileName)
BRIVEX_SESSION_DOCUMENT(GetUserSettings, SetUserSettings, Files::UserSession::UserSettingsFileName)
BRIVEX_SESSION_DOCUMENT(GetPatternSearchFiltersData, SetPatternSearchFiltersData,
                        Files::UserSession::PatternSearchFiltersFileName)
BRIVEX_SESSION_DOCUMENT(GetMachineFamiliesData, SetMachineFamiliesData, Files::UserSession::MachineFamiliesFileName)
BRIVEX_SESSION_DOCUMENT(GetCountriesData, SetCountriesData, Files::UserSession::CountriesFileName)

#undef BRIVEX_SESSION_DOCUMENT

std::string LocalDataUtil::GetProfileByID(uint32_t profileId) {
  TraceScope trace(mLogName, "GetProfileByID");
  // The file name is the id in decimal without an extension: profile 42 is the file "42" and
  // profile 0 is "0". Only digits can come out of to_string here, so no component check is needed.
  return GetRawFileWithDirectoryCheck(ProfilesFolder(), std::to_string(profileId), UserRelative);
}

void LocalDataUtil::SetProfileByID(uint32_t profileId, const std::string& bytes) {
  TraceScope trace(mLogName, "SetProfileByID");
  // Must form the name exactly as GetProfileByID does, or a stored profile would read back as
  // empty.
  PutRawFileWithDirectoryCheck(ProfilesFolder(), std::to_string(profileId), bytes, UserRelative);
}

// The sizes lie directly in the materials folder and take no serial, so all machines share one
// document.
std::string LocalDataUtil::GetMaterialSizes() {
  TraceScope trace(mLogName, "GetMaterialSizes");
  return GetRawFileWithDirectoryCheck(Files::Materials::DirectoryName, Files::Materials::MaterialSizesFileName,
                                      UserRelative);
}

void LocalDataUtil::SetMaterialSizes(const std::string& bytes) {
  TraceScope trace(mLogName, "SetMaterialSizes");
  PutRawFileWithDirectoryCheck(Files::Materials::DirectoryName, Files::Materials::MaterialSizesFileName, bytes,
                               UserRelative);
}

std::string LocalDataUtil::GetMaterialSettings(const std::string& machineSerial) {
  TraceScope trace(mLogName, "GetMaterialSettings");
  // MachineFolder runs while the arguments are evaluated, so a refused serial ends the call before
  // the file helper is entered.
  return GetRawFileWithDirectoryCheck(MachineFolder(machineSerial), Files::Materials::MaterialSettingsFileName,
                                      UserRelative);
}

void LocalDataUtil::SetMaterialSettings(const std::string& machineSerial, const std::string& bytes) {
  TraceScope trace(mLogName, "SetMaterialSettings");
  PutRawFileWithDirectoryCheck(MachineFolder(machineSerial), Files::Materials::MaterialSettingsFileName, bytes,
                               UserRelative);
}

// Shares the machine's folder with the material settings; only the file name keeps the two
// documents apart.
std::string LocalDataUtil::GetMachinePressureSettings(const std::string& machineSerial) {
  TraceScope trace(mLogName, "GetMachinePressureSettings");
  return GetRawFileWithDirectoryCheck(MachineFolder(machineSerial), Files::Materials::PressureSettingsFileName,
                                      UserRelative);
}

void LocalDataUtil::SetMachinePressureSettings(const std::string& machineSerial, const std::string& bytes) {
  TraceScope trace(mLogName, "SetMachinePressureSettings");
  PutRawFileWithDirectoryCheck(MachineFolder(machineSerial), Files::Materials::PressureSettingsFileName, bytes,
                               UserRelative);
}

std::string LocalDataUtil::GetCalibrationMaterialSettings(const std::string& machineSerial,
                                                          const std::string& toolType) {
  TraceScope trace(mLogName, "GetCalibrationMaterialSettings");
  // The path has a folder for the machine, then one for calibration, then a file per tool type.
  // Machine "M1" and tool "blade" give the file "blade" in M1's calibration folder.
  const std::string folder =
      PathUtil::CombinePath(MachineFolder(machineSerial), Files::Materials::CalibrationSettingsDirectoryName);
  path_checks::RequireSingleComponent(toolType, "tool type");
  return GetRawFileWithDirectoryCheck(folder, toolType, UserRelative);
}

void LocalDataUtil::SetCalibrationMaterialSettings(const std::string& machineSerial, const std::string& toolType,
                                                   const std::string& bytes) {
  TraceScope trace(mLogName, "SetCalibrationMaterialSettings");
  const std::string folder =
      PathUtil::CombinePath(MachineFolder(machineSerial), Files::Materials::CalibrationSettingsDirectoryName);
  // The tool type is used as the file name itself, so it gets the same check as the serial. The
  // serial is checked first, so it is the one reported when both are bad.
  path_checks::RequireSingleComponent(toolType, "tool type");
  PutRawFileWithDirectoryCheck(folder, toolType, bytes, UserRelative);
}

std::string LocalDataUtil::GetTagsByType(const std::string& tagType) {
  TraceScope trace(mLogName, "GetTagsByType");
  path_checks::RequireSingleComponent(tagType, "tag type");
  return GetRawFileWithDirectoryCheck(Files::Tags::DirectoryName, tagType, UserRelative);
}

void LocalDataUtil::SetTagsByType(const std::string& tagType, const std::string& bytes) {
  TraceScope trace(mLogName, "SetTagsByType");
  // The bytes replace the whole document of this tag type. To add one tag, a caller has to read
  // the document, extend it and write it all back.
  path_checks::RequireSingleComponent(tagType, "tag type");
  PutRawFileWithDirectoryCheck(Files::Tags::DirectoryName, tagType, bytes, UserRelative);
}

// Passes the text on as it is and adds no separator, so callers must put into it whatever they
// need to tell one event from the next.
void LocalDataUtil::AppendEventData(const std::string& text) {
  TraceScope trace(mLogName, "AppendEventData");
  AppendToFileWithDirectoryCheck(SessionFolder(), Files::UserSession::UserEventsFileName, text, UserRelative);
}

// Returns the collected events as one string and leaves the file in place; clearing it takes a
// separate call to DeleteEventData.
std::string LocalDataUtil::GetEventData() {
  TraceScope trace(mLogName, "GetEventData");
  return GetRawFileWithDirectoryCheck(SessionFolder(), Files::UserSession::UserEventsFileName, UserRelative);
}

void LocalDataUtil::DeleteEventData() {
  TraceScope trace(mLogName, "DeleteEventData");
  // This helper takes one joined path, unlike the read and write helpers, which take folder and
  // file name separately.
  DeleteFileOrDirectoryInLocalData(PathUtil::CombinePath(SessionFolder(), Files::UserSession::UserEventsFileName));
}

// Taking the lock may wait up to kOtherSessionWait, 5000 ms by default, and throws on timeout, in
// which case nothing is deleted. If this session already holds the lock, the hold only nests and
// does not wait.
void LocalDataUtil::DeleteUserInfo() {
  TraceScope trace(mLogName, "DeleteUserInfo");
  // Not in the middle of another session's change, whose moves would bring back parts
  // of the folder.
  StoreLock::Held held(mStoreLock);
  // The lock file lies beside the user folder, so it outlasts the folder's removal. The next
  // Acquire finds through StillAtPath that its folder descriptor no longer matches the path,
  // closes it, then makes and locks a new folder.
  DeleteFileOrDirectoryInLocalData("");
}
