// Where the PC's printer port leads, as the CORDALUNE_LPT1 setting names it: the system's print spooler
// (unset), a printer device (a path), or a file (file:PATH). A setting that cannot be used gives a printer
// that is never ready; it never stops the program.
#pragma once

#include <cstdint>
#include <memory>

#include "host/waiting_io.h"
#include "platform/host.h"

// Its waits are made through waits (the front end's, where signals are acted on).
std::unique_ptr<Printer> PrinterFor(const char* setting, Waits& waits = Waits::Plain());

// The BIOS status byte for what a printer device reports through the Linux printer ioctl: the USB printer
// class's status for the USB printer driver's devices (by their major number), else the parallel port's.
uint8_t DeviceStatus(unsigned deviceMajor, int raw);
