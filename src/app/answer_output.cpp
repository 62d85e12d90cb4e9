#include "app/answer_output.h"

#include <QByteArray>
#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#endif

namespace buffon {

namespace {

// 0 when the bytes were all written to file, else the error.
int WriteBytes(const QByteArray& bytes, FILE* file) {
  int error = 0;
  const auto size = static_cast<size_t>(bytes.size());
  if (std::fwrite(bytes.constData(), 1, size, file) != size) error = errno;
  if (std::fflush(file) != 0 && error == 0) error = errno;
  // The stream keeps a failure of an earlier write of its buffer.
  if (error == 0 && !std::ferror(file)) return 0;
  return error == 0 ? EIO : error;
}

// The status after a write that ended in error (0 when none). An error
// stream that cannot be written leaves nowhere to say so.
int StatusAfter(int error, AnswerStream stream, int status) {
  if (error == 0 || stream == AnswerStream::Error) return status;
  if (error != EPIPE) std::fprintf(stderr, "buffon: cannot write the output: %s\n", std::strerror(error));
  return 1;
}

#ifdef _WIN32
bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// UTF-16 straight into the console's cells: no code page in between, so a
// no-break space or a letter of any script shows as itself.
bool WriteToConsole(HANDLE console, const QString& text) {
  const auto* data = reinterpret_cast<const wchar_t*>(text.utf16());
  qsizetype left = text.size();
  while (left > 0) {
    const auto chunk = static_cast<DWORD>(std::min<qsizetype>(left, 8192));
    DWORD written = 0;
    if (!WriteConsoleW(console, data, chunk, &written, nullptr) || written == 0) return false;
    data += written;
    left -= written;
  }
  return true;
}

// The console of the command prompt that started a window program, if any.
HANDLE ParentConsole() {
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return INVALID_HANDLE_VALUE;
  return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, 0, nullptr);
}

void ShowInBox(const QString& text, AnswerStream stream) {
  const UINT icon = stream == AnswerStream::Error ? MB_ICONERROR : MB_ICONINFORMATION;
  MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.trimmed().utf16()), L"buffon", MB_OK | icon);
}
#endif

}  // namespace

int WriteAnswer(const QString& text, AnswerStream stream, int status) {
  FILE* file = stream == AnswerStream::Output ? stdout : stderr;
#ifdef _WIN32
  HANDLE handle = GetStdHandle(stream == AnswerStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    // A window program has no output of its own unless it was redirected.
    handle = ParentConsole();
    if (handle == INVALID_HANDLE_VALUE) {
      ShowInBox(text, stream);
      return status;
    }
  }
  if (IsConsole(handle)) return StatusAfter(WriteToConsole(handle, text) ? 0 : EIO, stream, status);
#endif
  return StatusAfter(WriteBytes(text.toUtf8(), file), stream, status);
}

}  // namespace buffon
