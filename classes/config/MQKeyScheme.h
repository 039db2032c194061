// How the System V queue keys are found: ftok of key files in one folder.
// The folder is a build setting (KR9_CONFIG_KEY_DIR, the device's
// /usr/local/bin by default); tests hand in a folder of their own.
#pragma once

#include <sys/types.h>

#include <string>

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

  // Key file of the configuration manager's request queue.
  static const char* ManagerKeyFile();
  // Key file of a client ID, null for 7 and every value outside 1 to 8.
  static const char* ClientKeyFile(int clientID);

  // Mode of every queue: the device's other processes run as other users
  // and open the same queues.
  static constexpr int kQueueMode = 0666;
};
