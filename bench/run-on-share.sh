#!/usr/bin/env bash
# Runs test programs with their club folders on the file-server stand-in:
#
#   run-on-share.sh SHAREFS DELAY_US TEST...
#
# One folder is mounted twice through SHAREFS (brindlee-sharefs), every call
# delayed DELAY_US microseconds: the temporary folder of the tests (TMPDIR) is
# on the first mount, and a test's second process, another workstation, reaches
# the same files through the second (BRINDLEE_OTHER_WORKSTATION), so a record
# lock holds between them only if the stand-in passes it to the files behind.
# Exits 77 (skipped) with the reason where FUSE cannot be mounted here.
set -u
sharefs=$1
delay=$2
shift 2

skip() {
    echo "SKIPPED: the shared-folder tests on the file-server stand-in need FUSE: $*"
    exit 77
}

[ -e /dev/fuse ] || skip "/dev/fuse does not exist here"
{ exec 3<>/dev/fuse; } 2>/dev/null || skip "/dev/fuse cannot be opened here"
exec 3>&-

root=$(mktemp -d "${TMPDIR:-/tmp}/brindlee-share-XXXXXX") || exit 1
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill -TERM "$pid" 2>/dev/null
    done
    for pid in "${pids[@]}"; do
        for _ in $(seq 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null
    done
    for mount in "$root/a" "$root/b"; do
        if mountpoint -q "$mount"; then
            umount -l "$mount" 2>/dev/null || fusermount3 -uz "$mount" 2>/dev/null
        fi
    done
    rm -rf "$root"
}
trap cleanup EXIT
mkdir "$root/data" "$root/a" "$root/b"

for mount in a b; do
    "$sharefs" "$root/data" "$root/$mount" --delay-us "$delay" >"$root/$mount.out" 2>"$root/$mount.err" &
    pid=$!
    pids+=("$pid")
    for _ in $(seq 100); do
        grep -q '^mounted$' "$root/$mount.out" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if ! grep -q '^mounted$' "$root/$mount.out"; then
        wait "$pid"
        status=$?
        [ "$status" -eq 3 ] && skip "the stand-in cannot mount here ($(tr '\n' ' ' <"$root/$mount.err"))"
        echo "brindlee-sharefs did not mount (exit $status): $(cat "$root/$mount.err")"
        exit 1
    fi
done
echo "Data folder $root/data mounted at $root/a and $root/b, $delay us a call"

failed=0
for test in "$@"; do
    echo "== $(basename "$test") with its folders on the stand-in"
    TMPDIR="$root/a" BRINDLEE_OTHER_WORKSTATION="$root/a=$root/b" "$test" || failed=1
done
exit $failed
