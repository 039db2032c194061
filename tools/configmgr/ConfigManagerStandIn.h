// Stand-in for the device's configuration manager, for tests and the run
// command. It owns the manager's request queue, answers reads (1, 7, 8, 24),
// takes sets (2, stream 27) and resets (32), keeps values in memory and sends
// change events (33, stream 34) to its clients. Sends never wait: a full
// client queue is logged and skipped.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "classes/config/ConfigStamp.h"
#include "classes/config/MQKeyScheme.h"

class Serializable;

class ConfigManagerStandIn {
 public:
  enum class Notify { IfChanged, Always, Never };

  // Fault modes for tests.
  struct Faults {
    bool noReply = false;            // read requests get no answer
    int dropReplies = 0;             // the first this many type-10 replies are lost
    bool staleReplyFirst = false;    // a reply with another request ID goes ahead of the right one
    int replyParamIdDelta = 0;       // added to the paramID of type-10 replies
    int streamConfigID = -1;         // >= 0: string replies carry this configuration identity
    bool streamIntegerValue = false; // string replies carry an IntegerValue
    bool headerOnly = false;         // string replies and events lose their body
  };

  // One message the stand-in took from its queue. For streams (27) `words`
  // holds the header words 1-6 and `text` the text of the StringValue.
  struct Request {
    long mtype = 0;
    std::vector<int32_t> words;
    int classID = -1;
    int paramID = 0;
    std::string text;
  };

  explicit ConfigManagerStandIn(const MQKeyScheme& keys);
  ~ConfigManagerStandIn();
  ConfigManagerStandIn(const ConfigManagerStandIn&) = delete;
  ConfigManagerStandIn& operator=(const ConfigManagerStandIn&) = delete;

  // Built-in seed: conversion state 3 (up-conversion), translator switch 1.
  void SeedInt(int paramID, int value, int configID = 0);
  // Every row's default from the parameter table, then the built-in seed
  // again, so a run starts up-converting with the translator on.
  void SeedTableDefaults();
  void SeedString(int paramID, const std::string& text, int configID = 0);

  // Opens the manager's queue and starts answering. False (with a line on
  // standard error) when the queue cannot be opened or its key is shared
  // with a client or the fallback key.
  bool Start();
  // Ends the receive loop; the queues stay.
  void Stop();

  // Change a value as the device would; the events are in the client queues
  // when these return.
  void SetInt(int paramID, int value, Notify notify = Notify::IfChanged, int configID = 0);
  void SetString(int paramID, const std::string& text, Notify notify = Notify::IfChanged, int configID = 0);
  int GetInt(int paramID, int configID = 0);
  std::string GetString(int paramID, int configID = 0);

  // Clients that get change events: {4} at first, plus every client that
  // sent a request.
  void AddEventTarget(int clientID);
  void SetFaults(const Faults& faults);
  ConfigStamp Stamp();

  // Raw traffic to a client's queue: `words` are the 32-bit words after the
  // type word (any count, so short and oversized messages can be made).
  bool InjectRaw(int clientID, long mtype, const std::vector<int32_t>& words);
  bool InjectIntEvent(int clientID, int paramID, int value);
  // A stream object; headerOnly leaves out the body, totalLength (non-zero)
  // replaces the header's length word, bodyRequestID (>= 0) the body's.
  bool InjectStream(int clientID, long headerType, int requestID, const Serializable& object,
                    bool headerOnly = false, uint32_t totalLength = 0, int bodyRequestID = -1);

  std::vector<Request> Requests();
  // True once n messages (all types) have arrived.
  bool WaitForRequests(size_t n, int timeoutMs);
  // Called once, on the receive thread, when the first request arrives.
  void SetOnFirstRequest(std::function<void()> callback);
  // One line per message received or sent; peer text escaped.
  void SetLog(std::function<void(const std::string&)> log);

  int ManagerQueue() const { return managerQ_; }
  // The client's queue (opened when needed), -1 when it cannot be had.
  int ClientQueue(int clientID);

  static constexpr long kControlStop = 1000;

  // Peer text for a log line: printable ASCII kept, the rest as \xNN.
  static std::string Escape(const std::string& text);

 private:
  struct Value {
    bool isString = false;
    int number = 0;
    std::string text;
  };

  void Loop();
  void Handle(long mtype, const unsigned char* text, size_t size);
  void HandleStreamBody(const unsigned char* text, size_t size);
  void SendReply10(int clientID, int paramID, int requestID);
  void SendPopulate(int clientID, int configID, int paramID, int requestID, int value);
  void SendStringReply(int clientID, int configID, int paramID, int requestID);
  void SendEvents(int configID, int paramID, const Value& value, int setter);
  bool SendStream(int clientID, long headerType, int requestID, const Serializable& object, bool headerOnly,
                  uint32_t totalLength, int bodyRequestID);
  void Log(const std::string& line);
  void NoteClient(int clientID);
  std::string ShowText(int paramID, const std::string& text) const;

  MQKeyScheme keys_;
  int managerQ_ = -1;
  std::thread thread_;
  std::atomic<bool> running_{false};

  std::mutex mutex_;  // everything below
  std::condition_variable arrived_;
  std::map<int, std::map<int, Value>> store_;  // configID -> paramID -> value
  std::map<int, std::map<int, Value>> seed_;
  ConfigStamp stamp_{1, 0};
  uint32_t eventSeq_ = 0;
  std::set<int> targets_{4};
  std::map<int, int> clientQueues_;
  std::set<int> untrusted_;  // client queues refused, logged once
  std::map<int, std::vector<unsigned char>> pendingHeaders_;  // stream 27 by request ID
  std::vector<Request> requests_;
  Faults faults_;
  std::function<void()> onFirst_;
  std::function<void(const std::string&)> log_;
};
