#pragma once

#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

// How a disc command asks the file system about the disc without freezing the window. Each
// question runs on a thread of its own while the command waits in an event loop that paints
// the window and answers the desktop; the window keeps the user's keys and clicks until the
// command has ended. A disc can take seconds to answer (a drive spinning up) or never answer
// (a network share whose server has gone): the questions of one command share one limit, and
// once it has passed they count as unanswered; a question's thread is then left to end by
// itself once the file system lets it go (ThreadsLeftBehind). That thread owns what it uses and
// never touches the window.
namespace DiscQuery {

// What one disc command may wait for the disc, all its questions together: long enough for a
// drive to spin up and answer.
inline constexpr std::chrono::seconds kLongestWait{20};
// A wait longer than this is one the user notices, and the window shows it.
inline constexpr std::chrono::milliseconds kNoticeableWait{500};

// The questions of one disc command. The limit counts from the command's start.
class Questions {
public:
    // show(true) is called once a wait for an answer has lasted kNoticeableWait, and
    // show(false) when that wait ends.
    explicit Questions(std::function<void(bool)> show);
    Questions(const Questions&) = delete;
    Questions& operator=(const Questions&) = delete;

    // The answer to question, a function returning a std::optional; no answer (std::nullopt)
    // when the question has none or the command's time has run out. The question takes copies
    // of what it needs: it may outlive the command. What it asks, in words, is what the log
    // names when the time runs out.
    template <typename Question> auto ask(const QString& what, Question question) -> decltype(question()) {
        using Answer = decltype(question());
        auto answer = std::make_shared<Answer>();
        if (!runOffThread(what, [answer, question = std::move(question)] { *answer = question(); }))
            return Answer();
        return *answer;
    }

private:
    // Runs work on a thread of its own and waits for it, at most until the command's time has
    // run out; false when it had not ended by then, or no thread could be made for it.
    bool runOffThread(const QString& what, std::function<void()> work);
    void showWaiting(bool shown);

    std::function<void(bool)> m_showWaiting;
    QTimer m_limit;
    QTimer m_noticeable;
    bool m_waitingShown = false;
};

} // namespace DiscQuery
