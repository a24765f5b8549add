# shellcheck shell=bash disable=SC2034
# What fuzz/run and fuzz/campaign share: the fuzzer's options, the sanitizer options of a fuzzing
# run and the seed corpus. Sourced with `root` set to the repository.

# No input longer than this: every markup, fault and operation fits in a few dozen bytes, so longer
# inputs reach no new path of the rules; they only repeat paths at a cost that grows with the
# length, since every operation's check holds the whole finished text to the model's. Measured side
# by side, 200,000 runs of seed 1 reached the same 663 edges with 512 as with 1,024 (3,653 and
# 3,840 features) at 22,222 executions a second against 14,285. The sample stories are seeds all
# the same: their first 512 bytes are.
fuzz_max_len=512

# ASan keeps no allocation and free stacks (malloc_context_size=0): saving a stack on every
# allocation is the largest cost of a run, and a finding needs them only in its report. It is still
# caught the same way; run the kept input again with the default options for the full report:
#   build-san/bin/zt_fuzz_story build-san/fuzz-artifacts/crash-...
# Options already in ASAN_OPTIONS come last, so they win.
export ASAN_OPTIONS="malloc_context_size=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

fuzz_options=(-timeout=10 -max_len="$fuzz_max_len" -print_final_stats=1 -dict="$root/fuzz/story.dict")

# fuzz_seeds DIR: copies the committed seeds and the sample stories into DIR.
fuzz_seeds() {
  cp "$root"/fuzz/seeds/* "$1/"
  local story
  shopt -s nullglob nocaseglob
  for story in "$root"/stories/*.ztb; do
    cp "$story" "$1/story-$(basename "$story")"
  done
  shopt -u nullglob nocaseglob
}
