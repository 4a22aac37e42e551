/*
 * Keeps type-erased fixtures alive in one list until releaseFixtures() empties it.
 */
#include "Fixtures.h"

#include <vector>

namespace {
std::vector<std::shared_ptr<void>> fixtures;
}

void keepUntilEnd(std::shared_ptr<void> fixture) {
    fixtures.push_back(std::move(fixture));
}

void releaseFixtures() {
    fixtures.clear();
}
