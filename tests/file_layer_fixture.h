// A fixture for tests of code that opens files in the shared table: a temporary folder, and a
// check that each test leaves no file open.
#pragma once

#include <gtest/gtest.h>

#include "fileutil/file_table.h"
#include "tests/test_support.h"

namespace zt::testing {

class FileLayerTest : public ::testing::Test {
  protected:
    // A file left open would also shift the numbers that the next test is handed.
    void TearDown() override {
        int leftOpen = 0;
        for (int number = 1; number <= FileTable::kMaxFiles; ++number) {
            if (Files().IsOpen(number)) {
                ++leftOpen;
                Files().Close(number);
            }
        }
        EXPECT_EQ(leftOpen, 0);
    }

    TempDir temp;
};

}  // namespace zt::testing
