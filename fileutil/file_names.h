// Proposed file names: a title made into a name that the file system of the target folder takes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zt {

// The longest own name, in bytes, that the file system of `folder` takes (NAME_MAX, usually 255);
// a folder that cannot be asked is taken to have the usual limit.
std::size_t LongestNameIn(const std::string& folder);

// `stem` made into a file name that ends in `extension` (with its dot) and is at most `limit`
// bytes long: '/', NUL, control characters and bytes that are not UTF-8 become '-', leading dots
// and spaces and trailing spaces go, and the stem is cut after a whole UTF-8 character. `fallback`
// stands in for a stem with nothing left.
std::string FittedFileName(std::string_view stem, std::string_view extension, std::size_t limit,
                           std::string_view fallback);

// Why the file system would refuse the own name of `path`, in words for a message such as "the
// name is longer than the file system allows (255 bytes)"; "" when there is no such reason.
std::string WhyNameIsRefused(const std::string& path);

}  // namespace zt
