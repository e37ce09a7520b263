// terminfo's parameterised strings expanded as terminfo's own library expands them, for the strings the
// front end uses and every operator of the language; strings that ask for a string parameter are refused.
#include "host/parameterized_string.h"

#include <gtest/gtest.h>
#include <term.h>

#include <string>

namespace {

std::string Terminfo(const std::string& capability, int p1, int p2) { return tiparm(capability.c_str(), p1, p2); }

TEST(ParameterizedString, ExpandsAsTerminfoDoes) {
  const char* const capabilities[] = {
      "\033[%i%p1%d;%p2%dH",          // cup, most types
      "\033[%i%p1%02d;%p2%02dH",      // zero-padded
      "\033=%p1%' '%+%c%p2%' '%+%c",  // characters
      "\033[%p1%dC",
      "\033[%p1%dX",
      "\033[3%p1%dm",                                                       // cuf, ech, 8 colours
      "\033[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m",  // 256 colours
      "\033[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m",
      "\033[4%?%p1%{1}%=%t4%e%p1%{3}%=%t6%e%p1%{4}%=%t1%e%p1%{6}%=%t3%e%p1%d%;m",  // linux's setab
      "\033[%p1%d q",                                                              // Ss
      "\033[?2026%?%p1%{1}%-%tl%eh%;",                                             // Sync
      "%p1%p2%*%{7}%/%{3}%m%d|%p1%p2%&%d|%p1%p2%|%d|%p1%p2%^%d",                   // arithmetic, bits
      "%p1%p2%>%d%p1%p2%<%d%p1%p2%=%d%p1%p2%A%d%p1%p2%O%d%p1%!%d%p1%~%d",          // comparisons, logic
      "%p1%Pa%p2%PZ%gZ%ga%-%d %{-7}%d",                                            // variables, no negative constants
      "%p1%Pa%p2%PA%ga%d %gA%d",                                                   // %Pa and %PA are two slots
      "%p1%c|%p2%{256}%*%c|%p1%{255}%&%c",                                         // %c of a multiple of 256 ends it
      "%p1%x %p2%X %p1%o %p1%:-5d| %p2%+4d %p1%#x %p2%.3d",                        // printf forms
      "%?%p1%t%?%p2%tboth%eone%;%eneither%;",                                      // nested conditions
      "100%% %p1%d%%",
      "%i%i%p1%d;%p2%d",                                                 // %i counts once
      "%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%{9}%d%d",  // a stack 19 deep
  };
  const std::pair<int, int> values[] = {{0, 0}, {1, 2}, {7, 8}, {15, 16}, {24, 79}, {199, 9}, {255, 0}, {-3, 5}};
  for (const char* capability : capabilities) {
    SCOPED_TRACE(capability);
    ASSERT_TRUE(parameterized::NumbersOnly(capability));
    for (auto [p1, p2] : values)
      EXPECT_EQ(parameterized::Expand(capability, p1, p2), Terminfo(capability, p1, p2)) << p1 << "," << p2;
  }
}

TEST(ParameterizedString, RefusesStringParametersAndBoundsWhatItWrites) {
  for (const char* refused : {"\033[%p1%sm", "%p1%l%d", "%p1%:-10s", "%?%p1%t%p2%s%;"})
    EXPECT_FALSE(parameterized::NumbersOnly(refused)) << refused;
  for (const char* accepted : {"%%s", "%'s'%c", "%{5}%d", "plain text"})
    EXPECT_TRUE(parameterized::NumbersOnly(accepted)) << accepted;
  // Nothing a hostile string asks for writes past the limit, or divides by zero.
  EXPECT_EQ(parameterized::Expand("%p1%99999d"), "");
  EXPECT_EQ(parameterized::Expand("%p1%99999999999999999999d"), "");
  EXPECT_EQ(parameterized::Expand(std::string(200, 'x')), "");
  // Whether an expansion fits, by the numbers it is given; a capability is usable only if it fits for all.
  const std::string longMove = "\033[%p1%d;%p2%dH" + std::string(110, 'x');
  EXPECT_TRUE(parameterized::Fits(longMove, 1, 2));
  EXPECT_FALSE(parameterized::Fits(longMove, 10000000, 20000000));
  EXPECT_FALSE(parameterized::Usable(longMove));
  EXPECT_TRUE(parameterized::Usable("\033[%i%p1%d;%p2%dH"));
  EXPECT_FALSE(parameterized::Usable("\033[%p1%sm"));
  EXPECT_EQ(parameterized::Expand("%p1%{0}%/%d %p1%{0}%m%d", 5), "0 0");
  EXPECT_EQ(parameterized::Expand("%{2147483647}%{1}%+%d %{2147483647}%{0}%{1}%-%/%d"), "-2147483648 -2147483647");
  EXPECT_EQ(parameterized::Expand("%d%d%+%d%?%t%e%;%"), "000");  // a short stack reads zeros
}

}  // namespace
