# Shared by scripts/run, scripts/test, scripts/bench and scripts/screenshots. Source it; do not run it.

# Everything the build, the tests and the program need, as Debian packages.
TILLWISE_PACKAGES=(
  g++ make cmake pkg-config ccache
  # Qt Charts' CMake files need Qt6OpenGL's, which qt6-charts-dev does not pull in.
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev
  libsqlcipher-dev libsodium-dev libgif-dev
  postgresql libpq-dev
  libicu-dev
  libcsv-dev libofx-dev
  libbenchmark-dev
  xvfb xauth openbox x11-utils libxtst-dev
  fonts-liberation fonts-dejavu-core
  librsvg2-bin poppler-utils
  desktop-file-utils appstream dpkg-dev man-db
)

repo_root() { cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd; }

# Installs the packages that are missing, and only those.
install_missing_packages() {
  local missing=()
  for pkg in "${TILLWISE_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
      echo "error: these packages are missing and this user cannot install them: ${missing[*]}" >&2
      return 1
    fi
  fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# configure_and_build <build-dir> [cmake options...] [--target NAME...]
configure_and_build() {
  local dir="$1"; shift
  local options=() targets=()
  while [ $# -gt 0 ]; do
    if [ "$1" = "--target" ]; then shift; targets=("$@"); break; fi
    options+=("$1"); shift
  done
  export CCACHE_BASEDIR="$(repo_root)"
  export CCACHE_NOHASHDIR=1
  cmake -S "$(repo_root)" -B "$dir" "${options[@]}" >/dev/null
  if [ ${#targets[@]} -gt 0 ]; then
    cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"
  else
    cmake --build "$dir" -j "$(nproc)"
  fi
}
