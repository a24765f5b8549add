// Each reason a story file gives nothing to play, in a few words.
#include "wording/failure_words.h"

#include "language/translate.h"

namespace zt {
namespace {

const char* OpenFailureEnglish(OpenFailure failure) {
    switch (failure) {
        case OpenFailure::NotFound:
            // TRANSLATORS: this and the reasons below follow "cannot be read: " in a message
            // about a story file.
            return N_("there is no such file");
        case OpenFailure::NotARegularFile:
            return N_("it is not an ordinary file");
        case OpenFailure::TooLarge:
            return N_("it is larger than 256 MiB");
        case OpenFailure::Unreadable:
            return N_("it could not be read (no permission, or a read failed)");
        case OpenFailure::InvalidName:
            return N_("that is not a name a file can have");
    }
    return N_("it could not be read");
}

}  // namespace

std::string_view DescribeOpenFailure(OpenFailure failure) {
    return Tr(OpenFailureEnglish(failure));
}

Phrase OpenFailurePhrase(OpenFailure failure) {
    return Said(OpenFailureEnglish(failure));
}

}  // namespace zt
