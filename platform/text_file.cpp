// DOS text-file services on real files. Each line goes out with one write of its own, through the host, which
// waits for it where signals are acted on; a failure is reported for the line that failed and nothing is held
// back in a buffer. Writing always appends, so another program writing to the same file loses nothing.
#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/ascii_case.h"
#include "platform/output_target.h"
#include "platform/pc.h"
#include "platform/printer_status.h"

namespace {

int ResultFor(int error) {
  switch (error) {
    case ENOENT: return dos_result::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return dos_result::PathNotFound;
    default: return dos_result::AccessDenied;
  }
}

// Opened for appending, and for reading too where it is a plain file that may be read (appending looks at its
// end first). Never waits: a FIFO without a reader is refused at once (ENXIO), since what it took would be lost
// unread. Left blocking: the host waits for every write.
int OpenForWriting(const std::string& path, int how) {
  constexpr int Flags = O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::open(path.c_str(), O_RDWR | Flags | how, 0666);
  if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_WRONLY | Flags | how, 0666);
  struct stat info {};
  if (fd >= 0 && ::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) {
    // Opened for reading too, a FIFO would count this program as its reader.
    ::close(fd);
    fd = ::open(path.c_str(), O_WRONLY | Flags);
  }
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool IsPrinterName(std::string_view name) {
  if (name.ends_with(':')) name.remove_suffix(1);
  return SameIgnoringAsciiCase(name, "LPT1") || SameIgnoringAsciiCase(name, "PRN");
}

}  // namespace

void DosFiles::Assign(TextFile& file, std::string_view name) {
  if (file.OpenMode != TextFile::Mode::Closed) Close(file);
  file = TextFile{};
  file.Name = name;
  file.IsPrinter = IsPrinterName(name);
}

int DosFiles::OpenPrinter(TextFile& file) {
  file.OpenMode = TextFile::Mode::Output;
  if (printerHandle_ == 0) printerHandle_ = nextHandle_++;
  file.Handle = printerHandle_;
  return dos_result::Ok;
}

int DosFiles::Reset(TextFile& file) {
  if (file.OpenMode != TextFile::Mode::Closed) Close(file);
  if (file.IsPrinter) return dos_result::AccessDenied;
  // An empty name would be standard input, which on our PC is the keyboard: no file.
  if (file.Name.Empty()) return dos_result::FileNotFound;
  std::string path(file.Name.View());
  // Non-blocking, so that a name that is a FIFO answers at once instead of waiting for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return ResultFor(errno);
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return dos_result::AccessDenied;
  }
  file.Descriptor = fd;
  file.OpenMode = TextFile::Mode::Input;
  file.Handle = nextHandle_++;
  return dos_result::Ok;
}

int DosFiles::Rewrite(TextFile& file) { return Create(file, O_TRUNC); }

int DosFiles::CreateNew(TextFile& file) { return Create(file, O_EXCL); }

int DosFiles::Create(TextFile& file, int how) {
  if (file.OpenMode != TextFile::Mode::Closed) Close(file);
  if (file.IsPrinter) return OpenPrinter(file);
  if (file.Name.Empty()) return dos_result::PathNotFound;
  std::string path(file.Name.View());
  int fd = OpenForWriting(path, O_CREAT | how);
  if (fd < 0) return ResultFor(errno);
  if (RefusedAsOutput(fd)) return dos_result::AccessDenied;
  file.Descriptor = fd;
  file.OpenMode = TextFile::Mode::Output;
  file.Handle = nextHandle_++;
  return dos_result::Ok;
}

int DosFiles::Append(TextFile& file) {
  if (file.OpenMode != TextFile::Mode::Closed) Close(file);
  if (file.IsPrinter) {
    // A text file on the printer (T to PRN) takes text only when the printer is ready, whatever leads to it;
    // else its first line fails and says so, instead of text lost without a word.
    using namespace printer_status;
    constexpr uint8_t Looked = NotBusy | OutOfPaper | Selected | IoError;
    if ((pc_.LinePrinter().Status() & Looked) != Ready) return dos_result::AccessDenied;
    return OpenPrinter(file);
  }
  if (file.Name.Empty()) return dos_result::PathNotFound;
  std::string path(file.Name.View());
  int fd = OpenForWriting(path, 0);
  if (fd < 0) return ResultFor(errno);
  if (RefusedAsOutput(fd)) return dos_result::AccessDenied;
  // A file that may only be written is appended to without the look at its end.
  off_t size = (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR ? ::lseek(fd, 0, SEEK_END) : 0;
  if (size > 0) {
    off_t from = size > 128 ? size - 128 : 0;
    char tail[128];
    ssize_t n = ::pread(fd, tail, static_cast<std::size_t>(size - from), from);
    if (n > 0) {
      if (const void* eof = std::memchr(tail, 0x1A, static_cast<std::size_t>(n))) {
        off_t cut = from + (static_cast<const char*>(eof) - tail);
        if (::ftruncate(fd, cut) != 0) {
          int error = errno;
          ::close(fd);
          return ResultFor(error);
        }
      }
    }
  }
  file.Descriptor = fd;
  file.OpenMode = TextFile::Mode::Output;
  file.Handle = nextHandle_++;
  return dos_result::Ok;
}

int DosFiles::WriteLine(TextFile& file, std::string_view text) {
  if (file.OpenMode == TextFile::Mode::Closed) return dos_result::FileNotOpen;
  if (file.OpenMode != TextFile::Mode::Output) return dos_result::NotOpenForOutput;
  std::string line(text);
  line += "\r\n";
  if (file.IsPrinter) {
    pc_.PrinterUsed();
    return pc_.LinePrinter().Write(line) ? dos_result::Ok : dos_result::DiskWriteError;
  }
  std::size_t written = pc_.HostSide().WriteAll(file.Descriptor, line);
  if (written == line.size()) return dos_result::Ok;
  // A line that fails part-way is taken back, so the file ends with the last whole line; but only while it is
  // still the end of the file, so that what another program has appended since is never cut.
  off_t end = ::lseek(file.Descriptor, 0, SEEK_CUR);  // appending leaves it after our last bytes
  struct stat info {};
  if (written > 0 && end >= static_cast<off_t>(written) && ::fstat(file.Descriptor, &info) == 0 && S_ISREG(info.st_mode) &&
      info.st_size == end)
    (void)!::ftruncate(file.Descriptor, end - static_cast<off_t>(written));
  return dos_result::DiskWriteError;
}

int DosFiles::Close(TextFile& file) {
  if (file.OpenMode == TextFile::Mode::Closed) return dos_result::FileNotOpen;
  int result = dos_result::Ok;
  if (file.Descriptor >= 0 && ::close(file.Descriptor) != 0) result = dos_result::DiskWriteError;
  file.Descriptor = -1;
  file.OpenMode = TextFile::Mode::Closed;
  return result;
}

bool DosFiles::DeviceInformation(uint16_t handle, uint16_t& word) const {
  if (handle == 0 || handle != printerHandle_) return false;
  word = printerInformation_;
  return true;
}

bool DosFiles::SetDeviceInformation(uint16_t handle, uint16_t word) {
  if (handle == 0 || handle != printerHandle_) return false;
  printerInformation_ = static_cast<uint16_t>((printerInformation_ & 0xFF00) | (word & 0x00FF));
  return true;
}
