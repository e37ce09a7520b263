// Our PC's parts: the page drops writes outside it, the heap keeps its budget, the one-based tables stop at
// a bad index, the console writes at its cursor, DOS files meet a fifo, a terminal and the printer; and the
// display setting. The PC's own answers, and when it presents a frame, are tested in pc_test.cpp.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/one_based.h"
#include "platform/settings.h"
#include "platform/short_string.h"
#include "test_host.h"

namespace {

TEST(TextPage, WritesOutsideThePageAreDropped) {
  TextPage page;
  page.Write(3999, 0x1F);
  page.Write(4000, 0x41);
  // The cast wraps -2 to a huge offset, so an upper bound check has to catch it; taken as signed
  // it would land before the page.
  page.Write(static_cast<std::size_t>(-2), 0x41);
  EXPECT_EQ(page.Read(3999), 0x1F);
  EXPECT_EQ(page.Read(4000), 0);
  // Two bytes a cell, character first: column 80 of row 25 has its attribute at (24 * 80 + 79) * 2
  // + 1 = 3999, the last byte of the page.
  EXPECT_EQ(page.AttrAt(80, 25), 0x1F);
}

TEST(TextPage, OnlyAWriteThatChangesAByteTouchesThePage) {
  TextPage page;
  // A fresh page holds zeros, so this write changes nothing.
  page.Write(10, 0);
  EXPECT_FALSE(page.Touched()) << "written back as it was: a paste of such keys must cost no comparison";
  page.Write(10, 'A');
  EXPECT_TRUE(page.Touched());
}

// A run written in one pass leaves the page, its outside count and its touched mark as byte writes would:
// inside, across the end, from a wrapped negative offset, and written back as it was.
TEST(TextPage, ARunWritesWhatItsBytesWouldWriteOneByOne) {
  struct Case {
    std::size_t offset;
    std::string values;
  };
  const Case cases[] = {{0, "AB"},
                        {3990, "abcde"},
                        {3993, "xyz"},
                        {3994, "pqr"},
                        {3996, "pq"},
                        {4000, "z"},
                        {static_cast<std::size_t>(-4), "klmn"},
                        {100, ""},
                        {160, "a row of cells, four at a time"}};
  enum Run { Cells, FilledCells, EveryOther, Fill };
  for (const Case& c : cases) {
    for (Run kind : {Cells, FilledCells, EveryOther, Fill}) {
      TextPage run, bytes;
      for (std::size_t i = 0; i < TextPage::Size; ++i) {
        run.Write(i, static_cast<uint8_t>(i * 7));
        bytes.Write(i, static_cast<uint8_t>(i * 7));
      }
      for (int again = 0; again < 2; ++again) {
        run.ClearTouched();
        bytes.ClearTouched();
        for (std::size_t i = 0; i < c.values.size(); ++i) {
          std::size_t at = c.offset + i * 2;
          bytes.Write(at, kind == Fill || kind == FilledCells ? 'F' : static_cast<uint8_t>(c.values[i]));
          if (kind == Cells || kind == FilledCells) bytes.Write(at + 1, 0x1E);
        }
        if (kind == Cells) run.WriteCells(c.offset, c.values, 0x1E);
        if (kind == FilledCells) run.FillCells(c.offset, 'F', 0x1E, c.values.size());
        if (kind == EveryOther) run.WriteEveryOther(c.offset, c.values);
        if (kind == Fill) run.FillEveryOther(c.offset, 'F', c.values.size());
        SCOPED_TRACE(testing::Message() << c.offset << " " << c.values << " run " << kind << " pass " << again);
        EXPECT_EQ(run.Bytes(), bytes.Bytes());
        EXPECT_EQ(run.OutsideWrites(), bytes.OutsideWrites());
        EXPECT_EQ(run.Touched(), bytes.Touched());
      }
    }
  }
}

// CORDALUNE_DISPLAY names the adapter and wins; unset or empty, NO_COLOR or a terminal without colours gives mono.
TEST(Settings, DisplayFromTheSettingNoColorAndTheTerminal) {
  struct Case {
    const char* display;
    const char* noColor;
    bool colours;
    const char* profile;  // nullptr: refused
  };
  const Case cases[] = {
      {nullptr, nullptr, true, "vga"},  {"", nullptr, true, "vga"},      {nullptr, nullptr, false, "mono"},
      {nullptr, "1", true, "mono"},     {"", "yes", true, "mono"},       {nullptr, "", true, "vga"},
      {nullptr, "0", true, "mono"},     {"ega", "1", true, "ega"},       {"vga", "1", false, "vga"},
      {"cga", nullptr, false, "cga"},   {"mcga", "", true, "mcga"},      {"mono", nullptr, true, "mono"},
      {"hercules", "1", true, nullptr}, {"VGA", nullptr, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.display ? c.display : "(unset)") << " NO_COLOR=" << (c.noColor ? c.noColor : "(unset)")
                                    << " colours " << c.colours);
    std::string problem;
    std::optional<DisplayProfile> got = DisplayFromSetting(c.display, c.noColor, c.colours, problem);
    if (!c.profile) {
      EXPECT_FALSE(got);
      EXPECT_EQ(problem, "is not a display profile; use vga, ega, mcga, cga or mono");
      continue;
    }
    ASSERT_TRUE(got);
    EXPECT_STREQ(got->Name, c.profile);
    EXPECT_EQ(problem, "");
  }
}

TEST(Pc, HeapOverflowEndsTheProgramWithCode203) {
  TestHost host;
  Pc pc(host, profiles::Vga());
  uint8_t* block = pc.Heap().Allocate(9000);
  EXPECT_EQ(pc.Heap().Used(), 9000u);
  try {
    // With 9000 of the 10000 bytes taken, 1000 are left, so 1001 is the smallest request that must
    // fail.
    pc.Heap().Allocate(1001);
    FAIL() << "allocation past the budget returned";
  } catch (const ProgramEnded& end) {
    EXPECT_EQ(end.ExitCode, 203);
    EXPECT_EQ(end.Message, "Heap overflow");
  }
  // Used returns to 0 only if the refused request was not charged to the budget.
  pc.Heap().Free(block, 9000);
  EXPECT_EQ(pc.Heap().Used(), 0u);
}

// The budget is exact: the whole of it can be taken, in one block or several, and not a byte more.
TEST(Pc, HeapGivesItsWholeBudgetAndNotAByteMore) {
  // The last split shows that a block of size 0 is allowed and costs nothing.
  const std::vector<std::vector<std::size_t>> splits = {{10000}, {4000, 6000}, {9999, 1}, {0, 10000}};
  for (const auto& split : splits) {
    SCOPED_TRACE(testing::PrintToString(split));
    TestHost host;
    Pc pc(host, profiles::Vga());
    std::vector<uint8_t*> blocks;
    for (std::size_t size : split) blocks.push_back(pc.Heap().Allocate(size));
    EXPECT_EQ(pc.Heap().Used(), 10000u);
    try {
      pc.Heap().Allocate(1);
      // Unlike FAIL, this does not leave the test, so the blocks below are still given back.
      ADD_FAILURE() << "a byte past the budget was given";
    } catch (const ProgramEnded& end) {
      EXPECT_EQ(end.ExitCode, 203);
    }
    // Free needs the size each block was allocated with, hence the matching index. The test and
    // decrement in one step let the unsigned index stop at 0 without wrapping.
    for (std::size_t i = blocks.size(); i-- > 0;) pc.Heap().Free(blocks[i], split[i]);
    EXPECT_EQ(pc.Heap().Used(), 0u);
  }
}

// Giving back what the heap never gave would spoil its books without a word: the program stops loudly.
TEST(PcDeathTest, HeapRefusesAFreeThatMatchesNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* What;
    int Given;  // which block is given back: 0 the one allocated, 1 one never allocated
    std::size_t Size;
    bool Twice;
  } cases[] = {
      {"a block it never gave", 1, 100, false},
      {"another size than it was given", 0, 99, false},
      {"the same block twice", 0, 100, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_DEATH(
        {
          TestHost host;
          Pc pc(host, profiles::Vga());
          uint8_t* block = pc.Heap().Allocate(100);
          uint8_t other[100];
          uint8_t* given = c.Given == 0 ? block : other;
          pc.Heap().Free(given, c.Size);
          if (c.Twice) pc.Heap().Free(given, c.Size);
        },
        "programming error: panel heap: a block given back");
  }
}

// The program's tables count from 1: index 0 or one past the end is a fault in the program, never a quiet
// read or write beside the table.
TEST(TablesDeathTest, IndexOutsideTheBoundsStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  OneBased<uint16_t, 20> table;
  ShortString<40> text = "forty";
  table[1] = 1;
  table[20] = 20;
  // The bound is the capacity of 40, not the current length: "forty" has five characters, yet
  // position 40 can be set and read.
  text.Set(40, 'x');
  EXPECT_EQ(table[1] + table[20], 21);
  EXPECT_EQ(text.At(40), 'x');
  EXPECT_DEATH(table[0] = 1, "one-based table indexed outside");
  EXPECT_DEATH(table[21] = 1, "one-based table indexed outside");
  EXPECT_DEATH(text.Set(0, 'x'), "short string indexed outside");
  EXPECT_DEATH((void)text.At(41), "short string indexed outside");
}

TEST(Console, TakesItsAttributeFromTheCellUnderTheCursorWithoutBlink) {
  TestHost host;
  Pc pc(host, profiles::Vga());
  // Byte 1 is the attribute of the top left cell. 0x9E has bit 7, the blink bit, set; without it
  // 0x1E remains. The write must come before Start, which takes the attribute from the page.
  pc.Page().Write(1, 0x9E);
  pc.Console().Start();
  EXPECT_EQ(pc.Console().TextAttribute, 0x1E);
}

TEST(Console, WritesAtTheCursorAndIgnoresPositionsOffTheScreen) {
  TestHost host;
  Pc pc(host, profiles::Vga());
  ConsoleDriver& console = pc.Console();
  console.GotoXY(79, 3);
  console.TextAttribute = 0x1F;
  // From column 79, a and b fill the row, c wraps to column 1 of row 4, and the cursor ends at
  // column 2.
  console.Write("abc");
  EXPECT_EQ(pc.Page().CharAt(80, 3), 'b');
  EXPECT_EQ(pc.Page().CharAt(1, 4), 'c');
  EXPECT_EQ(pc.Page().AttrAt(1, 4), 0x1F);
  EXPECT_EQ(console.WhereX(), 2);
  console.GotoXY(81, 1);
  // The row is invalid but the column is not; the whole move must be dropped, so the column stays
  // 2 rather than becoming 5.
  console.GotoXY(5, 0);
  EXPECT_EQ(console.WhereX(), 2);
  EXPECT_EQ(console.WhereY(), 4);
}

TEST(Files, LookingForAFifoAnswersAtOnce) {
  // The process number keeps test runs at the same time from sharing a directory.
  std::string dir = ::testing::TempDir() + "fifo-test-" + std::to_string(::getpid());
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  std::string fifo = dir + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  TestMachine m;
  TextFile file;
  m.pc.Files().Assign(file, fifo);
  EXPECT_EQ(m.pc.Files().Reset(file), dos_result::Ok);  // with no writer, a blocking open would never return
  m.pc.Files().Close(file);
  ::unlink(fifo.c_str());
  ::rmdir(dir.c_str());
}

TEST(Files, ATerminalIsNeverWrittenAsAFile) {
  // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test. The grant
  // and unlock must come before its other end can be opened by name.
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  std::string terminal = ::ptsname(master);
  TestMachine m;
  TextFile file;
  m.pc.Files().Assign(file, terminal);
  EXPECT_EQ(m.pc.Files().Append(file), dos_result::AccessDenied);
  EXPECT_EQ(m.pc.Files().Rewrite(file), dos_result::AccessDenied);
  // Both opens were refused, so the file was never open and the line has nowhere to go.
  EXPECT_EQ(m.pc.Files().WriteLine(file, "text"), dos_result::FileNotOpen);
  ::close(master);
}

TEST(Files, DeviceInformationOfThePrinterTakesTheRawBit) {
  TestMachine m;
  m.program.browser.OpenPrinterDevice();
  EXPECT_TRUE(m.pc.Files().PrinterRaw());
}

}  // namespace
