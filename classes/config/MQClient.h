// The configuration interface over System V message queues: fixed-size
// requests to the manager's queue, replies and change events on the client's
// own queue, string values as serialized objects in stream messages.
#pragma once

#include <pthread.h>
#include <semaphore.h>
#include <time.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "classes/config/Config.h"
#include "classes/config/MQKeyScheme.h"
#include "classes/config/MQMessages.h"
#include "classes/config/Runnable.h"
#include "platform/kr9/CTimeVal.h"

class MQFactory;
struct MQExchangeLock;

class MQClient : public Config, public Runnable {
 public:
  // keepAlive holds the block that semaphore and requestCounter point into.
  MQClient(int configMgrQ, int clientQ, int eventQ, sem_t* semaphore, int* requestCounter, int configID,
           int clientID, std::shared_ptr<MQExchangeLock> keepAlive = nullptr);
  ~MQClient() override;

  MQClient(const MQClient&) = delete;
  MQClient& operator=(const MQClient&) = delete;

  int Set(int paramID, int value) override;
  int GetConfigParam(int paramID) override;
  int GetConfigID() override;
  ConfigStamp GetStamp() override;
  ParamDescriptor* GetDescriptor(eParamID paramID) override;
  ParamDescriptor* GetDescriptorByName(std::string name) override;
  std::vector<eParamID> GetAllParamIDs() override;
  int Get(int paramID, int& value) override;
  int Set(int paramID, std::string value) override;
  void Get(int paramID, std::string& value) override;
  int AddConfigEventListener(ConfigEventListener* listener) override;
  int RemoveConfigEventListener(ConfigEventListener* listener) override;
  int WaitForConfigEvent(ConfigEvent* event, int timeoutMs, int pollMs) override;
  virtual int ResetToFactory();
  virtual int InitToFactory(int argument);
  virtual int Reserved26(uint32_t, uint32_t);
  // The listener thread's loop; returns once the client is being deleted.
  virtual void EventLoop();

  void Run() override;

  ConfigParamRecord PopulateConfigParam(int paramID, int configID);
  void PopulateAllParams(ConfigParamRecord* records, int count, int configID);
  int PollMessage15(int* value);
  int PollMessage16(int* value);
  // Both tell the hook of a mismatch; true when the request IDs agree.
  bool CheckReply(const ConfigRequest& request, const ConfigReply& reply);
  bool CheckPopulateReply(const ConfigRequest& request, const PopulateReply& reply);

  static void* ThreadEntry(void* client);
  // Pause between passes: ms / 1000 seconds and the rest in nanoseconds.
  static timespec MakePause(int pollMs);

  int GetClientID() const { return _ClientID; }

  // GetConfigParam that also says whether the manager answered: false (value
  // 0) when the request could not be sent or no reply came, so a 0 that
  // stands for a failure is never taken for the parameter's value.
  bool ReadConfigParam(int paramID, int* value);

  // Tests make thread creation fail through this.
  using ThreadCreator = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  void SetThreadCreatorForTesting(ThreadCreator creator) { _CreateThread = creator; }

  // Bound on the further type-33 receives of one call, so a flooding sender
  // cannot hold the frame loop.
  static constexpr int kMaxFoldedEvents = 1024;
  static constexpr int kPauseAfterRepeats = 50;
  static constexpr int kEventLoopTimeoutMs = 5000;
  static constexpr int kEventLoopPollMs = 10;

  // Link to the manager. A queue that went away (the manager restarted and
  // removed it, or ipcrm) is re-opened by its key file, at most once a
  // second, from whichever operation meets the failure. The generation
  // grows on every re-open: a caller that sees it change reads again what
  // it must not miss.
  unsigned LinkGeneration() const { return _LinkGeneration; }
  bool LinkLost() const { return _LinkLost; }
  // A type-1 read that returns at once: its request ID, or -1 when the
  // request could not be sent.
  int RequestConfigParam(int paramID);
  // Takes one waiting type-10 reply without waiting: 1 with its words, 0
  // when none waits, -1 when the queue failed.
  int TakeConfigParamReply(int* requestID, int* paramID, int* value);
  // False when a queue in use is gone (recovery then starts as after a
  // failed send or receive): a request sent into a manager queue that went
  // away is never answered, and no receive fails to say so.
  bool CheckLink();

  static constexpr int kReopenIntervalMs = 1000;
  // Answers of reads sent without waiting that the drop of a filling queue
  // leaves, the latest requests' own.
  static constexpr int kAwaitedReplies = 4;
  // Stray messages dropped in one call before it gives up for this call.
  static constexpr int kMaxDroppedPerCall = 64;
  // Empty polls between two looks at how full the client queue is.
  static constexpr int kFillCheckEvery = 32;

 private:
  friend class MQFactory;

  // msgrcv with MSG_NOERROR into a zeroed buffer, retried when interrupted.
  // Takes only messages of exactly `text` bytes: one of another length is
  // dropped (told to the hook), never taken cut or padded.
  static ssize_t ReceiveFixed(int queue, void* buffer, size_t text, long type, int flags);
  // A failed send or receive: a queue that is gone starts recovery.
  void LinkFailed(int error);
  // The hook hears of a failed step (errno kept), then LinkFailed.
  void Failed(const char* text);
  // Re-opens both queues when the last attempt is a second old.
  void TryReopen();
  // Drops the messages no operation reads outside an exchange once they
  // fill half the queue, so the manager's sends keep getting through.
  void DropUnreadWhenFilling();
  int PollMessage(long type, int* value);
  ConfigRequest NumberedRequest(long type, int configID, int paramID, int value = 0);
  void SetStampValue(const ConfigStamp& stamp);
  void DeliverInteger(ConfigEvent* event, const ConfigReply& reply);
  int WaitLocked(ConfigEvent* event, int timeoutMs, int pollMs);
  // Delivers the change held back by an earlier call or by the drop: 1.
  int DeliverHeld(ConfigEvent* event);
  // One pass's integer changes: the first waiting one, folded with the
  // repeats of its parameter behind it, a change of another parameter held
  // for the next call. 1 with event filled, 0 when none waits, -1 when the
  // queue failed (said here).
  int FoldIntegerChanges(ConfigEvent* event, int pollMs, const timespec& pause);
  // One string change read and checked; a failed check is said and the
  // object dropped. True with event filled.
  bool TakeStringChange(ConfigEvent* event);
  // After an empty pass: false when the wait is over, else true once the
  // pause (or a yield) is behind.
  bool PacePoll(int timeoutMs, int pollMs, const timespec& pause, const CTimeVal& watch);
  // True when msgctl finds no queue of that id.
  static bool QueueGone(int queue);
  // True only when the client queue can be seen to hold no message.
  bool ClientQueueEmpty() const;
  bool StopRequestedHere() const;

  std::atomic<int> _ConfigMgrQ;  // re-opened by any thread that meets the loss
  std::atomic<int> _ClientQ;
  int _EventQ;
  sem_t* _Semaphore;
  int* _RequestCounter;
  int _ConfigID;
  int _ClientID;
  ConfigStamp _Stamp;
  std::mutex _StampMutex;  // the listener thread writes it too

  int _EventPending;
  ConfigReply _HeldEvent;
  int _RepeatCount;
  int _ThreadStarted;
  pthread_t _Thread;
  std::vector<ConfigEventListener*> _Listeners;
  std::atomic<unsigned> _Removals{0};  // grows under the semaphore with each removal

  std::mutex _EventMutex;     // one waiter at a time; the frame loop never blocks on it
  std::mutex _DeliveryMutex;  // held while listeners are called
  std::atomic<bool> _StopRequested;
  // Cleared when a listener deletes the client from its own callback; the
  // loop then returns without touching the deleted object.
  std::shared_ptr<std::atomic<bool>> _Alive;
  ThreadCreator _CreateThread;

  std::shared_ptr<MQExchangeLock> _KeepAlive;
  MQFactory* _Factory;  // the maker's table lists this client until it goes

  // What re-opening needs: the key files of both queues, set by the maker.
  MQKeyScheme _Keys;
  std::string _ManagerKeyPath;
  std::string _ClientKeyPath;
  bool _CanReopen = false;
  std::mutex _LinkMutex;
  std::atomic<bool> _LinkLost{false};
  std::atomic<unsigned> _LinkGeneration{0};
  bool _ReopenTried = false;
  CTimeVal _LastReopen;
  int _EmptyPolls = 0;
  // Reads sent without waiting whose answer is not taken yet: the drop of a
  // filling queue leaves their answers. Under the semaphore; the oldest
  // gives way to a new one.
  int _Awaited[kAwaitedReplies] = {-1, -1, -1, -1};
  int _AwaitedNext = 0;
};
