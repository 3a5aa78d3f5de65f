#pragma once

#include <QByteArray>
#include <QPlainTextEdit>
#include <QString>

// Pane text <-> bytes through a code page (OEM or ANSI). A carriage return
// is a line break of the pane; line feeds are not shown. A pane's line
// breaks read back as carriage return and line feed, so every byte 32 to
// 255, TAB and the pane's line ends survive the way through a pane.
QString PaneString(const QByteArray& bytes, bool oem);
QByteArray PaneBytes(const QString& text, bool oem);

// A text pane of the main window: the receive, typing or monitor pane. It
// shows bytes through a code page.
//
// The typing and monitor panes ask for the height the operator gave them and
// the receive pane for its least height, so the receive pane takes what is
// left over; in a window too low for the asked heights the typing and
// monitor panes give way instead of pushing the status bar and their own
// last lines out of the window.
//
// The receive and monitor panes show a stored text of the terminal. What is
// appended to it is gathered and goes into the pane with one insert (see
// Gather and Flush), so that all a read turn brings costs one insert.
class TextPane : public QPlainTextEdit {
public:
    TextPane(QWidget* parent, int leastHeight, bool oem);

    int WantedHeight() const { return wanted_; }
    void SetWantedHeight(int h);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The pane's whole text as bytes (without what it has gathered).
    QByteArray Bytes() const;
    // Shows the same bytes through the other code page.
    void ShowThrough(bool oem);

    // Text appended to the stored text that the pane shows, and what the
    // append cut from its front: kept until the pane is flushed.
    void Gather(const QByteArray& text, const QByteArray& cut);
    // Puts what was gathered into the pane; stored is the text it shows, for
    // a refill.
    void Flush(const QByteArray& stored);
    // The pane shows the stored text afresh, which holds what it gathered.
    void Reload(const QByteArray& stored);
    // The pane is emptied with its stored text.
    void Clear();
    void ScrollToEnd();

protected:
    // A pane that showed its last line goes on showing it when it gets
    // smaller (window resized, border dragged): that line is the newest text.
    void resizeEvent(QResizeEvent* e) override;

private:
    // Text on its way into the pane. The stored texts, the unread marks and
    // the logs take every append at once; only the pane waits.
    struct Gathered {
        bool touched = false;   // something was appended since the pane was last drawn
        QByteArray text;        // what was appended since then
        qsizetype cutChars = 0; // characters cut from the front of the stored text since then
        bool reload = false;    // the cuts took all the pane shows: it is refilled instead
    };

    // Characters that the pane shows.
    qsizetype ShownLength() const;
    // Shows the stored text whole, leaving what was gathered since.
    void Show(const QByteArray& stored);
    void Append(const QByteArray& text, qsizetype cutChars, const QByteArray& stored);

    int least_;
    int wanted_;
    bool oem_;
    Gathered gathered_;
};
