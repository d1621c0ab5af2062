# Shared by scripts/run and scripts/test: installs the Debian packages that are missing.
# Usage: install_missing PACKAGE...
install_missing() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Build tools and libraries.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev ccache
  libavformat-dev libavcodec-dev libavfilter-dev libswscale-dev libswresample-dev libavutil-dev libx11-dev)
# What Duvo needs at run time besides its libraries: Qt's platform plugins, a Japanese font, and
# Qt's Japanese translations for its own dialogs (without them those dialogs speak English).
RUNTIME_PACKAGES=(qt6-qpa-plugins fonts-ipafont-gothic fontconfig qt6-translations-l10n)
# What the tests need: GoogleTest, ffmpeg as an independent reader and writer of AVI files,
# GStreamer (its own demuxers and decoders: openh264, libde265, faad, jpeg, opus) and MKVToolNix as
# second readers of the outputs, the desktop's validators, a screen reader's bus, the layout
# checker, GNU parallel for the README's batch recipe, and Chromium, which plays the web outputs
# as a viewer's browser does.
TEST_PACKAGES=(libgtest-dev ffmpeg libbenchmark-dev xvfb xdotool appstream desktop-file-utils man-db
  gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad mkvtoolnix
  dbus at-spi2-core python3-pyatspi clang-format git parallel chromium)

# Compiles go through ccache: a second checkout of the same sources (another clone, a build
# folder made afresh) compiles only what differs. Paths are taken relative to the
# checkout, so that clones in different folders share the cache.
export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-12G}"
compiler_launcher() {
  command -v ccache >/dev/null && echo "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
  return 0
}

# configure_and_build BUILD_DIR [cmake args...]
configure_and_build() {
  local dir="$1"; shift
  # shellcheck disable=SC2046
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(compiler_launcher) "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}
