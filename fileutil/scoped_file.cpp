// The scoped handle over the program's file table.
#include "fileutil/scoped_file.h"

#include "fileutil/file_opener.h"
#include "fileutil/file_table.h"

namespace zt {

// Forwards each call to the table with the number held, 0 standing for no file. That number is the
// ownership: Release hands it on and leaves 0 behind, so one handle closes the file.
ScopedFile::ScopedFile() : table_(&Files()) {}

ScopedFile::ScopedFile(int number) : table_(&Files()), number_(number) {}

ScopedFile& ScopedFile::operator=(ScopedFile&& other) noexcept {
    if (this != &other) {
        // The file held so far is closed first, its error number dropped; on a self-move this
        // would close the very file being kept.
        Close();
        table_ = other.table_;
        number_ = other.Release();
    }
    return *this;
}

int ScopedFile::LineInput(std::string& line, bool* readAsWindows1252) const {
    return table_->LineInput(number_, line, readAsWindows1252);
}

int ScopedFile::LineInput(std::string& line, std::size_t maxBytes, bool& cut,
                          bool* readAsWindows1252) const {
    return table_->LineInput(number_, line, maxBytes, cut, readAsWindows1252);
}

bool ScopedFile::AtEnd() const {
    return table_->AtEnd(number_);
}

int ScopedFile::Length(std::int64_t& bytes) const {
    return table_->Length(number_, bytes);
}

int ScopedFile::PrintLine(const std::string& text) const {
    return table_->PrintLine(number_, text);
}

bool ScopedFile::IsRegular() const {
    return table_->IsRegular(number_);
}

int ScopedFile::Close() {
    if (!IsOpen()) return 0;
    // Release zeroes the number before the table closes it, so even after a failed close the
    // destructor does not try again.
    return table_->Close(Release());
}

ScopedFile OpenScopedFile(const std::string& name, const std::string& mode, int recordLength,
                          const std::string& confirm, int& errorCode, MessageBoxService* asker) {
    int fileNumber = 0;
    OpenFile(name, mode, fileNumber, recordLength, confirm, errorCode, asker);
    // The number is used only on success, and as one of the program's table.
    return errorCode == 0 ? ScopedFile(fileNumber) : ScopedFile();
}

}  // namespace zt
