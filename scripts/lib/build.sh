# shellcheck shell=bash
# Configure-once-then-build helper. Sourced by scripts/test, scripts/bench and scripts/demo.

# qe_build DIR BUILD_TYPE [CMAKE_ARGS...]: configures DIR with Ninja (and CMAKE_ARGS) unless it
# already is, then builds everything.
qe_build() {
  local dir=$1 type=$2
  shift 2
  [[ -f $dir/CMakeCache.txt ]] || cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
  cmake --build "$dir" --parallel "$(nproc)"
}
