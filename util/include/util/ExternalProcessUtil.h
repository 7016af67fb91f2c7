// Starts a child program with pipes on its standard input and output, and talks to
// it: the canvas and system-printer plugins run the image renderer this way.
//
//   ExternalProcess* child = ExternalProcessUtil::LaunchProcess(logId, path, "a\nb");
//   ... WriteBytes / ReadBytes / ReadLine / CheckProcess ...
//   ExternalProcessUtil::CloseProcess(logId, child);
//
// The child is started directly from its path (no shell, no PATH search) with the
// arguments text split at every newline; its standard error is our own. Every
// operation but ReadBytes holds the handle's mutex throughout, so a reader thread can
// wait in ReadBytes while another thread writes. Only the canvas build of the library
// has it.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The child's state as far as we have learned it from the kernel.
struct ExternalProcessTask {
  bool exited = false;  // reaped: the pid is no longer ours to signal
  int exitStatus = 0;   // the exit code, or the signal number that ended it
};

// One launched child, from LaunchProcess to CloseProcess.
struct ExternalProcess {
  pthread_mutex_t* mutex;  // serialises the operations on this handle
  int reader;              // our end of the pipe on the child's standard output
  int writer;              // our end of the pipe on the child's standard input
  int32_t pid;
  ExternalProcessTask task;
};

class ExternalProcessUtil {
 public:
  // Throws std::runtime_error naming the reason when the child cannot be started.
  static ExternalProcess* LaunchProcess(const std::string& logName, const std::string& launchPath,
                                        const std::string& arguments);
  // `running` tells whether the child still runs; only when it has ended is
  // `exitStatus` set.
  static void CheckProcess(const std::string& logName, ExternalProcess* process, bool& running, int& exitStatus);
  // Writes the text and a newline. A child that has closed its input makes it throw
  // std::runtime_error.
  static void WriteLine(const std::string& logName, ExternalProcess* process, const std::string& text);
  // One line from the child, its newline included. Throws std::runtime_error
  // "NO BYTES LEFT FOR READ" when the child's output ends before a newline.
  static bool ReadLine(const std::string& logName, ExternalProcess* process, std::string& line);
  // Writes all the bytes and returns `count`; -1, with nothing written, once the
  // child has ended. A child that ends during the write makes it throw.
  static int WriteBytes(const std::string& logName, ExternalProcess* process, const uint8_t* bytes, size_t count);
  // Reads until `count` bytes arrived or the child's output ended; returns how many
  // arrived. Throws std::runtime_error "NO BYTES LEFT FOR READ" when none did.
  static size_t ReadBytes(const std::string& logName, ExternalProcess* process, uint8_t* destination, size_t count);
  // Closes both pipes, asks a child still running to terminate, and frees the handle.
  // It does not wait for the child; the child is reaped once it has gone.
  static void CloseProcess(const std::string& logName, ExternalProcess* process);
};
