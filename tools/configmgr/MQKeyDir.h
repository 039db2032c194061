// A folder of queue key files for tests, the manager stand-in and the run
// command, so none of them needs root, touches /usr/local/bin or uses the
// machine-wide queue of key -1. Every key it hands out is recorded in
// DIR/.keys, so its queues can be removed later, also after a crash.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "classes/config/MQKeyScheme.h"

class MQKeyDir {
 public:
  MQKeyDir() = default;
  ~MQKeyDir();
  MQKeyDir(const MQKeyDir&) = delete;
  MQKeyDir& operator=(const MQKeyDir&) = delete;

  // Makes a fresh folder $TMPDIR/kr9mq-<pid>-XXXXXX (after removing those of
  // dead processes) and fills it; removed again by the destructor.
  bool CreateTemporary();
  // Fills `dir` (made when missing), first removing the queues a previous
  // run there left. The folder and its files stay; Remove() takes the queues.
  bool CreateIn(const std::string& dir);

  const MQKeyScheme& Keys() const { return keys_; }
  const std::string& Dir() const { return keys_.dir; }
  // The fallback key gets a queue of its own, owned by this folder.
  key_t FallbackKey() const { return keys_.fallbackKey; }

  // Removes every queue of the recorded keys (and a temporary folder).
  void Remove();

  // Removes the queues recorded in DIR/.keys; 0 when there was no record.
  static int RemoveQueuesOf(const std::string& dir);
  // Removes the temporary folders (and queues) of processes that are gone.
  static void CleanStale();

  // The eight key files: the manager's and those of clients 1-6 and 8.
  static std::vector<std::string> KeyFileNames();

 private:
  bool Fill();
  void Record(key_t key);

  MQKeyScheme keys_;
  bool temporary_ = false;
  bool made_ = false;
};
