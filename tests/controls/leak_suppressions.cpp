// Fontconfig keeps a few blocks of its cache until the process ends; the
// leak checker of the sanitizer build is told to pass over them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
