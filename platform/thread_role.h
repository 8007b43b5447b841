#pragma once
// Which thread may touch a set of members, for asserts that state a
// thread rule where the members are used:
//
//   assert(platform::OnUiThread());      // the window's members
//   assert(reader_.Held());              // the port reader's members
//
// The UI thread is the process's first thread, the one wx runs its event
// loop on. A worker's role is taken by the worker itself as it starts
// (Take) and given back as it ends (Give); while no thread holds it, any
// thread may touch the members (a test's, or the owner's before the start
// and after the join). Only the holder asks Held(); another thread asking
// is the fault the assert is there to catch.

#include <thread>

namespace platform {

// True on the process's first thread.
[[nodiscard]] bool OnUiThread() noexcept;

class ThreadRole {
  public:
    void Take() noexcept { holder_ = std::this_thread::get_id(); }
    void Give() noexcept { holder_ = std::thread::id(); }
    [[nodiscard]] bool Held() const noexcept {
        return holder_ == std::thread::id() || holder_ == std::this_thread::get_id();
    }

  private:
    std::thread::id holder_;
};

}  // namespace platform
