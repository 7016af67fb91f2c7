#include "interaction/RegistrationMarks.h"

#include "NativeModel.BridgeEnums.pb.h"

int LocateFiducial(NativeModel::Bridge::PBMatFiducialData&, const NativeModel::PBSize&, IInteraction*) {
  return NativeModel::Bridge::kNotSupported;
}
