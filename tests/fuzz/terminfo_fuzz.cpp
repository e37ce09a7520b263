// Terminal descriptions made up by the input, as a hostile TERMINFO could make them: any string for any
// capability the front end reads, and any key strings. A description the reader would refuse (cursor moves
// that take strings) is refused; any other gives frames of bounded size that the reader can build, and a key
// table in which every key string read alone is its key, unless a shorter string of the table begins it.
// Input: a byte of flags and numbers, then fields, each a byte naming the capability (or a key) and a string
// up to a zero byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/frame_writer.h"
#include "host/parameterized_string.h"
#include "host/terminal_keys.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/unit/model_terminal.h"

namespace {

std::string TakeString(FuzzBytes& in) {
  std::string s;
  while (in.More()) {
    uint8_t b = in.Next();
    if (b == 0) break;
    s += static_cast<char>(b);
  }
  return s;
}

std::vector<PcKey> ReadAlone(const KeyTable& table, const std::string& bytes) {
  KeyDecoder decoder(table);
  KeyQueue queue;
  decoder.Feed(bytes, queue);
  for (int i = 0; decoder.Wait(25) >= 0; ++i) {
    FUZZ_CHECK(i < 64, "the delay passed and the wait went on");
    decoder.TimeOut(queue);
  }
  std::vector<PcKey> keys;
  while (!queue.Empty()) {
    uint8_t b = queue.Pop();
    keys.push_back(b == 0 ? PcKey{queue.Pop(), true} : PcKey{b, false});
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzBytes in(data, size);
  TerminalDescription d = AnsiTerminal();
  uint8_t flags = in.Next();
  d.BackColourErase = flags & 1;
  d.AutoMargins = flags & 2;
  d.LateWrap = flags & 4;
  d.Colours = (flags >> 3) % 4 == 0 ? 0 : 8 << ((flags >> 3) % 4);
  d.Pairs = flags & 0x80 ? 256 : 64;
  std::string TerminalDescription::*fields[] = {
      &TerminalDescription::CursorAddress, &TerminalDescription::CursorRight,     &TerminalDescription::EraseCharacters,
      &TerminalDescription::ClearScreen,   &TerminalDescription::ResetAttributes, &TerminalDescription::Foreground,
      &TerminalDescription::Background,    &TerminalDescription::CursorStyle,     &TerminalDescription::Synchronize,
      &TerminalDescription::AlternateOn,   &TerminalDescription::AlternateOff,    &TerminalDescription::AlternatePairs,
      &TerminalDescription::HideCursor,    &TerminalDescription::EnableAlternate, &TerminalDescription::Bold};
  const std::vector<std::string>& keyNames = KeyCapabilityNames();
  while (in.More()) {
    uint8_t which = in.Next();
    std::string value = TakeString(in);
    if (which < 128)
      d.*fields[which % (sizeof fields / sizeof *fields)] = value;
    else if (!value.empty())
      d.Keys.emplace_back(keyNames[which % keyNames.size()], value);
  }
  // The loader refuses a terminal whose cursor addressing is missing, takes strings or may run too long.
  if (d.CursorAddress.empty() || !parameterized::Usable(d.CursorAddress)) return 0;

  for (bool utf8 : {true, false}) {
    FrameWriter writer(d, GlyphsFor(utf8, d.AlternatePairs));
    LookTable looks = LooksFor(ColoursOf(d), false);
    writer.SetLooks(looks);
    TextPage page;
    for (std::size_t i = 0; i < TextPage::Size; ++i) page.Write(i, static_cast<uint8_t>(i * 13 + i / 7));
    CursorView cursor{.Column = 40, .Row = 12, .Visible = true};
    std::size_t sent = writer.Frame(page, ViewFor(page, looks, 80, 25), cursor, 80, 25).size();
    // Each cell, move, colour and erase may cost its strings' worth, each at most MaxLength expanded.
    FUZZ_CHECK(sent <= 2000 * (4 + 4 * parameterized::MaxLength) + 64 * 1024, "a frame out of all bounds");
    FUZZ_CHECK(writer.LeaveText(true).size() < 64 * 1024, "a leaving text out of all bounds");
  }

  KeyTable table = KeyTable::For(d.Keys);
  for (const auto& [name, value] : d.Keys) {
    PcKey key;
    if (!KeyOfCapability(name, key)) continue;
    // The first string given for the value holds; a shorter one in the table that begins it is read first.
    bool shadowed = false;
    for (const auto& [otherName, other] : d.Keys) {
      PcKey ignored;
      shadowed = shadowed || (KeyOfCapability(otherName, ignored) && other.size() < value.size() && value.starts_with(other)) ||
                 (other == value && otherName != name);
    }
    if (shadowed) continue;
    // Sent as the terminal sends it (terminfo keeps a NUL as 80h); the keypad's own strings are its characters.
    std::string sent = value;
    for (char& c : sent)
      if (c == '\x80') c = '\0';
    if (sent.size() == 3 && sent[0] == '\033' && sent[1] == 'O' && sent[2] >= 'j' && sent[2] <= 'y' && !name.starts_with("kp"))
      key = PcKey{static_cast<uint8_t>("*+,-./0123456789"[sent[2] - 'j']), false};
    std::vector<PcKey> expected;
    if (key.Value != 0 || key.Extended) expected.push_back(key);
    FUZZ_CHECK(ReadAlone(table, sent) == expected, "a key string read alone is not its key");
  }
  return 0;
}
