// How the System V queue keys are found: ftok of key files in one folder.
// The folder is a build setting (KR9_CONFIG_KEY_DIR, the device's
// /usr/local/bin by default); tests hand in a folder of their own.
#pragma once

#include <sys/types.h>

#include <string>

#ifndef KR9_CONFIG_QUEUE_MODE
#define KR9_CONFIG_QUEUE_MODE 0660
#endif

struct MQKeyScheme {
  std::string dir;
  key_t fallbackKey = static_cast<key_t>(-1);  // for an empty path, a failed ftok or key 0

  // The built-in scheme, or the one a test put in force.
  static MQKeyScheme Default();
  // Test seam read by Default(); null restores the built-in scheme.
  static void OverrideForTesting(const MQKeyScheme* scheme);

  // Full path of a key file name; "" for a null name.
  std::string PathOf(const char* name) const;
  // ftok(path, 0); a failed ftok or a key of 0 (IPC_PRIVATE, which would make
  // a fresh private queue on every msgget) gives fallbackKey.
  key_t KeyOf(const std::string& path) const;

  // True for a named key file that cannot be found (or its folder not
  // searched): ftok of it fails, and its key must not become fallbackKey,
  // the queue of every process that lacks its file.
  static bool KeyFileMissing(const std::string& path);
  // msgget with IPC_CREAT and kQueueMode of a path's key; -1 without a
  // queue, also when the key file is missing or the queue is not trusted.
  int OpenQueue(const std::string& path) const;

  // Whether a queue may carry the configuration: its permission bits grant
  // nothing beyond kQueueMode, and its owner and its maker are each this
  // process's user, root, or in one of this process's groups (a queue that
  // existed may have been made by anyone; its maker keeps access even after
  // handing it to another owner). *owner and *mode, when given, tell the
  // user that failed the test (or the owner) and the permission bits.
  static bool QueueTrusted(int queue, int* owner = nullptr, int* mode = nullptr);
  // QueueTrusted; a queue refused is said once: "MQClient - configuration
  // queue ID not trusted (owner UID, mode MODE)".
  static bool TrustedOrSaid(int queue);

  // Key file of the configuration manager's request queue.
  static const char* ManagerKeyFile();
  // Key file of a client ID, null for 7 and every value outside 1 to 8.
  static const char* ClientKeyFile(int clientID);

  // Mode of every queue made: owner and group by default (the device's
  // configuration processes share a group), a build setting to widen it.
  static constexpr int kQueueMode = KR9_CONFIG_QUEUE_MODE;
};
