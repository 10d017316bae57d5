// -idle's value: decimal minutes above 0 and up to a day, milliseconds the
// finest.
#include <gtest/gtest.h>

#include "host/idle_mode.h"

namespace {

// A minute is 60000 ms, so "0.02" gives 1200 and "0.001", the last decimal place accepted, gives
// 60. A missing or zero-padded whole part is fine.
TEST(IdleMinutesTest, ReadsDecimalMinutesAsMilliseconds) {
  const struct {
    const char* text;
    unsigned ms;
  } cases[] = {{"5", 300000}, {"0.5", 30000}, {"0.02", 1200}, {".5", 30000},
               {"1440", 86400000}, {"0.001", 60}, {"007", 420000}};
  for (const auto& c : cases) {
    unsigned ms = 0;
    EXPECT_TRUE(ReadIdleMinutes(c.text, &ms)) << c.text;
    EXPECT_EQ(c.ms, ms) << c.text;
  }
}

// A point needs a digit after it, though not before: "5." fails where ".5" passes.
TEST(IdleMinutesTest, RefusesWhatIsNoTimeInRange) {
  for (const char* text : {"", "0", "0.000", "1440.001", "1441", "-1", "1e3", "1.2345", "5.",
                           ".", "1.5.", "5 ", "99999999"}) {
    // A value no parse would leave by chance, to show that a refusal does not touch the output.
    unsigned ms = 12345;
    EXPECT_FALSE(ReadIdleMinutes(text, &ms)) << '"' << text << '"';
    EXPECT_EQ(12345u, ms) << text;
  }
}

}  // namespace
