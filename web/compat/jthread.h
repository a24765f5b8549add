// emscripten 3.1.6's libc++ predates std::jthread; the catalogue needs only its join on
// destruction.
#pragma once

#include <thread>
#include <version>

#if !defined(__cpp_lib_jthread)
namespace std {
class jthread : public thread {
  public:
    using thread::thread;
    jthread(jthread&&) noexcept = default;
    jthread& operator=(jthread&&) noexcept = default;
    ~jthread() {
        if (joinable()) join();
    }
};
}  // namespace std
#endif
