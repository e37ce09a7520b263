// The number forms expanded without terminfo say exactly what terminfo's own expansion says.
#include "host/number_forms.h"

#include <gtest/gtest.h>
#include <term.h>

#include <string>

namespace {

// Gives the expected text. The result is copied into a string because tiparm reuses its own buffer
// on the next call.
std::string Tiparm(const std::string& capability, int n) { return tiparm(capability.c_str(), n); }

TEST(NumberForms, PlainFormsMatchTerminfo) {
  // In the 256-colour forms 7 gives 37, 8 gives 90, 15 gives 97 and 16 gives 38;5;16.
  const char* const plain[] = {
      "\033[%p1%dC",                                                                   // cuf
      "\033[%p1%dX",                                                                   // ech
      "\033[3%p1%dm",                                                                  // eight colours
      "\033[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m",             // 256 colours
      "\033[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m",
  };
  for (const char* capability : plain) {
    // Skips the escape character, so the trace stays readable.
    SCOPED_TRACE(capability + 1);
    auto form = PlainNumberForm(capability);
    ASSERT_TRUE(form);
    // The numbers stand on both sides of the limits 8 and 16, where the branch changes.
    for (int n : {0, 1, 7, 8, 9, 15, 16, 100, 255, 1000}) EXPECT_EQ(form(n), Tiparm(capability, n)) << n;
  }
}

TEST(NumberForms, OtherFormsAreLeftToTerminfo) {
  // In order: arithmetic, zero padding, the number used twice, a character, and a condition
  // without an else.
  for (const char* capability : {"\033[%p1%{1}%+%dC", "\033[%p1%02dX", "\033[%p1%d;%p1%dm", "%p1%c", "\033[%?%p1%{8}%<%t3%p1%d%;m"})
    EXPECT_FALSE(PlainNumberForm(capability)) << capability + 1;
}

TEST(NumberForms, CommonCursorAddressingMatchesTerminfo) {
  std::string cup = "\033[%i%p1%d;%p2%dH";
  EXPECT_TRUE(IsCommonCursorAddressing(cup));
  EXPECT_FALSE(IsCommonCursorAddressing("\033[%i%p1%d;%p2%df"));
  // Row and column are passed from 0; %i adds one to both, so 0, 0 gives 1;1.
  for (auto [row, column] : {std::pair{0, 0}, std::pair{24, 79}, std::pair{199, 9}})
    EXPECT_EQ(CommonCursorAddress(row, column), std::string(tiparm(cup.c_str(), row, column)));
}

}  // namespace
