// The parallel port behind "LPT1": a status byte as INT 17h gives it, and bytes out.
// The backends that lead it to a real printer are chosen by the CORDALUNE_LPT1 setting.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace printer_status {
constexpr uint8_t NotBusy = 0x80;
constexpr uint8_t Acknowledge = 0x40;
constexpr uint8_t OutOfPaper = 0x20;
constexpr uint8_t Selected = 0x10;
constexpr uint8_t IoError = 0x08;
constexpr uint8_t TimeOut = 0x01;
constexpr uint8_t Ready = NotBusy | Selected;                 // 90h
constexpr uint8_t NotReady = TimeOut | IoError;               // 09h: what a port with nothing behind it reads
}  // namespace printer_status

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  virtual uint8_t Status() = 0;
  // Returns false when the bytes could not be sent.
  virtual bool Write(std::string_view bytes) = 0;
  // The program is waiting for the user: whatever was sent so far is one job.
  virtual void EndJob() {}
};

// The BIOS status byte for what a printer device reports through the Linux printer ioctl:
// the parallel port's status register, or the USB printer class's port status.
uint8_t BiosPrinterStatus(int raw, bool usb);

// The port named by a CORDALUNE_LPT1 setting (nullptr or empty: the system's print spooler).
std::unique_ptr<PrinterPort> PrinterPortFor(const char* setting);
