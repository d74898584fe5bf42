/*
 * Runs read_distribution_text against real files in a temporary directory: good content must come
 * back unchanged, and each failure must carry its exact message, path and reason included.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "distribution/read_distribution.hpp"
#include "platform/test_support/test_support.hpp"

namespace fs = std::filesystem;

namespace {

class ReadDistribution : public ::testing::Test {
 protected:
  // The stream is a temporary, so the file is closed and flushed before the next statement reads
  // it; opening truncates, so each call replaces the content.
  void write(const std::string& bytes) { std::ofstream(dir_ / "distribution.json", std::ios::binary) << bytes; }
  const platform::test_support::TempDir temp_{"distribution"};
  // Initialised from temp_, so it must stay declared after it.
  const fs::path dir_ = temp_.path();
};

TEST_F(ReadDistribution, ReturnsTheFileByteForByte) {
  // The explicit length 11 keeps the NUL inside the last sample; without it the string would stop
  // at "x".
  for (const std::string& content : {std::string("\xEF\xBB\xBF{\"distId\":\"a\"}\n"), std::string(""),
                                     std::string("not json at all, ção\r\n"), std::string("{\"a\":\"x\0y\"}", 11)}) {
    write(content);
    auto text = shell_desktop::read_distribution_text(dir_);
    ASSERT_TRUE(text.ok()) << text.error();
    EXPECT_EQ(text.value(), content);
  }
}

TEST_F(ReadDistribution, FailuresNameTheFile) {
  const std::string path = (dir_ / "distribution.json").string();
  EXPECT_EQ(shell_desktop::read_distribution_text(dir_).error(),
            "não foi possível ler " + path + ": No such file or directory");

  // The text before \xFF, {"name":", takes bytes 0 to 8, hence byte 9 in the message.
  write("{\"name\":\"\xFF\"}");
  EXPECT_EQ(shell_desktop::read_distribution_text(dir_).error(),
            "não foi possível ler " + path + ": o arquivo não é UTF-8 válido (byte 9)");

  // A directory can be opened read-only, so this failure comes from read(), not from open().
  fs::remove(dir_ / "distribution.json");
  fs::create_directory(dir_ / "distribution.json");
  EXPECT_EQ(shell_desktop::read_distribution_text(dir_).error(), "não foi possível ler " + path + ": Is a directory");

  EXPECT_EQ(shell_desktop::read_distribution_text(platform::make_error("sem diretório")).error(),
            "não foi possível resolver o recurso distribution.json: sem diretório");
}

}  // namespace
