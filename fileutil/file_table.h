// The program's table of open files, each known by a small number, with line input and output.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace zt {

enum class FileAccess {
    Output,  // sequential text output: created if missing, emptied if present
    Input,   // sequential text input: must exist
    Append,  // sequential text output at the end: created if missing, kept if present
    Random,  // fixed-length records: read and write, created if missing, never emptied
    Binary,  // bytes: read and write, created if missing, never emptied
};

// Every call reports failure as a file-layer error number (0 = success); nothing throws.
class FileTable {
  public:
    static constexpr int kMaxFiles = 255;

    // Defined where OpenedFile is complete, so that any code can make a table of its own.
    FileTable();
    FileTable(const FileTable&) = delete;
    FileTable& operator=(const FileTable&) = delete;
    ~FileTable();

    // The lowest number from 1 that is not open, or 0 with `error` set when all are taken.
    int FreeFile(int& error) const;
    int Open(int number, const std::string& path, FileAccess access, int recordLength);
    // Opens `number` for input over `bytes`, which must outlive it, read as a file holding them
    // is: for a story held in memory.
    int OpenBytes(int number, std::string_view bytes);
    // Opens for input a file that its folder's listing has just shown to be an ordinary file,
    // without asking the system again: one call fewer for each of thousands of titles. A file
    // that has since become something else only fails to read, since it is opened non-blocking.
    int OpenListedInput(int number, const std::string& path);
    // Reads the next line (its line end dropped) and decodes it to UTF-8; `readAsWindows1252`, when
    // given, tells whether the line had to be read as Windows-1252. At the end of the file `line`
    // is left as it was; after a read error it holds what was read.
    int LineInput(int number, std::string& line, bool* readAsWindows1252 = nullptr);
    // The same, keeping at most `maxBytes` bytes of the line and ending on a whole character: the
    // rest of the line is passed over, and `cut` tells whether there was any.
    int LineInput(int number, std::string& line, std::size_t maxBytes, bool& cut,
                  bool* readAsWindows1252 = nullptr);
    // True when an input file has no more bytes; also true for a number that is not open.
    bool AtEnd(int number);
    int Length(int number, std::int64_t& bytes);
    // Writes `text` followed by CR LF.
    int PrintLine(int number, const std::string& text);
    int Close(int number);
    // True for an ordinary file; false for a FIFO, a device or a socket, and for a number not open.
    bool IsRegular(int number) const;
    bool IsOpen(int number) const { return files_.count(number) != 0; }

  private:
    struct OpenedFile;
    std::map<int, std::unique_ptr<OpenedFile>> files_;
};

// The table shared by the whole program, as file numbers are.
FileTable& Files();

}  // namespace zt
