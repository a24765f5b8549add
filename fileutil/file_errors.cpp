// Standard texts of the file layer's error numbers and the mapping from operating-system errors.
#include "fileutil/file_errors.h"

#include <cerrno>
#include <filesystem>
#include <map>

namespace zt {

std::string StandardErrorText(int errorNumber) {
    // Built on the first call and kept for the rest of the run.
    static const std::map<int, std::string> kTexts = {
        {kErrorBadFileNameOrNumber, "Bad file name or number"},
        {kErrorFileNotFound, "File not found"},
        {kErrorBadFileMode, "Bad file mode"},
        {kErrorFileAlreadyOpen, "File already open"},
        {kErrorDeviceIo, "Device I/O error"},
        {kErrorDiskFull, "Disk full"},
        {kErrorInputPastEnd, "Input past end of file"},
        {kErrorBadFileName, "Bad file name"},
        {kErrorTooManyFiles, "Too many files"},
        {kErrorPermissionDenied, "Permission denied"},
        {kErrorPathFileAccess, "Path/File access error"},
        {kErrorPathNotFound, "Path not found"},
    };
    const auto found = kTexts.find(errorNumber);
    // A number without an entry gives an empty text, so 0, -1 and kErrorFileCorrupted all come
    // back as "".
    return found == kTexts.end() ? std::string() : found->second;
}

int ErrorFromSystem(int systemError, const std::string& path) {
    switch (systemError) {
        // The system reports ENOENT both for a missing file and for a missing folder on the way to
        // it, so the parent folder is looked up to tell 53 from 76.
        case ENOENT: {
            // A missing file in a folder that exists is "not found"; a missing folder is a bad
            // path.
            std::error_code ignored;
            const auto parent = std::filesystem::path(path).parent_path();
            // A bare name such as "a.txt" has an empty parent, which means the current folder and
            // counts as existing. With the error_code overload a failed lookup gives false instead
            // of throwing, and so ends as path not found.
            const bool folderExists =
                parent.empty() || std::filesystem::is_directory(parent, ignored);
            return folderExists ? kErrorFileNotFound : kErrorPathNotFound;
        }
        case ENOTDIR:
            return kErrorPathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return kErrorPermissionDenied;
        case EMFILE:
        case ENFILE:
            return kErrorTooManyFiles;
        case ENOSPC:
        case EDQUOT:
            return kErrorDiskFull;
        case EIO:
            return kErrorDeviceIo;
        // EISDIR lands here too, which gives a folder opened for writing the same number that
        // FileTable::Open returns for one opened for reading.
        default:
            return kErrorPathFileAccess;
    }
}

}  // namespace zt
