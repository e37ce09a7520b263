// The one-line editor of every typed prompt, and the line input's start-up.
// The field starts right after the prompt; position counts from 1 within the value,
// and after every key the cursor stands at field column + position - 1.
#include "input/line_input.h"

// Start-up asks the video BIOS what the display is and leaves the answers in MonoScreen and
// CheckSnow, so it has to run before the first prompt. EditLine paints the prompt and an empty
// field, lets EditField work on the value, then repaints the result in the caller's colours.
// EditField takes keys from ReadKeystroke and keeps the text, Position and the console's cursor in
// step, since later moves are relative to where the cursor stands. InsertMode outlives a call, so
// Ins pressed in one field holds for the next.
void LineInput::InitLineInput() {
  Registers r;
  r.setAh(0x0F);
  pc_.Int10(r);
  MonoScreen = r.al() == 7;

  // All three questions, always in this order, each from clear registers: not TextScreen::HasEgaOrVga, which
  // stops at the first answer and carries registers over.
  r = Registers{};
  r.ax = 0x1C00;
  r.cx = 0x0007;
  pc_.Int10(r);
  bool answered = r.al() == 0x1C;
  r = Registers{};
  r.ax = 0x1200;
  r.setBl(0x32);
  pc_.Int10(r);
  answered = (r.al() == 0x12) || answered;
  r = Registers{};
  r.setAh(0x12);
  r.setBl(0x10);
  // A BIOS without this function leaves CX as it was, so a changed CX is the answer.
  r.cx = 0xFFFF;
  pc_.Int10(r);
  answered = (r.cx != 0xFFFF) || answered;
  // One answer is enough: snow is a fault of the CGA, whose BIOS knows none of these calls.
  pc_.Console().CheckSnow = !answered;
}

void LineInput::EditLine(uint8_t column, uint8_t row, uint8_t width, std::string_view prompt, ShortString<255>& value,
                         uint8_t& exitKey) {
  ConsoleDriver& console = pc_.Console();
  console.GotoXY(column, row);
  uint8_t callerAttribute = console.TextAttribute;
  // Keeps the caller's background and drops blinking: 0x9E gives 0x1F.
  console.TextAttribute = static_cast<uint8_t>((callerAttribute & 0x70) | 0x0F);
  console.Write(prompt);
  console.TextAttribute = MonoScreen ? 0x70 : 0x1F;
  WriteBlanks(width);

  value = EditField(static_cast<int16_t>(column + prompt.size()), row, width, value, exitKey);

  // The prompt and value stay in the caller's colours; the field colour goes.
  console.TextAttribute = callerAttribute;
  ShortString<255> shown(prompt);
  shown.Append(value);
  PlaceAndWrite(column, row, shown);
  // Continues where the value ended: width 20 and length 5 leave 15 cells to clear.
  WriteBlanks(width - static_cast<int>(value.Length()));
}

ShortString<255> LineInput::EditField(int16_t column, int16_t row, int16_t width, std::string_view value, uint8_t& exitKey) {
  ConsoleDriver& console = pc_.Console();
  Field field;
  field.Current = value;
  const ShortString<255> kept(value);
  field.Row = row;
  field.Width = width;
  console.GotoXY(column, row);
  field.Column = static_cast<int16_t>(console.WhereX());
  PlaceAndWrite(static_cast<uint8_t>(field.Column), static_cast<uint8_t>(row), field.Current);
  EditCursor();
  field.Position = static_cast<int16_t>(field.Current.Length() + 1);
  bool firstKey = true;

  for (;;) {
    // Pasted text is typed only while the field reads.
    console.FieldOpen = true;
    uint8_t key = ReadKeystroke();
    console.FieldOpen = false;
    bool text = !ExtendedKey && Editable(key);

    // The first printable key replaces the whole value.
    if (firstKey && text) {
      field.Current = "";
      field.Position = 1;
      console.GotoXY(field.Column, console.WhereY());
      WriteBlanks(width);
      console.GotoXY(field.Column, console.WhereY());
    }
    firstKey = false;

    if (text && field.Position <= width) {
      if (InsertMode) {
        InsertChar(field, key);
      } else {
        field.Current.Delete(static_cast<std::size_t>(field.Position));
        field.Current.Insert(static_cast<std::size_t>(field.Position), key);
        console.WriteChar(key);
        if (field.Position == width)
          console.GotoXY(console.WhereX() - 1, console.WhereY());
        else
          ++field.Position;
      }
    }

    if (ExtendedKey) {
      switch (key) {
        case keys::Del: DeleteChar(field); break;
        case keys::Ins: InsertMode = !InsertMode; break;
        case keys::Left:
          if (field.Position != 1) {
            console.GotoXY(console.WhereX() - 1, console.WhereY());
            --field.Position;
          }
          break;
        case keys::Right:
          if (field.Position < width && field.Position < static_cast<int16_t>(field.Current.Length() + 1)) {
            console.GotoXY(console.WhereX() + 1, console.WhereY());
            ++field.Position;
          }
          break;
        case keys::Home:
          console.GotoXY(field.Column, console.WhereY());
          field.Position = 1;
          break;
        case keys::End: {
          int16_t length = static_cast<int16_t>(field.Current.Length());
          if (length < width) {
            console.GotoXY(field.Column + length, console.WhereY());
            field.Position = static_cast<int16_t>(length + 1);
          } else {
            console.GotoXY(field.Column + length - 1, console.WhereY());
            field.Position = length;
          }
          break;
        }
        default: break;
      }
    } else if (key == keys::Backspace) {
      if (field.Position > 1) {
        --field.Position;
        DeleteChar(field);
        console.GotoXY(console.WhereX() - 1, console.WhereY());
      }
    } else if (key == keys::Esc) {
      field.Current = kept;
      PlaceAndWrite(static_cast<uint8_t>(column), static_cast<uint8_t>(console.WhereY()), field.Current);
      WriteBlanks(width - static_cast<int>(field.Current.Length()));
    }

    bool ends = ExtendedKey ? (key == keys::Up || key == keys::Down) : (key == keys::Enter || key == keys::Esc);
    if (ends) {
      exitKey = key;
      return field.Current;
    }
  }
}

// A full field drops the key.
void LineInput::InsertChar(Field& field, uint8_t ch) {
  if (static_cast<int16_t>(field.Current.Length()) >= field.Width) return;
  ConsoleDriver& console = pc_.Console();
  // Redrawing leaves the cursor behind the text, so its column is kept for the move afterwards.
  int x = console.WhereX();
  field.Current.Insert(static_cast<std::size_t>(field.Position), ch);
  PlaceAndWrite(static_cast<uint8_t>(field.Column), static_cast<uint8_t>(field.Row), field.Current);
  if (field.Position != field.Width) {
    ++field.Position;
    console.GotoXY(x + 1, field.Row);
  } else {
    console.GotoXY(x, field.Row);
  }
}

// The trailing blank erases the cell that the shorter value frees.
void LineInput::DeleteChar(Field& field) {
  ConsoleDriver& console = pc_.Console();
  int x = console.WhereX();
  field.Current.Delete(static_cast<std::size_t>(field.Position));
  ShortString<255> shown(field.Current);
  shown.Append(' ');
  PlaceAndWrite(static_cast<uint8_t>(field.Column), static_cast<uint8_t>(field.Row), shown);
  console.GotoXY(x, field.Row);
}

// Also makes a hidden cursor visible; callers hide it again.
void LineInput::EditCursor() {
  Registers r;
  r.setAh(0x01);
  // The shape is given in scan lines, and a monochrome character cell is taller than a colour one.
  if (MonoScreen) {
    r.setCh(12);
    r.setCl(13);
  } else {
    r.setCh(6);
    r.setCl(7);
  }
  pc_.Int10(r);
}

// A zero or negative count writes nothing.
void LineInput::WriteBlanks(int count) {
  for (int i = 0; i < count; ++i) pc_.Console().WriteChar(' ');
}
