# shellcheck shell=bash
# Debian packages the scripts need (build, tests, benchmarks, demo, the Debian package), and their installer.
# Sourced by scripts/test, scripts/bench, scripts/demo, scripts/fuzz and scripts/package.

QE_PACKAGES=(
  cmake ninja-build g++ pkg-config ccache mold
  qt6-base-dev qt6-multimedia-dev qt6-translations-l10n
  libsqlite3-dev libpq-dev postgresql
  libxlsxwriter-dev libgsf-1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libzint-dev
  qt6-charts-dev libqt6opengl6-dev  # Qt Charts; its CMake package needs Qt OpenGL's
  python3-openpyxl python3-xlrd gnumeric poppler-utils libzxing-dev
  fonts-liberation2 fonts-dejavu-core
  locales  # localedef and the pt_BR source: tests read numbers under a decimal-comma locale
  dpkg-dev file lintian desktop-file-utils man-db
)
# scripts/fuzz adds these: clang and its runtime (libFuzzer, the sanitizers' clang runtime).
QE_FUZZ_PACKAGES=(clang libclang-rt-dev)

# Installs the packages of QE_PACKAGES that are not installed yet; does nothing when all are.
qe_install_missing() {
  local pkg missing=()
  for pkg in "${QE_PACKAGES[@]}"; do
    [[ $(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null) == "install ok installed" ]] || missing+=("$pkg")
  done
  ((${#missing[@]})) || return 0

  local sudo=()
  ((EUID == 0)) || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}
