#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the headless run need.
# Idempotent: apt-get update runs only when a package is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libjsoncpp-dev zlib1g-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libcurl4-openssl-dev libpugixml-dev libx11-dev
  # The HTTPS server of the download tests.
  libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # The libFuzzer targets (scripts/fuzz.sh): clang and its fuzzer and sanitizer runtimes.
  clang libclang-rt-14-dev
  xvfb xauth x11-apps imagemagick python3
  # The accessibility test: a D-Bus session, the AT-SPI bus and its Python bindings.
  dbus dbus-x11 at-spi2-core python3-pyatspi
  # The keyboard-only test: key strokes sent to the app under Xvfb.
  xdotool
  # Validators and the Debian package of the install tests; lintian checks the package.
  desktop-file-utils appstream dpkg-dev lintian
  # The Wayland tests: a headless compositor, Qt's Wayland platform, the window properties
  # under X11, and the stand-in desktop portal on a private session bus.
  weston qt6-wayland x11-utils python3-dbus python3-gi
  # A locale with a code set of its own, for the log's conversion tests.
  locales
  # Interface texts in Chinese, Japanese and Korean, also under Xvfb.
  fonts-wqy-microhei fonts-dejavu-core
  # Only needed to regenerate the skin pictures (data/skin/make-skin.sh).
  librsvg2-bin pngquant
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# As root nothing more is needed; otherwise sudo, where the system has it.
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if [ ${#missing[@]} -gt 0 ] && ! command -v sudo >/dev/null; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "There is no sudo here: run this as root (su -c '$0'), or install them as root with" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
  fi
  if command -v sudo >/dev/null; then
    sudo_cmd=(sudo)
  fi
fi

# Compiles the ISO-8859-1 locale the code-set tests use, once the locale data is there.
add_latin1_locale() {
  if ! locale -a 2>/dev/null | grep -qi '^fr_FR\.iso88591$'; then
    "${sudo_cmd[@]}" localedef -i fr_FR -f ISO-8859-1 fr_FR.ISO-8859-1 2>/dev/null || true
  fi
}

if [ ${#missing[@]} -eq 0 ]; then
  add_latin1_locale
  exit 0
fi

echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
add_latin1_locale
