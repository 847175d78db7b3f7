# Shared by scripts/play and scripts/test: make sure the Debian packages the build needs are here.
# Sourced, not run.

SKYRALLY_PACKAGES=(
    build-essential cmake ninja-build pkg-config
    libbox2d-dev nlohmann-json3-dev libspdlog-dev libcli11-dev libtweeny-dev
    libcurl4-openssl-dev libsqlite3-dev
    libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev fonts-dejavu-core libnotify-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libcpp-httplib-dev libpqxx-dev libsodium-dev libboost-dev libjemalloc-dev postgresql
    # scripts/package: dpkg-shlibdeps (dpkg-dev) and CPack's look at which files are programs
    dpkg-dev file
    # the package checks of scripts/test
    desktop-file-utils appstream
)

skyrally_missing_packages() {
    local missing=() pkg
    for pkg in "${SKYRALLY_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    echo "${missing[@]}"
}

skyrally_ensure_packages() {
    local missing
    missing=$(skyrally_missing_packages)
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing missing packages: $missing"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        # shellcheck disable=SC2086
        apt-get install -y -qq --no-install-recommends $missing
    else
        echo "Some packages the build needs are missing. Install them with:" >&2
        echo "  sudo apt-get install -y $missing" >&2
        exit 1
    fi
}

# Configure a preset once; later runs only rebuild what changed.
skyrally_configure() {
    local preset=$1
    if [ ! -f "build/$preset/build.ninja" ]; then
        cmake --preset "$preset" >/dev/null
    fi
}
