// The floor a whole-program run over one file is measured against: one read of the file into
// memory and one memchr pass over it, counting its line feeds. With --input, standard input (a
// play's commands) is read and passed over the same way; with --write BYTES, that many bytes (a
// play's events) are written to standard output: the job's own input and output, and no more.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the floor is asked to do beside reading its file.
struct FloorJob {
    const char* path = nullptr;
    bool input = false;
    long long writeBytes = 0;
};

// The job on the command line, or nothing after a wrong one.
bool ParseJob(int argc, char** argv, FloorJob& job) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--input") == 0) {
            job.input = true;
        } else if (std::strcmp(argv[i], "--write") == 0 && i + 1 < argc) {
            char* end = nullptr;
            job.writeBytes = std::strtoll(argv[++i], &end, 10);
            if (*end != '\0' || job.writeBytes < 0) return false;
        } else if (job.path == nullptr && argv[i][0] != '-') {
            job.path = argv[i];
        } else {
            return false;
        }
    }
    return job.path != nullptr;
}

std::size_t CountLines(const char* at, const char* end) {
    std::size_t lines = 0;
    for (; at != end; ++lines) {
        const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
        if (found == nullptr) break;
        at = static_cast<const char*>(found) + 1;
    }
    return lines;
}

// Standard input to its end, in the blocks a player reads it in.
std::size_t CountInputLines() {
    std::vector<char> block(64 * 1024);
    std::size_t lines = 0;
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, block.data(), block.size());
        if (n <= 0) return lines;
        lines += CountLines(block.data(), block.data() + n);
    }
}

// `bytes` bytes of `source` over and over, in blocks of the size a player writes.
bool WriteBytes(const char* source, std::size_t size, long long bytes) {
    constexpr std::size_t kBlockBytes = 64 * 1024;
    std::vector<char> block(kBlockBytes, ' ');
    if (size > 0) {
        for (std::size_t i = 0; i < kBlockBytes; ++i) block[i] = source[i % size];
    }
    while (bytes > 0) {
        const auto wanted = static_cast<std::size_t>(std::min<long long>(bytes, kBlockBytes));
        const ssize_t n = ::write(STDOUT_FILENO, block.data(), wanted);
        if (n <= 0) return false;
        bytes -= n;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool help =
        argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
    FloorJob job;
    if (help || !ParseJob(argc, argv, job)) {
        std::fprintf(help ? stdout : stderr,
                     "usage: zt_read_floor FILE [--input] [--write BYTES]\n");
        return help ? 0 : 2;
    }
    const int fd = ::open(job.path, O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        std::perror(job.path);
        return 1;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    const std::unique_ptr<char[]> bytes(new char[size]);
    std::size_t got = 0;
    // One read fetches a regular file whole; the loop only guards against a short read.
    while (got < size) {
        const ssize_t n = ::read(fd, bytes.get() + got, size - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    std::size_t lines = CountLines(bytes.get(), bytes.get() + got);
    if (job.input) lines += CountInputLines();
    if (job.writeBytes > 0 && !WriteBytes(bytes.get(), got, job.writeBytes)) {
        std::perror("write");
        return 1;
    }
    // The count is the pass's outcome, said so that the pass is done; beside written bytes it goes
    // to standard error, so that standard output holds just those.
    std::fprintf(job.writeBytes > 0 ? stderr : stdout, "%zu\n", lines);
    return 0;
}
