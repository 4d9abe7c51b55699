#pragma once
// The dendrogram window "デンドログラム": the tree of the last cluster run on
// its picture box, which "bmp保存" saves and "印刷" prints with the window.
// Created by the first drawing, it stays open between runs.
#include <QWidget>

#include "app/Program.h"
#include "stats/multivariate/Dendrogram.h"

class QPushButton;

namespace vok {

class PictureBox;
class SpeakingWindow;

class FrmDENDR : public QWidget {
 public:
  static FrmDENDR* existing(Program& p);
  // Shows the window (created on first use) and draws the tree.
  static FrmDENDR* draw(Program& p, const ClusterTree& t, const DendrogramTexts& texts);
  static void unloadIfLoaded(Program& p);
  explicit FrmDENDR(Program& p);
  ~FrmDENDR() override;

  void savePicture();  // Command1
  void printForm();    // Command2

  PictureBox* Picture1 = nullptr;
  QPushButton* Command1 = nullptr;  // bmp保存
  QPushButton* Command2 = nullptr;  // 印刷

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void release();
  Program& p_;
  SpeakingWindow* speaking_ = nullptr;
};

}  // namespace vok
