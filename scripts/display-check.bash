# Sourced by scripts/play: whether the display the environment names opens, asked before the
# desktop's packages are installed, so that a stale DISPLAY plays the terminal game instead.
# Connections are made with perl-base, which every Debian has, as no X tool may be installed yet.

# socket_accepts PATH: something listens on the Unix socket PATH ("@NAME" for an abstract one).
socket_accepts() {
  perl -MIO::Socket::UNIX -e '
    my $peer = $ARGV[0] =~ s/^@/\0/r;
    exit(IO::Socket::UNIX->new(Type => SOCK_STREAM(), Peer => $peer) ? 0 : 1);' "$1"
}

# port_accepts HOST PORT: something on HOST listens on TCP port PORT, answering within 3 seconds.
port_accepts() {
  perl -MIO::Socket::IP -e '
    exit(IO::Socket::IP->new(PeerHost => $ARGV[0], PeerPort => $ARGV[1], Timeout => 3) ? 0 : 1);' \
    "$1" "$2"
}

# x_display_accepts NAME: the X server of NAME ([HOST]:NUMBER[.SCREEN]) takes connections, on its
# socket in /tmp/.X11-unix (or the abstract one of that name) or on TCP port 6000 + NUMBER. A
# name of another form is left to the desktop game's own check.
x_display_accepts() {
  [[ $1 =~ ^([^:]*):([0-9]+)(\.[0-9]+)?$ ]] || return 0
  local host=${BASH_REMATCH[1]} number=${BASH_REMATCH[2]}
  if [[ -z $host || $host == unix ]]; then
    socket_accepts "/tmp/.X11-unix/X$number" || socket_accepts "@/tmp/.X11-unix/X$number"
  else
    port_accepts "$host" $((6000 + number))
  fi
}

# wayland_display_accepts NAME: the compositor's socket, NAME itself or NAME in XDG_RUNTIME_DIR.
wayland_display_accepts() {
  if [[ $1 == /* ]]; then socket_accepts "$1"; else socket_accepts "${XDG_RUNTIME_DIR:-}/$1"; fi
}

# terminal_only_reason: the line scripts/play says before it plays in the terminal, or nothing
# when WAYLAND_DISPLAY or DISPLAY names a display that opens.
terminal_only_reason() {
  local named=()
  [[ -n ${WAYLAND_DISPLAY:-} ]] && named+=("WAYLAND_DISPLAY=$WAYLAND_DISPLAY")
  [[ -n ${DISPLAY:-} ]] && named+=("DISPLAY=$DISPLAY")
  if [[ ${#named[@]} -eq 0 ]]; then
    echo "No display: the terminal game alone (zanytales-cli); on a desktop, scripts/play adds" \
      "the desktop game."
    return
  fi
  [[ -n ${WAYLAND_DISPLAY:-} ]] && wayland_display_accepts "$WAYLAND_DISPLAY" && return
  [[ -n ${DISPLAY:-} ]] && x_display_accepts "$DISPLAY" && return
  echo "No display opens (${named[*]}): the terminal game alone (zanytales-cli)."
}
