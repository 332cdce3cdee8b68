// The probe, copied into folders of chosen names and run from there, finds
// its folder, enters it and stores its message beside it, whatever characters
// the folder's name holds.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include "tests/support/scratch_directory.h"
#include "tests/text/windows/child_program.h"
#include "text/path_encoding.h"

namespace board {
namespace {

namespace fs = std::filesystem;
using testing::OnDisk;
using testing::ScratchDirectory;

std::string Hex(std::string_view bytes) {
  std::string hex;
  for (const unsigned char byte : bytes) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xF];
  }
  return hex;
}

std::string HexOfUnits(const NativePath& native) {
  return Hex(std::string_view(reinterpret_cast<const char*>(native.data()),
                              native.size() * sizeof native[0]));
}

Text FromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return Text(bytes);
}

struct Folder {
  const char* test_name;
  const wchar_t* name;
  // The run directory's Text after the root's, when the code page has every
  // character of the name; nullptr when it lacks some.
  const char* text;
};

class RunDirectoryProbeTest : public ::testing::TestWithParam<Folder> {};

TEST_P(RunDirectoryProbeTest, FindsEntersAndStoresBesideItsFolder) {
  ScratchDirectory root;
  const fs::path folder = root.Path() / GetParam().name;
  ASSERT_TRUE(fs::create_directory(folder));
  const fs::path probe = folder / L"probe.exe";
  fs::copy_file(testing::BesideThisProgram(L"run_directory_probe.exe"), probe);

  const testing::ChildOutput output = testing::RunChild(probe);
  EXPECT_EQ(output.exitCode, 0u);
  // The probe's standard output is in text mode: its lines end in CR LF.
  std::istringstream lines(output.printed);
  std::string directory, entered, current;
  std::getline(lines, directory, '\r');
  lines.ignore(1);
  std::getline(lines, entered, '\r');
  lines.ignore(1);
  std::getline(lines, current, '\r');

  EXPECT_EQ(PathToNative(FromHex(directory)), folder.native());
  if (GetParam().text != nullptr) {
    EXPECT_EQ(directory,
              Hex(ConcatTexts({root.Inside(), GetParam().text}).View()));
  }
  EXPECT_EQ(entered, "1");
  EXPECT_EQ(current, HexOfUnits(folder.native()));
  // The name joined without a separator: beside the folder, not in it.
  EXPECT_EQ(OnDisk(root.Path() / (std::wstring(GetParam().name) +
                                  L"\u5B58\u50A8\u6587\u672C.txt")),
            "probe");
}

INSTANTIATE_TEST_SUITE_P(
    Folders, RunDirectoryProbeTest,
    ::testing::Values(
        // 运行目录
        Folder{"chinese", L"\u8FD0\u884C\u76EE\u5F55",
               "\xD4\xCB\xD0\xD0\xC4\xBF\xC2\xBC"},
        // Ends in 盶, B1 5C: its second byte is no backslash.
        Folder{"ending_in_5c", L"d\u76F6", "d\xB1\x5C"},
        Folder{"korean", L"\uD55C\uAD6D\uC5B4", nullptr},  // 한국어
        Folder{"emoji", L"\U0001F600 x", nullptr}),
    [](const ::testing::TestParamInfo<Folder>& info) {
      return std::string(info.param.test_name);
    });

}  // namespace
}  // namespace board
