// A small model terminal for the front end's tests: a description of its strings (ANSI forms, 16 colours,
// SO/SI for the alternate set), and a screen that takes those strings and keeps the first one it does not
// understand as its problem. Rows and columns are 0-based.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/cell_look.h"
#include "host/frame_writer.h"
#include "host/page_view.h"
#include "host/terminal_description.h"
#include "platform/text_page.h"

// Gives tests a terminal to write to: a description whose strings are ANSI sequences, and a model
// that parses the bytes made from them into a grid of cells. Cursor, pen and modes live in the
// model and carry over from one Feed to the next. Shown reduces a cell to a string of what is
// visible; Expected does so for a page in a view and ShownCells for the model's grid, both row by
// row, so the two vectors compare element by element.
inline TerminalDescription AnsiTerminal() {
  TerminalDescription t;
  // %i makes both numbers 1-based, so row 0, column 0 is sent as "1;1"; Feed takes the one off
  // again.
  t.CursorAddress = "\033[%i%p1%d;%p2%dH";
  t.CursorRight = "\033[%p1%dC";
  t.EraseCharacters = "\033[%p1%dX";
  t.ClearScreen = "\033[H\033[2J";
  t.InsertCharacter = "\033[@";
  t.BackColourErase = true;
  t.AutoMargins = t.LateWrap = true;
  t.ResetAttributes = "\033[m";
  t.Bold = "\033[1m";
  t.Underline = "\033[4m";
  t.Reverse = "\033[7m";
  t.Blink = "\033[5m";
  // Colours 0 to 7 become 30 to 37 and the rest 90 upwards: 10 gives "92", which Sgr turns back
  // into 10 by taking off 82.
  t.Foreground = "\033[%?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;m";
  // Good for 0 to 7 only: 4 gives "44", but 8 would give "48", which Sgr reports as a problem.
  t.Background = "\033[4%p1%dm";
  t.Colours = 16;
  t.Pairs = 256;
  t.HideCursor = "\033[?25l";
  t.ShowCursor = "\033[?25h";
  t.CursorStyle = "\033[%p1%d q";
  t.AlternateOn = "\016";
  t.AlternateOff = "\017";
  return t;
}

// A terminal that understands the strings above.
struct ModelTerminal {
  struct Cell {
    std::string Text = " ";
    CellLook Look;
    bool Alternate = false;
  };
  int Width, Height;
  std::vector<Cell> Cells;
  int Row = 0, Column = 0;
  CellLook Pen;
  bool Alternate = false, CursorVisible = true, InSync = false;
  std::map<std::string, bool> Modes;  // private modes set (true) or reset, by number: "?2004"
  int CursorStyle = 0;
  // Set once the bottom right cell is written and not cleared by Feed, so it covers the model's
  // whole life.
  bool WroteLastCell = false;

  std::string Problem;  // the first string it did not understand, empty while all is well

  ModelTerminal(int width, int height) : Width(width), Height(height), Cells(static_cast<std::size_t>(width * height)) {}
  void Fail(const std::string& what) {
    if (Problem.empty()) Problem = what;
  }

  // Does no bounds check: a column equal to Width would name the first cell of the next row, so
  // callers must check first.
  Cell& At(int row, int column) { return Cells[static_cast<std::size_t>(row * Width + column)]; }

  void Sgr(const std::string& parameters) {
    int n = parameters.empty() ? 0 : std::stoi(parameters);
    if (n == 0) {
      Pen = CellLook{};
      // A reset ends the alternate set along with the look, so SO must be sent again after it.
      Alternate = false;
    } else if (n == 1)
      Pen.Bold = true;
    else if (n == 4)
      Pen.Underline = true;
    else if (n == 5)
      Pen.Blink = true;
    else if (n == 7)
      Pen.Reverse = true;
    else if (n >= 30 && n <= 37)
      Pen.Foreground = n - 30;
    else if (n >= 90 && n <= 97)
      Pen.Foreground = n - 82;
    else if (n >= 40 && n <= 47)
      Pen.Background = n - 40;
    else
      Fail("SGR " + std::to_string(n));
  }

  // A sequence must arrive whole in one call, as no partial one is kept. Most failures return and
  // drop the rest of the bytes; an unknown sequence or SGR number is recorded and reading goes on.
  void Feed(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (c == 033) {
        if (i + 1 >= bytes.size() || bytes[i + 1] != '[') return Fail("ESC without [");
        // Digits, ';', '?', '$' and space all sort below '@', so the first byte from '@' to '~'
        // ends the sequence: "\033[2 q" has the body "2 " and the final byte 'q'.
        std::size_t end = i + 2;
        while (end < bytes.size() && !(bytes[end] >= '@' && bytes[end] <= '~')) ++end;
        if (end >= bytes.size()) return Fail("a sequence cut short");
        std::string body = bytes.substr(i + 2, end - i - 2);
        char final = bytes[end];
        i = end + 1;
        if (final == 'H' && body.empty())
          Row = Column = 0;
        else if (final == 'H') {
          std::size_t semi = body.find(';');
          Row = std::stoi(body.substr(0, semi)) - 1;
          Column = std::stoi(body.substr(semi + 1)) - 1;
          if (Row < 0 || Row >= Height || Column < 0 || Column >= Width) return Fail("moved off the screen: " + body);
        } else if (final == 'C') {
          Column += std::stoi(body);
          if (Column >= Width) return Fail("moved right off the screen");
        } else if (final == '@' && body.empty()) {
          // Runs from the right edge so that each cell is copied before it is overwritten; the
          // row's last cell is lost.
          for (int k = Width - 1; k > Column; --k) At(Row, k) = At(Row, k - 1);
          // The new blank takes the pen's background but none of its other attributes, matching
          // BackColourErase.
          At(Row, Column) = Cell{" ", CellLook{.Background = Pen.Background}};
        } else if (final == 'X') {
          int n = std::stoi(body);
          // An erase may end exactly at the edge: in 80 columns, 10 cells from column 70 pass and
          // 11 fail. The cursor stays where it was.
          if (Column + n > Width) return Fail("erasing past the row");
          for (int k = 0; k < n; ++k) At(Row, Column + k) = Cell{" ", CellLook{.Background = Pen.Background}};
        } else if (final == 'J' && body == "2") {
          // The pen must be reset before a clear, which is why filling with default cells is right
          // here.
          if (!(Pen == CellLook{})) return Fail("cleared in colour");
          for (Cell& cell : Cells) cell = Cell{};
        } else if (final == 'm')
          Sgr(body);
        else if (final == 'l' && body == "?25")
          CursorVisible = false;
        else if (final == 'h' && body == "?25")
          CursorVisible = true;
        else if (final == 'h' && body == "?2026")
          InSync = true;
        else if (final == 'l' && body == "?2026")
          InSync = false;
        else if (final == 'q')
          CursorStyle = std::stoi(body);
        else if (final == 'p' && body == "?2026$")
          continue;  // the question whether it has synchronized output
        else if ((final == 'h' || final == 'l') && (body == "?2004" || body == "?1007"))
          Modes[body] = final == 'h';  // bracketed paste, the wheel's arrows
        else
          Fail("sequence " + body + final);
        continue;
      }
      if (c == 016 || c == 017) {
        Alternate = c == 016;
        ++i;
        continue;
      }
      // The lead byte gives the length: 0xC3 starts two bytes, 0xE2 three. Four-byte characters
      // are not provided for.
      std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : 3;
      // Writing the last column leaves Column equal to Width, the late wrap; the model never
      // wraps, so the cursor must be moved before more text.
      if (Column >= Width) return Fail("written past the right edge");
      if (Row == Height - 1 && Column == Width - 1) WroteLastCell = true;
      At(Row, Column) = Cell{bytes.substr(i, length), Pen, Alternate};
      ++Column;
      i += length;
    }
  }
};

// What a cell shows: a blank shows only its background (or its colour where reversed).
inline std::string Shown(const ModelTerminal::Cell& cell) {
  std::string text = cell.Text == "\u00A0" ? " " : cell.Text;
  const CellLook& l = cell.Look;
  // A plain blank also leaves out bold and the alternate set, which could not be seen: bold colour
  // 7 on 1 gives " |bg1", while an 'A' gives "A|fg7 bg1b".
  std::string look;
  if (text == " " && !l.Underline && !l.Reverse && !l.Blink)
    look = "bg" + std::to_string(l.Background);
  else
    look = "fg" + std::to_string(l.Foreground) + " bg" + std::to_string(l.Background) + (l.Bold ? "b" : "") +
           (l.Underline ? "u" : "") + (l.Reverse ? "r" : "") + (l.Blink ? "k" : "") + (cell.Alternate ? "a" : "");
  return text + "|" + look;
}

// What the terminal should show of the page in that view.
inline std::vector<std::string> Expected(const TextPage& page, const PageView& view, const LookTable& looks,
                                         const GlyphTable& glyphs, int width, int height) {
  // Cells the page does not cover are expected to be default blanks.
  std::vector<std::string> cells(static_cast<std::size_t>(width * height), Shown(ModelTerminal::Cell{}));
  for (int row = 1; row <= TextPage::Rows; ++row) {
    int terminalRow = view.TerminalRow(row);
    // A negative row means that this page row is not in the view.
    if (terminalRow < 0) continue;
    for (int column = 1; column <= TextPage::Columns; ++column) {
      const CellLook& look = looks[page.AttrAt(column, row)];
      ModelTerminal::Cell cell;
      // A blank look hides the character: the space's glyph stands in for it and the cell keeps
      // the default look.
      const Glyph& glyph = look.Blank ? glyphs[' '] : glyphs[page.CharAt(column, row)];
      cell.Text = glyph.Text;
      cell.Alternate = glyph.Alternate;
      if (!look.Blank) cell.Look = look;
      // Page columns count from 1, so column 1 lands on view.Left. The view must fit the width, or
      // the cells would run into the next row.
      cells[static_cast<std::size_t>(terminalRow * width + view.Left + column - 1)] = Shown(cell);
    }
  }
  return cells;
}

// Covers the cells alone; Problem, the cursor and the modes need checks of their own.
inline std::vector<std::string> ShownCells(const ModelTerminal& terminal) {
  std::vector<std::string> cells;
  for (const auto& cell : terminal.Cells) cells.push_back(Shown(cell));
  return cells;
}
