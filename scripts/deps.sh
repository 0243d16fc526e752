# Installs, from Debian's packages, what building and testing the game needs and is missing.
# Sourced by scripts/test, scripts/play and scripts/web. The web page's own C libraries are built
# from Debian's sources by scripts/web-deps (autoconf, automake and libtool make libplist's
# configure script, as Debian's own build does).
panda_packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libplist-dev libpng-dev
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  python3 python3-pil xvfb xauth
  openjdk-17-jdk-headless
  clang libclang-rt-dev
  emscripten chromium python3-websocket autoconf automake libtool dpkg-dev
)
# What bench/run needs on top: SDL's own test programs (testsprite2, to set our sprites beside).
panda_bench_packages=(libsdl2-tests)

panda_install_missing() {
  local missing=()
  for p in "${panda_packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
