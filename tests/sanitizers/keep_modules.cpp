// Linked into the test programs of the sanitized build only. Libraries that the display and sound
// drivers load at run time are normally unloaded again before the leak check runs at exit, and a
// leak inside an unloaded library has no name, so the suppression file could not match it. Keeping
// every loaded library until the process ends lets each report name its library.
extern "C" int dlclose(void*) { return 0; }
