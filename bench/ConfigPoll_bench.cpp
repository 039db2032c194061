// Per-frame cost of the converter's configuration poll: one pass of
// WaitForConfigEvent with time-out 0 on an empty client queue, and with one
// integer change waiting.
#include <benchmark/benchmark.h>
#include <sys/ipc.h>
#include <sys/msg.h>

#include "bench/AllocationCounter.h"
#include "classes/config/ConfigEvent.h"
#include "classes/config/MQClient.h"
#include "classes/config/MQMessages.h"

namespace {

// A private queue of its own, removed again: no key files needed.
struct PrivateQueue {
  PrivateQueue() : id(msgget(IPC_PRIVATE, IPC_CREAT | 0600)) {}
  ~PrivateQueue() { msgctl(id, IPC_RMID, nullptr); }
  int id;
};

void BM_PollNothingWaiting(benchmark::State& state) {
  PrivateQueue q;
  int counter = 0;
  MQClient client(-1, q.id, q.id, nullptr, &counter, 0, 4);
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    ConfigEvent event;
    benchmark::DoNotOptimize(client.WaitForConfigEvent(&event, 0, 0));
  }
  state.counters["allocs/frame"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PollNothingWaiting);

void BM_PollOneIntegerChange(benchmark::State& state) {
  PrivateQueue q;
  int counter = 0;
  MQClient client(-1, q.id, q.id, nullptr, &counter, 0, 4);
  ConfigReply change;
  change.mtype = kMsgIntEvent;
  change.paramID = 0x7F000000;  // the registry is empty: each delivery prints its line
  for (auto _ : state) {
    state.PauseTiming();
    msgsnd(q.id, &change, kConfigReplyText, IPC_NOWAIT);
    state.ResumeTiming();
    ConfigEvent event;
    benchmark::DoNotOptimize(client.WaitForConfigEvent(&event, 0, 0));
  }
}
BENCHMARK(BM_PollOneIntegerChange)->Iterations(2000);

}  // namespace
