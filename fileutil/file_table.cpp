// The open-file table: input read straight from the descriptor into its own buffer, so that lines
// can end in CR, LF or CR LF; output through C stdio.
#include "fileutil/file_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "common/text.h"
#include "fileutil/file_errors.h"
#include "fileutil/text_decoding.h"

namespace zt {

namespace {

constexpr std::size_t kReadBufferBytes = 64 * 1024;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The first CR or LF in [at, end), or end. Searched a piece at a time, so that a file whose lines
// end only in CR (or only in LF) is not scanned to the end of the buffer for the other mark.
const char* FindLineEnd(const char* at, const char* end) {
    constexpr std::ptrdiff_t kPiece = 256;
    while (at != end) {
        const char* pieceEnd = at + std::min(end - at, kPiece);
        const auto* lf = static_cast<const char*>(
            std::memchr(at, '\n', static_cast<std::size_t>(pieceEnd - at)));
        const char* limit = lf != nullptr ? lf : pieceEnd;
        const auto* cr =
            static_cast<const char*>(std::memchr(at, '\r', static_cast<std::size_t>(limit - at)));
        if (cr != nullptr) return cr;
        if (lf != nullptr) return lf;
        at = pieceEnd;
    }
    return end;
}

// How many bytes past a bound a bounded read keeps: enough to hold the whole character that
// straddles the bound, so that its encoding can be judged.
constexpr std::size_t kBoundSlack = 4;

// Cuts `bytes`, the start of a line longer than `maxBytes`, to at most `maxBytes` bytes. A UTF-8
// line loses the character that straddles the bound; any other line is cut at the bound itself,
// each of its bytes being a character of its own.
void CutLine(std::string& bytes, std::size_t maxBytes) {
    std::size_t cutAt = maxBytes;
    while (cutAt > 0 && maxBytes - cutAt < kBoundSlack - 1 && IsUtf8Continuation(bytes[cutAt])) {
        --cutAt;
    }
    const bool straddlingCharacter = cutAt < maxBytes && Utf8CharLength(bytes, cutAt) > 1 &&
                                     IsValidUtf8(std::string_view(bytes).substr(0, cutAt));
    bytes.resize(straddlingCharacter ? cutAt : maxBytes);
}

}  // namespace

struct FileTable::OpenedFile {
    int fd = -1;
    // Only the writing modes go through C stdio; input reads the descriptor into `buffer` itself.
    std::FILE* stream = nullptr;
    FileAccess access = FileAccess::Input;
    bool regular = true;
    std::unique_ptr<char[]> buffer;  // left uninitialised: every byte used was read first
    // The bytes being read: the buffer's, or those of a file held in memory, read in one piece.
    const char* data = nullptr;
    bool inMemory = false;
    std::size_t bufferPos = 0;
    std::size_t bufferEnd = 0;
    bool atFileStart = true;
    bool readFailed = false;
    // Whether the bytes of the last read are all ASCII: a line made only of such bytes needs no
    // decoding, and knowing it per read spares a test per line.
    bool bufferIsAscii = false;

    ~OpenedFile() {
        if (stream != nullptr) {
            std::fclose(stream);
        } else if (fd >= 0) {
            ::close(fd);
        }
    }

    // Makes at least one unread byte available; false at the end of the file or on a read error.
    // A byte-order mark opening the file is passed over, so a file of only a mark is empty.
    bool Fill() {
        if (bufferPos < bufferEnd) return true;
        if (inMemory) return false;
        if (!buffer) {
            buffer.reset(new char[kReadBufferBytes]);
            data = buffer.get();
        }
        ssize_t got = 0;
        do {
            got = ::read(fd, buffer.get(), kReadBufferBytes);
        } while (got < 0 && errno == EINTR);
        bufferPos = 0;
        bufferEnd = got > 0 ? static_cast<std::size_t>(got) : 0;
        bufferIsAscii = IsAscii(std::string_view(buffer.get(), bufferEnd));
        if (got < 0) readFailed = true;
        if (atFileStart && got > 0) {
            atFileStart = false;
            if (std::string_view(buffer.get(), bufferEnd).starts_with(kBom)) {
                bufferPos = kBom.size();
                return Fill();
            }
        }
        return bufferEnd > 0;
    }

    int Peek() { return Fill() ? static_cast<unsigned char>(data[bufferPos]) : EOF; }

    // The bytes of the next line, its line end dropped: at most `keepBytes` of them, the rest of
    // the line passed over. `ascii` tells whether they all came from reads of ASCII only.
    int ReadLineBytes(std::string& bytes, std::size_t keepBytes, bool& ascii) {
        if (Peek() == EOF) return readFailed ? kErrorDeviceIo : kErrorInputPastEnd;
        bytes.clear();
        ascii = true;
        while (Fill()) {
            ascii = ascii && bufferIsAscii;
            const char* begin = data + bufferPos;
            const char* end = data + bufferEnd;
            const char* stop = FindLineEnd(begin, end);
            const auto run = static_cast<std::size_t>(stop - begin);
            bytes.append(begin, std::min(run, keepBytes - bytes.size()));
            bufferPos += run;
            if (stop != end) break;
        }
        const int lineEnd = Peek();
        if (lineEnd == '\r') {
            ++bufferPos;
            if (Peek() == '\n') ++bufferPos;
        } else if (lineEnd == '\n') {
            ++bufferPos;
        }
        return readFailed ? kErrorDeviceIo : 0;
    }
};

namespace {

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

int FileTable::OpenListedInput(int number, const std::string& path) {
    if (number < 1 || number > kMaxFiles) return kErrorBadFileNameOrNumber;
    if (IsOpen(number)) return kErrorFileAlreadyOpen;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return ErrorFromSystem(errno, path);
    auto file = std::make_unique<OpenedFile>();
    file->fd = fd;
    files_[number] = std::move(file);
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
    // A regular file reads the same with O_NONBLOCK, so it is left set; anything else (a FIFO, a
    // device) keeps it too, so that a read with no writer fails at once instead of waiting.
    auto file = std::make_unique<OpenedFile>();
    file->fd = fd;
    file->access = access;
    if (access != FileAccess::Input) {
        file->stream = ::fdopen(fd, StreamMode(access));
        if (file->stream == nullptr) {
            const int error = errno;
            return ErrorFromSystem(error, path);  // the descriptor closes with `file`
        }
    }
    file->regular = S_ISREG(info.st_mode);
    files_[number] = std::move(file);
    return 0;
}

int FileTable::OpenBytes(int number, std::string_view bytes) {
    if (number < 1 || number > kMaxFiles) return kErrorBadFileNameOrNumber;
    if (IsOpen(number)) return kErrorFileAlreadyOpen;
    auto file = std::make_unique<OpenedFile>();
    file->inMemory = true;
    file->data = bytes.data();
    file->bufferEnd = bytes.size();
    file->bufferPos = bytes.starts_with(kBom) ? kBom.size() : 0;
    file->bufferIsAscii = IsAscii(bytes);
    files_[number] = std::move(file);
    return 0;
}

int FileTable::LineInput(int number, std::string& line, bool* readAsWindows1252) {
    bool cut = false;
    return LineInput(number, line, std::string::npos, cut, readAsWindows1252);
}

int FileTable::LineInput(int number, std::string& line, std::size_t maxBytes, bool& cut,
                         bool* readAsWindows1252) {
    const auto found = files_.find(number);
    if (found == files_.end()) return kErrorBadFileNameOrNumber;
    OpenedFile& file = *found->second;
    if (file.access == FileAccess::Output || file.access == FileAccess::Append) {
        return kErrorBadFileMode;
    }
    // Read into `line` itself, so that a caller reusing one string allocates nothing per line.
    const bool bounded = maxBytes < std::string::npos - kBoundSlack;
    bool ascii = false;
    const int error = file.ReadLineBytes(line, bounded ? maxBytes + kBoundSlack : maxBytes, ascii);
    if (error != 0) return error;
    cut = line.size() > maxBytes;
    if (cut) CutLine(line, maxBytes);
    const bool windows1252 = !ascii && DecodeLineInPlace(line);
    if (readAsWindows1252 != nullptr) *readAsWindows1252 = windows1252;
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
    OpenedFile& file = *found->second;
    if (file.inMemory) {
        bytes = static_cast<std::int64_t>(file.bufferEnd);
        return 0;
    }
    if (file.stream != nullptr) std::fflush(file.stream);
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) return kErrorDeviceIo;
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
    std::FILE* stream = std::exchange(found->second->stream, nullptr);
    const int fd = std::exchange(found->second->fd, -1);
    files_.erase(found);
    errno = 0;
    const int result = stream != nullptr ? std::fclose(stream) : fd >= 0 ? ::close(fd) : 0;
    if (result != 0) return errno == ENOSPC ? kErrorDiskFull : kErrorDeviceIo;
    return 0;
}

bool FileTable::IsRegular(int number) const {
    const auto found = files_.find(number);
    return found != files_.end() && found->second->regular;
}

FileTable& Files() {
    static FileTable table;
    return table;
}

}  // namespace zt
