#pragma once

#include <QString>

#include <memory>

class ConsolePane;
class Form1;

// Console lines of the program's own kinds, about 20 characters each, with a line break in
// front of each, at least the given number of characters in all.
QString consoleLines(qsizetype characters);

// Palvo's main window as the user sees it after start-up, shown, with a CD audio device that
// plays nothing. Benchmarks grow its activity pane to the size they need and, between
// measurements, set the panes back to what they held, so that every measurement sees panes of
// about the same size.
class BenchWindow {
public:
    // The activity pane is grown to hold at least the given number of characters.
    explicit BenchWindow(qsizetype activityCharacters = 0);
    ~BenchWindow();

    Form1& form() { return *m_form; }
    ConsolePane& activityPane() const;
    ConsolePane& statusPane() const;

    // Remembers the text of both panes as it stands; rewind() sets it back once the panes have
    // grown by more than a hundredth of it (and at least 64 KB), since that costs a copy of it.
    void mark();
    void rewind();

    // Lets the event loop do what it does after a command: lay out and repaint.
    static void settle();

private:
    ConsolePane* pane(const char* name) const;

    std::unique_ptr<Form1> m_form;
    QString m_activity;
    QString m_status;
};

// One window for each size of activity pane, shared by the benchmarks that need that size: a
// window of 100 MB takes seconds to make and a fifth of a gigabyte to keep.
BenchWindow& benchWindow(qsizetype activityCharacters);
