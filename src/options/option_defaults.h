// Whether the option records have been given their built-in defaults in this process.
#pragma once

namespace vuk::options {

// True once VUK_SETDEF has run (every initialisation entry calls it). Before that every
// option word is zero, which neither routes a message nor lays out a run.
bool defaults_set();

// Forgets that the defaults were set, as a new process starts (for the tests).
void forget_defaults();

}  // namespace vuk::options
