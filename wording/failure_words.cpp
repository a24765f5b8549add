// Each reason a story file gives nothing to play, in a few words.
#include "wording/failure_words.h"

namespace zt {

std::string_view DescribeOpenFailure(OpenFailure failure) {
    switch (failure) {
        case OpenFailure::NotFound:
            return "there is no such file";
        case OpenFailure::NotARegularFile:
            return "it is not an ordinary file";
        case OpenFailure::TooLarge:
            return "it is larger than 256 MiB";
        case OpenFailure::Unreadable:
            return "it could not be read (no permission, or a read failed)";
        case OpenFailure::InvalidName:
            return "that is not a name a file can have";
    }
    return "it could not be read";
}

}  // namespace zt
