#pragma once

#include <QMainWindow>

#include <array>

class QAction;
class QButtonGroup;
class QLabel;
class QPlainTextEdit;
class QTimer;
class QToolButton;
struct Zelk;

// The main window.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(Zelk& z);
    ~TForm1() override;

    // The start of the program, run once right after the window is made.
    void FormCreate();
    // Whether closing may go on; asks the operator about active links.
    void FormCloseQuery(bool& canClose);
    // The orderly end.
    void FormClose();
    void CloseTerminal();
    void Exit1Click();
    void Timer1Timer();

    // Status-bar panels 4 to 9.
    void SetPanelText(int panel, const QString& text);
    QString PanelText(int panel) const;
    // 0..7 for the down channel button 1..8, 8 for "Monitor", 0 when none is down.
    int DownChannelButton() const;
    QToolButton* ChannelButton(int c) const { return channelButtons_[c]; }

    // Heights of the typing and monitor panes, as the configuration keeps them.
    int TxPaneHeight() const;
    void SetTxPaneHeight(int h);
    int MonPaneHeight() const;
    void SetMonPaneHeight(int h);

    QTimer* Timer1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr; // typing pane
    QPlainTextEdit* Memo2 = nullptr; // monitor pane
    QPlainTextEdit* Memo3 = nullptr; // receive pane

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Zelk& z_;
    std::array<QLabel*, 6> panels_{};
    std::array<QToolButton*, 9> channelButtons_{};
    QButtonGroup* channelGroup_ = nullptr;
};
