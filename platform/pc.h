// Our PC: the text page, the BIOS and port answers of its display profile, the console driver,
// DOS text files, the printer port and the panel heap, all in ordinary memory.
// BIOS positions are 0-based as the BIOS gives them; everything the console offers is 1-based.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/console.h"
#include "platform/display_profile.h"
#include "platform/heap.h"
#include "platform/host.h"
#include "platform/registers.h"
#include "platform/text_file.h"
#include "platform/text_page.h"

class Pc {
 public:
  static constexpr uint16_t StatusPort = 0x3DA;

  Pc(Host& host, const DisplayProfile& profile);
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  TextPage& Page() { return page_; }
  const TextPage& Page() const { return page_; }
  ConsoleDriver& Console() { return console_; }
  DosFiles& Files() { return files_; }
  PanelHeap& Heap() { return heap_; }
  Printer& LinePrinter() { return host_.LinePrinter(); }
  KeyQueue& Keys() { return keys_; }
  Host& HostSide() { return host_; }

  void Int10(Registers& r);  // video services
  void Int11(Registers& r);  // equipment list
  void Int17(Registers& r);  // printer services
  void Int21(Registers& r);  // DOS: device information only
  void Int28();              // DOS idle: the same as Idle()

  uint8_t InPort(uint16_t port);
  void DisableInterrupts() { ++interruptsDisabled_; }
  void EnableInterrupts() { ++interruptsEnabled_; }

  // The BIOS cursor as the host shows it.
  CursorView Cursor() const;
  // A frame goes to the host only when a write changed the page or the cursor moved since the last one; the
  // host keeps what its screen shows and sends only the difference. Present sends it at once: before a pause,
  // a wait for input, or the end.
  void Present();
  // Sends it only when a sixtieth of a second has passed since the last frame: while keys are
  // read from a full buffer or looked for, so a flood of keys or a long search is drawn at most 60 times a second.
  void PresentIfDue();
  // Before every read of a key. With none waiting it presents the page and waits for input through the
  // host; with keys waiting, a frame goes only when one is due.
  void Idle();

  [[noreturn]] void Exit(int code);
  [[noreturn]] void RunError(int code);

  void PrinterUsed() { printerPending_ = true; }

  // Counters for tests and benchmarks.
  unsigned long StatusPortReads() const { return statusPortReads_; }
  unsigned long InterruptsDisabledCount() const { return interruptsDisabled_; }
  unsigned long InterruptsEnabledCount() const { return interruptsEnabled_; }
  unsigned long IdleCalls() const { return idleCalls_; }
  unsigned long FramesPresented() const { return framesPresented_; }

  // When set, every INT 10h call is recorded here with the registers it was given.
  std::vector<Registers>* VideoCalls = nullptr;

  // BIOS cursor state, 0-based position and the shape register pair.
  uint8_t CursorColumn0 = 0, CursorRow0 = 0;
  uint16_t CursorShape = 0x0607;

 private:
  Host& host_;
  DisplayProfile profile_;
  TextPage page_;
  KeyQueue keys_;
  ConsoleDriver console_;
  DosFiles files_;
  PanelHeap heap_;
  bool printerPending_ = false;
  unsigned long statusPortReads_ = 0;
  unsigned long interruptsDisabled_ = 0, interruptsEnabled_ = 0;
  unsigned long idleCalls_ = 0;

  bool Changed() const;
  void SendFrame();
  // The cursor of the last frame sent to the host, and when (by the host's clock).
  CursorView frameCursor_;
  uint64_t frameTime_ = 0;
  unsigned long framesPresented_ = 0;
};
