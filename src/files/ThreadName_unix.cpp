/*
 * Hands the name to pthreads; Linux refuses one over 15 characters whole.
 */
#include "files/ThreadName.h"

#include <pthread.h>

void nameThisThread(const char* name) {
    pthread_setname_np(pthread_self(), name);
}
