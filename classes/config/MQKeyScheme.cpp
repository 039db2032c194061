/*
 * Turns key file names into System V queue keys, opens the queues and decides whether an opened
 * queue may be used. A path from PathOf goes through KeyOf to msgget, and the resulting queue must
 * pass QueueTrusted before OpenQueue returns it. Two pieces of process-wide state, the test
 * override and the list of refused queues, each have their own mutex.
 */
#include "classes/config/MQKeyScheme.h"

#include <sys/ipc.h>
#include <sys/msg.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <vector>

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
  // The flag alone decides; after a null the old override stays stored but Default() ignores it.
  s_overridden = scheme != nullptr;
  if (scheme != nullptr) s_override = *scheme;
}

std::string MQKeyScheme::PathOf(const char* name) const {
  if (name == nullptr) return std::string();
  return dir + "/" + name;
}

key_t MQKeyScheme::KeyOf(const std::string& path) const {
  if (path.empty()) return fallbackKey;
  // ftok builds the key from the file's inode and device, not its name, so replacing a key file
  // can change the key under an unchanged path.
  const key_t key = ftok(path.c_str(), 0);
  return (key == static_cast<key_t>(-1) || key == 0) ? fallbackKey : key;
}

bool MQKeyScheme::KeyFileMissing(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) != 0;
}

int MQKeyScheme::OpenQueue(const std::string& path) const {
  // Has to come before KeyOf, which would turn the failed ftok into fallbackKey.
  if (KeyFileMissing(path)) return -1;
  // The mode applies only when msgget creates the queue; an existing one keeps its own permissions
  // and maker, hence the trust check afterwards.
  const int queue = msgget(KeyOf(path), IPC_CREAT | kQueueMode);
  return queue != -1 && TrustedOrSaid(queue) ? queue : -1;
}

namespace {

bool InOurGroups(gid_t gid) {
  // Tested apart because getgroups need not list the effective group.
  if (gid == getegid()) return true;
  const int count = getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  const int got = getgroups(count, groups.data());
  // Searches only the entries the second call filled in, and a failed call counts as no match.
  return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

// The README's arrangement: one user, or one group.
bool OursOrRoot(uid_t uid, gid_t gid) { return uid == geteuid() || uid == 0 || InOurGroups(gid); }

// Queues said not trusted, so a retry once a second says nothing new.
constexpr int kRefusedKept = 8;
std::mutex s_refusedMutex;
// A ring: the ninth different queue refused overwrites the first, which would then be reported
// again if it is met once more.
int s_refused[kRefusedKept] = {-1, -1, -1, -1, -1, -1, -1, -1};
int s_refusedNext = 0;

}  // namespace

bool MQKeyScheme::QueueTrusted(int queue, int* owner, int* mode) {
  msqid_ds ds;
  if (msgctl(queue, IPC_STAT, &ds) == -1) {
    if (owner != nullptr) *owner = -1;
    if (mode != nullptr) *mode = 0;
    return false;
  }
  const bool maker = OursOrRoot(ds.msg_perm.cuid, ds.msg_perm.cgid);
  const bool ownerOk = OursOrRoot(ds.msg_perm.uid, ds.msg_perm.gid);
  const int bits = static_cast<int>(ds.msg_perm.mode & 0777);
  if (owner != nullptr) *owner = static_cast<int>(maker ? ds.msg_perm.uid : ds.msg_perm.cuid);
  if (mode != nullptr) *mode = bits;
  // With kQueueMode 0660, a queue of mode 0666 leaves 0006 and is refused, while 0600 leaves 0 and
  // passes this part.
  return (bits & ~kQueueMode) == 0 && maker && ownerOk;
}

bool MQKeyScheme::TrustedOrSaid(int queue) {
  int owner = 0;
  int mode = 0;
  if (QueueTrusted(queue, &owner, &mode)) return true;
  if (owner == -1) return false;  // gone meanwhile: the next open tries again
  std::lock_guard<std::mutex> lock(s_refusedMutex);
  if (std::find(std::begin(s_refused), std::end(s_refused), queue) != std::end(s_refused)) return false;
  s_refused[s_refusedNext] = queue;
  s_refusedNext = (s_refusedNext + 1) % kRefusedKept;
  fprintf(stderr, "MQClient - configuration queue %d not trusted (owner %d, mode %o)\n", queue, owner, mode);
  return false;
}

const char* MQKeyScheme::ManagerKeyFile() { return "dynamo_kr9.elf"; }

// Processes meet on a queue only if they derive its key from the same file, so changing a name
// here moves that client to another queue.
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
