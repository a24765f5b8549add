// A file of a file table, the program's own by default, owned by one scope: closed when the
// handle goes away.
#pragma once

#include <cstdint>
#include <string>

#include "interfaces/message_box.h"

namespace zt {

class FileTable;

class ScopedFile {
  public:
    // No file, of the program's table.
    ScopedFile();
    // Takes over the open file `number` of the program's table.
    explicit ScopedFile(int number);
    // Takes over the open file `number` of `table`, which must outlive the handle.
    ScopedFile(FileTable& table, int number) : table_(&table), number_(number) {}
    ScopedFile(ScopedFile&& other) noexcept : table_(other.table_), number_(other.Release()) {}
    ScopedFile& operator=(ScopedFile&& other) noexcept;
    ScopedFile(const ScopedFile&) = delete;
    ScopedFile& operator=(const ScopedFile&) = delete;
    ~ScopedFile() { Close(); }

    bool IsOpen() const { return number_ != 0; }
    int Number() const { return number_; }

    // As the table's calls of the same names, on this file; error numbers of the file layer.
    int LineInput(std::string& line, bool* readAsWindows1252 = nullptr) const;
    int LineInput(std::string& line, std::size_t maxBytes, bool& cut,
                  bool* readAsWindows1252 = nullptr) const;
    bool AtEnd() const;
    int Length(std::int64_t& bytes) const;
    int PrintLine(const std::string& text) const;
    // True for an ordinary file, false for a FIFO, a device, a socket or a file not open.
    bool IsRegular() const;
    // Closes the file now and returns the close's error number; 0 when nothing was open.
    int Close();

  private:
    int Release() {
        const int number = number_;
        number_ = 0;
        return number;
    }

    FileTable* table_ = nullptr;
    int number_ = 0;
};

// OpenFile with a handle that owns the file: open exactly when `errorCode` is 0.
ScopedFile OpenScopedFile(const std::string& name, const std::string& mode, int recordLength,
                          const std::string& confirm, int& errorCode,
                          MessageBoxService* asker = nullptr);

}  // namespace zt
