#!/usr/bin/env bash
# The check of batched sources on a batch of three files: the last uses a type only the first includes,
# so it builds in the batch and must be named; once it includes what it uses, the check passes.
set -euo pipefail
check=${1:?usage: check-alone-test.sh path/to/check-alone.py}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/t.dir/Unity"
echo '#include <string>
std::string first() { return "a"; }' > "$tree/first.cpp"
echo 'int second() { return 2; }' > "$tree/second.cpp"
echo 'std::string third() { return "c"; }' > "$tree/third.cpp"
printf '#include "%s"\n' "$tree/first.cpp" "$tree/second.cpp" "$tree/third.cpp" > "$tree/t.dir/Unity/unity_0_cxx.cxx"
c++ -std=c++20 -fsyntax-only "$tree/t.dir/Unity/unity_0_cxx.cxx"
cat > "$tree/compile_commands.json" <<JSON
[{"directory": "$tree", "command": "c++ -std=c++20 -o t.dir/Unity/unity_0_cxx.cxx.o -c $tree/t.dir/Unity/unity_0_cxx.cxx",
  "file": "$tree/t.dir/Unity/unity_0_cxx.cxx"}]
JSON

if out=$(python3 "$check" "$tree" --jobs 2 2>&1); then
    echo "a source that compiles only in its batch passed: $out" >&2
    exit 1
fi
grep -q "^  $tree/third.cpp$" <<<"$out" || { echo "the failing source is not named: $out" >&2; exit 1; }
if grep -q "^  $tree/second.cpp$" <<<"$out"; then
    echo "a source that compiles alone was named: $out" >&2
    exit 1
fi

sed -i '1i #include <string>' "$tree/third.cpp"
python3 "$check" "$tree" --jobs 2
