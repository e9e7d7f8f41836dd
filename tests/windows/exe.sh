# The exe as shipped: stripped, its symbols in mugsley.debug beside it (named
# by the exe's debug link, with the matching checksum, for reading crash
# reports), no time stamp and no path of the machine that built it, so the
# same sources give the same bytes, and a copyright in its version resource.
#   exe.sh mugsley.exe source_dir binary_dir
set -u
EXE=$1
DEBUG=$(dirname "$EXE")/mugsley.debug
fails=0
bad() { echo "FAIL: $*"; fails=1; }
sections=$(x86_64-w64-mingw32-objdump -h "$EXE") || { echo "FAIL: cannot read $EXE"; exit 1; }
grep -q ' \.debug_' <<< "$sections" && bad "the exe carries debug sections"
[ "$(x86_64-w64-mingw32-nm "$EXE" 2>&1)" = "x86_64-w64-mingw32-nm: $EXE: no symbols" ] || bad "the exe carries symbols"
x86_64-w64-mingw32-nm "$DEBUG" 2>/dev/null | grep -q ' T WinMain$' || bad "mugsley.debug holds no symbol for WinMain"
# The debug link: the file's name, padding to 4 bytes, its CRC-32 (which gzip's trailer also holds).
link=$(x86_64-w64-mingw32-objdump -s -j .gnu_debuglink "$EXE" | awk '/^ [0-9a-f]+ / { for (i = 2; i <= 5; i++) if ($i ~ /^[0-9a-f]+$/ && length($i) % 2 == 0) printf "%s", $i }' | tr -d '\n')
name=$(printf 'mugsley.debug' | od -An -tx1 | tr -d ' \n')
crc=$(gzip -c < "$DEBUG" | tail -c 8 | head -c 4 | od -An -tx1 | tr -d ' \n')
[[ "$link" == "$name"00* ]] || bad "the debug link does not name mugsley.debug ($link)"
[ "${link: -8}" = "$crc" ] || bad "the debug link's checksum ${link: -8} is not mugsley.debug's $crc"
stamp=$(x86_64-w64-mingw32-objdump -p "$EXE" | sed -n 's/^Time\/Date\s*//p')
[ "$(date -u -d "$stamp" +%s 2>/dev/null)" = 0 ] || bad "the exe carries the time stamp '$stamp'"
for dir in "$2" "$3"; do
  strings -a "$EXE" | grep -qF "$dir" && bad "the exe names the build machine's folder $dir"
  strings -a -el "$EXE" | grep -qF "$dir" && bad "the exe names the build machine's folder $dir"
done
strings -el "$EXE" | grep -qx 'Copyright (C) 2026 Vellacourt and the Mugsley developers' || bad "no LegalCopyright in the version resource"
[ $fails -eq 0 ] && echo "ok: $(stat -c %s "$EXE") bytes stripped, $(stat -c %s "$DEBUG") bytes of symbols"
exit $fails
