// Our PC's own answers and rules: the BIOS video questions as each profile's adapter answers them, the
// status port's retrace bits, DOS's device-information calls, and when a frame is presented: only when the
// page or the cursor changed, and then always before a pause or a wait for input, but at most once a
// sixtieth of a second (17 ms on the millisecond clock) while keys are read from a full buffer or looked
// for. The test host's clock is virtual; its looks for input can be made to take time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_host.h"

namespace {

constexpr unsigned long FrameInterval = 17;

// The entry number on a frame's bottom bar, 0 when the bar is not showing.
int EntryShown(const TextPage& frame) {
  std::string row;
  for (int column = 1; column <= 80; ++column) row += static_cast<char>(frame.CharAt(column, 25));
  if (row.rfind(" Num: ", 0) != 0) return 0;
  return std::stoi(row.substr(6, 4));
}

std::string CountShown(const TextPage& frame) {
  std::string row;
  for (int column = 32; column <= 47; ++column) row += static_cast<char>(frame.CharAt(column, 25));
  return row;
}

TEST(Pc, ProfilesAnswerTheVideoQuestions) {
  struct Case {
    DisplayProfile profile;
    uint8_t mode;
    bool stateSize, addressing, egaInfo, combination;
  };
  const Case cases[] = {
      {profiles::Vga(), 3, true, true, true, true},      {profiles::Ega(), 3, false, false, true, false},
      {profiles::Mcga(), 3, false, true, false, true},   {profiles::Cga(), 3, false, false, false, false},
      {profiles::Mono(), 7, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile.Name);
    TestHost host;
    Pc pc(host, c.profile);
    Registers r;
    r.setAh(0x0F);
    pc.Int10(r);
    EXPECT_EQ(r.al(), c.mode);
    r = Registers{};
    r.ax = 0x1C00;
    pc.Int10(r);
    EXPECT_EQ(r.al() == 0x1C, c.stateSize);
    r = Registers{};
    r.ax = 0x1200;
    r.setBl(0x32);
    pc.Int10(r);
    EXPECT_EQ(r.al() == 0x12, c.addressing);
    r = Registers{};
    r.setAh(0x12);
    r.setBl(0x10);
    r.cx = 0xFFFF;
    pc.Int10(r);
    EXPECT_EQ(r.cx != 0xFFFF, c.egaInfo);
    r = Registers{};
    r.ax = 0x1A00;
    pc.Int10(r);
    EXPECT_EQ(r.al() == 0x1A, c.combination);
  }
}

TEST(Pc, RetraceBitsMove) {
  TestHost host;
  Pc pc(host, profiles::Cga());
  int retrace = 0, vertical = 0;
  for (int i = 0; i < 1000; ++i) {
    uint8_t status = pc.InPort(Pc::StatusPort);
    retrace += status & 0x01;
    vertical += (status & 0x08) != 0;
  }
  EXPECT_GT(retrace, 0);
  EXPECT_LT(retrace, 1000);
  EXPECT_GT(vertical, 0);
  EXPECT_EQ(pc.StatusPortReads(), 1000u);
}

// INT 21h answers the device-information calls for the printer's handle and only for it.
TEST(Files, DeviceInformationCallsAnswerOnlyForThePrinter) {
  TestMachine m;
  m.program.browser.OpenPrinterDevice();
  const uint16_t printer = m.program.browser.PrinterDevice.Handle;
  ASSERT_NE(printer, 0);
  const struct {
    const char* What;
    uint16_t Ax, Bx, Dx;
    uint16_t AxAfter, DxAfter;
  } cases[] = {
      {"read the printer's word", 0x4400, printer, 0, 0x4400, 0x80E0},
      {"set the printer's word: the low byte only", 0x4401, printer, 0xFF20, 0x4401, 0xFF20},
      {"read another handle", 0x4400, static_cast<uint16_t>(printer + 1), 0x1234, 6, 0x1234},
      {"set another handle", 0x4401, 0, 0x0020, 6, 0x0020},
      {"another IOCTL call", 0x4402, printer, 0x1234, 1, 0x1234},
      {"another DOS function", 0x3D00, printer, 0x1234, 0x3D00, 0x1234},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Registers r;
    r.ax = c.Ax;
    r.bx = c.Bx;
    r.dx = c.Dx;
    m.pc.Int21(r);
    EXPECT_EQ(r.ax, c.AxAfter);
    EXPECT_EQ(r.dx, c.DxAfter);
  }
  EXPECT_TRUE(m.pc.Files().PrinterRaw());
}

TEST(Frames, APauseShowsWhatChangedBeforeItSleeps) {
  TestMachine m;
  ConsoleDriver& console = m.pc.Console();
  console.Delay(10);
  ASSERT_EQ(m.host.Frames.size(), 1u);  // the first frame always goes

  struct Step {
    const char* name;
    void (*change)(ConsoleDriver&);
    bool presented;
  };
  const Step steps[] = {
      {"text written", [](ConsoleDriver& c) { c.Write("Hi"); }, true},
      {"nothing changed", [](ConsoleDriver&) {}, false},
      {"the same text written again",
       [](ConsoleDriver& c) {
         c.GotoXY(1, 1);
         c.Write("Hi");
       },
       false},
      {"only the cursor moved", [](ConsoleDriver& c) { c.GotoXY(40, 12); }, true},
      // Written and written back: presented, and the front end, which keeps what its screen shows, sends nothing.
      {"a cell changed and changed back",
       [](ConsoleDriver& c) {
         c.Write("x\b ");
         c.GotoXY(40, 12);
       },
       true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    std::size_t before = m.host.Frames.size();
    step.change(console);
    m.host.Clock += 1;  // well inside a frame's time: a pause presents regardless
    console.Delay(100);
    ASSERT_EQ(m.host.Frames.size(), before + (step.presented ? 1 : 0));
    EXPECT_EQ(m.host.Pauses.back(), 100u);
    if (!step.presented) continue;
    EXPECT_EQ(m.host.FrameTimes.back(), m.host.Clock - 100);  // presented, then slept
    EXPECT_EQ(m.host.Frames.back().Bytes(), m.pc.Page().Bytes());
    EXPECT_EQ(m.host.LastCursor, m.pc.Cursor());
  }
}

// A change shows at a look for a key only once a frame's time has passed since the last frame.
TEST(Frames, ALookForAKeyPresentsOnlyWhenAFrameIsDue) {
  struct Case {
    unsigned long elapsed;
    bool changed;
    bool presented;
  };
  const Case cases[] = {
      {0, true, false}, {16, true, false}, {17, true, true}, {500, true, true}, {500, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.elapsed << " ms, changed " << c.changed);
    TestMachine m;
    m.pc.Console().Delay(0);
    std::size_t before = m.host.Frames.size();
    if (c.changed) m.pc.Console().Write("x");
    m.host.Clock += c.elapsed;
    EXPECT_FALSE(m.pc.Console().KeyPressed());
    EXPECT_EQ(m.host.Frames.size(), before + (c.presented ? 1 : 0));
  }
}

// Keys already in the buffer are all read, in order; the screen shows once the buffer is drained,
// and in between only when a frame is due.
TEST(Frames, ABurstOfKeysPresentsOnceWhenDrained) {
  struct Case {
    const char* name;
    unsigned long sinceLastFrame;
    std::vector<Key> burst;
    uint16_t entry;
    std::vector<int> shown;  // the entry on each frame presented
  };
  const Key PgDn = key::PgDn;
  const Case cases[] = {
      {"five pages down", 0, {PgDn, PgDn, PgDn, PgDn, PgDn}, 6, {6}},
      // The page written and written back: one frame of it, which the front end compares and does not send.
      {"keys that draw the same page again", 0, {key::Ch('x'), key::PgUp, key::Ch('z'), key::Home}, 1, {1}},
      {"a change undone within the burst", 0, {PgDn, PgDn, key::Home}, 1, {1}},
      {"keys that write nothing", 0, {key::Ch('x'), key::PgUp, key::Ch('z')}, 1, {}},
      {"a frame due: the first change at the next read, the rest when drained", 100, {PgDn, PgDn, PgDn, PgDn, PgDn}, 6, {2, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Browsing m;
    m.pc.Present();  // the screen as Startup left it
    std::size_t before = m.host.Frames.size();
    for (const Key& k : c.burst) k.Extended ? m.pc.Keys().PushExtended(k.Value) : m.pc.Keys().PushChar(k.Value);
    m.host.Clock += c.sinceLastFrame;
    int waits = m.host.Waits;
    EXPECT_FALSE(m.Run([&] { m.browser.CommandLoop(); }));
    EXPECT_EQ(m.host.Waits, waits + 1);
    EXPECT_EQ(m.browser.CurrentEntry, c.entry);
    std::vector<int> shown;
    for (std::size_t f = before; f < m.host.Frames.size(); ++f) shown.push_back(EntryShown(m.host.Frames[f]));
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(m.host.LastPage.Bytes(), m.pc.Page().Bytes());
  }
}

// A search that finds nothing, on machines where each look for a key (at every tenth entry) takes the
// given time: the count is presented once a frame's time has passed, never sooner.
TEST(Frames, ASlowSearchPresentsItsCountAtTheFrameRate) {
  for (unsigned long cost : {1ul, 5ul, 9ul, 17ul, 40ul}) {
    SCOPED_TRACE(::testing::Message() << cost << " ms a look");
    Browsing m(200);
    m.host.Type("fqxzqj");
    m.host.Type({key::Enter, key::Enter});
    m.host.PollCost = cost;
    std::size_t asked = m.host.Frames.size();
    EXPECT_FALSE(m.Run([&] { m.browser.CommandLoop(); }));
    // The frames from the one showing the range question to the failure message.
    std::size_t question = asked;
    while (question < m.host.Frames.size() && m.host.Frames[question].CharAt(25, 25) != '<') ++question;
    ASSERT_LT(question, m.host.Frames.size());
    std::size_t failure = m.host.Frames.size() - 2;  // then the bars after the pause
    ASSERT_EQ(m.host.Frames[failure].CharAt(26, 25), '-');

    std::vector<std::string> counts;
    for (std::size_t f = question + 1; f < failure; ++f) {
      counts.push_back(CountShown(m.host.Frames[f]));
      unsigned long gap = m.host.FrameTimes[f] - m.host.FrameTimes[f - 1];
      EXPECT_GE(gap, FrameInterval) << "frame " << f;
      EXPECT_LT(gap, FrameInterval + cost) << "frame " << f;
    }
    // 31 looks (entries 10 to 310) take 31 * cost; a frame every 17 ms or every look, whichever is longer.
    unsigned long looksPerFrame = (FrameInterval + cost - 1) / cost;
    EXPECT_EQ(counts.size(), 31 / looksPerFrame);
    for (std::size_t i = 0; i < counts.size(); ++i) {
      int entry = static_cast<int>((i + 1) * looksPerFrame * 10);  // the look that presented it
      std::string field = entry == 10 ? "    " : std::string(Browser::NumberText(entry - 10, 4).View());
      EXPECT_EQ(counts[i], "Searching (" + field + ")") << "frame " << i;
    }
  }
}

// The same search on a fast machine: the count is written but never due, and keys read meanwhile present nothing.
TEST(Frames, AFastSearchAddsNoFrames) {
  for (int waiting : {0, 40}) {
    SCOPED_TRACE(::testing::Message() << waiting << " keys waiting");
    Browsing m(200);
    m.host.Type("fqxzqj");
    m.host.Type({key::Enter, key::Enter});
    for (int i = 0; i < waiting; ++i) m.host.Typeahead.push_back(key::Ch('x'));
    EXPECT_FALSE(m.Run([&] { m.browser.CommandLoop(); }));
    std::size_t question = 0;
    while (question < m.host.Frames.size() && m.host.Frames[question].CharAt(25, 25) != '<') ++question;
    std::size_t asked = question + 1;
    EXPECT_EQ(m.host.Typeahead.size(), static_cast<std::size_t>(waiting > 0 ? waiting - 31 : 0));
    // The failure message before its pause, and the bars after it.
    ASSERT_EQ(m.host.Frames.size(), asked + 2);
    EXPECT_EQ(m.host.Frames[asked].CharAt(26, 25), '-');
    EXPECT_EQ(EntryShown(m.host.Frames[asked + 1]), 200);
  }
}

}  // namespace
