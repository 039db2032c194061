// The body of a thread.
#pragma once

class Runnable {
 public:
  virtual ~Runnable() {}
  virtual void Run() = 0;
};
