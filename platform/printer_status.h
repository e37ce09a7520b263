// The parallel port behind "LPT1" as the BIOS reports it: the status byte of INT 17h and its bits.
// What the port leads to (a printer device, the spooler, a file) is the host's.
#pragma once

#include <cstdint>

namespace printer_status {
constexpr uint8_t NotBusy = 0x80;
constexpr uint8_t Acknowledge = 0x40;
constexpr uint8_t OutOfPaper = 0x20;
constexpr uint8_t Selected = 0x10;
constexpr uint8_t IoError = 0x08;
constexpr uint8_t TimeOut = 0x01;
constexpr uint8_t Ready = NotBusy | Selected;    // 90h
constexpr uint8_t NotReady = TimeOut | IoError;  // 09h: what a port with nothing behind it reads

// The status byte for a printer's own report: the parallel port's status register (error and acknowledge
// active low, which the BIOS inverts), or the USB printer class's port status (paper empty, selected and
// not-error in bits 5, 4 and 3, no busy line).
constexpr uint8_t FromParallelPort(int raw) { return static_cast<uint8_t>((raw & 0xF8) ^ 0x48); }
constexpr uint8_t FromUsbPrinter(int raw) { return static_cast<uint8_t>(NotBusy | (raw & 0x30) | ((raw & 0x08) ^ 0x08)); }
}  // namespace printer_status
