// The open-file table over C stdio, with its own read buffer so lines can end in CR, LF or CR LF.
#include "fileutil/file_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "fileutil/file_errors.h"
#include "fileutil/text_decoding.h"

namespace zt {

struct FileTable::OpenedFile {
    std::FILE* stream = nullptr;
    FileAccess access = FileAccess::Input;
    std::vector<char> buffer;
    std::size_t bufferPos = 0;
    std::size_t bufferEnd = 0;
    bool atFileStart = true;
    bool readFailed = false;

    ~OpenedFile() {
        if (stream != nullptr) std::fclose(stream);
    }

    // Makes at least one unread byte available; false at the end of the file or on a read error.
    bool Fill() {
        if (bufferPos < bufferEnd) return true;
        if (buffer.empty()) buffer.resize(64 * 1024);
        bufferEnd = std::fread(buffer.data(), 1, buffer.size(), stream);
        bufferPos = 0;
        if (bufferEnd == 0 && std::ferror(stream)) readFailed = true;
        return bufferEnd > 0;
    }

    int Peek() { return Fill() ? static_cast<unsigned char>(buffer[bufferPos]) : EOF; }
};

namespace {

constexpr unsigned char kBom[] = {0xEF, 0xBB, 0xBF};

int OpenFlags(FileAccess access) {
    switch (access) {
        case FileAccess::Output:
            return O_WRONLY | O_CREAT | O_TRUNC;
        case FileAccess::Input:
            return O_RDONLY;
        case FileAccess::Append:
            return O_WRONLY | O_CREAT | O_APPEND;
        case FileAccess::Random:
        case FileAccess::Binary:
            return O_RDWR | O_CREAT;
    }
    return O_RDONLY;
}

const char* StreamMode(FileAccess access) {
    switch (access) {
        case FileAccess::Output:
            return "wb";
        case FileAccess::Input:
            return "rb";
        case FileAccess::Append:
            return "ab";
        case FileAccess::Random:
        case FileAccess::Binary:
            return "r+b";
    }
    return "rb";
}

}  // namespace

FileTable::FileTable() = default;
FileTable::~FileTable() = default;

int FileTable::FreeFile(int& error) const {
    for (int number = 1; number <= kMaxFiles; ++number) {
        if (!IsOpen(number)) {
            error = 0;
            return number;
        }
    }
    error = kErrorTooManyFiles;
    return 0;
}

int FileTable::Open(int number, const std::string& path, FileAccess access, int /*recordLength*/) {
    if (number < 1 || number > kMaxFiles) return kErrorBadFileNameOrNumber;
    if (IsOpen(number)) return kErrorFileAlreadyOpen;
    // Non-blocking so that a FIFO given as a story cannot hang the program at open.
    const int fd = ::open(path.c_str(), OpenFlags(access) | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return ErrorFromSystem(errno, path);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return kErrorPathFileAccess;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* stream = ::fdopen(fd, StreamMode(access));
    if (stream == nullptr) {
        const int error = errno;
        ::close(fd);
        return ErrorFromSystem(error, path);
    }
    auto file = std::make_unique<OpenedFile>();
    file->stream = stream;
    file->access = access;
    files_[number] = std::move(file);
    return 0;
}

int FileTable::LineInput(int number, std::string& line, bool* readAsWindows1252) {
    const auto found = files_.find(number);
    if (found == files_.end()) return kErrorBadFileNameOrNumber;
    OpenedFile& file = *found->second;
    if (file.access == FileAccess::Output || file.access == FileAccess::Append) {
        return kErrorBadFileMode;
    }
    if (file.Peek() == EOF) return file.readFailed ? kErrorDeviceIo : kErrorInputPastEnd;

    std::string bytes;
    int c = file.Peek();
    while (c != EOF && c != '\r' && c != '\n') {
        // Copy the run up to the next line end in one go.
        const char* begin = file.buffer.data() + file.bufferPos;
        const char* end = file.buffer.data() + file.bufferEnd;
        const char* stop = begin;
        while (stop != end && *stop != '\r' && *stop != '\n') ++stop;
        bytes.append(begin, stop);
        file.bufferPos += static_cast<std::size_t>(stop - begin);
        c = file.Peek();
    }
    if (c == '\r') {
        ++file.bufferPos;
        if (file.Peek() == '\n') ++file.bufferPos;
    } else if (c == '\n') {
        ++file.bufferPos;
    }
    if (file.readFailed) return kErrorDeviceIo;

    std::string_view text(bytes);
    if (file.atFileStart && text.size() >= 3 && static_cast<unsigned char>(text[0]) == kBom[0] &&
        static_cast<unsigned char>(text[1]) == kBom[1] &&
        static_cast<unsigned char>(text[2]) == kBom[2]) {
        text.remove_prefix(3);
    }
    file.atFileStart = false;
    if (readAsWindows1252 != nullptr) *readAsWindows1252 = !IsValidUtf8(text);
    line = DecodeLine(text);
    return 0;
}

bool FileTable::AtEnd(int number) {
    const auto found = files_.find(number);
    if (found == files_.end()) return true;
    OpenedFile& file = *found->second;
    if (file.access == FileAccess::Output || file.access == FileAccess::Append) return true;
    return file.Peek() == EOF;
}

int FileTable::Length(int number, std::int64_t& bytes) {
    const auto found = files_.find(number);
    if (found == files_.end()) return kErrorBadFileNameOrNumber;
    std::FILE* stream = found->second->stream;
    std::fflush(stream);
    struct stat info {};
    if (::fstat(::fileno(stream), &info) != 0) return kErrorDeviceIo;
    bytes = static_cast<std::int64_t>(info.st_size);
    return 0;
}

int FileTable::PrintLine(int number, const std::string& text) {
    const auto found = files_.find(number);
    if (found == files_.end()) return kErrorBadFileNameOrNumber;
    OpenedFile& file = *found->second;
    if (file.access == FileAccess::Input) return kErrorBadFileMode;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), file.stream) != text.size() ||
        std::fwrite("\r\n", 1, 2, file.stream) != 2) {
        return errno == ENOSPC ? kErrorDiskFull : kErrorDeviceIo;
    }
    return 0;
}

int FileTable::Close(int number) {
    const auto found = files_.find(number);
    if (found == files_.end()) return kErrorBadFileNameOrNumber;
    std::FILE* stream = found->second->stream;
    found->second->stream = nullptr;
    files_.erase(found);
    errno = 0;
    if (std::fclose(stream) != 0) return errno == ENOSPC ? kErrorDiskFull : kErrorDeviceIo;
    return 0;
}

FileTable& Files() {
    static FileTable table;
    return table;
}

}  // namespace zt
