/*
 * Describes the main window once, as constant data that each platform's window builds from. Each
 * row gives a control's parent, its place in 96-DPI form pixels, its name and text as code page
 * 936 bytes, its colours, its pictures and its click handler. Form::Control finds a row by id.
 * ParentsFirst orders the ids so a builder can create each parent before what lies on it.
 * MovesWindow picks the kinds that drag the frameless window. Every parent must be MainWindow or
 * have a row of its own, or Control aborts while Depth walks the chain.
 */
#include "ui/form.h"

#include <algorithm>
#include <cstdlib>

#include "ui/pictures/pictures.h"
#include "ui/window_commands.h"
#include "ui/window_literals.h"

namespace board {
namespace {

using enum ControlKind;

// Type faces.
constexpr const char* kYahei = window_literals::kYaheiFamily;
constexpr const char* kSong = window_literals::kSongFamily;
constexpr int kRegular = 400;
constexpr int kBold = 700;

constexpr Colour kBlack = 0x000000;
constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kRed = 0xFF0000;
constexpr Colour kGreen = 0x00FF00;

// The usage page's rows: an address to copy, and a disabled red caption.
constexpr FormControl Address(ControlId id, const char* name, int top,
                              const char* text) {
  // Every Address row starts at x 8 and is 224 wide, ending at 232; its Caption sits at the same
  // top from x 240, so each pair reads as one line with an 8-pixel gap. The tops 80, 112 and 144
  // leave 8 pixels between rows 24 high.
  return {.id = id,
          .name = name,
          .kind = OneLineEdit,
          .parent = ControlId::ApiPage,
          .rect = {8, top, 224, 24},
          .text = text,
          .textColour = kBlack,
          .background = kWhite,
          .align = Align::Centre,
          .border = Border::Thin};
}

constexpr FormControl Caption(ControlId id, const char* name, int top,
                              const char* text) {
  // Disabled and red, it only labels the address to its left; kTabOrder names the Address rows and
  // none of these.
  return {.id = id,
          .name = name,
          .kind = OneLineEdit,
          .parent = ControlId::ApiPage,
          .rect = {240, top, 112, 24},
          .text = text,
          .textColour = kRed,
          .background = kWhite,
          .align = Align::Centre,
          .border = Border::Thin,
          .enabled = false};
}

// One row for each id from 1 to 24, in id order, and none for MainWindow. The list is also the
// stacking order among siblings: 关闭 and 图片框1 both lie on MainWindow, and 关闭, listed earlier, stays
// above the 360-by-520 background at its top right, x 330 to 360. 图形按钮2, starting at x 179, lies
// above 图形按钮1, which ends at 180, on their shared column. 图片框2 is a 2-pixel strip whose bottom,
// 518 + 2, is the window's bottom edge.
constexpr FormControl kControls[] = {
    {.id = ControlId::编辑框9,
     .name = "\xB1\xE0\xBC\xAD\xBF\xF2"
             "9",
     .kind = OneLineEdit,
     .parent = ControlId::图片框1,
     .rect = {192, 442, 152, 29},
     .text = "9988",
     .font = {kYahei, 14, kBold},
     .textColour = kBlack,
     .background = kWhite,
     .align = Align::Centre,
     .border = Border::Thin},
    {.id = ControlId::服务器1,
     .name = "\xB7\xFE\xCE\xF1\xC6\xF7"
             "1",
     .kind = Server,
     .parent = ControlId::图片框1,
     .rect = {304, 264, 26, 26}},
    {.id = ControlId::图片框2,
     .name = "\xCD\xBC\xC6\xAC\xBF\xF2"
             "2",
     .kind = PictureBox,
     .parent = ControlId::图片框1,
     .rect = {0, 518, 360, 2},
     .background = kBlack},
    {.id = ControlId::超级按钮1,
     .name = "\xB3\xAC\xBC\xB6\xB0\xB4\xC5\xA5"
             "1",
     .kind = PushButton,
     .parent = ControlId::图片框1,
     .rect = {8, 472, 336, 32},
     .text = "\xC6\xF4\xB6\xAF\xB7\xFE\xCE\xF1\xC6\xF7",  // 启动服务器
     .font = {kYahei, 12, kRegular},
     .textColour = kWhite,
     .background = kBlack,
     .hoverBackground = 0x808080,
     .focusBackground = 0x606060,
     .click = &OnStartServerClicked},
    {.id = ControlId::编辑框8,
     .name = "\xB1\xE0\xBC\xAD\xBF\xF2"
             "8",
     .kind = MultiLineEdit,
     .parent = ControlId::LogPage,
     .rect = {5, 4, 350, 211},
     .font = {kYahei, 12, kBold},
     .textColour = kGreen,
     .background = kBlack,
     .border = Border::Thin},
    {.id = ControlId::标签3,
     .name = "\xB1\xEA\xC7\xA9"
             "3",
     .kind = Label,
     .parent = ControlId::图片框1,
     .rect = {7, 3, 249, 24},
     .text = "Quorvik API | Brantmoor\xC2\xDB\xCC\xB3",  // Quorvik API |
                                                         // Brantmoor论坛
     .font = {kYahei, 16, kBold},
     .textColour = kWhite,
     .background = kBlack},
    {.id = ControlId::标签2,
     .name = "\xB1\xEA\xC7\xA9"
             "2",
     .kind = Label,
     .parent = ControlId::ApiPage,
     .rect = {0, 176, 359, 24},
     .text = "http://127.0.0.1:9988/fabu=123",
     .font = {kSong, 12, kBold},
     .textColour = kWhite,
     .background = kBlack,
     .align = Align::Centre},
    Caption(
        ControlId::编辑框7,
        "\xB1\xE0\xBC\xAD\xBF\xF2"
        "7",
        144,
        "\xB2\xE9\xD1\xAF\xC1\xF4\xD1\xD4\xD0\xC5\xCF\xA2"),  // 查询留言信息
    Address(ControlId::编辑框6,
            "\xB1\xE0\xBC\xAD\xBF\xF2"
            "6",
            144,
            "http://\xB7\xFE\xCE\xF1\xC6\xF7IP:\xB6\xCB\xBF\xDA"
            "/chaxun"),  // http://服务器IP:端口/chaxun
    Caption(
        ControlId::编辑框5,
        "\xB1\xE0\xBC\xAD\xBF\xF2"
        "5",
        112,
        "\xC9\xBE\xB3\xFD\xC1\xF4\xD1\xD4\xD0\xC5\xCF\xA2"),  // 删除留言信息
    Address(ControlId::编辑框4,
            "\xB1\xE0\xBC\xAD\xBF\xF2"
            "4",
            112,
            "http://\xB7\xFE\xCE\xF1\xC6\xF7IP:\xB6\xCB\xBF\xDA"
            "/shanchu"),  // http://服务器IP:端口/shanchu
    Caption(
        ControlId::编辑框3,
        "\xB1\xE0\xBC\xAD\xBF\xF2"
        "3",
        80,
        "\xB7\xA2\xB2\xBC\xC1\xF4\xD1\xD4\xD0\xC5\xCF\xA2"),  // 发布留言信息
    Address(ControlId::编辑框2,
            "\xB1\xE0\xBC\xAD\xBF\xF2"
            "2",
            80,
            "http://\xB7\xFE\xCE\xF1\xC6\xF7IP:\xB6\xCB\xBF\xDA"
            "/fabu=\xCE\xC4\xB1\xBE"),  // http://服务器IP:端口/fabu=文本
    {.id = ControlId::标签1,
     .name = "\xB1\xEA\xC7\xA9"
             "1",
     .kind = Label,
     .parent = ControlId::ApiPage,
     .rect = {8, 48, 64, 24},
     .text = "\xC7\xEB\xC7\xF3\xB5\xD8\xD6\xB7\xA3\xBA",  // 请求地址：
     .font = {kSong, 12, kBold},
     .textColour = kBlack,
     .background = kWhite},
    {.id = ControlId::图片框A,
     .name = "\xCD\xBC\xC6\xAC\xBF\xF2"
             "A",
     .kind = PictureBox,
     .parent = ControlId::ApiPage,
     .rect = {32, 8, 300, 30},
     .background = kWhite,
     .pictures = {&NoticeBarPicture}},
    {.id = ControlId::编辑框1,
     .name = "\xB1\xE0\xBC\xAD\xBF\xF2"
             "1",
     .kind = OneLineEdit,
     .parent = ControlId::图片框A,
     .rect = {9, 2, 282, 26},
     // API均为GET访问方式
     .text = "API\xBE\xF9\xCE\xAAGET\xB7\xC3\xCE\xCA\xB7\xBD\xCA\xBD",
     .font = {kYahei, 14, kBold},
     .textColour = kBlack,
     .background = kWhite,
     .align = Align::Centre,
     .enabled = false},
    {.id = ControlId::关闭,
     .name = "\xB9\xD8\xB1\xD5",
     .kind = PictureButton,
     .parent = ControlId::MainWindow,
     .rect = {330, 0, 30, 30},
     .cursor = Cursor::Arrow,
     .pictures = {&CloseNormalPicture, &CloseHoverPicture,
                  &ClosePressedPicture},
     .click = &OnCloseClicked},
    {.id = ControlId::最小化,
     .name = "\xD7\xEE\xD0\xA1\xBB\xAF",
     .kind = PictureButton,
     .parent = ControlId::图片框1,
     .rect = {304, 0, 30, 30},
     .cursor = Cursor::Arrow,
     .pictures = {&MinimizeNormalPicture, &MinimizeHoverPicture,
                  &MinimizePressedPicture},
     .click = &OnMinimizeClicked},
    {.id = ControlId::选择夹1,
     .name = "\xD1\xA1\xD4\xF1\xBC\xD0"
             "1",
     .kind = PageContainer,
     .parent = ControlId::图片框1,
     .rect = {0, 216, 360, 240},
     .background = kWhite},
    {.id = ControlId::ApiPage,
     .name = "ApiPage",
     .kind = Page,
     .parent = ControlId::选择夹1,
     .rect = {0, 0, 360, 240},
     .text = "Api\xCB\xB5\xC3\xF7"},  // Api说明
    {.id = ControlId::LogPage,
     .name = "LogPage",
     .kind = Page,
     .parent = ControlId::选择夹1,
     .rect = {0, 0, 360, 240},
     .text = "\xC8\xD5\xD6\xBE\xCA\xE4\xB3\xF6"},  // 日志输出
    {.id = ControlId::图形按钮2,
     .name = "\xCD\xBC\xD0\xCE\xB0\xB4\xC5\xA5"
             "2",
     .kind = PictureButton,
     .parent = ControlId::图片框1,
     .rect = {179, 75, 120, 30},
     .cursor = Cursor::Hand,
     .pictures = {&LogTabOffPicture},
     .click = &OnLogTabClicked},
    {.id = ControlId::图形按钮1,
     .name = "\xCD\xBC\xD0\xCE\xB0\xB4\xC5\xA5"
             "1",
     .kind = PictureButton,
     .parent = ControlId::图片框1,
     .rect = {60, 75, 120, 30},
     .cursor = Cursor::Hand,
     .pictures = {&ApiTabOnPicture},
     .click = &OnApiTabClicked},
    {.id = ControlId::图片框1,
     .name = "\xCD\xBC\xC6\xAC\xBF\xF2"
             "1",
     .kind = PictureBox,
     .parent = ControlId::MainWindow,
     .rect = {0, 0, 360, 520},
     .background = kBlack,
     .pictures = {&BackgroundPicture}},
};

// Five stops: 编辑框9 on the background, the three Address rows top to bottom on ApiPage, then the
// log on LogPage. The Caption rows and 编辑框1, all disabled, are not among them.
constexpr ControlId kTabOrder[] = {ControlId::编辑框9, ControlId::编辑框2,
                                   ControlId::编辑框4, ControlId::编辑框6,
                                   ControlId::编辑框8};

// The size matches 图片框1's rect, 360 by 520, so the background covers the whole client area.
constexpr Form kMainForm = {
    .name = "MainWindow",
    // 留言板api接口 精简版| Brantmoor
    .title =
        "\xC1\xF4\xD1\xD4\xB0\xE5"
        "api\xBD\xD3\xBF\xDA \xBE\xAB\xBC\xF2\xB0\xE6| Brantmoor",
    .size = {360, 520},
    .icon = &ProgramIcon,
    .controls = kControls,
    .tabOrder = kTabOrder,
};

// Counts parent links up to MainWindow: 图片框1 is 1, 选择夹1 is 2, ApiPage is 3, 图片框A is 4 and 编辑框1 is
// 5.
int Depth(const Form& form, ControlId id) {
  int depth = 0;
  // The test comes before each lookup, so Control is never asked for MainWindow, which has no row.
  for (; id != ControlId::MainWindow; id = form.Control(id).parent) ++depth;
  return depth;
}

}  // namespace

// Searches the rows one by one, so a lookup works whatever position a row holds in the table.
const FormControl& Form::Control(ControlId id) const {
  const auto found = std::find_if(
      controls.begin(), controls.end(),
      [id](const FormControl& control) { return control.id == id; });
  // Every id but the window's own names a row: a miss is a fault of the
  // table, found by the first use.
  if (found == controls.end()) std::abort();
  return *found;
}

// Depth walks the parent chain afresh at each comparison, which costs a few lookups per comparison
// over 24 rows. The sort is stable, so equal depths keep list order: the result begins with 关闭 and
// then 图片框1 at depth 1, and ApiPage precedes LogPage at depth 3.
std::vector<ControlId> Form::ParentsFirst() const {
  std::vector<ControlId> order;
  for (const FormControl& control : controls) order.push_back(control.id);
  std::stable_sort(order.begin(), order.end(),
                   [this](ControlId a, ControlId b) {
                     return Depth(*this, a) < Depth(*this, b);
                   });
  return order;
}

// Returns the one constant form; the reference stays valid for the whole run.
const Form& MainForm() { return kMainForm; }

// A press on the background 图片框1, which fills the window, or on 标签3 at its top, drags the
// frameless window. Edits, buttons and pages take their own presses.
bool MovesWindow(ControlKind kind) {
  return kind == ControlKind::PictureBox || kind == ControlKind::Label;
}

}  // namespace board
