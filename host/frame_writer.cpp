// Frames: the page's rows compared with the record of what the terminal shows, the changed cells sent in
// runs, long blank runs erased, the cursor placed last; each frame one string for one write.
#include "host/frame_writer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "host/parameterized_string.h"
#include "platform/code_page.h"
#include "platform/programming_error.h"

namespace {

constexpr int PageRows = TextPage::Rows, PageColumns = TextPage::Columns;
// Blanks in a row from which erasing is shorter than sending them.
constexpr int EraseRun = 8;
// Unchanged cells between two changes that are sent again rather than stepped over.
constexpr int RewriteGap = 3;
// Room for a whole screen of changes, so that building a frame does not grow the buffer again and again.
constexpr std::size_t FrameReserve = 8192;
constexpr std::size_t RowBytes = PageColumns * 2;

uint16_t CellAt(const uint8_t* row, int column) {
  uint16_t cell;
  std::memcpy(&cell, row + column * 2, 2);
  return cell;
}

// The first changed cell from column on, PageColumns when none.
int NextChanged(const uint8_t (&differs)[PageColumns], int column) {
  while (column < PageColumns && !differs[column]) ++column;
  return column;
}

// The VT100 graphics character that names each piece in terminfo's acsc.
char Vt100For(code_page::LinePiece piece) {
  using enum code_page::LinePiece;
  switch (piece) {
    case HLine: return 'q';
    case VLine: return 'x';
    case UpperLeft: return 'l';
    case UpperRight: return 'k';
    case LowerLeft: return 'm';
    case LowerRight: return 'j';
    case LeftTee: return 't';
    case RightTee: return 'u';
    case TopTee: return 'w';
    case BottomTee: return 'v';
    case Plus: return 'n';
    case Board: return 'h';
    case CheckerBoard: return 'a';
    case Block: return '0';
    case UpArrow: return '-';
    case DownArrow: return '.';
    case LeftArrow: return ',';
    case RightArrow: return '+';
    case Diamond: return '`';
    case Degree: return 'f';
    case PlusMinus: return 'g';
    case Bullet: return '~';
    case LessEqual: return 'y';
    case GreaterEqual: return 'z';
    case Pi: return '{';
    case Sterling: return '}';
    case TopLine: return 'o';
    case BottomLine: return 's';
    case None: break;
  }
  return 0;
}

// The VGA's 16 colours as RGB numbers (0xRRGGBB), in the terminal's numbering (1 red, 4 blue, 8-15 bright).
constexpr int VgaRgb[16] = {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
                            0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};

// A parameterised capability we can fill with numbers, else none.
std::string Checked(const std::string& capability) { return parameterized::Usable(capability) ? capability : std::string(); }

}  // namespace

GlyphTable GlyphsFor(bool utf8, std::string_view acsc) {
  GlyphTable glyphs;
  for (int b = 0; b < 256; ++b) {
    auto byte = static_cast<uint8_t>(b);
    Glyph& glyph = glyphs[b];
    if (utf8) {
      glyph.Text = code_page::Utf8For(byte);
      continue;
    }
    code_page::NarrowGlyph narrow = code_page::NarrowFor(byte);
    glyph.Text = std::string(1, narrow.Ascii);
    auto fromAcsc = [&](code_page::LinePiece piece) {
      if (char vt100 = Vt100For(piece))
        for (std::size_t i = 0; i + 1 < acsc.size(); i += 2)
          if (acsc[i] == vt100) {
            glyph = Glyph{std::string(1, acsc[i + 1]), true};
            return true;
          }
      return false;
    };
    if (!fromAcsc(narrow.Piece)) fromAcsc(narrow.Second);
  }
  glyphs[0x00] = Glyph{" ", false};
  return glyphs;
}

ColourKind ColoursOf(const TerminalDescription& t) {
  if (Checked(t.Foreground).empty() || Checked(t.Background).empty()) return ColourKind::None;
  if (t.Colours >= 16 && t.Pairs > 1 + 7 * 16 + 15) return ColourKind::Sixteen;
  if (t.Colours >= 8 && t.Pairs >= 64) return ColourKind::Eight;
  return ColourKind::None;
}

FrameWriter::FrameWriter(const TerminalDescription& t, const GlyphTable& glyphs)
    : moveTo_(Checked(t.CursorAddress)),
      right_(Checked(t.CursorRight)),
      erase_(Checked(t.EraseCharacters)),
      clear_(t.ClearScreen.empty() ? "\033[H\033[2J" : t.ClearScreen),
      reset_(t.ResetAttributes),
      bold_(t.Bold),
      underline_(t.Underline),
      reverse_(t.Reverse),
      blink_(t.Blink),
      hideCursor_(t.HideCursor),
      showCursor_(t.ShowCursor),
      shape_(Checked(t.CursorStyle.empty() ? "\033[%p1%d q" : t.CursorStyle)),
      alternateOn_(t.AlternateOn),
      alternateOff_(t.AlternateOff),
      insert_(t.InsertCharacter),
      backColourErase_(t.BackColourErase),
      ownScreen_(!t.EnterFullScreen.empty() && !t.LeaveFullScreen.empty()),
      lastCellScrolls_(t.AutoMargins && !t.LateWrap) {
  if (moveTo_.empty()) ProgrammingError("a terminal without cursor addressing");
  // Synchronized output: named by terminfo, or else the common private mode, used once the terminal answers
  // the question sent with the first frame.
  std::string sync = Checked(t.Synchronize);
  syncBegin_ = sync.empty() ? "\033[?2026h" : parameterized::Expand(sync, 1);
  syncEnd_ = sync.empty() ? "\033[?2026l" : parameterized::Expand(sync, 2);
  synchronized_ = !sync.empty();
  // A type with more colours than any palette (colors#0x1000000) takes a colour number from 8 up as RGB: there
  // the VGA's own colours are sent. Black, 0, is the type's first colour, black, on every such type.
  bool direct = t.Colours > 256;
  if (ColoursOf(t) != ColourKind::None)
    for (int c = 0; c < 16; ++c) {
      int number = direct ? VgaRgb[c] : c;
      foregrounds_[static_cast<std::size_t>(c)] = parameterized::Expand(t.Foreground, number);
      backgrounds_[static_cast<std::size_t>(c)] = parameterized::Expand(t.Background, number);
    }
  for (int b = 0; b < 256; ++b) {
    const Glyph& glyph = glyphs[b];
    if (glyph.Text.size() > sizeof(PackedGlyph::Bytes)) ProgrammingError("a glyph of more than four bytes");
    PackedGlyph& packed = packed_[b];
    std::memcpy(packed.Bytes, glyph.Text.data(), glyph.Text.size());
    packed.Size = static_cast<uint8_t>(glyph.Text.size());
    packed.Alternate = glyph.Alternate;
    usesAlternate_ = usesAlternate_ || glyph.Alternate;
  }
  // Where the alternate set is switched with SO, it shows graphics only once enacs has designated it.
  // Bracketed paste on, so that pasted text is told from typed keys, and the wheel's arrows in the full
  // screen ("alternate scroll") off, so that a notch never pages: private modes, which a terminal without
  // them ignores. On leaving, paste as the shell expects it and the wheel as most terminals have it.
  enter_ = t.EnterFullScreen + t.KeypadOn + (usesAlternate_ ? t.EnableAlternate : "") + "\033[?2004h\033[?1007l" +
           (sync.empty() ? "\033[?2026$p" : "");
  leave_ =
      reset_ + (usesAlternate_ ? alternateOff_ : "") + showCursor_ + "\033[?2004l\033[?1007h" + t.KeypadOff + t.LeaveFullScreen;
  final_ = reset_ + t.OriginalColours + clear_ + showCursor_;
}

void FrameWriter::SetLooks(const LookTable& looks) {
  looks_ = looks;
  for (int a = 0; a < 256; ++a) {
    const CellLook& look = looks_[a];
    hidesText_[a] = look.Blank;
    clearLike_[a] = look.Blank || look == CellLook{};
    // Erasing fills with the background in use where the terminal does so, else with the default one.
    erasable_[a] = !erase_.empty() &&
                   (look.Blank || (!look.Underline && !look.Reverse && !look.Blink && (backColourErase_ || look.Background < 0)));
  }
  valid_ = false;
  penAttribute_ = -1;
}

void FrameWriter::Invalidate(bool entering) {
  entering_ = entering_ || entering;
  valid_ = false;
  noticeShown_ = false;
  pen_.Known = false;
  penAttribute_ = -1;
  charset_ = Charset::Unknown;
  cursorRow_ = cursorColumn_ = -1;
  cursorVisible_ = -1;
  if (entering) cursorStyle_ = -1;  // given back to the terminal's own
}

// Where the terminal has a screen of the reader's own, that screen is cleared and left, and the shell's
// comes back as it was; elsewhere the one screen there is is cleared once the modes are given back.
std::string FrameWriter::LeaveText(bool final) const {
  std::string text = cursorStyle_ >= 0 ? parameterized::Expand(shape_, 0) : std::string();
  if (final && ownScreen_) text += final_;
  text += leave_;
  if (final && !ownScreen_) text += final_;
  return text;
}

// Never cleared: only the bytes written are ever read.
void FrameWriter::Grow(std::size_t size) {
  std::size_t capacity = std::max({capacity_ * 2, used_ + size, FrameReserve});
  auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
  if (used_ > 0) std::memcpy(bigger.get(), text_.get(), used_);
  text_ = std::move(bigger);
  capacity_ = capacity;
}

inline char* FrameWriter::Room(std::size_t size) {
  if (used_ + size > capacity_) Grow(size);
  return text_.get() + used_;
}

inline void FrameWriter::MoveTo(int row, int column) {
  if (row != cursorRow_ || column != cursorColumn_) Step(row, column);
}

void FrameWriter::Add(std::string_view text) {
  if (text.empty()) return;  // nothing to copy, perhaps not even a buffer yet
  std::memcpy(Room(text.size()), text.data(), text.size());
  used_ += text.size();
}

void FrameWriter::AddExpanded(const std::string& capability, int p1, int p2) {
  char* start = Room(parameterized::MaxLength);
  used_ += static_cast<std::size_t>(parameterized::ExpandInto(start, capability, p1, p2) - start);
}

inline bool FrameWriter::ShowsBlank(uint8_t ch, uint8_t attribute) const {
  return hidesText_[attribute] || ch == 0x00 || ch == 0x20 || ch == 0xFF;
}

// The length of the run of like blanks from the cell when it is long enough to be erased; else 0.
inline int FrameWriter::EraseRunAt(const uint8_t* row, int column) const {
  uint8_t ch = row[column * 2], attribute = row[column * 2 + 1];
  if (!erasable_[attribute] || !ShowsBlank(ch, attribute)) return 0;
  // Most blanks stand between words: the cell where a long enough run would end rules them out at once.
  int last = column + EraseRun - 1;
  if (last >= PageColumns || row[last * 2 + 1] != attribute || !ShowsBlank(row[last * 2], attribute)) return 0;
  // Copies of the first cell, two bytes compared at once, then any other blank in the same attribute.
  const uint16_t first = CellAt(row, column);
  int end = column + 1;
  while (end < PageColumns && CellAt(row, end) == first) ++end;
  while (end < PageColumns && row[end * 2 + 1] == attribute && ShowsBlank(row[end * 2], attribute)) ++end;
  return end - column >= EraseRun ? end - column : 0;
}

// Whether the cell looks as a cleared one does, so that a frame after clearing need not send it.
inline bool FrameWriter::ClearLike(uint8_t ch, uint8_t attribute) const {
  return clearLike_[attribute] && ShowsBlank(ch, attribute);
}

void FrameWriter::Step(int row, int column) {
  if (row == cursorRow_ && column > cursorColumn_ && cursorColumn_ >= 0 && !right_.empty())
    AddExpanded(right_, column - cursorColumn_);
  else
    AddExpanded(moveTo_, row, column);
  cursorRow_ = row;
  cursorColumn_ = column;
}

void FrameWriter::SetPen(const CellLook& wanted) {
  penAttribute_ = -1;
  // Most cells are drawn with the pen already in use.
  if (pen_.Known && (wanted.Blank ? pen_.Look == CellLook{} : pen_.Look == wanted)) return;
  CellLook look = wanted;
  if (look.Blank) look = CellLook{};
  look.Blank = false;
  const CellLook& now = pen_.Look;
  bool reset = !pen_.Known || (now.Bold && !look.Bold) || (now.Underline && !look.Underline) || (now.Reverse && !look.Reverse) ||
               (now.Blink && !look.Blink) || (now.Foreground >= 0 && look.Foreground < 0) ||
               (now.Background >= 0 && look.Background < 0);
  if (!reset && now == look) return;
  CellLook from = now;
  if (reset) {
    Add(reset_);
    from = CellLook{};
    charset_ = Charset::Unknown;  // a reset may include leaving the alternate set
  }
  if (look.Bold && !from.Bold) Add(bold_);
  if (look.Underline && !from.Underline) Add(underline_);
  if (look.Reverse && !from.Reverse) Add(reverse_);
  if (look.Blink && !from.Blink) Add(blink_);
  if (look.Foreground >= 0 && look.Foreground != from.Foreground)
    Add(foregrounds_[static_cast<std::size_t>(look.Foreground & 15)]);
  if (look.Background >= 0 && look.Background != from.Background)
    Add(backgrounds_[static_cast<std::size_t>(look.Background & 15)]);
  pen_ = Pen{look, true};
}

void FrameWriter::SwitchCharset(bool alternate) {
  Charset wanted = alternate ? Charset::Alternate : Charset::Normal;
  if (alternate || !alternateOff_.empty()) {
    Add(alternate ? alternateOn_ : alternateOff_);
    charset_ = wanted;
  }
}

// The path of nearly every cell: pen and character set as they were, the glyph's bytes copied.
inline void FrameWriter::Put(uint8_t ch, uint8_t attribute) {
  if (attribute != penAttribute_) {
    SetPen(looks_[attribute]);
    penAttribute_ = attribute;
  }
  const PackedGlyph& glyph = packed_[hidesText_[attribute] ? 0x20 : ch];
  if (usesAlternate_ && charset_ != (glyph.Alternate ? Charset::Alternate : Charset::Normal)) SwitchCharset(glyph.Alternate);
  std::memcpy(Room(sizeof glyph.Bytes), glyph.Bytes, sizeof glyph.Bytes);
  used_ += glyph.Size;
  ++cursorColumn_;
}

// A frame starts empty, in synchronized output where the terminal holds it, after the text that enters the
// reader's screen when it is still to be entered; returns where its body begins.
std::size_t FrameWriter::Begin() {
  used_ = 0;
  if (entering_) Add(enter_);
  entering_ = false;
  std::size_t body = used_;
  if (synchronized_) Add(syncBegin_);
  return body + (synchronized_ ? syncBegin_.size() : 0);
}

std::string_view FrameWriter::End() {
  if (synchronized_) Add(syncEnd_);
  return {text_.get(), used_};
}

// The screen cleared in the default look. Where the cursor is then is left unknown: clear homes it by
// terminfo's word, but ANSI.SYS's ESC [ 2 J, as terminals other than the DOS console read it, does not.
void FrameWriter::Clear() {
  Add(reset_);
  Add(clear_);
  pen_ = Pen{CellLook{}, true};
  penAttribute_ = -1;
  charset_ = Charset::Unknown;
  cursorRow_ = cursorColumn_ = -1;
}

// The cursor on its cell, shown in its shape; else hidden, or where it cannot be hidden, parked at the end
// of the page's bottom row, never left wherever the frame ended.
void FrameWriter::PlaceCursor(const CursorView& cursor, const PageView& view) {
  int row = 0, column = 0;
  if (CursorCell(cursor, view, row, column)) {
    MoveTo(row, column);
    if (cursorVisible_ != 1) Add(showCursor_);
    cursorVisible_ = 1;
    int style = CursorStyleFor(cursor);
    if (style != cursorStyle_ && !shape_.empty()) {
      AddExpanded(shape_, style);
      cursorStyle_ = style;
    }
  } else if (!hideCursor_.empty()) {
    if (cursorVisible_ != 0) Add(hideCursor_);
    cursorVisible_ = 0;
  } else {
    MoveTo(view.TerminalRow(PageRows), view.Left + PageColumns - 1);
  }
}

// Clears the screen when what it shows cannot be built on: unknown, a notice, or the page placed elsewhere.
// Right after clearing, every cell shows a blank in the default look, whatever shown_ holds.
bool FrameWriter::ClearIfStale(const PageView& view) {
  if (valid_ && !noticeShown_ && view.Omitted == shownView_.Omitted && view.Top == shownView_.Top && view.Left == shownView_.Left)
    return false;
  Clear();
  valid_ = true;
  noticeShown_ = false;
  shownView_ = view;
  return true;
}

// A run of like blanks erased, in their look.
inline void FrameWriter::EraseBlanks(int row, int column, uint8_t attribute, int count) {
  MoveTo(row, column);
  SetPen(looks_[attribute]);
  AddExpanded(erase_, count);
}

// Where the stretch sent from column ends: changed cells, and the few unchanged ones between two of them,
// which cost less sent again than stepped over; it ends where no change is near or a run worth erasing
// begins, that run's length then left in runAhead.
inline int FrameWriter::StretchEnd(const uint8_t (&differs)[PageColumns], const uint8_t* want, int column, int& runAhead) const {
  int end = column + 1;
  for (int next = end, unchanged = 0; next < PageColumns; ++next) {
    if (!differs[next]) {
      if (++unchanged > RewriteGap) break;
      continue;
    }
    unchanged = 0;
    if ((runAhead = EraseRunAt(want, next)) != 0) return next;
    end = next + 1;
  }
  return end;
}

// Written in place, the bottom-right cell would scroll the screen: the cells from column on are written with
// the last one left of its place, then pushed into place by a character inserted before it.
void FrameWriter::PutLastCell(const uint8_t* want, int row, int left, int column) {
  int last = PageColumns - 1;
  column = std::min(column, last - 1);
  MoveTo(row, left + column);
  for (int c = column; c < last - 1; ++c) Put(want[c * 2], want[c * 2 + 1]);
  Put(want[last * 2], want[last * 2 + 1]);
  MoveTo(row, left + last - 1);
  Add(insert_);
  Put(want[(last - 1) * 2], want[(last - 1) * 2 + 1]);
}

// One page row (want) sent to terminal row row, left the terminal column of its first cell, where it differs
// from what the terminal shows (have, or blanks when cleared): in stretches, long blank runs erased.
// lastCellScrolls: the row's last cell is the terminal's bottom-right one, which writing there would scroll.
void FrameWriter::SendRow(const uint8_t* want, const uint8_t* have, bool cleared, int row, int left, bool lastCellScrolls) {
  // Which cells must be sent, worked out for the whole row at once: the plain comparison is a loop the
  // compiler does many cells at a time. Cells are only ever looked at ahead of the one being sent.
  uint8_t differs[PageColumns];
  if (cleared)
    for (int c = 0; c < PageColumns; ++c) differs[c] = !ClearLike(want[c * 2], want[c * 2 + 1]);
  else
    for (int c = 0; c < PageColumns; ++c) differs[c] = CellAt(want, c) != CellAt(have, c);
  int column = 0;
  int runAhead = 0;  // the erasable run the last stretch stopped at, found already
  for (;;) {
    column = runAhead ? column : NextChanged(differs, column);
    if (column == PageColumns) return;
    // A run of like blanks is erased when that is shorter than sending it.
    if (int run = runAhead ? runAhead : EraseRunAt(want, column)) {
      runAhead = 0;
      EraseBlanks(row, left + column, want[column * 2 + 1], run);
      column += run;
      continue;
    }
    int end = StretchEnd(differs, want, column, runAhead);
    if (lastCellScrolls && end == PageColumns) {
      // Where the terminal cannot insert, the bottom-right cell is left alone.
      if (!insert_.empty()) {
        PutLastCell(want, row, left, column);
        return;
      }
      --end;
    }
    if (end > column) MoveTo(row, left + column);
    for (int c = column; c < end; ++c) Put(want[c * 2], want[c * 2 + 1]);
    column = end;
    // At the right edge the cursor's place is the terminal's to decide.
    if (column == PageColumns) {
      cursorRow_ = cursorColumn_ = -1;
      return;
    }
    if (lastCellScrolls && column == PageColumns - 1) return;
  }
}

std::string_view FrameWriter::Frame(const TextPage& page, const PageView& view, const CursorView& cursor, int width, int height) {
  const std::size_t body = Begin();
  const bool cleared = ClearIfStale(view);
  const uint8_t* bytes = page.Bytes().data();
  for (int row = 1; row <= PageRows; ++row) {
    int terminalRow = view.TerminalRow(row);
    if (terminalRow < 0) continue;
    const uint8_t* want = bytes + (row - 1) * RowBytes;
    const uint8_t* have = shown_.data() + (row - 1) * RowBytes;
    if (!cleared && std::memcmp(want, have, RowBytes) == 0) continue;
    bool lastCellScrolls = lastCellScrolls_ && terminalRow == height - 1 && view.Left + PageColumns == width;
    SendRow(want, have, cleared, terminalRow, view.Left, lastCellScrolls);
  }
  shown_ = page.Bytes();
  PlaceCursor(cursor, view);
  if (used_ == body) {
    used_ = body - (synchronized_ ? syncBegin_.size() : 0);  // the entering text alone, if any
    return {text_.get(), used_};
  }
  return End();
}

std::string_view FrameWriter::Notice(const std::vector<NoticeLine>& lines) {
  if (noticeShown_ && lines == notice_) return {};
  Begin();
  Clear();
  for (const NoticeLine& line : lines) {
    MoveTo(line.Row, line.Column);
    Add(line.Text);
    cursorRow_ = cursorColumn_ = -1;
  }
  if (!hideCursor_.empty() && cursorVisible_ != 0) Add(hideCursor_);
  cursorVisible_ = hideCursor_.empty() ? -1 : 0;
  notice_ = lines;
  noticeShown_ = true;
  valid_ = false;
  return End();
}
