// Paths go to the file calls full, normalised and prefixed with \\?\, so
// that a program folder of 250 units, whose store and spare names pass the
// 260 units of MAX_PATH, stores and serves as any other. Wine has no such
// limit; the table shows the form that Windows needs, and the long folder
// that the reading and writing calls reach the files through it.

#include "text/windows/extended_length_path.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/support/scratch_directory.h"
#include "tests/text/windows/child_program.h"
#include "text/cached_file.h"
#include "text/files.h"
#include "text/path_encoding.h"
#include "text/text_operations.h"

namespace board {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;

std::wstring CurrentDirectory() {
  std::wstring current(MAX_PATH, L'\0');
  current.resize(::GetCurrentDirectoryW(static_cast<DWORD>(current.size()),
                                        current.data()));
  return current;
}

struct PathCase {
  const char* name;
  std::wstring path;
  std::wstring expected;
};

TEST(ExtendedLengthPathTest, IsFullNormalisedAndPrefixed) {
  const std::wstring current = CurrentDirectory();
  ASSERT_FALSE(current.empty());
  const std::wstring here = current.back() == L'\\' ? current : current + L'\\';
  const std::wstring deep = L"C:\\" + std::wstring(120, L'a') + L"\\" +
                            std::wstring(120, L'b') + L"\\" +
                            std::wstring(40, L'c') + L"\u5B58.txt";
  const PathCase cases[] = {
      {"full", L"C:\\apps\\board\u5B58.txt",
       L"\\\\?\\C:\\apps\\board\u5B58.txt"},
      {"slashes and dots", L"C:/apps/./old/../board.txt",
       L"\\\\?\\C:\\apps\\board.txt"},
      {"trailing dots and spaces", L"C:\\apps\\board.txt. .",
       L"\\\\?\\C:\\apps\\board.txt"},
      {"relative", L"store", L"\\\\?\\" + here + L"store"},
      {"share", L"\\\\server\\share\\board\\store",
       L"\\\\?\\UNC\\server\\share\\board\\store"},
      {"share with slashes", L"//server/share/store",
       L"\\\\?\\UNC\\server\\share\\store"},
      {"past MAX_PATH", deep, L"\\\\?\\" + deep},
      {"prefixed already", L"\\\\?\\C:\\apps\\.\\x", L"\\\\?\\C:\\apps\\.\\x"},
      {"device", L"\\\\.\\pipe\\board", L"\\\\.\\pipe\\board"},
      {"empty", L"", L""},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(ExtendedLengthPath(c.path), c.expected) << c.name;
  }
}

// A folder whose full path is exactly length units, made of nested folders
// as no one name may pass 255 units.
fs::path FolderOfLength(const fs::path& root, std::size_t length) {
  std::wstring path = root.native();
  while (path.size() < length) {
    // Never so little left over that the next name would be empty.
    const std::size_t room = length - path.size() - 1;
    const std::size_t name =
        room <= 100 ? room : std::min<std::size_t>(100, room - 2);
    path += L'\\';
    path += std::wstring(name, L'f');
    if (!::CreateDirectoryW((L"\\\\?\\" + path).c_str(), nullptr)) return {};
  }
  return path;
}

// The probe copied into a program folder of 250 units stores its message
// beside that folder; the store is written again and read by every reading
// call.
TEST(ExtendedLengthPathTest, ProgramFolderOf250UnitsStoresAndServes) {
  ScratchDirectory root;
  const fs::path folder = FolderOfLength(root.Path(), 250);
  ASSERT_EQ(folder.native().size(), 250u);
  // A short name, so that the program's own path stays within MAX_PATH, as
  // Windows needs to start it.
  const std::wstring probe = folder.native() + L"\\p.exe";
  ASSERT_TRUE(::CopyFileW(
      testing::BesideThisProgram(L"run_directory_probe.exe").c_str(),
      (L"\\\\?\\" + probe).c_str(), TRUE));
  EXPECT_EQ(testing::RunChild(probe).exitCode, 0u);

  // 存储文本.txt, joined to the folder as the message store joins it.
  const Text store = ConcatTexts({PathFromNative(folder.native()),
                                  "\xB4\xE6\xB4\xA2\xCE\xC4\xB1\xBE.txt"});
  // The store's path fits MAX_PATH; its spare's, eight units longer, does not.
  ASSERT_EQ(PathToNative(store).size(), 258u);
  EXPECT_EQ(ReadWholeFile(store), ByteSeq(std::string_view("probe")));
  ASSERT_TRUE(WriteWholeFile(store, {ByteSeq(std::string_view("again"))}));
  CachedFile cached(store);
  EXPECT_EQ(cached.Read(), ByteSeq(std::string_view("again")));
}

}  // namespace
}  // namespace board
