// Frames for the terminal: what must be sent so that the terminal shows the page (or the size notice),
// built from the difference to what it shows already, as one string the front end writes at once.
// The terminal's strings come in from outside (terminfo there, fixed ones in tests): no curses here.
// Terminal rows and columns are 0-based.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/cell_look.h"
#include "host/page_view.h"
#include "host/size_notice.h"
#include "platform/host.h"
#include "platform/text_page.h"

struct TerminalStrings {
  std::function<std::string(int row, int column)> MoveTo;  // required
  std::function<std::string(int count)> Right;             // may be empty
  std::function<std::string(int count)> EraseCharacters;   // may be empty; the cursor stays
  // MoveTo is CSI row ; column H (from 1) and Right, where there is one, CSI count C: the frame writes them
  // itself, since a frame has dozens of moves and each call would cost more than the move.
  bool CsiMoves = false;
  std::string ClearScreen;                                 // also homes the cursor
  bool BackColourErase = false;                            // erasing fills with the current background
  std::string Reset;                                       // all attributes off, default colours
  std::string Bold, Underline, Reverse, Blink;
  std::function<std::string(int colour)> Foreground, Background;  // empty without colours
  std::string HideCursor, ShowCursor;
  std::function<std::string(int style)> CursorStyle;  // DECSCUSR
  std::string AltCharsetOn, AltCharsetOff;
  bool LastCellScrolls = false;  // writing the bottom-right cell scrolls the screen
  std::string SyncBegin, SyncEnd;
};

// How a page byte is sent: its text, and whether it needs the alternate character set.
struct Glyph {
  std::string Text;
  bool Alternate = false;
};
using GlyphTable = std::array<Glyph, 256>;

// The UTF-8 of code page 437; without UTF-8, the terminal's line pieces as its acsc pairs name them, else ASCII.
GlyphTable GlyphsFor(bool utf8, const std::string& acsc);

class FrameWriter {
 public:
  FrameWriter(TerminalStrings strings, const GlyphTable& glyphs);

  void SetLooks(const LookTable& looks);
  // Whether frames are wrapped in synchronized output (when the terminal has said it holds them).
  void SetSynchronized(bool on) { synchronized_ = on; }
  // The terminal's screen is unknown (a resize, a return from the shell): the next frame clears and redraws.
  void Invalidate();

  // What takes the terminal from what it shows to the page in this view, the cursor on its cell or hidden;
  // empty when nothing changed. width x height is the terminal's size. Frames and notices are views of the
  // writer's own buffer, good until the next one is made: sent as they are, never copied.
  std::string_view Frame(const TextPage& page, const PageView& view, const CursorView& cursor, int width, int height);
  // The size notice on a cleared screen, cursor hidden; empty when it already shows.
  std::string_view Notice(const std::vector<NoticeLine>& lines);

  // The DECSCUSR style last sent, -1 when the terminal still has its own.
  int CursorStyleSent() const { return cursorStyle_; }
  // Forgets the shape and visibility sent, as after they were given back to the terminal.
  void ForgetCursor();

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
  void SetPen(const CellLook& look);
  void AddColour(std::array<std::string, 16>& kept, const std::function<std::string(int)>& make, int colour);
  void Put(uint8_t ch, uint8_t attribute);
  void PutRun(const uint8_t* cells, int count);
  static char* PutGlyph(char* out, const PackedGlyph& glyph);
  void MoveTo(int row, int column);
  void Step(int row, int column);  // MoveTo when the cursor is elsewhere
  void SwitchCharset(bool alternate);
  bool ClearLike(uint8_t ch, uint8_t attribute) const;
  bool ShowsBlank(uint8_t ch, uint8_t attribute) const;
  int EraseRunAt(const uint8_t* row, int column) const;

  TerminalStrings strings_;
  std::array<PackedGlyph, 256> packed_{};
  LookTable looks_{};
  // Per attribute: it shows no character; a blank in it looks like a cleared cell; its blanks may be erased.
  std::array<bool, 256> hidesText_{}, clearLike_{}, erasable_{};
  // What the terminal shows of the page, byte for byte like the page, once valid_.
  std::array<uint8_t, TextPage::Size> shown_{};
  bool valid_ = false;
  PageView shownView_;
  std::vector<NoticeLine> notice_;
  bool noticeShown_ = false;
  Pen pen_;
  int penAttribute_ = -1;  // the attribute whose look the pen has, -1 when none is known
  Charset charset_ = Charset::Unknown;
  bool usesAlternate_ = false;  // some glyph needs the alternate set: only then is it switched
  int cursorRow_ = -1, cursorColumn_ = -1;  // -1: not known
  int cursorVisible_ = -1;                  // -1: not known
  int cursorStyle_ = -1;
  bool synchronized_ = false;
  std::unique_ptr<char[]> text_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
  std::array<std::string, 16> foregrounds_, backgrounds_;
};
