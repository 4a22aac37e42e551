# wait_for, for the scripts that start programs and then wait on what they do. Source it.

# Waits up to $1 tenths of a second for the command that follows to succeed. The command may be
# a function that waits in turn.
wait_for() {
    local tenths=$1 tried
    shift
    for ((tried = 0; tried < tenths; tried++)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}
