// Reads the kernel's generator directly: it blocks only before the system has gathered entropy.
#include "party/secrets.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace zt {
namespace {

// Draws bytes from the kernel and spells them as room codes or hexadecimal tokens, and compares
// secrets without stopping at a difference. Both makers rely on this function returning every byte
// asked for or throwing, so neither works from a partly filled buffer.
std::vector<unsigned char> RandomBytes(std::size_t count) {
    std::vector<unsigned char> bytes(count);
    std::size_t filled = 0;
    while (filled < count) {
        const ssize_t got = ::getrandom(bytes.data() + filled, count - filled, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw std::runtime_error("the system's random generator failed");
        // A call may give fewer bytes than asked, so the next one continues after them.
        filled += static_cast<std::size_t>(got);
    }
    return bytes;
}

}  // namespace

std::string NewRoomCode(std::size_t length) {
    std::string code;
    for (const unsigned char byte : RandomBytes(length)) {
        // Eight byte values lead to each symbol, so all are equally likely: byte 70 gives index 6,
        // G.
        code += kRoomCodeSymbols[byte % kRoomCodeSymbols.size()];  // 256 is a multiple of 32
    }
    return code;
}

std::string NewToken(std::size_t bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    for (const unsigned char byte : RandomBytes(bytes)) {
        token += kHex[byte >> 4];
        token += kHex[byte & 15];
    }
    return token;
}

bool SameSecret(std::string_view offered, std::string_view secret) {
    if (offered.size() != secret.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < offered.size(); ++i) {
        // A bit once set stays set, so a later match cannot hide an earlier difference.
        difference |= static_cast<unsigned char>(offered[i] ^ secret[i]);
    }
    return difference == 0;
}

}  // namespace zt
