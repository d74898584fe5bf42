/*
 * Checks that host name bytes end up as valid UTF-8: a lone 0xFF becomes U+FFFD, encoded EF BF BD.
 */
#include <gtest/gtest.h>

#include "lib/host_name.hpp"

TEST(HostName, InvalidUtf8BecomesReplacementCharacters) {
  EXPECT_EQ(shell_desktop::utf8_lossy("caixa-01"), "caixa-01");
  EXPECT_EQ(shell_desktop::utf8_lossy("ca\xFFixa"), "ca\xEF\xBF\xBDixa");
  EXPECT_EQ(shell_desktop::utf8_lossy("loja-ção"), "loja-ção");
  EXPECT_FALSE(shell_desktop::read_host_name().empty());
}
