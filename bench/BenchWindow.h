#pragma once

#include <QString>

#include <memory>

class ConsolePane;
class Form1;

// Palvo's main window as the user sees it after start-up, shown, with a CD audio device that
// plays nothing. Benchmarks grow its panes to the size they need and, between measurements,
// cut them back to that size, so that every measurement sees the same panes.
class BenchWindow {
public:
    // The activity pane is grown to hold at least the given number of characters.
    explicit BenchWindow(qsizetype activityCharacters = 0);
    ~BenchWindow();

    Form1& form() { return *m_form; }

    // Remembers the text of both panes as it stands; rewind() cuts back to it.
    void mark();
    void rewind();
    // Characters written to the panes since mark().
    int grownSinceMark() const;

    // Lets the event loop do what it does after a command: lay out and repaint.
    static void settle();

private:
    ConsolePane* pane(const char* name) const;

    std::unique_ptr<Form1> m_form;
    int m_activityEnd = 0;
    int m_statusEnd = 0;
};
