#!/usr/bin/env bash
# Compiles through ccache in a tree whose sources read clang's precompiled headers, so that a
# clone in another folder finds the objects of the last one.
#   cached_compile.sh CCACHE COMPILER ARGUMENTS...
#
# clang writes the folder it made a precompiled header in into the header, so the header of a
# clone in another folder differs byte for byte from the last one's, and ccache, which hashes it
# into the key of every object that reads it, would compile them all again. Instead ccache hashes
# a checksum written beside the header (pch_external_checksum): the contents of every file the
# header was made from, without their places. The precompiled header itself is never taken from
# the cache, since it would carry another folder's paths.
set -u
ccache=$1
shift

case " $* " in
*" -emit-pch "*) ;;
*)
    export CCACHE_PCH_EXTSUM=true
    exec "$ccache" "$@"
    ;;
esac

output=
depfile=
previous=
for argument; do
    case $previous in
    -o) output=$argument ;;
    -MF) depfile=$argument ;;
    esac
    previous=$argument
done
[ -n "$output" ] || exec "$@"
rm -f "$output.sum"
"$@" || exit

# The files the header was made from, as the compiler listed them: "target: file file \" lines,
# with a space inside a name written "\ ". Without a complete list there is no checksum, and
# ccache falls back to hashing the header itself.
[ -n "$depfile" ] && [ -f "$depfile" ] || exit 0
mapfile -t inputs < <(sed -e '1s/^[^:]*: *//' -e 's/ *\\$//' -e 's/\\ /\x01/g' "$depfile" |
    tr ' ' '\n' | sed -e '/^$/d' -e 's/\x01/ /g')
[ "${#inputs[@]}" -gt 0 ] || exit 0
if sums=$(sha256sum -- "${inputs[@]}" 2>/dev/null); then
    cut -d' ' -f1 <<<"$sums" >"$output.sum.new" && mv "$output.sum.new" "$output.sum"
fi
exit 0
