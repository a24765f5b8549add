// Counts the seats each address took lately, so that one guest's phone cannot fill the room with
// joins while the right code opens the door to them.
#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <string>

namespace zt {

struct JoinPolicy {
    // A household behind one router seats a dozen phones within a minute; one guest can take no
    // more seats than a room holds in that time.
    int joins = 12;                            // seats an address may take...
    std::chrono::milliseconds within{60'000};  // ...within this long
};

class JoinPacer {
  public:
    using Clock = std::chrono::steady_clock;
    explicit JoinPacer(JoinPolicy policy = {}) : policy_(policy) {}

    // True while `address` has taken as many seats as the policy allows within its time.
    bool Spent(const std::string& address, Clock::time_point now);
    // `address` took a seat.
    void Took(const std::string& address, Clock::time_point now) { joins_[address].push_back(now); }

  private:
    // Lets go of the joins older than the policy's time.
    void Forget(Clock::time_point now);

    JoinPolicy policy_;
    std::map<std::string, std::deque<Clock::time_point>> joins_;
};

}  // namespace zt
