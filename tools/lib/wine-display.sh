# Sourced by tools/run and tools/check-windows-build on hosts other than Windows: finds Wine,
# makes the prefix in WINEPREFIX if it has none, and starts a virtual display (Xvfb) that the
# programs then run on. Everything it starts ends with the calling script.

wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
wineserver="$(dirname "$wine")/wineserver"
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY
# Without one (containers, CI, chroots, ssh), Wine 10's Wayland driver has the Wayland library
# write an error line to every program's standard error.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    wine_runtime_dir=$(mktemp -d)
    export XDG_RUNTIME_DIR=$wine_runtime_dir
fi

# make_wine_prefix: the prefix in WINEPREFIX, unless it is there; Wine ends with the script.
make_wine_prefix() {
    trap stop_wine_display EXIT
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "$(basename "$0"): creating a Wine prefix in $WINEPREFIX" >&2
        env -u DISPLAY "$wine" wineboot -i >/dev/null 2>&1 </dev/null
        "$wineserver" -w
    fi
}

# start_wine_display WIDTHxHEIGHT: the prefix, then Xvfb on a display number it picks itself.
start_wine_display() {
    make_wine_prefix
    wine_display_file=$(mktemp)
    Xvfb -displayfd 3 -nolisten tcp -screen 0 "$1x24" >/dev/null 2>&1 3>"$wine_display_file" &
    wine_xvfb=$!
    for _ in $(seq 300); do
        [ -s "$wine_display_file" ] && break
        kill -0 "$wine_xvfb" 2>/dev/null || break
        sleep 0.1
    done
    [ -s "$wine_display_file" ] || { echo "$(basename "$0"): Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$(cat "$wine_display_file")"
}

stop_wine_display() {
    "$wineserver" -k 2>/dev/null || true
    [ -z "${wine_xvfb:-}" ] || kill "$wine_xvfb" 2>/dev/null || true
    [ -z "${wine_display_file:-}" ] || rm -f "$wine_display_file"
    [ -z "${wine_runtime_dir:-}" ] || rm -rf "$wine_runtime_dir"
}
