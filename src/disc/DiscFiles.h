#pragma once

#include <QString>

#include <optional>

// The file-system questions the disc commands ask about CDPath. CDPath is used exactly as
// stored: the pattern is CDPath followed directly by "*.bin", so the wildcard stands in the
// last path component and everything before the last separator is the folder, taken literally.
// A folder that does not exist or cannot be read, or the empty mount point of a CD drive, is a
// drive that is not ready: nothing. Each asks the file system, which may take seconds to answer
// or never answer: the disc commands ask them off the user-interface thread.
namespace DiscFiles {

// The label of the volume that holds CDPath's folder; empty text when it has none.
std::optional<QString> volumeLabelOf(const QString& cdPath);

// The name, without its folder, of the first regular file in name order (links followed) that
// matches CDPath followed by "*.bin" (".bin" in any letter case); empty text when none matches.
std::optional<QString> firstImageIn(const QString& cdPath);

} // namespace DiscFiles
