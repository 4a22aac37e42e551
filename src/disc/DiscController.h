#pragma once

#include <QString>

class Form1;

// The File menu's disc commands: Load CD, Play, Reset and Unload. Each runs its script of
// console lines and state changes to the end inside its menu event.
class DiscController {
public:
    explicit DiscController(Form1& window);

    void loadCd();
    void play();
    void reset();
    void unload();

    // The full path of the image found by the last Load CD: CDPath followed by its name.
    const QString& LoadedImage() const { return m_LoadedImage; }

private:
    bool loadSteps();
    void activityLine(const QString& text);
    void activityAppend(const QString& text);
    void statusLine(const QString& text);
    void device(const char* command);

    Form1& m_window;
    QString m_LoadedImage;
};
