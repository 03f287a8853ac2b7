# Shared by fuzz/run and fuzz/speed, from the top of the tree: the fuzz build, and each
# fuzzer's seeds and dictionary.

# Configures folder $1 (when it is new) with the sanitizers $2, and builds every fuzzer in it
# on $3 jobs.
build_fuzzers() {
    if [ ! -f "$1/CMakeCache.txt" ]; then
        cmake -S . -B "$1" -DMORVANE_FUZZ=ON -DMORVANE_FUZZ_SANITIZERS="$2" -DMORVANE_BENCH=OFF \
            -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
    fi
    cmake --build "$1" -j"$3" --target fuzzers
}

# Sets `dictionary` (the option, or nothing) and `seeds` (the folder, or nothing) for fuzzer
# $1. fuzz_window takes caseload's, as both fuzz the case file.
fuzzer_inputs() {
    local from=$1
    [ "$from" = window ] && from=caseload
    dictionary=()
    seeds=()
    if [ -f "fuzz/$from.dict" ]; then dictionary=(-dict="fuzz/$from.dict"); fi
    if [ -d "fuzz/corpus/$from" ]; then seeds=("fuzz/corpus/$from"); fi
}
