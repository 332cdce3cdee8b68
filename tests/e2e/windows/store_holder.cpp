// Holds the message store open for a while, as a virus scanner, the search
// indexer or a sync client does, for the end-to-end tests run under Wine.
// Usage: store_holder FOLDER SHARING MILLISECONDS
// FOLDER is the program's folder, in ASCII; the store beside it is opened.
// SHARING is "r" (others may read) or "rwd" (read, write and delete). Prints
// "held" once the store is open, holds it, closes it and exits with 0; exits
// with 1 when it cannot be opened.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const std::string_view folder = argv[1];
  const std::string_view sharing = argv[2];
  const DWORD share =
      sharing == "rwd" ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
                       : FILE_SHARE_READ;
  // 存储文本.txt, joined to the folder as the program joins it.
  const std::wstring store = std::wstring(folder.begin(), folder.end()) +
                             L"\u5B58\u50A8\u6587\u672C.txt";
  const HANDLE file =
      ::CreateFileW(store.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  std::printf("held\n");
  std::fflush(stdout);
  ::Sleep(static_cast<DWORD>(std::strtoul(argv[3], nullptr, 10)));
  ::CloseHandle(file);
  return 0;
}
