#include "classes/config/SemaphoreHelper.h"

#include <cerrno>
#include <cstdio>

void SemaphoreHelper::Init(sem_t* semaphore) {
  if (sem_init(semaphore, 0, 1) == -1) perror("SemaphoreHelper::Init - failed\n");
}

SemaphoreHelper::SemaphoreHelper(sem_t* semaphore) : _Semaphore(semaphore) {
  if (_Semaphore == nullptr) return;
  int rc;
  do {
    rc = sem_wait(_Semaphore);
  } while (rc == -1 && errno == EINTR);
  if (rc == -1) {
    // The exchange goes on unguarded; posting a semaphore we never took would
    // lift its count above 1 and end mutual exclusion for good.
    perror("Semaphore(): call to sem_wait failed\n");
    _Semaphore = nullptr;
  }
}

SemaphoreHelper::~SemaphoreHelper() {
  if (_Semaphore != nullptr && sem_post(_Semaphore) == -1)
    perror("SemaphoreHelper::~SemaphoreHelper failed to post\n");
}
