// Error numbers of the file layer and their standard texts.
#pragma once

#include <string>

namespace zt {

// Each number stays below kErrorFileCorrupted, which a corrupted file reports.
inline constexpr int kErrorBadFileNameOrNumber = 52;
inline constexpr int kErrorFileNotFound = 53;
inline constexpr int kErrorBadFileMode = 54;
inline constexpr int kErrorFileAlreadyOpen = 55;
inline constexpr int kErrorDeviceIo = 57;
inline constexpr int kErrorDiskFull = 61;
inline constexpr int kErrorInputPastEnd = 62;
inline constexpr int kErrorBadFileName = 64;
inline constexpr int kErrorTooManyFiles = 67;
inline constexpr int kErrorPermissionDenied = 70;
inline constexpr int kErrorPathFileAccess = 75;
inline constexpr int kErrorPathNotFound = 76;
inline constexpr int kErrorFileCorrupted = 9900;

// The standard text of a file-layer error number; "" for a number the layer never reports.
std::string StandardErrorText(int errorNumber);

// The file-layer number for an operating-system error met while opening `path`.
int ErrorFromSystem(int systemError, const std::string& path);

}  // namespace zt
