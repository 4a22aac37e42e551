#pragma once

// libcdio writes its complaints on stderr and ends the program on its errors unless told
// otherwise: send them to the CD audio category instead. Safe to call any number of times.
void routeCdioLogToCategory();
