// Standard texts of the file layer's error numbers and the mapping from operating-system errors.
#include "fileutil/file_errors.h"

#include <cerrno>
#include <filesystem>
#include <map>

#include "language/translate.h"

namespace zt {

std::string StandardErrorText(int errorNumber) {
    // Built once, with the texts untranslated: N_ only marks them for translation, and Tr below
    // translates at each call.
    static const std::map<int, const char*> kTexts = {
        {kErrorBadFileNameOrNumber, N_("Bad file name or number")},
        {kErrorFileNotFound, N_("File not found")},
        {kErrorBadFileMode, N_("Bad file mode")},
        {kErrorFileAlreadyOpen, N_("File already open")},
        {kErrorDeviceIo, N_("Device I/O error")},
        {kErrorDiskFull, N_("Disk full")},
        {kErrorInputPastEnd, N_("Input past end of file")},
        {kErrorBadFileName, N_("Bad file name")},
        {kErrorTooManyFiles, N_("Too many files")},
        {kErrorPermissionDenied, N_("Permission denied")},
        {kErrorPathFileAccess, N_("Path/File access error")},
        {kErrorPathNotFound, N_("Path not found")},
    };
    const auto found = kTexts.find(errorNumber);
    // kErrorFileCorrupted has no entry, so it gives "" like an unknown number.
    return found == kTexts.end() ? std::string() : std::string(Tr(found->second));
}

int ErrorFromSystem(int systemError, const std::string& path) {
    switch (systemError) {
        case ENOENT: {
            // A missing file in a folder that exists is "not found"; a missing folder is a bad
            // path.
            std::error_code ignored;
            // For "tales/a.txt" the parent is "tales"; for a bare "a.txt" it is empty, which means
            // the current folder and counts as existing.
            const auto parent = std::filesystem::path(path).parent_path();
            // With an error_code, is_directory returns false instead of throwing, so a folder that
            // cannot be examined counts as missing.
            const bool folderExists =
                parent.empty() || std::filesystem::is_directory(parent, ignored);
            return folderExists ? kErrorFileNotFound : kErrorPathNotFound;
        }
        // Part of the path that should be a folder is something else.
        case ENOTDIR:
            return kErrorPathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return kErrorPermissionDenied;
        // The first is the limit of this process, the second that of the whole system.
        case EMFILE:
        case ENFILE:
            return kErrorTooManyFiles;
        case ENOSPC:
        case EDQUOT:
            return kErrorDiskFull;
        case EIO:
            return kErrorDeviceIo;
        // Errors without a closer match share this general number.
        default:
            return kErrorPathFileAccess;
    }
}

}  // namespace zt
