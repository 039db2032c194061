// Scoped guard over an unnamed POSIX semaphore used as a mutex.
#pragma once

#include <semaphore.h>

class SemaphoreHelper {
 public:
  // Process-private, initial count 1.
  static void Init(sem_t* semaphore);

  explicit SemaphoreHelper(sem_t* semaphore);
  virtual ~SemaphoreHelper();

  SemaphoreHelper(const SemaphoreHelper&) = delete;
  SemaphoreHelper& operator=(const SemaphoreHelper&) = delete;

 private:
  sem_t* _Semaphore;  // null when the wait failed: nothing to post then
};
