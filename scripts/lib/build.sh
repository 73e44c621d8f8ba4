# shellcheck shell=bash
# Configure-once-then-build helper. Sourced by scripts/test, scripts/bench and scripts/demo.

# qe_build DIR BUILD_TYPE [CMAKE_ARGS...] [-- TARGETS...]: configures DIR with Ninja (and CMAKE_ARGS)
# unless it already is, then builds the TARGETS, or everything when none are given. Leaves the
# seconds each step took in QE_CONFIGURE_SECONDS and QE_BUILD_SECONDS.
qe_build() {
  local dir=$1 type=$2 start
  shift 2
  local args=() targets=()
  while (($#)); do
    if [[ $1 == -- ]]; then
      shift
      targets=("$@")
      break
    fi
    args+=("$1")
    shift
  done
  start=$(date +%s)
  [[ -f $dir/CMakeCache.txt ]] || cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${args[@]}"
  QE_CONFIGURE_SECONDS=$(($(date +%s) - start))
  start=$(date +%s)
  if ((${#targets[@]})); then
    cmake --build "$dir" --parallel "$(nproc)" --target "${targets[@]}"
  else
    cmake --build "$dir" --parallel "$(nproc)"
  fi
  QE_BUILD_SECONDS=$(($(date +%s) - start))
}
