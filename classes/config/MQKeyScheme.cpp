#include "classes/config/MQKeyScheme.h"

#include <sys/ipc.h>
#include <sys/msg.h>
#include <sys/stat.h>

#include <mutex>

#ifndef KR9_CONFIG_KEY_DIR
#define KR9_CONFIG_KEY_DIR "/usr/local/bin"
#endif

namespace {
std::mutex s_overrideMutex;
bool s_overridden = false;
MQKeyScheme s_override;
}  // namespace

MQKeyScheme MQKeyScheme::Default() {
  std::lock_guard<std::mutex> lock(s_overrideMutex);
  if (s_overridden) return s_override;
  MQKeyScheme scheme;
  scheme.dir = KR9_CONFIG_KEY_DIR;
  return scheme;
}

void MQKeyScheme::OverrideForTesting(const MQKeyScheme* scheme) {
  std::lock_guard<std::mutex> lock(s_overrideMutex);
  s_overridden = scheme != nullptr;
  if (scheme != nullptr) s_override = *scheme;
}

std::string MQKeyScheme::PathOf(const char* name) const {
  if (name == nullptr) return std::string();
  return dir + "/" + name;
}

key_t MQKeyScheme::KeyOf(const std::string& path) const {
  if (path.empty()) return fallbackKey;
  const key_t key = ftok(path.c_str(), 0);
  return (key == static_cast<key_t>(-1) || key == 0) ? fallbackKey : key;
}

bool MQKeyScheme::KeyFileMissing(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) != 0;
}

int MQKeyScheme::OpenQueue(const std::string& path) const {
  if (KeyFileMissing(path)) return -1;
  return msgget(KeyOf(path), IPC_CREAT | kQueueMode);
}

const char* MQKeyScheme::ManagerKeyFile() { return "dynamo_kr9.elf"; }

const char* MQKeyScheme::ClientKeyFile(int clientID) {
  switch (clientID) {
    case 1: return "panelhost_kr9.elf";
    case 2: return "panelhost_kr9_events.tok";
    case 3: return "webpanel-ppc";
    case 4: return "tessrel.elf";
    case 5: return "rokan_server.elf";
    case 6: return "rokan_server_events.tok";
    case 8: return "webpanel-ppc_events.tok";
    default: return nullptr;  // 7 has no key file
  }
}
