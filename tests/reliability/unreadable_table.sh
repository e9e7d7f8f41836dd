# A table the player cannot read: a root-owned 0600 classifica.txt in a folder
# the player owns, the game run as another user (the account nobody). At the
# game over the game says so on standard error and on a card below the table,
# and Enter saves nothing over it; once the table can be read, Enter reads it
# again, merges the record into it and saves. Playing as another user needs
# root: skipped (status 77) otherwise.
#   unreadable_table.sh <game> <xwin> <media folder>
source "$(dirname "$0")/../e2e/lib.sh" "$@"
[ "$(id -u)" -eq 0 ] || { log "skip: only root can run the game as another user"; exit 77; }
PLAYER=65534

old_table() {
  for i in $(seq 10); do printf '%d Old%-9d\n' $((1000 - 10 * i)) "$i"; done
  for _ in $(seq 10); do printf '0  \n'; done
}
old_table > "$SCRATCH/classifica.txt"
chmod 600 "$SCRATCH/classifica.txt"
cp -r "$MEDIA" "$SCRATCH/media"
chown "$PLAYER:$PLAYER" "$SCRATCH"
# The game reaches the X server and its own folder, nothing of root's.
chmod 755 "$SCRATCH"

# A clone in a folder only its owner may enter (root's home, mode 700) gives
# the player no way to the program: the player starts a copy of it instead,
# from a folder without pictures beside it, so it still plays as a clone.
game=$GAME
if ! setpriv --reuid=$PLAYER --regid=$PLAYER --clear-groups test -x "$GAME"; then
  mkdir "$SCRATCH/program"
  cp "$GAME" "$SCRATCH/program/mugsley"
  game=$SCRATCH/program/mugsley
fi

start_x
launch_game setpriv --reuid=$PLAYER --regid=$PLAYER --clear-groups env HOME=/nonexistent "$game"
key space
serve_until_game_over
wait_stderr "^classifica.txt: cannot read it: Permission denied; it is not saved over until it can be read$" 1 \
  "the unreadable table was not said on standard error"
wait_until "no card on the screen about the unreadable table" card_shown

type_name z o e
wait_stderr "^classifica.txt: cannot read it: Permission denied; the record is not saved over it$" 1 \
  "Enter did not say why nothing was saved"
cmp -s <(old_table) "$SCRATCH/classifica.txt" || fail "the unreadable table was saved over: $(head -n3 "$SCRATCH/classifica.txt")"
card_shown || fail "the card went although nothing was saved"

# Readable now: Enter reads it again and keeps every row of it.
chmod 644 "$SCRATCH/classifica.txt"
key Return
# Every row of the table read is still there, in order, with the record among
# them where its score goes (a game of a few points: among the empty rows).
merged() {
  [ "$(grep -c '^[0-9]* Zoe         $' "$SCRATCH/classifica.txt")" -eq 1 ] &&
    cmp -s <(old_table | head -n19) <(grep -v '^[0-9]* Zoe         $' "$SCRATCH/classifica.txt")
}
wait_until "Enter did not merge the record into the table read again: $(head -n12 "$SCRATCH/classifica.txt" | tr '\n' '|')" merged
wait_until "the card stayed after the save went through" card_gone

key space
wait_log "difficolta: 1 clienti: 1000" 5
close_game
log "ok: the unreadable table was kept and said, the record merged once it could be read"
