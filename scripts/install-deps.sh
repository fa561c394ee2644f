#!/usr/bin/env bash
# Installs the Debian packages one set needs; does nothing when they are all present.
#   install-deps.sh play    building and running the game
#   install-deps.sh bench   play, plus Google Benchmark
#   install-deps.sh test    everything: bench, plus GoogleTest, Xvfb and clang's fuzzing runtime (the default)
set -euo pipefail

set_name=${1:-test}

PLAY=(
  cmake ninja-build g++ pkg-config
  libbullet-dev libsdl2-dev libepoxy-dev libgl-dev libegl-dev libgl1-mesa-dri libglm-dev
  libopenal-dev libasound2-dev nlohmann-json3-dev zlib1g-dev libdeflate-dev libstb-dev libfreetype-dev fonts-dejavu-core
  libcurl4-openssl-dev libcpp-httplib-dev libsqlite3-dev
)
BENCH=(libbenchmark-dev)
TEST=(libgtest-dev libgmock-dev xvfb xauth clang-14 libclang-rt-14-dev python3)

case "$set_name" in
  play) PACKAGES=("${PLAY[@]}") ;;
  bench) PACKAGES=("${PLAY[@]}" "${BENCH[@]}") ;;
  test) PACKAGES=("${PLAY[@]}" "${BENCH[@]}" "${TEST[@]}") ;;
  *)
    echo "usage: $0 [play|bench|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing Debian packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "error: these Debian packages are missing and there is no root or sudo to install them: ${missing[*]}" >&2
  exit 1
fi

"${SUDO[@]}" apt-get update -qq
if ! DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
  still=()
  for p in "${missing[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || still+=("$p")
  done
  echo "error: could not install these Debian packages: ${still[*]}" >&2
  exit 1
fi
