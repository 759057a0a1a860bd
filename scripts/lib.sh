# Shared set-up for scripts/run and scripts/test: Debian packages, configure, build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="$(nproc)"

# Installs the Debian packages that are not yet present (needs root or sudo).
install_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-translations-l10n libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev fonts-noto-cjk libxlsxwriter-dev help2man qt6-charts-dev libqt6opengl6-dev
  qt6-svg-dev libdxflib-dev libgdal-dev libboost-graph-dev fonts-takao-gothic)
# What building and checking the Debian package needs on top (scripts/package, scripts/test).
PACKAGE_PACKAGES=(dpkg-dev fakeroot file desktop-file-utils appstream lintian)

# configure_and_build BUILD_DIR [cmake options...]
configure_and_build() {
  local dir="$1"; shift
  # A compiler cache, where one is installed, makes rebuilds of other clones cheap.
  if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR="$ROOT"
    # Sanitizer and fuzz builds carry debug info; without this their objects
    # would be keyed by the build folder and a fresh clone would rebuild them all.
    export CCACHE_NOHASHDIR=1
    set -- "$@" -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
  fi
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null || cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
  cmake --build "$dir" -j "$JOBS"
}
