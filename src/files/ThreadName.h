#pragma once

// Names the calling thread as the system's tools show it (top, a debugger, a crash report), so
// that a program held by a disc shows which of its threads waits. Linux keeps 15 characters.
void nameThisThread(const char* name);
