#!/bin/bash
# A mail archive converted with no settings at all, read back by a real browser: in Shift_JIS
# pages and in UTF-8 pages alike, the index shows decoded subjects, dates as a reader reads them
# and carrier emoji as Unicode emoji; a child page shows its picture and its characters.
# Usage: mail_pages_test.sh QUORVANE-CONVERT ARCHIVE
set -u
program=$1
archive=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# Chromium as the tests run it: as root, without a network, with a profile of its own.
dom() {
    timeout 120 chromium --headless --no-sandbox --disable-gpu --no-first-run \
        --disable-background-networking --disable-component-update --disable-sync \
        --user-data-dir="$work/profile" --dump-dom "file://$1" 2>/dev/null
}

expect() { # what, text, wanted
    case $2 in
    *"$3"*) ;;
    *) echo "$1: no \"$3\" in the page the browser shows"; failed=1 ;;
    esac
}

for encoding in shift_jis utf-8; do
    out=$work/$encoding
    mkdir -p "$out"
    if ! "$program" --no-settings --mail --split --thread-index --page-encoding=$encoding \
        -o "$out/index.htm" "$archive" >/dev/null; then
        echo "$encoding: the conversion failed"
        failed=1
        continue
    fi
    index=$(dom "$out/index.htm")
    expect "$encoding index" "$index" "会場の地図を送ります"
    expect "$encoding index" "$index" "2010/03/23 08:20"
    expect "$encoding index" "$index" "おはよう☀"
    expect "$encoding index" "$index" "[件名なし]"
    child=$(dom "$out/Chil0002.htm")
    expect "$encoding child page" "$child" "<title>公園の写真</title>"
    expect "$encoding child page" "$child" "写真を送ります。第ⅱ弾です"
    expect "$encoding child page" "$child" "index-files/3/park.png"
    expect "$encoding child page" "$child" "<img"
    threads=$(dom "$out/index-threads.htm")
    expect "$encoding thread page" "$threads" "Re: 公園の写真"
done

# A mail's long lines (HTML mail's text, a long link) wrap in the classic form's page: nothing
# runs off the right edge. The page is measured by a script put after it.
long=$work/long
mkdir -p "$long"
{
    printf 'From a@example.jp\nSubject: long\n\n'
    for i in $(seq 400); do printf 'word '; done
    printf '\nhttps://example.jp/'
    for i in $(seq 600); do printf 'a'; done
    printf '\n'
} >"$long/long.mbox"
if "$program" --no-settings --mail -o "$long/long.htm" "$long/long.mbox" >/dev/null; then
    cp "$long/long.htm" "$long/measured.htm"
    printf '<script>document.body.dataset.fits = document.documentElement.scrollWidth <= innerWidth</script>' \
        >>"$long/measured.htm"
    expect "long lines" "$(dom "$long/measured.htm")" 'data-fits="true"'
else
    echo "long lines: the conversion failed"
    failed=1
fi
exit $failed
