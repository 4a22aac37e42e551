#!/usr/bin/env bash
# Compiles through ccache in a tree whose sources read precompiled headers, so that the objects
# that read one are found in the cache at the cost of a small file's hash, also by a clone in
# another folder.
#   cached_compile.sh CCACHE COMPILER ARGUMENTS...
#
# ccache hashes the precompiled header into the key of every object that reads it: gcc's are
# 160 MB, a second and a half of hashing an object, and clang's carry the folder they were made
# in, so that a clone in another folder would compile them all again. Instead ccache hashes a
# checksum written beside the header (pch_external_checksum): the contents of every file the
# header was made from, without their places. A precompiled header of clang's is never taken
# from the cache, since it would carry another folder's paths.
set -u
ccache=$1
shift

case " $* " in
*" -emit-pch "*) compile=("$@") ;;
*" -x c++-header "*) compile=("$ccache" "$@") ;;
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
[ -n "$output" ] || exec "${compile[@]}"
rm -f "$output.sum"
"${compile[@]}" || exit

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
