#pragma once

#include <memory>
#include <utility>

// What a benchmark sets up is kept for the whole run, since the run calls each benchmark many
// times; main() lets it all go while the application still exists.
void keepUntilEnd(std::shared_ptr<void> fixture);
void releaseFixtures();

template <class T, class... Arguments> T& fixture(Arguments&&... arguments) {
    auto made = std::make_shared<T>(std::forward<Arguments>(arguments)...);
    keepUntilEnd(made);
    return *made;
}
