# Sourced by play.sh and test.sh, in the tree's top folder.
# as_tree_owner COMMAND...: runs COMMAND as the owner of the tree when this runs as root in a
# tree that belongs to someone else (su -c in a user's clone), so that nothing it makes there
# belongs to root and the owner's next build is not locked out; otherwise runs it as it is.
as_tree_owner() {
  local uid gid
  uid=$(stat -c %u .) gid=$(stat -c %g .)
  if [ "$(id -u)" -ne 0 ] || [ "$uid" -eq 0 ]; then
    "$@"
    return
  fi
  local entry home groups=(--clear-groups)
  entry=$(getent passwd "$uid" || true)
  home=$(cut -d: -f6 <<<"$entry")
  [ -z "$entry" ] || groups=(--init-groups)
  # Root's runtime folder is no use to the owner; theirs is, where it exists.
  local runtime=${XDG_RUNTIME_DIR:-}
  if [ -n "$runtime" ] && [ "$(stat -c %u "$runtime" 2>/dev/null)" != "$uid" ]; then
    runtime=/run/user/$uid
    [ -d "$runtime" ] || runtime=
  fi
  HOME=${home:-$HOME} USER=$(cut -d: -f1 <<<"$entry") LOGNAME=$(cut -d: -f1 <<<"$entry") \
    XDG_RUNTIME_DIR=$runtime setpriv --reuid="$uid" --regid="$gid" "${groups[@]}" -- "$@"
}
