# Sourced by the scripts that build something once per machine into a cache folder
# (scripts/build-qt-windows.sh). Two callers at once, say a ./test and a ./run --windows, take
# turns: the first holds a lock on PREFIX.lock for the whole build, the other waits for it and
# then uses what it built instead of deleting it to start again.

# cached_build PREFIX COMMAND...: unless PREFIX/.complete exists, runs COMMAND, which fills
# PREFIX, and marks it complete once COMMAND succeeds. Prints PREFIX.
cached_build() {
    local prefix=$1 lock_fd
    shift
    if [ ! -f "$prefix/.complete" ]; then
        mkdir -p "$(dirname "$prefix")"
        exec {lock_fd}>"$prefix.lock"
        if ! flock --nonblock "$lock_fd"; then
            echo "== waiting for another build into $prefix to end" >&2
            flock "$lock_fd"
        fi
        # The other caller may have finished it meanwhile; if it failed or was killed, what it
        # left is half done.
        if [ ! -f "$prefix/.complete" ]; then
            rm -rf "$prefix"
            "$@"
            touch "$prefix/.complete"
        fi
        exec {lock_fd}>&-
    fi
    echo "$prefix"
}
