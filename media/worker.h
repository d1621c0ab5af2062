// A thread of its own for one object's work: the skeleton that every worker of the engine shares
// (the read-ahead, the encoder behind the pictures, the sound's encoder). Internal.
//
// The owner keeps its state under mutex(). The thread runs the owner's loop until quitting(); the
// owner wakes it with wake() and waits for it with waitFor(), which the thread answers with
// tell(). When no thread can start, start() says so and the owner does the work on the caller's
// thread. stop(), and the destructor, ask the loop to end and join the thread: an owner declares
// its worker last, so that the thread ends before the members it uses.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace media {

// The cores this process may run on (its affinity, as taskset or a container's limit sets it);
// at least 1.
int usableCores();

class Worker {
 public:
  using Lock = std::unique_lock<std::mutex>;

  Worker() = default;
  ~Worker() { stop(); }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Runs loop on a new thread. False when no thread can start (the system has none to give, or
  // a test says so at the fault point "std::thread"); nothing runs then.
  bool start(std::function<void()> loop);
  // A thread was started and is not joined yet.
  bool running() const { return m_thread.joinable(); }

  std::mutex& mutex() { return m_mutex; }
  // Under the lock: the loop is to end.
  bool quitting() const { return m_quit; }

  // To the thread: there is work, or the end.
  void wake() { m_wake.notify_one(); }
  // On the thread, under the lock: sleeps until woken.
  void sleep(Lock& lock) { m_wake.wait(lock); }
  // On the thread, under the lock: sleeps until there is work or the loop is to end.
  template <class Work>
  void sleepUntil(Lock& lock, Work work) {
    m_wake.wait(lock, [&] { return m_quit || work(); });
  }

  // To the callers: something they wait for has happened.
  void tell() { m_told.notify_all(); }
  // On a caller's thread, under the lock: waits until done().
  template <class Done>
  void waitFor(Lock& lock, Done done) {
    m_told.wait(lock, done);
  }

  // Asks the loop to end, wakes it and joins the thread; does nothing more when called again.
  // Not under the lock.
  void stop();

 private:
  std::mutex m_mutex;
  std::condition_variable m_wake;  // to the thread
  std::condition_variable m_told;  // to the callers
  bool m_quit = false;
  std::thread m_thread;
};

}  // namespace media
