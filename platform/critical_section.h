#pragma once
// Critical sections are re-entrant: the thread that holds one may enter it
// again (a handler that takes a lock may call another that takes the same
// lock). Each lock is a member of the state it guards, which outlives every
// thread that uses it.

#include <mutex>

namespace platform {

using CriticalSection = std::recursive_mutex;

// Holds a critical section for the lifetime of a scope.
using CriticalSectionLock = std::lock_guard<CriticalSection>;

}  // namespace platform
