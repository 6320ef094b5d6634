#!/usr/bin/env bash
# Installs the default build into a temporary prefix and checks what a user gets: every file
# in its place, the desktop entry, the manual pages and the user service valid, and the
# installed program starting headless to its main screen, driven by the installed
# vantrelo-device, with the build tree moved away. Needs a built default preset
# (scripts/build.sh default).
set -euo pipefail
cd "$(dirname "$0")/.."
work="$(mktemp -d)"
moved="build.moved-by-check-install"
cleanup() {
    if [ -n "${program:-}" ]; then
        kill -TERM "$program" 2>/dev/null || true
        wait "$program" 2>/dev/null || true
    fi
    if [ -d "$moved" ] && [ ! -e build ]; then
        mv "$moved" build
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "check-install: $*" >&2
    exit 1
}

prefix="$work/prefix"
cmake --install build --prefix "$prefix" >"$work/install.log" || {
    cat "$work/install.log" >&2
    fail "cmake --install failed"
}
expected=(
    bin/vantrelo
    bin/vantrelo-device
    share/applications/vantrelo.desktop
    share/man/man1/vantrelo.1
    share/man/man1/vantrelo-device.1
    lib/systemd/user/vantrelo.service
    share/doc/vantrelo/README.md
    share/doc/vantrelo/LICENSE
)
for size in 16 32 48 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/vantrelo.png")
done
for file in "${expected[@]}"; do
    [ -f "$prefix/$file" ] || fail "the install has no $file"
done
# A PNG's width and height are the two big-endian words after its signature and IHDR's head.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*2^24 + $2*2^16 + $3*2^8 + $4 "x" $5*2^24 + $6*2^16 + $7*2^8 + $8 }'
}
for size in 16 32 48 128 256; do
    drawn="$(png_size "$prefix/share/icons/hicolor/${size}x${size}/apps/vantrelo.png")"
    [ "$drawn" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $drawn"
done

desktop-file-validate "$prefix/share/applications/vantrelo.desktop" ||
    fail "the desktop entry does not validate"
for page in vantrelo vantrelo-device; do
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
        "$prefix/share/man/man1/$page.1" 2>&1 >/dev/null)" || fail "man -l cannot render $page.1"
    [ -z "$warnings" ] || fail "$page.1 renders with warnings: $warnings"
done
service="$prefix/lib/systemd/user/vantrelo.service"
grep -qxF "ExecStart=$prefix/bin/vantrelo" "$service" ||
    fail "the user service does not start $prefix/bin/vantrelo: $(grep ExecStart "$service")"
# The unit is checked as the user's manager would load it; its Documentation= page is looked
# up among the installed ones.
mkdir -m 700 "$work/runtime"
MANPATH="$prefix/share/man" XDG_RUNTIME_DIR="$work/runtime" \
    systemd-analyze --user verify "$service" || fail "systemd-analyze does not accept the unit"

[ ! -e "$moved" ] || fail "$moved is left from an interrupted check: move it back to build"
mv build "$moved"
for flag in --help --version; do
    out="$("$prefix/bin/vantrelo" "$flag")" || fail "vantrelo $flag did not exit with 0"
    [ -n "$out" ] || fail "vantrelo $flag printed nothing"
done
version="$("$prefix/bin/vantrelo" --version)"
device="$work/phone"
tool=("$prefix/bin/vantrelo-device" --device "$device")
VANTRELO_DEVICE="$device" VANTRELO_DISPLAY=headless "$prefix/bin/vantrelo" 2>"$work/program.log" &
program=$!
deadline=$((SECONDS + 60))
until "${tool[@]}" tree 2>/dev/null | grep -q '^window Dialog "Vantrelo"'; do
    if ! kill -0 "$program" 2>/dev/null; then
        cat "$work/program.log" >&2
        fail "the installed program ended before its main screen showed"
    fi
    [ "$SECONDS" -lt "$deadline" ] || fail "the installed program showed no main screen within 60 s"
    sleep 0.2
done
"${tool[@]}" screenshot "$work/screen.png" >/dev/null || fail "no screenshot of the installed program"
kill -TERM "$program"
code=0
wait "$program" || code=$?
program=""
[ "$code" -eq 2 ] || fail "the installed program ended with $code on SIGTERM, not 2"
echo "check-install: $version installed into a temporary prefix, every file in place, ran headless to its main screen with the build tree moved away"
