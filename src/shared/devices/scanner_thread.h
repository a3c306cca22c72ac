// The back office's scanner reader: a thread that blocks on the scanner's port, reads each
// scan, keeps its text and posts WM_SCANNER_READ (1046) to a receiver: word parameter 1 when
// a scan was read (its text is last_scan()), 0 when the port failed and the reader ended;
// long parameter 0.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class QObject;

namespace shared {

// The owner keeps the object and deletes it after Terminate() (or lets the destructor stop
// the thread): a reader that deleted itself at its end would leave the owner a dangling
// pointer to ask for last_scan().
class TScannerThread {
public:
    // Created not running; Resume() starts it. The port (an OpenCommPort handle) must stay
    // open until the reader is stopped.
    TScannerThread(int handle, QObject* receiver);
    // Terminates and waits for the thread.
    ~TScannerThread();
    TScannerThread(const TScannerThread&) = delete;
    TScannerThread& operator=(const TScannerThread&) = delete;

    // Starts the thread; nothing when it was started before or has been terminated.
    void Resume();
    // Tells the thread to end and wakes it from its wait; it posts nothing more.
    void Terminate();
    bool Terminated() const { return terminated_; }
    // The thread's loop has ended (terminated, or the port failed).
    bool Finished() const { return finished_; }
    // The thread has purged the port and waits for the first byte of a scan; bytes that come
    // from now on are read.
    bool Waiting() const { return waiting_; }

    // The text of the last scan (safe from any thread). A scan that is read before the
    // previous one was taken replaces it, after giving the receiver a short moment to take
    // it, so a long code sent in one burst reaches a responsive receiver whole.
    std::string last_scan();

private:
    void Execute();
    bool read_and_post();
    void store(const std::string& text);
    void purge();

    int handle_;
    QObject* receiver_;
    int wake_fd_ = -1;
    std::thread thread_;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> waiting_{false};

    std::mutex mutex_;
    std::condition_variable taken_changed_;
    std::string last_scan_;
    bool taken_ = true;
};

} // namespace shared
