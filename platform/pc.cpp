// BIOS, DOS and port answers of our PC. A service the profile's adapter lacks leaves the registers alone.
#include "platform/pc.h"

#include <cstdlib>
#include <string>

Pc::Pc(Host& host, const DisplayProfile& profile) : host_(host), profile_(profile), console_(*this), files_(*this), heap_(*this) {
  CursorShape = profile_.Monochrome() ? 0x0B0C : 0x0607;
  page_.FillCells(0, ' ', 0x07, TextPage::Size / 2);
}

void Pc::Int10(Registers& r) {
  if (VideoCalls) VideoCalls->push_back(r);
  switch (r.ah()) {
    case 0x01: CursorShape = r.cx; break;
    case 0x02:
      CursorRow0 = r.dh();
      CursorColumn0 = r.dl();
      break;
    case 0x03:
      r.setDh(CursorRow0);
      r.setDl(CursorColumn0);
      r.cx = CursorShape;
      break;
    case 0x0F:
      r.setAl(profile_.VideoMode);
      r.setAh(80);
      r.setBh(0);
      break;
    case 0x1A:
      if (r.al() == 0x00 && profile_.CombinationCode) {
        r.setAl(0x1A);
        r.setBl(*profile_.CombinationCode);
        r.setBh(0x00);
      }
      break;
    case 0x12:
      if (r.bl() == 0x10 && profile_.EgaDisplayMode) {
        r.setBh(*profile_.EgaDisplayMode);
        r.setBl(0x03);  // 256 KB of video memory
        r.cx = 0x0009;  // feature bits and switch settings
      } else if (r.bl() == 0x32 && profile_.AnswersVideoAddressing) {
        r.setAl(0x12);
      }
      break;
    case 0x1C:
      if (r.al() == 0x00 && profile_.AnswersStateSize) {
        r.setAl(0x1C);
        r.bx = 0x000C;  // 64-byte blocks needed for all states
      }
      break;
    default: break;
  }
}

void Pc::Int11(Registers& r) { r.ax = profile_.Equipment; }

void Pc::Int17(Registers& r) {
  if (r.ah() == 0x02 && r.dx == 0) r.setAh(host_.LinePrinter().Status());
}

// Only the IOCTL calls that read and set a handle's device-information word; a failure leaves its DOS
// error code in AX. Every other function leaves the registers alone.
void Pc::Int21(Registers& r) {
  if (r.ah() != 0x44) return;
  uint16_t word = 0;
  switch (r.al()) {
    case 0x00:
      if (files_.DeviceInformation(r.bx, word))
        r.dx = word;
      else
        r.ax = dos_result::InvalidHandle;
      break;
    case 0x01:
      if (!files_.SetDeviceInformation(r.bx, r.dx)) r.ax = dos_result::InvalidHandle;
      break;
    default: r.ax = dos_result::InvalidFunction; break;
  }
}

void Pc::Int28() { Idle(); }

// The status port's bits move with every read, so a retrace wait always ends:
// bit 0 (retrace) is set on two reads in five, bit 3 (vertical retrace) on one read in five hundred.
uint8_t Pc::InPort(uint16_t port) {
  if (port != StatusPort) return 0xFF;
  unsigned long n = statusPortReads_++;
  uint8_t status = 0;
  if (n % 5 >= 3) status |= 0x01;
  if (n % 500 == 499) status |= 0x09;
  return status;
}

CursorView Pc::Cursor() const {
  CursorView view;
  view.Column = CursorColumn0 + 1;
  view.Row = CursorRow0 + 1;
  uint8_t start = CursorShape >> 8;
  view.Visible = (start & 0x20) == 0;
  view.StartLine = start & 0x1F;
  view.EndLine = CursorShape & 0x1F;
  view.CellHeight = profile_.CellHeight;
  return view;
}

bool Pc::Changed() const { return framesPresented_ == 0 || page_.Touched() || Cursor() != frameCursor_; }

void Pc::SendFrame() {
  CursorView cursor = Cursor();
  host_.Present(page_, cursor);
  frameCursor_ = cursor;
  page_.ClearTouched();
  frameTime_ = host_.Milliseconds();
  ++framesPresented_;
}

void Pc::Present() {
  if (Changed()) SendFrame();
}

void Pc::PresentIfDue() {
  if (Changed() && (host_.Milliseconds() - frameTime_) * 60 >= 1000) SendFrame();
}

void Pc::Idle() {
  ++idleCalls_;
  if (printerPending_) {
    host_.LinePrinter().EndJob();
    printerPending_ = false;
  }
  if (keys_.Empty()) {
    Present();
    host_.WaitForInput(keys_);
  } else {
    PresentIfDue();
  }
}

void Pc::Exit(int code) {
  if (printerPending_) host_.LinePrinter().EndJob();
  Present();
  host_.Terminate(code, "");
  std::abort();  // a host that returns from Terminate leaves nothing sensible to go on with
}

void Pc::RunError(int code) {
  host_.Terminate(code, code == PanelHeap::OverflowExitCode ? "Heap overflow" : "Runtime error " + std::to_string(code));
  std::abort();
}
