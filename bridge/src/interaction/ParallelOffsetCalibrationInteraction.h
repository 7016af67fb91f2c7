// The parallel-offset calibration (1400) of the tool in a tangential-tool machine: the
// machine the host selects is opened, the mat loaded and the tool detected; seven short
// lines are cut, each with the tool's parallel offset one step further; the host names
// the best line and its offset is stored and committed with the tool's lagging offset.
//
// A state machine driven by a queue of pending states, one state a 100 ms cycle; a
// failure anywhere leads through the error report to the clean-up, a stop straight to
// the clean-up. Nothing reaches the machine's memory unless the host named a line 1 to
// 7 and every write succeeded; the commit comes last.
#pragma once

#include <deque>
#include <string>

#include "interaction/IInteraction.h"
#include "interaction/ParallelOffsetTestCut.h"

class ParallelOffsetCalibrationInteraction : public IInteraction {
 public:
  enum class State {
    kErrorState,
    kComplete,
    kEnumDevices,
    kSelectDevice,
    kOpenDevice,
    kWaitForMatLoad,
    kWaitForGo,
    kCleanup,
    kWaitForToolSettings,
    kInitMat,
    kInitCalib,
    kWaitForCutting,
    kHandlePause,
    kSetMaterial,
    kDetectTool,
    kInvalidTool,
    kBeginCalib,
    kRequestUserValues,
    kWaitForUserVals,
    kSetUserVals,
  };
  // The names the transition log uses.
  static const char* StateName(State state);

  ParallelOffsetCalibrationInteraction();

  void RunInteraction() override;
  bool OnInteractionUpdate(const Envelope& update) override;

 private:
  void RunStateMachine();
  void RunState(State state);
  void Queue(State state) { mQueue.push_back(state); }
  void OpenChosenDevice();
  void DetectMountedTool();
  // The seven lines; queues what follows.
  void CutTestLines();
  void WaitForAnswer();
  void StoreChosenOffset();
  void CleanUp();

  std::deque<State> mQueue;
  int mResult = 1;
  bool mOrvidaOpened = false;
  int mTool = 1;
  ParallelOffsetParameters mParameters = ParallelOffsetParametersFor(0);
  // The offset of the first line, in inches.
  float mFirstLineOffset = 0.0f;
  std::string mSelectedPattern;
  bool mWriteRequested = false;
  bool mAnswerReceived = false;
  NativeModel::Bridge::PBDrawVectors mDrawVectors;
};
