#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The text editor of the four text files; its caption is set before every use.
class TextEditorDialog : public QDialog {
    Q_OBJECT
public:
    explicit TextEditorDialog(QWidget* parent);

    void saveClicked();
    void cancelClicked();

    QPlainTextEdit* textEdit = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* cancelButton = nullptr;
};
