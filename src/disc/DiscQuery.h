#pragma once

#include <chrono>
#include <functional>
#include <memory>

// How a disc command asks the file system about the disc without freezing the window. The
// question runs on a thread of its own while the command waits in an event loop that paints
// the window and answers the desktop, but takes no input: keys and clicks wait until the
// command has ended. A disc can take seconds to answer (a drive spinning up) or never answer
// (a network share whose server has gone): after five seconds the question counts as
// unanswered, and its thread is left to end by itself once the file system lets it go
// (ThreadsLeftBehind). That thread owns what it uses and never touches the window.
namespace DiscQuery {

inline constexpr std::chrono::seconds kLongestWait{5};

// Runs work on a thread of its own and waits for it, at most kLongestWait; false when it had
// not ended by then.
bool runOffThread(std::function<void()> work);

// The answer to question, a function returning a std::optional; no answer (std::nullopt) when
// the question has none or was not answered in time. The question takes copies of what it
// needs: it may outlive the command.
template <typename Question> auto ask(Question question) -> decltype(question()) {
    using Answer = decltype(question());
    auto answer = std::make_shared<Answer>();
    if (!runOffThread([answer, question = std::move(question)] { *answer = question(); }))
        return Answer();
    return *answer;
}

} // namespace DiscQuery
