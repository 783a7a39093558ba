#!/usr/bin/env bash
# Installs the Debian packages the program, its tests and benchmarks need, only those missing,
# so that a second run costs a few dpkg queries.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-multimedia-dev libqt6svg6
  libcurl4-openssl-dev libgit2-dev
  libgraphicsmagick++1-dev ghostscript
  fonts-liberation xdg-utils
  googletest libgmock-dev libbenchmark-dev
  python3-pyftpdlib python3-openssl python3-asyncssh curl xvfb xauth xdotool dbus libxcb1-dev
  desktop-file-utils appstream shared-mime-info dpkg-dev
  chromium-headless-shell libimage-exiftool-perl libvips-tools lftp libgs-common graphicsmagick
  lighttpd lighttpd-mod-openssl openssl git openssh-server
)

# Installs the Debian packages given, refreshing the package lists first.
apt_install() {
  local sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "$@"
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt_install "${missing[@]}"
fi

# The browser tests' axe-core, pinned in tests/web/package.json and its lock file. Node.js and npm
# come with the machine; Debian's are installed when they are missing.
web_tests="$(dirname "$0")/../tests/web"
if [ ! -f "$web_tests/node_modules/axe-core/package.json" ] ||
   [ "$web_tests/package-lock.json" -nt "$web_tests/node_modules/axe-core/package.json" ]; then
  if ! command -v npm >/dev/null 2>&1; then
    apt_install nodejs npm
  fi
  (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error)
fi
