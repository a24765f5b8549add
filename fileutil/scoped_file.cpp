// The scoped handle over the program's file table.
#include "fileutil/scoped_file.h"

#include "fileutil/file_opener.h"
#include "fileutil/file_table.h"

namespace zt {

ScopedFile& ScopedFile::operator=(ScopedFile&& other) noexcept {
    if (this != &other) {
        Close();
        number_ = other.Release();
    }
    return *this;
}

int ScopedFile::LineInput(std::string& line, bool* readAsWindows1252) const {
    return Files().LineInput(number_, line, readAsWindows1252);
}

int ScopedFile::LineInput(std::string& line, std::size_t maxBytes, bool& cut,
                          bool* readAsWindows1252) const {
    return Files().LineInput(number_, line, maxBytes, cut, readAsWindows1252);
}

bool ScopedFile::AtEnd() const {
    return Files().AtEnd(number_);
}

int ScopedFile::Length(std::int64_t& bytes) const {
    return Files().Length(number_, bytes);
}

int ScopedFile::PrintLine(const std::string& text) const {
    return Files().PrintLine(number_, text);
}

bool ScopedFile::IsRegular() const {
    return Files().IsRegular(number_);
}

int ScopedFile::Close() {
    if (!IsOpen()) return 0;
    return Files().Close(Release());
}

ScopedFile OpenScopedFile(const std::string& name, const std::string& mode, int recordLength,
                          const std::string& confirm, int& errorCode, MessageBoxService* asker) {
    int fileNumber = 0;
    OpenFile(name, mode, fileNumber, recordLength, confirm, errorCode, asker);
    return errorCode == 0 ? ScopedFile(fileNumber) : ScopedFile();
}

}  // namespace zt
