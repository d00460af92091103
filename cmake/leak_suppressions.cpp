// What the leak checker of a sanitizer build of a program leaves unreported.
#if defined(__SANITIZE_ADDRESS__)
// The font library keeps its configuration cache for the life of the
// process and frees it only when asked; the leak checker is told so that a
// sanitizer build reports only leaks of our own.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
