// DOS text files: bind a name, open for reading, create, open for appending, write a line, close.
// Every operation answers with a DOS result code, 0 for success; lines are written at once, ending in CR LF,
// through the host, which waits for them.
// The name "LPT1" (also "PRN") is the printer device.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/short_string.h"

namespace dos_result {
constexpr int Ok = 0;
constexpr int InvalidFunction = 1;
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int AccessDenied = 5;
constexpr int InvalidHandle = 6;
constexpr int DiskWriteError = 101;
constexpr int FileNotOpen = 103;
constexpr int NotOpenForOutput = 105;
}  // namespace dos_result

struct TextFile {
  enum class Mode { Closed, Input, Output };
  ShortString<80> Name;
  Mode OpenMode = Mode::Closed;
  bool IsPrinter = false;
  int Descriptor = -1;
  uint16_t Handle = 0;  // the DOS handle, for the device-information calls
};

class Pc;

class DosFiles {
 public:
  explicit DosFiles(Pc& pc) : pc_(pc) {}

  void Assign(TextFile& file, std::string_view name);
  int Reset(TextFile& file);
  int Rewrite(TextFile& file);
  // Creates a file that must not exist yet, so a file that appeared since it was looked for is never cut.
  int CreateNew(TextFile& file);
  // Opens for appending: each line goes after the file's last byte, whoever wrote it. A 1Ah in the last 128
  // bytes cuts the file there first, where the file may be read. On the printer: refused unless it is ready.
  int Append(TextFile& file);
  int WriteLine(TextFile& file, std::string_view text);
  int Close(TextFile& file);

  // INT 21h AX=4400h/4401h: the device-information word of a handle (bit 5: raw mode).
  bool DeviceInformation(uint16_t handle, uint16_t& word) const;
  bool SetDeviceInformation(uint16_t handle, uint16_t word);
  bool PrinterRaw() const { return (printerInformation_ & 0x20) != 0; }

 private:
  int OpenPrinter(TextFile& file);
  int Create(TextFile& file, int how);  // how: O_TRUNC or O_EXCL

  Pc& pc_;
  uint16_t printerInformation_ = 0x80C0;  // a character device, cooked
  uint16_t nextHandle_ = 5;               // 0-4 belong to the standard devices
  uint16_t printerHandle_ = 0;
};
