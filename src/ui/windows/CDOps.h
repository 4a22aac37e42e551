#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The CD options dialog: picks the drive or a custom directory that Load CD and Play search.
// It is given CDPath and keeps nothing of its own; its one result is the new CDPath, handed back
// as it closes. Done is the only way out, and it enables the main window again.
class CDOps : public QWidget {
    Q_OBJECT
public:
    // The main window is its owner, so the dialog stays above it and goes with it.
    CDOps(QWidget* owner, const QString& cdPath);

Q_SIGNALS:
    // Done was pressed on a valid choice: the drive or directory to search from now on.
    void chosen(const QString& cdPath);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void load(const QString& cdPath);
    void applyCustomEntryRule();
    void done();
    void closeForGood();

    QLabel* Label1 = nullptr;
    QComboBox* Combo1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* SSCommand1 = nullptr;
    bool m_closing = false;
};
