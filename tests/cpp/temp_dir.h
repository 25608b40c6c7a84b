// A fixture that runs each test in a fresh temporary directory, since the
// driver writes its report files into the current one, and releases the
// solver's work space afterwards.
#ifndef ZEFMIN_TEST_TEMP_DIR_H
#define ZEFMIN_TEST_TEMP_DIR_H

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "host_double.h"

class InTempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::string tmpl = "/tmp/zefmin_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    testhost::release();
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path old_, dir_;
};

#endif
