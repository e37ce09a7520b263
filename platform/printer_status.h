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
}  // namespace printer_status
