#pragma once

#include <QPointer>
#include <QWidget>

class Form1;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The CD options dialog: picks the drive or a custom directory that Load CD and Play search.
// It keeps nothing of its own; its one result is the main window's CDPath. Done is the only
// way out, and it enables the main window again.
class CDOps : public QWidget {
    Q_OBJECT
public:
    // The main window is its parent, so the dialog stays above it and goes with it.
    explicit CDOps(Form1* form);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void load();
    void applyCustomEntryRule();
    void done();
    void closeForGood();

    QLabel* Label1 = nullptr;
    QComboBox* Combo1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* SSCommand1 = nullptr;
    QPointer<Form1> m_form;
    bool m_closing = false;
};
