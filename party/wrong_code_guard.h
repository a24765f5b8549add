// Slows down, then refuses for a while, an address that keeps sending wrong room codes, so that a
// guest's phone cannot try codes or tokens by the thousand; and a budget of wrong codes for the
// whole server, so that many addresses together cannot either.
#pragma once

#include <chrono>
#include <map>
#include <set>
#include <string>

namespace zt {

struct GuardPolicy {
    int freeTries = 3;                         // wrong codes answered at once
    std::chrono::milliseconds slowStep{1000};  // each further one waits this much longer
    std::chrono::milliseconds longestWait{8000};
    int triesBeforeRefusal = 10;                 // then the address is refused...
    std::chrono::milliseconds refusal{300'000};  // ...for this long
    std::chrono::milliseconds forget{600'000};   // an address quiet this long starts afresh
};

class WrongCodeGuard {
  public:
    using Clock = std::chrono::steady_clock;
    explicit WrongCodeGuard(GuardPolicy policy = {}) : policy_(policy) {}

    // True while `address` is refused: its codes are not even looked at.
    bool Refused(const std::string& address, Clock::time_point now);
    // A wrong code from `address`: how long to wait before answering it.
    std::chrono::milliseconds Failed(const std::string& address, Clock::time_point now);
    // A right code: the address is trusted afresh.
    void Succeeded(const std::string& address);

  private:
    struct Record {
        int wrong = 0;
        Clock::time_point last;
        Clock::time_point refusedUntil;
    };
    // When a record may be forgotten: quiet for the policy's time and no longer refused.
    Clock::time_point ForgetAt(const Record& record) const;
    // Drops the records of addresses quiet for longer than the policy keeps them; only those,
    // in the order they fall due, so a server seeing many addresses pays for each once.
    void Forget(Clock::time_point now);

    GuardPolicy policy_;
    std::map<std::string, Record> failures_;
    std::set<std::pair<Clock::time_point, std::string>> forgetOrder_;
};

// A budget of wrong codes for the whole server, spent per window of time: past it, wrong codes
// from any address are refused until the window ends.
class WrongCodeBudget {
  public:
    using Clock = std::chrono::steady_clock;
    WrongCodeBudget(int perWindow, std::chrono::milliseconds window)
        : perWindow_(perWindow), window_(window) {}

    // True while the budget of the current window is spent.
    bool Spent(Clock::time_point now);
    // One wrong code, from anyone.
    void Spend(Clock::time_point now);

  private:
    void Renew(Clock::time_point now);

    int perWindow_;
    std::chrono::milliseconds window_;
    Clock::time_point windowStart_{};
    int spent_ = 0;
};

}  // namespace zt
