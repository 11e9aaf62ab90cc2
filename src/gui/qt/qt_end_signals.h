// The signals by which the system asks the program to end (SIGTERM when the user logs out,
// SIGHUP when the terminal goes, SIGINT for Ctrl+C), turned into a call on Qt's thread.
#pragma once

#include <QSocketNotifier>

#include <functional>
#include <memory>

namespace tonvaro::qt {

class EndSignals {
  public:
    // From now until destruction, each of the signals calls `asked` from the event loop instead
    // of ending the process. One object at a time; the old handlers return with its end.
    explicit EndSignals(std::function<void()> asked);
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

  private:
    std::function<void()> asked_;
    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace tonvaro::qt
