// Console screen control for the console tools: clearing and reverse video.
#pragma once

extern "C" {

// Clears the console, unless the command line forbade it (option "NOCL").
void VUK_CLRSCRN();
// The same as VUK_CLRSCRN.
void SYSCLR();
// Switches the console to reverse video where the platform supports it.
void SYSGRH();
}
