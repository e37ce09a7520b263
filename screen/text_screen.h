// The text screen: display adapter and cursor, cell writing and frames, saved areas and panels.
// Positions are 1-based, column first; the page is reached only through CellAddress.
// 8-bit arguments keep their low byte, as the original's registers did, so widths wrap at 256.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/pc.h"
#include "platform/short_string.h"

// Keeps what the screen's drawing depends on and what is needed to undo a panel. DetectScreen sets
// VideoSegment and AvoidSnow, and StartPanels then picks the cursor line and shadow colours, so
// they run in that order before panels are used. AvoidSnow decides whether a page access goes
// straight through or waits inside Guarded. Each panel saved adds a PanelRecord, which owns its
// Cells until ClosePanel frees both.
struct PanelRecord {
  uint8_t* Cells = nullptr;
  uint8_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  uint8_t CursorColumn = 0, CursorRow = 0;
  uint8_t CursorStart = 0, CursorEnd = 0;
};

// Works on one Pc held by reference, which must outlive it.
class TextScreen {
 public:
  static constexpr uint16_t ColourSegment = 0xB800;
  static constexpr uint16_t MonoSegment = 0xB000;
  // Given to the heap both when a record is allocated and when it is freed, so the sizes agree.
  static constexpr std::size_t PanelRecordSize = sizeof(PanelRecord);
  static constexpr std::size_t MaxPanels = 10;

  explicit TextScreen(Pc& pc) : pc_(pc) {}
  // A copy would hold the same PanelStack pointers, and both objects would free the records.
  TextScreen(const TextScreen&) = delete;
  TextScreen& operator=(const TextScreen&) = delete;

  // Display adapter and cursor.
  uint16_t VideoSegment = 0;
  // Set when the mode is not 7 and HasEgaOrVga finds neither adapter.
  bool AvoidSnow = false;
  uint8_t CursorStartLine = 0;

  void DetectScreen();
  uint8_t CurrentVideoMode();
  bool HasEgaOrVga();
  uint8_t DisplayKind();
  bool IsColourDisplay();
  void MoveCursor(uint8_t column, uint8_t row);
  uint8_t CursorColumn();
  uint8_t CursorRow();
  // Gives the position 1-based, as SetCursorPosition takes it, and the cursor lines cut to 0 to
  // 15.
  void ReadCursor(uint8_t& column, uint8_t& row, uint8_t& startLine, uint8_t& endLine);
  void SetCursorPosition(uint8_t column, uint8_t row);
  void SetCursorShape(uint8_t startLine, uint8_t endLine);
  void ShowCursor();
  void HideCursor();

  // Cell writing and frames.
  static uint8_t MakeAttr(uint8_t fg, uint8_t bg) { return static_cast<uint8_t>(fg | (bg << 4)); }
  static std::size_t CellAddress(uint8_t column, uint8_t row);
  void PutText(uint8_t column, uint8_t row, uint8_t attr, std::string_view s);
  void PutChars(uint8_t column, uint8_t row, std::string_view s);
  void PaintCells(uint8_t column, uint8_t row, uint8_t attr, uint16_t count);
  void PaintArea(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t fg, uint8_t bg);
  void PutColoured(uint8_t column, uint8_t row, uint8_t fg, uint8_t bg, std::string_view s);
  void PutCentred(uint8_t left, uint8_t right, uint8_t row, uint8_t fg, uint8_t bg, std::string_view s);
  static ShortString<80> RepeatChar(uint8_t count, uint8_t ch);
  void BlankArea(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t fg, uint8_t bg);
  void DrawFrame(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t fg, uint8_t bg, int16_t style);
  void FramedArea(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t fg, uint8_t bg, int16_t style);

  // Screen areas and panels.
  uint8_t ShadowFg = 0, ShadowBg = 0;
  // The newest panel is at PanelDepth - 1.
  PanelRecord* PanelStack[MaxPanels] = {};
  // May go above MaxPanels: panels too deep to be saved are still counted, so that each ClosePanel
  // matches its opening.
  uint8_t PanelDepth = 0;

  void StartPanels();
  void SaveArea(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t* buffer);
  void RestoreArea(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, const uint8_t* buffer);
  // Here and in CopyToScreen the page side is a byte offset from CellAddress, while count is in
  // cells.
  void CopyFromScreen(std::size_t source, uint8_t* destination, uint16_t count);
  void CopyToScreen(const uint8_t* source, std::size_t destination, uint16_t count);
  uint8_t ReadCell(uint8_t column, uint8_t row, uint8_t& attr);
  uint8_t ReadCell(uint8_t column, uint8_t row);
  void FillArea(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t fg, uint8_t bg, uint8_t ch);
  void OpenPanel(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t fg, uint8_t bg, uint8_t style);
  void PushPanel(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t fg, uint8_t bg, uint8_t style);
  void ClosePanel();

 private:
  // One access to the page, after a retrace when AvoidSnow is set.
  template <typename Access>
  void Guarded(Access access);
  void WaitForRetrace();
  void Int10(Registers& r) { pc_.Int10(r); }

  Pc& pc_;
};

// Defined here because more than one source file calls it with its own lambdas.
template <typename Access>
void TextScreen::Guarded(Access access) {
  if (!AvoidSnow) {
    access();
    return;
  }
  // An interrupt between the start of the retrace and the access could use up the short time the
  // retrace lasts. For the same reason access should touch no more than one cell.
  pc_.DisableInterrupts();
  WaitForRetrace();
  access();
  pc_.EnableInterrupts();
}
