// Sanitizer defaults built into every fuzzer; ASAN_OPTIONS and UBSAN_OPTIONS still win.
// ASan keeps every allocation's stack for its reports, and its quarantine holds freed memory:
// at the default 30 frames and 256 MB both grow through a long run and slow each input, so the
// stacks are kept short and the quarantine small (inputs are a few kilobytes).
extern "C" const char* __asan_default_options()
{
    return "malloc_context_size=5:quarantine_size_mb=16";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

// Fontconfig keeps allocations for the life of the process; they are not ours to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
