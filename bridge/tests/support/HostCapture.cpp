// The test host's capture of the manager's messages.
#include "HostCapture.h"

HostCapture::HostCapture() {
  mManager.SetHostSend([this](const NativeModel::Bridge::PBCommonBridge& message) {
    // The lock lets a job's thread add messages while the test's thread copies the list in Sent.
    std::lock_guard<std::mutex> lock(mMutex);
    mSent.push_back(message);
  });
  InteractionManager::SetInstance(&mManager);
}

// The instance points at the member mManager, so it is withdrawn before that member is destroyed.
HostCapture::~HostCapture() { InteractionManager::SetInstance(nullptr); }

std::vector<NativeModel::Bridge::PBCommonBridge> HostCapture::Sent() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mSent;
}

std::vector<int> HostCapture::SentStatuses() const {
  std::vector<int> statuses;
  for (const auto& message : Sent()) statuses.push_back(message.status());
  return statuses;
}
