// Answers the name rule for each line of standard input, so the web build's Unicode tables can be
// compared with ICU: "C HEX LIMIT" checks a text, "S HEX HEX" compares two names (texts in hex).
#include <iostream>
#include <sstream>
#include <string>

#include "session/player_text.h"

namespace {

std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

std::string ToHex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        hex += kDigits[value >> 4];
        hex += kDigits[value & 0xF];
    }
    return hex;
}

}  // namespace

int main() {
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream fields(line);
        std::string kind, first, second;
        fields >> kind >> first >> second;
        // "-" stands for the empty text, which hex cannot show as a field of its own.
        if (first == "-") first.clear();
        if (second == "-") second.clear();
        if (kind == "C") {
            const zt::CheckedText checked = zt::CheckPlayerText(FromHex(first), std::stoul(second));
            std::cout << static_cast<int>(checked.verdict) << ' ' << ToHex(checked.text) << '\n';
        } else {
            std::cout << zt::SamePlayerName(FromHex(first), FromHex(second)) << '\n';
        }
    }
    return 0;
}
