# Shared by scripts/test and scripts/run: installs the Debian packages the build needs.
# Sourced, not run. As root it installs what is missing with apt-get; otherwise it prints the
# command to run and stops.

quorvane_require_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}" >&2
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq >&2 || true
        apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2 || {
            echo "apt-get could not install: ${missing[*]}" >&2
            return 1
        }
    else
        echo "Missing packages. Run as root:" >&2
        echo "  apt-get install -y ${missing[*]}" >&2
        return 1
    fi
}

# The packages every build needs: GMime reads mail, uchardet has a say in telling EUC-JP text,
# unicode-data's EmojiSources.txt gives the carriers' emoji their Unicode equivalents, and its
# emoji-data.txt tells which emoji mail pages ask to be shown as pictures.
QUORVANE_BUILD_PACKAGES=(cmake g++ make ninja-build libc6-dev libgtest-dev libgmock-dev
                         pkg-config libgmime-3.0-dev libuchardet-dev unicode-data)
# The window program: Qt 6 Widgets and Qt's Japanese translation for the standard dialogs, GIO
# for the desktop's file associations, a Japanese gothic font so that every caption renders,
# the C library's locale sources for the test of messages in the desktop's language, and
# fontconfig for the name a font family has whatever the desktop's language.
QUORVANE_GUI_PACKAGES=(qt6-base-dev qt6-translations-l10n libgl-dev pkg-config libglib2.0-dev
    fonts-ipafont-gothic locales libfontconfig-dev)
# Making the Debian package and checking it: dpkg-shlibdeps for its dependencies, lintian,
# appstreamcli for the metadata, and man for the manual pages.
QUORVANE_PACKAGE_PACKAGES=(dpkg-dev lintian appstream man-db groff-base)
# The fuzz targets are built with clang and its libFuzzer runtime.
QUORVANE_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# Pages meant for a browser are read back in headless Chromium; its test scripts use Python.
QUORVANE_BROWSER_PACKAGES=(chromium python3)

quorvane_generator() {
    if command -v ninja >/dev/null 2>&1; then echo Ninja; else echo "Unix Makefiles"; fi
}

quorvane_jobs() {
    nproc 2>/dev/null || echo 2
}
