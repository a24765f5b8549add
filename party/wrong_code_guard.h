// Slows down, then refuses for a while, an address that keeps sending wrong room codes, so that a
// guest's phone cannot try codes or tokens by the thousand.
#pragma once

#include <chrono>
#include <map>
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
    void Succeeded(const std::string& address) { failures_.erase(address); }

  private:
    struct Record {
        int wrong = 0;
        Clock::time_point last;
        Clock::time_point refusedUntil;
    };
    // Drops the records of addresses quiet for longer than the policy keeps them.
    void Forget(Clock::time_point now);

    GuardPolicy policy_;
    std::map<std::string, Record> failures_;
};

}  // namespace zt
