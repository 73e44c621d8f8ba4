# shellcheck shell=bash
# Configure-once-then-build helper. Sourced by scripts/test, scripts/bench and scripts/demo.

# qe_build DIR BUILD_TYPE [CMAKE_ARGS...]: configures DIR with Ninja (and CMAKE_ARGS) unless it
# already is, then builds everything. Leaves the seconds each step took in QE_CONFIGURE_SECONDS
# and QE_BUILD_SECONDS.
qe_build() {
  local dir=$1 type=$2 start
  shift 2
  start=$(date +%s)
  [[ -f $dir/CMakeCache.txt ]] || cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
  QE_CONFIGURE_SECONDS=$(($(date +%s) - start))
  start=$(date +%s)
  cmake --build "$dir" --parallel "$(nproc)"
  QE_BUILD_SECONDS=$(($(date +%s) - start))
}
