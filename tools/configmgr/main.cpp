// configmgr-standin: the configuration manager's stand-in as a process.
//
//   configmgr-standin --keydir DIR [--set NAME=VALUE]... [--after MS NAME=VALUE]...
//                     [--events-to ID[,ID...]] [--exit-on-eof] [--quiet]
//   configmgr-standin --clean DIR
//
// Values: the parameter table's defaults, then conversion state 3 and the
// translator switch on, then the --set values.
// It fills DIR with the queue key files (the converter must be built with
// the same folder as KR9_CONFIG_KEY_DIR), prints "configmgr-standin: ready"
// once it answers, logs every message, and on SIGINT/SIGTERM (or "quit", or
// the end of its input with --exit-on-eof) removes every queue of DIR.
// Standard input takes: set NAME VALUE, sets NAME TEXT, get NAME, quit.
// --after changes are made MS milliseconds after the first request arrives.
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/configmgr/ConfigManagerStandIn.h"
#include "tools/configmgr/MQKeyDir.h"
#include "tools/configmgr/ParamNames.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Change {
  int paramID = 0;
  bool isString = false;
  int number = 0;
  std::string text;
};

// A change from --after; ms counts from the first request, and done keeps it from being applied
// twice.
struct Timed {
  long ms = 0;
  Change change;
  bool done = false;
};

// Pipe that gets the main loop out of poll: the signal thread and the first-request callback write
// a byte, whose value is not looked at.
int g_wake[2] = {-1, -1};
std::atomic<bool> g_stop{false};

void Usage() {
  fprintf(stderr,
          "usage: configmgr-standin --keydir DIR [--set NAME=VALUE]... [--after MS NAME=VALUE]...\n"
          "                         [--events-to ID[,ID...]] [--exit-on-eof] [--quiet]\n"
          "       configmgr-standin --clean DIR\n");
}

// Text that is wholly a 32-bit integer becomes a number, everything else a string, so the result
// is true for every input. With base 0, 0x10 gives 16 and 010 gives 8, while 12ab, an empty text
// and 3000000000 stay strings.
bool ParseValue(const std::string& text, Change* c) {
  char* end = nullptr;
  errno = 0;
  const long v = strtol(text.c_str(), &end, 0);
  if (!text.empty() && *end == '\0' && errno == 0 && v >= INT32_MIN && v <= INT32_MAX) {
    c->number = static_cast<int>(v);
    c->isString = false;
  } else {
    c->text = text;
    c->isString = true;
  }
  return true;
}

// Splits at the first equals sign, so NAME=a=b sets the text a=b.
bool ParseAssignment(const std::string& arg, Change* c) {
  const size_t eq = arg.find('=');
  if (eq == std::string::npos || !ParseParamName(arg.substr(0, eq), &c->paramID)) return false;
  return ParseValue(arg.substr(eq + 1), c);
}

void Apply(ConfigManagerStandIn& mgr, const Change& c) {
  if (c.isString) {
    mgr.SetString(c.paramID, c.text);
  } else {
    mgr.SetInt(c.paramID, c.number);
  }
}

void* SignalThread(void* arg) {
  sigset_t* set = static_cast<sigset_t*>(arg);
  int sig = 0;
  sigwait(set, &sig);
  // Set before the byte is written, so the loop, once woken, sees the flag.
  g_stop = true;
  const char b = 1;
  if (write(g_wake[1], &b, 1) < 0) {
  }
  return nullptr;
}

// One command line from standard input; false to stop.
bool Command(ConfigManagerStandIn& mgr, const std::string& line) {
  std::istringstream in(line);
  std::string verb, name;
  in >> verb;
  if (verb.empty() || verb[0] == '#') return true;
  if (verb == "quit") return false;
  in >> name;
  Change c;
  // The name is checked before the verb is. A bad line returns true as well, so a typo does not
  // end the process.
  if (!ParseParamName(name, &c.paramID)) {
    printf("ERR unknown parameter \"%s\"\n", ConfigManagerStandIn::Escape(name).c_str());
    return true;
  }
  std::string rest;
  // Takes the rest of the line, so a text keeps its inner spaces and loses those in front.
  std::getline(in >> std::ws, rest);
  if (verb == "set") {
    ParseValue(rest, &c);
    if (c.isString) {
      printf("ERR set takes an integer; sets takes a text\n");
      return true;
    }
    Apply(mgr, c);
  } else if (verb == "sets") {
    c.isString = true;
    c.text = rest;
    Apply(mgr, c);
  } else if (verb == "get") {
    printf("VAL pid=0x%08X int=%d text=\"%s\"\n", static_cast<unsigned>(c.paramID), mgr.GetInt(c.paramID),
           ConfigManagerStandIn::Escape(mgr.GetString(c.paramID)).c_str());
  } else {
    printf("ERR unknown command \"%s\"\n", ConfigManagerStandIn::Escape(verb).c_str());
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Line buffering lets a parent reading through a pipe see the ready line at once.
  setvbuf(stdout, nullptr, _IOLBF, 0);
  std::string keydir;
  std::vector<Change> sets;
  std::vector<Timed> timed;
  std::vector<int> targets;
  bool exitOnEof = false;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&](void) -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--keydir") {
      const char* v = next();
      if (v == nullptr) return Usage(), 2;
      keydir = v;
    } else if (a == "--clean") {
      const char* v = next();
      if (v == nullptr) return Usage(), 2;
      // Acts at once, leaving later arguments unread; exit status 1 means DIR has no readable
      // record.
      return MQKeyDir::RemoveQueuesOf(v) ? 0 : 1;
    } else if (a == "--set") {
      const char* v = next();
      Change c;
      if (v == nullptr || !ParseAssignment(v, &c)) return fprintf(stderr, "bad --set\n"), Usage(), 2;
      sets.push_back(c);
    } else if (a == "--after") {
      const char* ms = next();
      const char* v = next();
      Timed t;
      char* end = nullptr;
      if (ms == nullptr || v == nullptr) return Usage(), 2;
      t.ms = strtol(ms, &end, 10);
      if (*end != '\0' || t.ms < 0 || !ParseAssignment(v, &t.change)) return fprintf(stderr, "bad --after\n"), Usage(), 2;
      timed.push_back(t);
    } else if (a == "--events-to") {
      const char* v = next();
      if (v == nullptr) return Usage(), 2;
      std::stringstream list(v);
      std::string id;
      while (std::getline(list, id, ',')) targets.push_back(atoi(id.c_str()));
    } else if (a == "--exit-on-eof") {
      exitOnEof = true;
    } else if (a == "--quiet") {
      quiet = true;
    } else {
      return Usage(), 2;
    }
  }
  if (keydir.empty()) return Usage(), 2;

  // Signals go to one thread; every other thread blocks them.
  static sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  // Must come before the first thread starts: threads inherit the mask, and a signal left
  // unblocked in one of them could kill the process there and skip the queue removal.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // Output to a closed pipe then fails with an error instead of ending the process before cleanup.
  signal(SIGPIPE, SIG_IGN);
  if (pipe(g_wake) != 0) return perror("pipe"), 1;
  pthread_t sigThread;
  pthread_create(&sigThread, nullptr, SignalThread, &signals);
  pthread_detach(sigThread);

  MQKeyDir dir;
  if (!dir.CreateIn(keydir)) {
    fprintf(stderr, "configmgr-standin: cannot make the key files in %s\n", keydir.c_str());
    return 1;
  }
  int status = 0;
  {
    ConfigManagerStandIn mgr(dir.Keys());
    if (!quiet) mgr.SetLog([](const std::string& line) { printf("%s\n", line.c_str()); });
    for (int id : targets) mgr.AddEventTarget(id);
    // Defaults go in first because they cover every row and would overwrite the --set values; all
    // of it precedes Start, so the first read finds the final values.
    mgr.SeedTableDefaults();
    for (const Change& c : sets) {
      if (c.isString) {
        mgr.SeedString(c.paramID, c.text);
      } else {
        mgr.SeedInt(c.paramID, c.number);
      }
    }
    std::atomic<bool> started{false};
    Clock::time_point t0;
    // Runs on the receive thread. t0 is written before the atomic started, so the main loop reads
    // it only when complete; the byte wakes a poll that has no timeout yet.
    mgr.SetOnFirstRequest([&] {
      t0 = Clock::now();
      started = true;
      const char b = 0;
      if (write(g_wake[1], &b, 1) < 0) {
      }
    });
    if (!mgr.Start()) {
      status = 1;
    } else {
      printf("configmgr-standin: ready keydir=%s\n", dir.Dir().c_str());
      bool stdinOpen = true;
      std::string pending;
      while (!g_stop) {
        // -1 sleeps until input or a wake byte; the loop below lowers it to the nearest change
        // still due. At 480 ms, changes for 500 and 900 give a timeout of 20.
        int timeout = -1;
        if (started) {
          const long now = static_cast<long>(
              std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count());
          for (Timed& t : timed) {
            if (t.done) continue;
            if (now >= t.ms) {
              printf("AFTER %ld ms pid=0x%08X\n", t.ms, static_cast<unsigned>(t.change.paramID));
              Apply(mgr, t.change);
              t.done = true;
            } else if (timeout < 0 || t.ms - now < timeout) {
              timeout = static_cast<int>(t.ms - now);
            }
          }
        }
        pollfd fds[2] = {{g_wake[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        const int n = poll(fds, stdinOpen ? 2 : 1, timeout);
        if (n < 0 && errno != EINTR) break;
        if (fds[0].revents & POLLIN) {
          char b[16];
          if (read(g_wake[0], b, sizeof b) < 0) {
          }
        }
        if (stdinOpen && (fds[1].revents & (POLLIN | POLLHUP))) {
          char buf[512];
          const ssize_t got = read(STDIN_FILENO, buf, sizeof buf);
          if (got <= 0) {
            // From here poll gets only the wake pipe; an ended input would otherwise be ready at
            // once every time and spin the loop.
            stdinOpen = false;
            if (exitOnEof) break;
            continue;
          }
          pending.append(buf, static_cast<size_t>(got));
          size_t nl;
          bool quit = false;
          // A read may bring several lines or part of one: what follows the last newline stays in
          // pending until a later read completes it.
          while ((nl = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            if (!Command(mgr, line)) quit = true;
          }
          if (quit) break;
        }
      }
      // The callback refers to started and t0, which are destroyed before mgr, so the receive loop
      // has to end here.
      mgr.Stop();
    }
  }
  // Needed since the destructor leaves a folder from CreateIn alone; it comes after mgr is gone
  // and also runs when Start failed.
  dir.Remove();
  printf("configmgr-standin: stopped, queues removed\n");
  return status;
}
