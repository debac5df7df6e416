// Run-time options of the sanitizer build (VORELIA_SANITIZE), linked into each of its programs.
// The sanitizer runtimes ask for them at start-up; ASAN_OPTIONS and UBSAN_OPTIONS in the
// environment still win over them. The leak checker's one suppression is the sound system's
// client library: asked for the device's cameras, Qt Multimedia opens it and leaves its context to
// the end of the process, which the checker reports as a leak of the program that asked.
#define VORELIA_SANITIZER_HOOK extern "C" __attribute__((visibility("default"), used))

VORELIA_SANITIZER_HOOK const char* __asan_default_options() {
    return "detect_leaks=1:check_initialization_order=1:strict_init_order=1:"
           "detect_stack_use_after_return=1";
}

// Stop at the first error, with the stack that led to it.
VORELIA_SANITIZER_HOOK const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}

VORELIA_SANITIZER_HOOK const char* __lsan_default_suppressions() {
    return "leak:libpulse.so\n";
}
