# Sourced by test.sh and demo.sh: installs the Debian packages the build and the tests need.
VORELIA_PACKAGES=(
    cmake ninja-build g++ python3 clang-format
    qt6-base-dev qt6-base-dev-tools libqt6sql6-mysql libmariadb-dev qtkeychain-qt6-dev libpng-dev
    libdeflate-dev
    qt6-multimedia-dev zbar-tools
    mariadb-server mariadb-client openssl
    gnome-keyring libsecret-1-0 dbus dbus-x11
    xvfb xauth xdotool imagemagick fonts-dejavu-core
    g++-mingw-w64-i686 wine wine32:i386 wine64 fonts-wine fonts-wqy-microhei
    libgtest-dev libgmock-dev clang libclang-rt-14-dev
)

ensure_packages() {
    local missing=()
    local p
    for p in "${VORELIA_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "installing: ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then
        echo "missing packages and not root: run this once as root" >&2
        return 1
    fi
    dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}" >/dev/null
}
