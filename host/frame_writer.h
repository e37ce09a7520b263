// Everything the front end sends the terminal: the frames that make it show the page (or the size notice),
// built from the difference to the one record of what it shows already, and the texts that take it into the
// reader's screen and give it back. All from the terminal's description; no terminfo calls here.
// Terminal rows and columns are 0-based.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/cell_look.h"
#include "host/page_view.h"
#include "host/size_notice.h"
#include "host/terminal_description.h"
#include "platform/host.h"
#include "platform/text_page.h"

// How a page byte is sent: its text, and whether it needs the alternate character set.
struct Glyph {
  std::string Text;
  bool Alternate = false;
};
using GlyphTable = std::array<Glyph, 256>;

// The UTF-8 of code page 437; without UTF-8, the terminal's line pieces as its acsc pairs name them, else ASCII.
GlyphTable GlyphsFor(bool utf8, std::string_view acsc);

// What the terminal offers for colours: setaf and setab taking a number, and enough colours and pairs.
ColourKind ColoursOf(const TerminalDescription& terminal);

class FrameWriter {
 public:
  FrameWriter(const TerminalDescription& terminal, const GlyphTable& glyphs);

  void SetLooks(const LookTable& looks);
  // Whether frames are wrapped in synchronized output (where the terminal has said it holds them).
  void SetSynchronized(bool on) { synchronized_ = on; }
  // The terminal's screen is unknown (a resize, a return from the shell, a write that failed): the next
  // frame clears and redraws. Entering: the reader's screen must first be entered again.
  void Invalidate(bool entering = false);

  // What takes the terminal from what it shows to the page in this view, the cursor on its cell or hidden;
  // empty when nothing changed. width x height is the terminal's size. Frames and notices are views of the
  // writer's own buffer, good until the next one is made: sent as they are, never copied.
  std::string_view Frame(const TextPage& page, const PageView& view, const CursorView& cursor, int width, int height);
  // The size notice on a cleared screen, cursor hidden; empty when it already shows.
  std::string_view Notice(const std::vector<NoticeLine>& lines);

  // What gives the terminal back as the reader found it: its own cursor shape (once changed), attributes
  // and character set off, cursor shown, keypad and screen as they were. Final: the reader's screen also
  // cleared, cursor home; on a terminal with an alternate screen that is the one left, and nothing follows.
  std::string LeaveText(bool final) const;
  // The DECSCUSR style last sent, -1 when the terminal still has its own.
  int CursorStyleSent() const { return cursorStyle_; }

 private:
  struct Pen {
    CellLook Look;
    bool Known = false;
  };
  enum class Charset { Unknown, Normal, Alternate };
  // A glyph as the frame loop copies it: at most four bytes, so one fixed-size copy serves every cell.
  struct PackedGlyph {
    char Bytes[4] = {};
    uint8_t Size = 0;
    bool Alternate = false;
  };

  // The frame is built in text_, used_ bytes of it so far.
  std::size_t Begin();
  std::string_view End();
  void Clear();
  char* Room(std::size_t size);
  void Grow(std::size_t size);
  void Add(std::string_view text);
  void AddExpanded(const std::string& capability, int p1, int p2 = 0);
  void SetPen(const CellLook& look);
  void Put(uint8_t ch, uint8_t attribute);
  void MoveTo(int row, int column);
  void Step(int row, int column);  // MoveTo when the cursor is elsewhere
  void PlaceCursor(const CursorView& cursor, const PageView& view);
  void SwitchCharset(bool alternate);
  bool ClearLike(uint8_t ch, uint8_t attribute) const;
  bool ShowsBlank(uint8_t ch, uint8_t attribute) const;
  int EraseRunAt(const uint8_t* row, int column) const;
  // The parts of Frame: the screen cleared when it cannot be built on, each changed row sent in stretches.
  bool ClearIfStale(const PageView& view);
  void SendRow(const uint8_t* want, const uint8_t* have, bool cleared, int row, int left, bool lastCellScrolls);
  int StretchEnd(const uint8_t (&differs)[TextPage::Columns], const uint8_t* want, int column, int& runAhead) const;
  void EraseBlanks(int row, int column, uint8_t attribute, int count);
  void PutLastCell(const uint8_t* want, int row, int left, int column);

  // The strings frames are made of, checked: a parameterised one that asks for anything but numbers is absent.
  std::string moveTo_, right_, erase_, clear_, reset_, bold_, underline_, reverse_, blink_;
  std::string hideCursor_, showCursor_, shape_, alternateOn_, alternateOff_, insert_, syncBegin_, syncEnd_;
  std::string enter_, leave_, final_;
  bool backColourErase_ = false, ownScreen_ = false, lastCellScrolls_ = false;
  std::array<std::string, 16> foregrounds_, backgrounds_;  // empty without colours

  std::array<PackedGlyph, 256> packed_{};
  LookTable looks_{};
  // Per attribute: it shows no character; a blank in it looks like a cleared cell; its blanks may be erased.
  std::array<bool, 256> hidesText_{}, clearLike_{}, erasable_{};
  // The one record of what the terminal shows: the page as last sent, byte for byte, once valid_.
  std::array<uint8_t, TextPage::Size> shown_{};
  bool valid_ = false;
  bool entering_ = true;  // the reader's screen is still to be entered
  PageView shownView_;
  std::vector<NoticeLine> notice_;
  bool noticeShown_ = false;
  Pen pen_;
  int penAttribute_ = -1;  // the attribute whose look the pen has, -1 when none is known
  Charset charset_ = Charset::Unknown;
  bool usesAlternate_ = false;              // some glyph needs the alternate set: only then is it switched
  int cursorRow_ = -1, cursorColumn_ = -1;  // -1: not known
  int cursorVisible_ = -1;                  // -1: not known
  int cursorStyle_ = -1;
  bool synchronized_ = false;
  std::unique_ptr<char[]> text_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
};
