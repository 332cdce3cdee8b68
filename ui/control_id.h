#pragma once

#include <compare>

namespace board {

// The window and its controls, by their names. The two pages of 选择夹1
// count as controls: what lies on a page has the page as its parent. The values
// run from 0 without gaps, so that a realisation can keep its controls in an
// array indexed by them.
//
// Named constants rather than enumerators: code generators that read these
// headers (Qt's moc among them) fail on enumerators spelt outside ASCII.
struct ControlId {
  int value;

  friend constexpr bool operator==(ControlId, ControlId) = default;
  friend constexpr auto operator<=>(ControlId, ControlId) = default;

  static const ControlId MainWindow;
  static const ControlId 编辑框9;
  static const ControlId 服务器1;
  static const ControlId 图片框2;
  static const ControlId 超级按钮1;
  static const ControlId 编辑框8;
  static const ControlId 标签3;
  static const ControlId 标签2;
  static const ControlId 编辑框7;
  static const ControlId 编辑框6;
  static const ControlId 编辑框5;
  static const ControlId 编辑框4;
  static const ControlId 编辑框3;
  static const ControlId 编辑框2;
  static const ControlId 标签1;
  static const ControlId 图片框A;
  static const ControlId 编辑框1;
  static const ControlId 关闭;
  static const ControlId 最小化;
  static const ControlId 选择夹1;
  static const ControlId ApiPage;
  static const ControlId LogPage;
  static const ControlId 图形按钮2;
  static const ControlId 图形按钮1;
  static const ControlId 图片框1;
};

inline constexpr ControlId ControlId::MainWindow{0};
inline constexpr ControlId ControlId::编辑框9{1};
inline constexpr ControlId ControlId::服务器1{2};
inline constexpr ControlId ControlId::图片框2{3};
inline constexpr ControlId ControlId::超级按钮1{4};
inline constexpr ControlId ControlId::编辑框8{5};
inline constexpr ControlId ControlId::标签3{6};
inline constexpr ControlId ControlId::标签2{7};
inline constexpr ControlId ControlId::编辑框7{8};
inline constexpr ControlId ControlId::编辑框6{9};
inline constexpr ControlId ControlId::编辑框5{10};
inline constexpr ControlId ControlId::编辑框4{11};
inline constexpr ControlId ControlId::编辑框3{12};
inline constexpr ControlId ControlId::编辑框2{13};
inline constexpr ControlId ControlId::标签1{14};
inline constexpr ControlId ControlId::图片框A{15};
inline constexpr ControlId ControlId::编辑框1{16};
inline constexpr ControlId ControlId::关闭{17};
inline constexpr ControlId ControlId::最小化{18};
inline constexpr ControlId ControlId::选择夹1{19};
inline constexpr ControlId ControlId::ApiPage{20};
inline constexpr ControlId ControlId::LogPage{21};
inline constexpr ControlId ControlId::图形按钮2{22};
inline constexpr ControlId ControlId::图形按钮1{23};
inline constexpr ControlId ControlId::图片框1{24};

inline constexpr int kControlIdCount = 25;

inline constexpr int IndexOf(ControlId id) { return id.value; }

}  // namespace board
