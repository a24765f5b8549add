// The joins of the last minute, per address; a home network has only a few addresses.
#include "party/join_pacer.h"

namespace zt {

void JoinPacer::Forget(Clock::time_point now) {
    for (auto entry = joins_.begin(); entry != joins_.end();) {
        std::deque<Clock::time_point>& times = entry->second;
        while (!times.empty() && now - times.front() >= policy_.within) times.pop_front();
        entry = times.empty() ? joins_.erase(entry) : std::next(entry);
    }
}

bool JoinPacer::Spent(const std::string& address, Clock::time_point now) {
    Forget(now);
    const auto found = joins_.find(address);
    return found != joins_.end() && static_cast<int>(found->second.size()) >= policy_.joins;
}

}  // namespace zt
