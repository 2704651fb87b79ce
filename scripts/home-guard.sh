# Sourced by ./test: the tests write nothing into the user's home outside the checkout and the
# cache of the Windows Qt (~/.cache/virelta), which the set-up builds once per machine. A listing
# of the home is taken before the tests and held against one taken after them.

# Every folder and file of the home but that cache and the checkout, a file with its size and
# modification time, so that a file written over shows as well as a new one.
home_listing() {
    local checkout
    checkout=$(pwd -P)
    find "$HOME" -xdev \( -path "$HOME/.cache/virelta" -o -path "$checkout" \) -prune -o \
        \( -type d -printf '%P/\n' -o -printf '%P %s %T@\n' \) 2>/dev/null | LC_ALL=C sort
}

# home_unchanged BEFORE: fails, naming each entry, when the home differs from the listing BEFORE.
home_unchanged() {
    local after changes
    after=$(mktemp)
    home_listing >"$after"
    changes=$(LC_ALL=C comm -3 "$1" "$after" | sed 's/^\t/+ /; t; s/^/- /')
    rm -f "$after"
    if [ -n "$changes" ]; then
        echo "The tests changed the home folder $HOME (- before, + after):" >&2
        echo "$changes" >&2
        return 1
    fi
}
