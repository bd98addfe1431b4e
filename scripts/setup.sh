#!/usr/bin/env bash
# Installs the Debian packages Brindlee needs (only those missing) and builds it.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(
    build-essential cmake ninja-build pkg-config clang-format git
    qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev qt6-qpa-plugins
    libxkbcommon-dev libvulkan-dev libgl-dev
    qtkeychain-qt6-dev libcurl4-openssl-dev ca-certificates
    fonts-liberation2 fonts-dejavu-core
    xvfb xauth python3-aiosmtpd openssl poppler-utils
    libbenchmark-dev libsqlite3-dev libfuse3-dev fuse3
    qt6-svg-dev librsvg2-bin desktop-file-utils appstream man-db groff-base file
    dpkg-dev lintian dbus dbus-daemon gnome-keyring libsecret-tools
    qt6-httpserver-dev qt6-websockets-dev libsodium-dev chromium chromium-driver python3-selenium wrk valgrind
    systemd
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    echo "Installing: ${missing[*]}"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The tree builds without a warning; a new one stops the build.
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRINDLEE_WERROR=ON
cmake --build "$top/build" -j2
