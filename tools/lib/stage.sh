# Sourced by .ci/run and tools/fresh-root. `stage NAME COMMAND...` runs COMMAND without standard
# input, between a line that names the stage and one with its exit status and how long it took,
# each starting "== $stage_prefix: ".
stage() {
    local started=$SECONDS status=0
    echo "== $stage_prefix: $1"
    "${@:2}" </dev/null || status=$?
    echo "== $stage_prefix: $1: exit status $status after $((SECONDS - started)) s"
    return $status
}
