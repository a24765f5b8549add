// The time the party's host goes by: its waits are asked of a clock it is given, so that tests
// can turn the clock by hand instead of waiting for real time to pass.
#pragma once

#include <QObject>
#include <chrono>
#include <functional>

namespace zt {

class PartyClock {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~PartyClock() = default;
    virtual TimePoint Now() const = 0;
    // Calls `callback` once, when `delay` has passed, unless `context` is gone by then: as a
    // single-shot Qt timer does, so a wait for a connection ends with it.
    virtual void Schedule(std::chrono::milliseconds delay, QObject* context,
                          std::function<void()> callback) = 0;
};

// The steady clock and Qt's timers: the clock of every host in real use.
class RealPartyClock : public PartyClock {
  public:
    TimePoint Now() const override;
    void Schedule(std::chrono::milliseconds delay, QObject* context,
                  std::function<void()> callback) override;
};

// The one real clock, shared by every host that is given no other.
PartyClock& SystemPartyClock();

}  // namespace zt
