/*
 * Exercises the crash store's parsers on literal text and its directory reader on files in a
 * temporary directory. The cases pair valid input with near misses, so they pin down what is
 * skipped as well as what is read.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/services/crash_reports/crash_store.hpp"
#include "platform/test_support/test_support.hpp"

namespace platform::crash_reports {
namespace {

namespace fs = std::filesystem;

TEST(CrashStore, HostReportsParseAndRefuseWhatIsNotOne) {
  auto report = parse_host_report("time=1800000000\nsignal=11\npid=42\nversion=0.0.2\nbuild=abc123def456\n");
  ASSERT_TRUE(report);
  // Seconds in the file, milliseconds in the report: 1800000000 * 1000.
  EXPECT_EQ(report->time_ms, 1800000000000);
  EXPECT_EQ(report->signal, 11);
  EXPECT_EQ(report->version, "0.0.2");
  EXPECT_EQ(report->build_id, "abc123def456");
  EXPECT_EQ(to_json(*report)["signalName"], "SIGSEGV");

  // Control characters from the file never reach the page.
  EXPECT_EQ(parse_host_report("time=1\nsignal=6\nversion=1\x1b[2J\n")->version, "1?[2J");

  // In turn: nothing at all, no time, no signal, a time that is no number, and signals above and
  // below the range 1 to 64.
  for (const char* bad :
       {"", "signal=11\n", "time=1\n", "time=x\nsignal=11\n", "time=1\nsignal=99\n", "time=1\nsignal=-3\n"}) {
    EXPECT_FALSE(parse_host_report(bad)) << bad;
  }
}

TEST(CrashStore, TheNewestHostReportsComeFirstAndStrayFilesAreSkipped) {
  const test_support::TempDir temp("crash-store");
  const fs::path& dir = temp.path();
  std::ofstream(dir / "crash-1-1.txt") << "time=100\nsignal=11\n";
  std::ofstream(dir / "crash-3-1.txt") << "time=300\nsignal=6\n";
  std::ofstream(dir / "crash-2-1.txt") << "time=200\nsignal=7\n";
  std::ofstream(dir / "crash-bad.txt") << "not a report";
  // The first two lines are valid and newer than the three good reports, so only its size, 19
  // bytes over the limit, keeps it out.
  std::ofstream(dir / "crash-huge.txt") << "time=400\nsignal=11\n" << std::string(kLargestReport, 'x');
  // Valid content and the newest time, refused for its name alone.
  std::ofstream(dir / "notes.txt") << "time=500\nsignal=11\n";

  // Three files qualify; the limit of 2 must drop time=100, the oldest, whatever order the
  // directory lists them in.
  const auto reports = read_host_reports(dir, 2);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].time_ms, 300000);
  EXPECT_EQ(reports[1].time_ms, 200000);
  // The size counts the skipped files too: the huge one alone exceeds the limit.
  EXPECT_GT(directory_bytes(dir), kLargestReport);
  fs::remove_all(dir);
  EXPECT_TRUE(read_host_reports(dir, 2).empty());
}

TEST(CrashStore, CoredumpctlListingsAndCorePatterns) {
  // Listed oldest first to show the sorting; the third entry has no time and is dropped.
  const auto reports = parse_coredump_list(
      R"([{"time":1800000000000000,"pid":10,"sig":11,"corefile":"present","exe":"/usr/bin/brenko-pdv"},
          {"time":1800000100000000,"pid":11,"sig":6,"corefile":"missing","exe":"/usr/bin/brenko-pdv"},
          {"pid":12}])",
      5);
  ASSERT_EQ(reports.size(), 2u);
  // The second entry is 100 seconds later, so it comes first.
  EXPECT_EQ(reports[0].signal, 6);
  EXPECT_FALSE(reports[0].core_kept);
  EXPECT_EQ(reports[1].time_ms, 1800000000000);
  EXPECT_TRUE(reports[1].core_kept);
  EXPECT_EQ(reports[1].source, "systemd-coredump");
  // A plain message instead of JSON means no crashes, not a failure.
  EXPECT_TRUE(parse_coredump_list("No coredumps found.", 5).empty());

  EXPECT_TRUE(systemd_collects_cores("|/lib/systemd/systemd-coredump %P %u %g %s %t 9223372036854775808 %h"));
  EXPECT_FALSE(systemd_collects_cores("core"));
  // A pipe alone is not enough: this one leads to another collector.
  EXPECT_FALSE(systemd_collects_cores("|/usr/share/apport/apport %p %s"));
}

}  // namespace
}  // namespace platform::crash_reports
