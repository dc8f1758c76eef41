#!/usr/bin/env bash
# Installs what building, running and testing the program needs, from Debian's packages.
set -euo pipefail
packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev libgl-dev libturbojpeg0-dev libjpeg62-turbo-dev libxcb1-dev
    fonts-dejavu-core
    xvfb xauth xdotool x11-utils xclip
    openbox fluxbox icewm wmctrl
    weston xwayland qt6-wayland
    binutils-mingw-w64-i686 desktop-file-utils
)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
