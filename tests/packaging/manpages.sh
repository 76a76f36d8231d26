#!/bin/sh
# manpages.sh BUILD_DIR PROGRAM PAGE USAGE_STATUS [PROGRAM PAGE USAGE_STATUS]...
#
# For each page: it renders without a warning the way lintian renders it; it never names the
# program by its build path; every option of the program's current --help appears in it. The
# programs answer --help and --version without a display, and an unknown option ends them with
# the usage status their page gives (USAGE_STATUS "-": the program skips unknown arguments).
# Prints what is wrong; status 1 then.
set -u
build=$1
shift
failed=0
fail() {
    echo "FAIL $*" >&2
    failed=1
}
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

while [ $# -ge 3 ]; do
    program=$1 page=$2 usage=$3
    shift 3
    name=$(basename "$program")
    if [ ! -f "$page" ]; then
        fail "$name: no page $page"
        continue
    fi

    LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$page" >/dev/null 2>"$work/warnings"
    if [ -s "$work/warnings" ]; then
        fail "$name: the page renders with warnings:"
        cat "$work/warnings" >&2
    fi

    # The page's source with roff's escaped hyphens and font changes undone.
    gzip -dc "$page" | sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' >"$work/page"
    if grep -qF "$build" "$work/page"; then
        fail "$name: the page shows the build path $build"
    fi
    if ! grep -q "^$name - " "$work/page"; then
        fail "$name: the NAME section does not start with the bare program name"
    fi

    for asked in --help --version; do
        if ! env -u DISPLAY -u WAYLAND_DISPLAY "$program" "$asked" >"$work/out$asked" 2>"$work/err"; then
            fail "$name $asked: exit status not 0 without a display: $(cat "$work/err")"
        fi
    done
    if ! grep -q "^$name [0-9]" "$work/out--version"; then
        fail "$name --version: not \"$name VERSION\": $(head -1 "$work/out--version")"
    fi

    if [ "$usage" != - ]; then
        env -u DISPLAY -u WAYLAND_DISPLAY "$program" --no-such-option >/dev/null 2>&1 </dev/null
        status=$?
        [ "$status" = "$usage" ] || fail "$name --no-such-option: status $status, not $usage"
    fi

    # The options: on the help's option lines, the tag before the first gap of two blanks.
    options=$(grep -E '^ +-' "$work/out--help" | sed -e 's/^ *//' -e 's/  .*//' |
        grep -oE '(^|[ ,])--?[A-Za-z0-9][-A-Za-z0-9]*' | sed 's/^[ ,]//' | sort -u)
    if [ -z "$options" ]; then
        fail "$name: no option found in its --help"
    fi
    for option in $options; do
        if ! grep -qe "\\(^\\|[^-A-Za-z0-9]\\)$option\\([^-A-Za-z0-9]\\|\$\\)" "$work/page"; then
            fail "$name: option $option of --help missing from the page"
        fi
    done
done

exit $failed
