#!/bin/sh
# The program itself with a standard output that cannot be written, on a full disk and closed:
# each ends with status 1 and tells why on stderr, though the settings it shows are fine.
program=$1
failed=0

expect() { # what, status, stderr, expected reason
    if [ "$2" -ne 1 ]; then
        echo "$1: exit status $2, not 1"
        failed=1
    fi
    case $3 in
    *"cannot write to standard output: $4"*) ;;
    *) echo "$1: stderr was: $3"; failed=1 ;;
    esac
}

err=$("$program" --no-settings --print-settings 2>&1 >/dev/full)
expect "full disk" $? "$err" "No space left on device"
err=$("$program" --no-settings --print-settings 2>&1 >&-)
expect "closed" $? "$err" "Bad file descriptor"
exit $failed
