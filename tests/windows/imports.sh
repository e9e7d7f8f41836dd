# The Windows program is a GUI program that needs only DLLs every Windows 10
# and 11 has: its C++ runtime is linked in, so no libstdc++, libgcc or
# winpthread DLL travels with it.
# It carries its version (the project's) and its icon, every size of it.
#   imports.sh mugsley.exe VERSION mugsley.ico
set -u
headers=$(x86_64-w64-mingw32-objdump -p "$1") || { echo "FAIL: cannot read $1"; exit 1; }
grep -q 'Subsystem.*(Windows GUI)' <<< "$headers" || { echo "FAIL: not a GUI program"; exit 1; }
status=0
while read -r dll; do
  case "${dll,,}" in
    kernel32.dll | user32.dll | gdi32.dll | gdiplus.dll | winmm.dll | msvcrt.dll | xinput1_4.dll | ole32.dll | advapi32.dll | shell32.dll) ;;
    *) echo "FAIL: imports $dll, which Windows does not bring"; status=1 ;;
  esac
done < <(sed -n 's/^\s*DLL Name: //p' <<< "$headers")
grep -q 'DLL Name: gdiplus.dll' <<< "$headers" || { echo "FAIL: does not draw with GDI+"; status=1; }
strings -el "$1" | grep -qx "$2" || { echo "FAIL: no version $2 in the version resource"; status=1; }
icon=$(python3 "$(dirname "$0")/icon_resources.py" "$1" "$3") || { echo "$icon"; status=1; }
[ $status -eq 0 ] && echo "ok: $(sed -n 's/^\s*DLL Name: //p' <<< "$headers" | tr '\n' ' ')"'; '"${icon#ok: }"
exit $status
