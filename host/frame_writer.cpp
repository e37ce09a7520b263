#include "host/frame_writer.h"

#include <utility>

#include "host/code_page.h"

namespace {

constexpr int PageRows = TextPage::Rows, PageColumns = TextPage::Columns;
// Blanks in a row from which erasing is shorter than sending them.
constexpr int EraseRun = 8;
// Unchanged cells between two changes that are sent again rather than stepped over.
constexpr int RewriteGap = 3;
// Room for a whole screen of changes, so that building a frame does not grow the string again and again.
constexpr std::size_t FrameReserve = 8192;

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
    case None: break;
  }
  return 0;
}

bool ShowsBlank(uint8_t ch, const CellLook& look) { return look.Blank || ch == 0x00 || ch == 0x20 || ch == 0xFF; }

}  // namespace

GlyphTable GlyphsFor(bool utf8, const std::string& acsc) {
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
    if (char vt100 = Vt100For(narrow.Piece))
      for (std::size_t i = 0; i + 1 < acsc.size(); i += 2)
        if (acsc[i] == vt100) {
          glyph = Glyph{std::string(1, acsc[i + 1]), true};
          break;
        }
  }
  glyphs[0x00] = Glyph{" ", false};
  return glyphs;
}

FrameWriter::FrameWriter(TerminalStrings strings, GlyphTable glyphs) : strings_(std::move(strings)), glyphs_(std::move(glyphs)) {
  for (const Glyph& glyph : glyphs_) usesAlternate_ = usesAlternate_ || glyph.Alternate;
}

void FrameWriter::SetLooks(const LookTable& looks) {
  looks_ = looks;
  valid_ = false;
}

void FrameWriter::Invalidate() {
  valid_ = false;
  noticeShown_ = false;
  pen_.Known = false;
  charset_ = Charset::Unknown;
  cursorRow_ = cursorColumn_ = -1;
  cursorVisible_ = -1;
}

void FrameWriter::ForgetCursor() {
  cursorStyle_ = -1;
  cursorVisible_ = -1;
}

std::string FrameWriter::Wrapped(std::string frame) const {
  if (frame.empty() || !synchronized_) return frame;
  return strings_.SyncBegin + frame + strings_.SyncEnd;
}

void FrameWriter::MoveTo(std::string& out, int row, int column) {
  if (row == cursorRow_ && column == cursorColumn_) return;
  if (row == cursorRow_ && column > cursorColumn_ && cursorColumn_ >= 0 && strings_.Right)
    out += strings_.Right(column - cursorColumn_);
  else
    out += strings_.MoveTo(row, column);
  cursorRow_ = row;
  cursorColumn_ = column;
}

void FrameWriter::SetPen(std::string& out, const CellLook& wanted) {
  // Most cells are drawn with the pen already in use.
  if (pen_.Known && (wanted.Blank ? pen_.Look == CellLook{} : pen_.Look == wanted)) return;
  CellLook look = wanted;
  if (look.Blank) look = CellLook{};
  look.Blank = false;
  const CellLook& now = pen_.Look;
  bool reset = !pen_.Known || (now.Bold && !look.Bold) || (now.Underline && !look.Underline) ||
               (now.Reverse && !look.Reverse) || (now.Blink && !look.Blink) ||
               (now.Foreground >= 0 && look.Foreground < 0) || (now.Background >= 0 && look.Background < 0);
  if (!reset && now == look) return;
  CellLook from = now;
  if (reset) {
    out += strings_.Reset;
    from = CellLook{};
    charset_ = Charset::Unknown;  // a reset may include leaving the alternate set
  }
  if (look.Bold && !from.Bold) out += strings_.Bold;
  if (look.Underline && !from.Underline) out += strings_.Underline;
  if (look.Reverse && !from.Reverse) out += strings_.Reverse;
  if (look.Blink && !from.Blink) out += strings_.Blink;
  if (look.Foreground >= 0 && look.Foreground != from.Foreground && strings_.Foreground) out += strings_.Foreground(look.Foreground);
  if (look.Background >= 0 && look.Background != from.Background && strings_.Background) out += strings_.Background(look.Background);
  pen_ = Pen{look, true};
}

void FrameWriter::Put(std::string& out, uint8_t ch, const CellLook& look) {
  SetPen(out, look);
  const Glyph& glyph = look.Blank ? glyphs_[0x20] : glyphs_[ch];
  Charset wanted = glyph.Alternate ? Charset::Alternate : Charset::Normal;
  if (usesAlternate_ && charset_ != wanted && (glyph.Alternate || !strings_.AltCharsetOff.empty())) {
    out += glyph.Alternate ? strings_.AltCharsetOn : strings_.AltCharsetOff;
    charset_ = wanted;
  }
  out += glyph.Text;
  ++cursorColumn_;
}

// Erasing fills with the background in use where the terminal does so, else with the default one.
bool FrameWriter::Erasable(const CellLook& look) const {
  if (look.Blank) return true;
  if (look.Underline || look.Reverse || look.Blink) return false;
  return strings_.BackColourErase || look.Background < 0;
}

std::string FrameWriter::Frame(const TextPage& page, const PageView& view, const CursorView& cursor, int width, int height) {
  std::string out;
  out.reserve(FrameReserve);
  if (!valid_ || noticeShown_ || view.Omitted != shownView_.Omitted || view.Top != shownView_.Top || view.Left != shownView_.Left) {
    out += strings_.Reset + strings_.ClearScreen;
    pen_ = Pen{CellLook{}, true};
    charset_ = Charset::Unknown;
    cursorRow_ = cursorColumn_ = 0;
    shown_.fill(Cleared);
    valid_ = true;
    noticeShown_ = false;
    shownView_ = view;
  }
  const auto& bytes = page.Bytes();
  auto wantedAt = [&](int index) { return bytes[index * 2] | bytes[index * 2 + 1] << 8; };
  auto changed = [&](int index) {
    int wanted = wantedAt(index), now = shown_[index];
    if (now == wanted) return false;
    if (now == Cleared) {
      uint8_t ch = bytes[index * 2];
      const CellLook& look = looks_[bytes[index * 2 + 1]];
      return !(ShowsBlank(ch, look) && (look.Blank || look == CellLook{}));
    }
    return now != wanted;
  };
  for (int row = 1; row <= PageRows; ++row) {
    int terminalRow = view.TerminalRow(row);
    if (terminalRow < 0) continue;
    int base = (row - 1) * PageColumns;
    bool lastCellScrolls = strings_.LastCellScrolls && terminalRow == height - 1 && view.Left + PageColumns == width;
    int column = 0;
    while (column < PageColumns) {
      if (!changed(base + column)) {
        ++column;
        continue;
      }
      // A run of like blanks is erased when that is shorter than sending it.
      int wanted = wantedAt(base + column);
      const CellLook& look = looks_[wanted >> 8];
      int run = column;
      if (strings_.EraseCharacters && Erasable(look))
        while (run < PageColumns && wantedAt(base + run) >> 8 == wanted >> 8 &&
               ShowsBlank(static_cast<uint8_t>(wantedAt(base + run) & 0xFF), look))
          ++run;
      if (run - column >= EraseRun) {
        MoveTo(out, terminalRow, view.Left + column);
        SetPen(out, look);
        out += strings_.EraseCharacters(run - column);
        for (int i = column; i < run; ++i) shown_[base + i] = wantedAt(base + i);
        column = run;
        continue;
      }
      MoveTo(out, terminalRow, view.Left + column);
      if (lastCellScrolls && column == PageColumns - 1) {
        shown_[base + column] = wanted;  // left as it is: sending it would scroll the screen
        break;
      }
      Put(out, static_cast<uint8_t>(wanted & 0xFF), look);
      shown_[base + column] = wanted;
      ++column;
      // At the right edge the cursor's place is the terminal's to decide.
      if (column == PageColumns) cursorRow_ = cursorColumn_ = -1;
      // A short stretch of unchanged cells before the next change is sent again rather than stepped over.
      int next = column;
      while (next < PageColumns && next - column <= RewriteGap && !changed(base + next)) ++next;
      if (next < PageColumns && next - column <= RewriteGap && next > column)
        for (; column < next; ++column) {
          int cell = wantedAt(base + column);
          Put(out, static_cast<uint8_t>(cell & 0xFF), looks_[cell >> 8]);
        }
    }
  }
  int row = 0, column = 0;
  if (CursorCell(cursor, view, row, column)) {
    MoveTo(out, row, column);
    if (cursorVisible_ != 1) out += strings_.ShowCursor;
    cursorVisible_ = 1;
    int style = CursorStyleFor(cursor);
    if (style != cursorStyle_ && strings_.CursorStyle) out += strings_.CursorStyle(style);
    cursorStyle_ = style;
  } else if (cursorVisible_ != 0) {
    out += strings_.HideCursor;
    cursorVisible_ = 0;
  }
  return Wrapped(std::move(out));
}

std::string FrameWriter::Notice(const std::vector<NoticeLine>& lines) {
  if (noticeShown_ && lines == notice_) return "";
  std::string out;
  out += strings_.Reset + strings_.ClearScreen;
  pen_ = Pen{CellLook{}, true};
  charset_ = Charset::Unknown;
  cursorRow_ = cursorColumn_ = 0;
  for (const NoticeLine& line : lines) {
    MoveTo(out, line.Row, line.Column);
    out += line.Text;
    cursorRow_ = cursorColumn_ = -1;
  }
  if (cursorVisible_ != 0) out += strings_.HideCursor;
  cursorVisible_ = 0;
  notice_ = lines;
  noticeShown_ = true;
  valid_ = false;
  return Wrapped(std::move(out));
}
