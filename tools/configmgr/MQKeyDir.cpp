/*
 * Builds a folder of queue key files and gives each file a System V key that clashes with no
 * other. CreateTemporary and CreateIn settle the folder, then Fill makes a fallback queue and the
 * key files, recording each accepted key in .keys. RemoveQueuesOf reads that record back to delete
 * the queues, so cleanup needs nothing but the folder, even from another process. Fill erases the
 * old record, so RemoveQueuesOf must run before it.
 */
#include "tools/configmgr/MQKeyDir.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <set>

namespace {

const char kPrefix[] = "kr9mq-";

std::string TempRoot() {
  const char* t = getenv("TMPDIR");
  return (t != nullptr && *t != '\0') ? t : "/tmp";
}

bool MakeFile(const std::string& path) {
  const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// Goes one level deep, which fits the flat folder Fill makes; rmdir takes the folder only once it
// is empty.
void RemoveTree(const std::string& dir) {
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
      unlink((dir + "/" + e->d_name).c_str());
    }
    closedir(d);
  }
  rmdir(dir.c_str());
}

}  // namespace

// A folder from CreateIn outlives the object, queues included, unless Remove is called.
MQKeyDir::~MQKeyDir() {
  if (temporary_ && made_) Remove();
}

std::vector<std::string> MQKeyDir::KeyFileNames() {
  std::vector<std::string> names{MQKeyScheme::ManagerKeyFile()};
  for (int id = 1; id <= 8; ++id)
    if (const char* n = MQKeyScheme::ClientKeyFile(id)) names.push_back(n);
  return names;
}

bool MQKeyDir::CreateTemporary() {
  CleanStale();
  std::string templ = TempRoot() + "/" + kPrefix + std::to_string(getpid()) + "-XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) return false;
  keys_.dir = buf.data();
  // Set before Fill, so the destructor also removes a folder that was only partly filled.
  temporary_ = true;
  return Fill();
}

bool MQKeyDir::CreateIn(const std::string& dir) {
  if (mkdir(dir.c_str(), 0755) == -1 && errno != EEXIST) return false;
  char* real = realpath(dir.c_str(), nullptr);
  keys_.dir = real != nullptr ? real : dir;
  free(real);
  RemoveQueuesOf(keys_.dir);
  temporary_ = false;
  return Fill();
}

void MQKeyDir::Record(key_t key) {
  std::ofstream out(keys_.dir + "/.keys", std::ios::app);
  char line[16];
  snprintf(line, sizeof line, "0x%08x\n", static_cast<unsigned>(key));
  out << line;
}

bool MQKeyDir::Fill() {
  // Keys this folder handed out before stay its own: a client that lost its
  // queue may have made it again already, which is no clash.
  std::set<key_t> before;
  {
    std::ifstream in(keys_.dir + "/.keys");
    for (std::string line; std::getline(in, line);) before.insert(static_cast<key_t>(strtoul(line.c_str(), nullptr, 16)));
  }
  unlink((keys_.dir + "/.keys").c_str());
  made_ = true;
  std::set<key_t> taken;
  // Fallback first: a random key whose queue this folder creates and owns.
  std::random_device rd;
  std::mt19937 rng(rd() ^ static_cast<unsigned>(getpid()));
  keys_.fallbackKey = static_cast<key_t>(-1);
  // IPC_EXCL makes msgget fail on a key in use, so success proves the queue is new. Random low
  // bits 0x1A2B give the key 0x4B521A2B.
  for (int i = 0; i < 1000; ++i) {
    const key_t k = static_cast<key_t>(0x4B520000u | (rng() & 0xFFFFu));
    if (k == 0 || k == static_cast<key_t>(-1)) continue;
    const int id = msgget(k, IPC_CREAT | IPC_EXCL | MQKeyScheme::kQueueMode);
    if (id >= 0) {
      keys_.fallbackKey = k;
      Record(k);
      taken.insert(k);
      break;
    }
  }
  if (keys_.fallbackKey == static_cast<key_t>(-1)) return false;

  // ftok keys only the low inode bits: a new inode gives a new key. Keys
  // that are 0, repeat another or already have a queue are remade.
  for (const std::string& name : KeyFileNames()) {
    const std::string path = keys_.dir + "/" + name;
    bool ok = false;
    // The first try keeps an existing file, and so its inode and key, across runs. Later tries
    // create the new file while the old one still exists, so the inodes must differ, then rename
    // it into place.
    for (int attempt = 0; attempt < 100 && !ok; ++attempt) {
      if (attempt > 0) {
        const std::string fresh = path + ".new";
        if (!MakeFile(fresh) || rename(fresh.c_str(), path.c_str()) != 0) return false;
      } else if (!MakeFile(path)) {
        return false;
      }
      const key_t k = ftok(path.c_str(), 0);
      if (k == 0 || k == static_cast<key_t>(-1) || taken.count(k) != 0) continue;
      if (before.count(k) == 0 && msgget(k, 0) >= 0) continue;
      taken.insert(k);
      Record(k);
      ok = true;
    }
    if (!ok) return false;
  }
  return true;
}

int MQKeyDir::RemoveQueuesOf(const std::string& dir) {
  std::ifstream in(dir + "/.keys");
  if (!in) return 0;
  std::string line;
  while (std::getline(in, line)) {
    const key_t k = static_cast<key_t>(strtoul(line.c_str(), nullptr, 16));
    // Key 0 is IPC_PRIVATE, for which msgget would make a new queue; a line that does not parse
    // also reads as 0.
    if (k == 0 || k == static_cast<key_t>(-1)) continue;
    const int id = msgget(k, 0);
    if (id >= 0) msgctl(id, IPC_RMID, nullptr);
  }
  return 1;
}

void MQKeyDir::Remove() {
  if (!made_) return;
  RemoveQueuesOf(keys_.dir);
  if (temporary_) RemoveTree(keys_.dir);
  made_ = false;
}

void MQKeyDir::CleanStale() {
  const std::string root = TempRoot();
  DIR* d = opendir(root.c_str());
  if (d == nullptr) return;
  std::vector<std::string> stale;
  while (dirent* e = readdir(d)) {
    if (strncmp(e->d_name, kPrefix, sizeof kPrefix - 1) != 0) continue;
    // For kr9mq-1234-abcdef strtol stops at the dash after the number and yields 1234. Signal 0
    // only tests for existence, and just ESRCH counts as gone: EPERM means the process lives under
    // another user.
    const long pid = strtol(e->d_name + sizeof kPrefix - 1, nullptr, 10);
    if (pid <= 0 || (kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH)) stale.push_back(root + "/" + e->d_name);
  }
  closedir(d);
  // Deleting waits until the scan is closed. Queues go first, because their record is deleted with
  // the folder.
  for (const std::string& dir : stale) {
    RemoveQueuesOf(dir);
    RemoveTree(dir);
  }
}
