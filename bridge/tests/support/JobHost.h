// Runs the built-in interactions in-process as the host drives them: the manager with
// its own interaction factory, the running flag set, and an interaction clock whose
// pauses pass at once (each moves a virtual "now" on), so waits of minutes end in
// milliseconds while the job's own timing stays exact.
#pragma once

#include <atomic>
#include <chrono>
#include <vector>

#include "HostCapture.h"
#include "NativeModel.Bridge.pb.h"

class JobHost {
 public:
  JobHost();
  // Closes a job still running and puts the real clock back.
  ~JobHost();
  JobHost(const JobHost&) = delete;
  JobHost& operator=(const JobHost&) = delete;

  void Start(int code, NativeModel::Bridge::PBCommonBridge request = {});
  // An update of the running job `code` with `status` (and the fields already set).
  void Update(int code, int status, NativeModel::Bridge::PBCommonBridge update = {});
  void Close(int code) { Update(code, NativeModel::Bridge::riCloseInteraction); }

  // The manager, for a test that gives it a factory of its own.
  InteractionManager& Manager() { return mHost.Manager(); }

  std::vector<NativeModel::Bridge::PBCommonBridge> Sent() const { return mHost.Sent(); }
  std::vector<int> Statuses() const { return mHost.SentStatuses(); }
  // Waits in real time until `count` messages with `status` were sent (false when they
  // were not within 60 s, stretched by BRIVEX_TEST_TIME_SCALE: that only ends a hang).
  bool WaitForStatus(int status, int count = 1) const;
  // Waits in real time, as WaitForStatus does, until the job's clock has moved on by
  // `span` from now: its waits have then turned that many of their cycles.
  bool WaitForJobTime(std::chrono::milliseconds span) const;
  // Waits until the job has removed itself (its riCloseInteractionSuccess).
  bool WaitUntilEnded() const { return WaitForStatus(NativeModel::Bridge::riCloseInteractionSuccess); }
  // The virtual time the job's pauses took so far.
  std::chrono::milliseconds Elapsed() const { return std::chrono::milliseconds(mElapsedMs.load()); }

 private:
  HostCapture mHost;
  std::atomic<int64_t> mElapsedMs{0};
};
