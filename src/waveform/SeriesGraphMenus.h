#pragma once
// The main window's entry of the series graph: 時系列ﾃﾞｰﾀ処理(&W) >
// 折れ線グラフ(1項目) (mnuFR) opens a fresh series graph window.
namespace vok {

class MenuCommands;
struct Program;

void wireSeriesGraphMenus(MenuCommands& m, Program& p);

}  // namespace vok
