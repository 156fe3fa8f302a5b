#!/usr/bin/env bash
# Every long option that `quorvane-convert --help` names is documented in each file given (the
# manual pages, the bash completion, the README and the help page), so that an option added to
# the program without its documentation fails here. The options come from --help itself,
# whatever set the build has.
#   options_documented_test.sh PROGRAM FILE...
set -euo pipefail
program=$1
shift

options=$("$program" --help | grep -o -- '--[a-z][a-z0-9-]*' | sort -u)
if ! grep -qx -- '--output' <<<"$options"; then
    echo "--help names no --output: cannot read the options from it" >&2
    exit 1
fi

missing=0
for file in "$@"; do
    # Manual pages write a hyphen of an option as "\-".
    text=$(sed 's/\\-/-/g' "$file")
    for option in $options; do
        if ! grep -qE -- "(^|[^a-z0-9-])${option}([^a-z0-9-]|$)" <<<"$text"; then
            echo "$file: $option is not documented" >&2
            missing=1
        fi
    done
done
exit $missing
